#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "Dominio.Types.h"

// Small pieces the process windows share.
namespace KVTela {

// Disables the controls while it lives and enables again those that were enabled, on every way
// out of the scope (an exception included); a control freed meanwhile is passed over.
class TDesabilitados
{
public:
    explicit TDesabilitados(const QList<QWidget*>& controles);
    ~TDesabilitados();
    TDesabilitados(const TDesabilitados&) = delete;
    TDesabilitados& operator=(const TDesabilitados&) = delete;

private:
    QList<QPointer<QWidget>> FControles;
};

// A count in a display format with sections ("###,###,##0;0; ").
QString Numero(qint64 valor, const QString& formato);

} // namespace KVTela
