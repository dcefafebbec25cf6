#include <gtest/gtest.h>

#include "GenericoValida.Interface.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.AlertList.h"

namespace {

class TMotorVazio final : public IGenericoValida
{
public:
    bool ValidarBeneficiarioOPS(const TBeneficiarioModel&) override { return true; }
    bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel&) override { return true; }
    bool ValidarMovimento(const TMovimentoModel&) override { return true; }
    const TKVAlertList& GetAlertList() const override { return FAlertas; }
    bool ValidRazaoSocial(const QString&, bool, QString&) override { return true; }
    bool ValidCNPJ(const QString&, bool) override { return true; }

private:
    TKVAlertList FAlertas;
};

// A forgotten registration must not let records pass unchecked.
TEST(GenericoValidaFactory, WithoutARegisteredEngineThereIsNone)
{
    struct TCaso
    {
        const char* nome;
        TGenericoValidaFactory::TFactory fabrica;
    };
    const TCaso casos[] = {
        {"NothingRegistered", {}},
        {"FactoryGivesNothing", [] { return std::unique_ptr<IGenericoValida>(); }},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TGenericoValidaFactory::Registrar(c.fabrica);
        try {
            TGenericoValidaFactory::Criar();
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_EQ(e.message(), TGenericoValidaFactory::MensagemSemMotor());
        }
    }
    EXPECT_TRUE(TGenericoValidaFactory::Registrado());
    TGenericoValidaFactory::Registrar({});
    EXPECT_FALSE(TGenericoValidaFactory::Registrado());
}

TEST(GenericoValidaFactory, ARegisteredEngineIsMadeOnEveryCall)
{
    TGenericoValidaFactory::Registrar([] { return std::make_unique<TMotorVazio>(); });
    const std::unique_ptr<IGenericoValida> a = TGenericoValidaFactory::Criar();
    const std::unique_ptr<IGenericoValida> b = TGenericoValidaFactory::Criar();
    EXPECT_NE(dynamic_cast<TMotorVazio*>(a.get()), nullptr);
    EXPECT_NE(a.get(), b.get());
    TGenericoValidaFactory::Registrar({});
}

} // namespace
