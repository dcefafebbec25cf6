#include "GenericoValida.Interface.h"

#include "KV.Windows.AlertList.h"

namespace {

// Stands in for the rule engine while none is registered: finds nothing.
class TGenericoValidaVazio final : public IGenericoValida
{
public:
    bool ValidarBeneficiarioOPS(const TBeneficiarioModel&) override { return true; }
    bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel&) override { return true; }
    bool ValidarMovimento(const TMovimentoModel&) override { return true; }
    const TKVAlertList& GetAlertList() const override { return FAlerts; }
    bool ValidRazaoSocial(const QString&, bool, QString& erro) override
    {
        erro.clear();
        return true;
    }
    bool ValidCNPJ(const QString&, bool) override { return true; }

private:
    TKVAlertList FAlerts;
};

TGenericoValidaFactory::TFactory& factory()
{
    static TGenericoValidaFactory::TFactory f;
    return f;
}

} // namespace

void TGenericoValidaFactory::Registrar(TFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<IGenericoValida> TGenericoValidaFactory::Criar()
{
    if (factory()) {
        if (std::unique_ptr<IGenericoValida> engine = factory()())
            return engine;
    }
    return std::make_unique<TGenericoValidaVazio>();
}
