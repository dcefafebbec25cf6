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

// The register named by a window's property "Origem": 1 or "ANS" the regulator's copy, anything
// else the operator's.
TOrigemBeneficiario OrigemDe(const QVariant& valor);

// A count in a display format with sections ("###,###,##0;0; ").
QString Numero(qint64 valor, const QString& formato);

} // namespace KVTela
