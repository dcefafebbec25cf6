#pragma once

#include <QString>
#include <QStringList>

// The critique catalogue: the regulator's critique codes, the divergence codes and the
// application's own checks, each as the line code;field;message.
class TCriticaCampoStruct
{
public:
    QString GetVersion() const { return QStringLiteral("1.0.0"); }
    // Appends the 223 catalogue lines to sl, in catalogue order, keeping what sl held.
    void GetList(QStringList& sl) const;
};
