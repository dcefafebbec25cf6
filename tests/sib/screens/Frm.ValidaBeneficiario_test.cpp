/*
 * Tests the window that validates a whole register of beneficiaries, once for obOPS and once for
 * obANS. Each pass clicks the same button three times: with no rows, with a filter that excludes
 * the only row, and with a filter that finds it.
 */
#include "Frm.ValidaBeneficiario.h"

#include "../CriticasTestSupport.h"
#include "../MotorRoteiroTestSupport.h"
#include "Grupo.Situacao.h"
#include "KVScreenTestSupport.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

class FrmValidaBeneficiarioTest : public CriticasDatabaseTest
{
protected:
    void TearDown() override
    {
        kvtest::FlushDeletes();
        CriticasDatabaseTest::TearDown();
    }
};

} // namespace

TEST_F(FrmValidaBeneficiarioTest, AnEmptyRegisterIsSaidAndACleanOneEndsInTheSuccessBox)
{
    struct Caso { TOrigemBeneficiario origem; const char* titulo; const char* sucesso; };
    for (const Caso& c : {Caso{obOPS, "Validar os Beneficiários", "Validação dos beneficiários concluída com sucesso"},
                          Caso{obANS, "Validar Arquivo de Conferência",
                               "Validação do arquivo de conferência concluída com sucesso"}}) {
        SCOPED_TRACE(c.titulo);
        // Created anew for each pass, so the box counts start from zero.
        kvtest::TMessageRecorder caixas;
        TFrmValidaBeneficiario janela(kPar, c.origem);
        int motores = 0;
        janela.SetFabricaMotor([&] {
            ++motores;
            return std::make_unique<TMotorRoteiro>([](const TMovimentoModel&, TKVAlertList&) {});
        });
        janela.show();
        EXPECT_EQ(janela.windowTitle(), QString::fromUtf8(c.titulo));
        janela.btnOK()->click();
        ASSERT_EQ(caixas.requests.size(), 1);
        EXPECT_EQ(caixas.requests[0].text, QStringLiteral("Você não possui beneficiários para validar"));
        // With nothing to validate, the window must stop before it asks for an engine.
        EXPECT_EQ(motores, 0);

        // Inserted while the window is open, so the register has to be counted at each click. ANA
        // from the obOPS pass is still stored when the obANS pass expects an empty register, which
        // shows that the two are counted apart.
        Beneficiario(int(c.origem) * 10 + 1, "ANA", "1", "N", c.origem);
        // Inactive ones only: the active register is still empty.
        janela.GroupBox1()->rdgInativo()->setChecked(true);
        EXPECT_EQ(janela.Situacao(), QStringLiteral("3"));
        janela.btnOK()->click();
        ASSERT_EQ(caixas.requests.size(), 2);
        EXPECT_EQ(caixas.requests[1].text, QStringLiteral("Você não possui beneficiários para validar"));

        // The filter now matches ANA, and the engine's empty script raises no critique, so the run
        // ends in the success box.
        janela.GroupBox1()->rdgAtivo()->setChecked(true);
        janela.btnOK()->click();
        ASSERT_EQ(caixas.requests.size(), 3);
        EXPECT_EQ(caixas.requests[2].text, QString::fromUtf8(c.sucesso));
        EXPECT_EQ(caixas.requests[2].caption, QStringLiteral("Validação Concluída"));
        EXPECT_TRUE(janela.Validou());
        EXPECT_TRUE(janela.btnOK()->isEnabled());
    }
}
