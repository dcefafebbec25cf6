/*
 * Runs the dialog that compares one beneficiary with its counterpart in the conference copy, on
 * the data the base fixture provides. Two outcomes are covered: a divergence, where the critique
 * list comes up and the dialog stays open, and a missing counterpart, where a message box is shown
 * and the dialog closes as OK. Modal windows block the test, so whatever answers them is set up
 * before the click or call that opens them.
 */
#include "Frm.ValidaCampoDivergenteParcial.h"

#include "../ComparacaoTestSupport.h"
#include "Combo.CampoChave.h"
#include "KVScreenTestSupport.h"
#include "ValidacaoTelasTestSupport.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class FrmValidaCampoDivergenteParcialTest : public ComparacaoTest
{
protected:
    void TearDown() override
    {
        kvtest::FlushDeletes();
        ComparacaoTest::TearDown();
    }
};

} // namespace

TEST_F(FrmValidaCampoDivergenteParcialTest, ADivergentBeneficiaryStaysOpenOnItsCritiqueList)
{
    kvtest::TMessageRecorder caixas;
    // Must exist before the click: the list is modal, and the 5 ms timer in here is what rejects
    // it and lets click() return.
    TFechaJanelasModais listas({QStringLiteral("frmErroBeneficiario")});
    TFrmValidaCampoDivergenteParcial janela({kPar, 1, obOPS}, nullptr);
    janela.show();
    EXPECT_EQ(janela.edtNome()->text(), QStringLiteral("ANA SILVA"));
    EXPECT_EQ(janela.edtCCO()->text(), QStringLiteral("000000000001"));
    EXPECT_EQ(janela.cbxCampoChave()->Valor(), QStringLiteral("0"));
    janela.btnOK()->click();
    EXPECT_EQ(listas.vistas, QStringList{QStringLiteral("frmErroBeneficiario")});
    EXPECT_TRUE(janela.Resultado().has_value());
    EXPECT_TRUE(janela.BeneficiarioEncontrado());
    EXPECT_TRUE(janela.HasError());
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(caixas.requests.isEmpty());
}

TEST_F(FrmValidaCampoDivergenteParcialTest, AMissingCounterpartIsSaidAndTheDialogClosesAsOK)
{
    kvtest::TMessageRecorder caixas;
    kvtest::WhenModal([](QWidget* w) {
        if (auto* d = qobject_cast<TFrmValidaCampoDivergenteParcial*>(w))
            d->btnOK()->click();
    });
    // Closed as OK after a comparison that ran to its end: the opener learns the counterpart is missing.
    const std::optional<TFrmValidaCampoDivergenteParcial::TResultado> resultado =
        TFrmValidaCampoDivergenteParcial::Executar(nullptr, {kPar, 4, obOPS});
    // Asserted rather than expected, because the next lines dereference the optional.
    ASSERT_TRUE(resultado.has_value());
    EXPECT_FALSE(resultado->BeneficiarioEncontrado);
    EXPECT_FALSE(resultado->Divergente);
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("O Beneficiário não foi encontrado no Arquivo de Conferência"));
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Beneficiário não encontrado"));
}
