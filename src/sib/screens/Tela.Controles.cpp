#include "Tela.Controles.h"

#include "KV.System.Numeric.h"

namespace KVTela {

TDesabilitados::TDesabilitados(const QList<QWidget*>& controles)
{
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

TOrigemBeneficiario OrigemDe(const QVariant& valor)
{
    const QString texto = valor.toString().trimmed();
    return texto == QLatin1String("1") || texto.compare(QLatin1String("ANS"), Qt::CaseInsensitive) == 0 ? obANS : obOPS;
}

QString Numero(qint64 valor, const QString& formato) { return KVNumeric::Format(formato, double(valor)); }

} // namespace KVTela
