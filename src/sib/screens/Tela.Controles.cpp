/*
 * Disables controls for the length of a scope, and formats counts.
 */
#include "Tela.Controles.h"

#include "KV.System.Numeric.h"

namespace KVTela {

TDesabilitados::TDesabilitados(const QList<QWidget*>& controles)
{
    // Controls already disabled are not recorded, so a nested instance leaves them disabled for
    // the outer one to restore.
    for (QWidget* c : controles)
        if (c && c->isEnabled()) {
            FControles << c;
            c->setEnabled(false);
        }
}

TDesabilitados::~TDesabilitados()
{
    for (const QPointer<QWidget>& c : FControles)
        if (c)
            c->setEnabled(true);
}

QString Numero(qint64 valor, const QString& formato) { return KVNumeric::Format(formato, double(valor)); }

} // namespace KVTela
