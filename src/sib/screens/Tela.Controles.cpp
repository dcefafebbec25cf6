#include "Tela.Controles.h"

#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.Windows.h"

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

bool Tentar(const QString& legenda, const std::function<void()>& corpo)
{
    try {
        corpo();
        return true;
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), legenda, KVMB::MB_ICONERROR, e.details());
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), legenda, KVMB::MB_ICONERROR);
    }
    return false;
}

QString Numero(qint64 valor, const QString& formato) { return KVNumeric::Format(formato, double(valor)); }

} // namespace KVTela
