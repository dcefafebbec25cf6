/*
 * Checks the factory that hands out validation engines: without a usable registration it must
 * throw, and with one it must build a new engine per call. The registration is shared by the whole
 * process, so each test installs its own function and ends by registering an empty one.
 */
#include <gtest/gtest.h>

#include "GenericoValida.Interface.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.AlertList.h"

namespace {

// A minimal engine that accepts everything; the tests care only about its type and identity.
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
    // Two ways to have no engine: an empty function, and one that runs but returns null. Both must
    // end in the same exception.
    const TCaso casos[] = {
        {"NothingRegistered", {}},
        {"FactoryGivesNothing", [](const TParTrabalho&) { return std::unique_ptr<IGenericoValida>(); }},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TGenericoValidaFactory::Registrar(c.fabrica);
        // Caught by hand because the message is compared too, which EXPECT_THROW alone does not
        // do.
        try {
            TGenericoValidaFactory::Criar(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202401")});
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_EQ(e.message(), TGenericoValidaFactory::MensagemSemMotor());
        }
    }
    TGenericoValidaFactory::Registrar({});
}

// Each call makes a new engine, for the pair it is asked for.
TEST(GenericoValidaFactory, ARegisteredEngineIsMadeOnEveryCall)
{
    QList<TParTrabalho> pedidos;
    // The function holds a reference to the local list, so it must be unregistered before this
    // test returns.
    TGenericoValidaFactory::Registrar([&pedidos](const TParTrabalho& par) {
        pedidos << par;
        return std::make_unique<TMotorVazio>();
    });
    const TParTrabalho um{QStringLiteral("005711"), QStringLiteral("202401")};
    const TParTrabalho outro{QStringLiteral("300001"), QStringLiteral("202402")};
    const std::unique_ptr<IGenericoValida> a = TGenericoValidaFactory::Criar(um);
    const std::unique_ptr<IGenericoValida> b = TGenericoValidaFactory::Criar(outro);
    EXPECT_NE(dynamic_cast<TMotorVazio*>(a.get()), nullptr);
    // Both engines are alive at this point, so different addresses prove two separate objects.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(pedidos, (QList<TParTrabalho>{um, outro}));
    TGenericoValidaFactory::Registrar({});
}

} // namespace
