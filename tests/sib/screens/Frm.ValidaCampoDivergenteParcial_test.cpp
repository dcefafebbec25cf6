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
    TFechaJanelasModais listas({QStringLiteral("frmErroBeneficiario")});
    TFrmValidaCampoDivergenteParcial janela;
    janela.setProperty("BeneficiarioID", 1);
    janela.setProperty("Origem", 0);
    janela.show();
    EXPECT_EQ(janela.edtNome()->text(), QStringLiteral("ANA SILVA"));
    EXPECT_EQ(janela.edtCCO()->text(), QStringLiteral("000000000001"));
    EXPECT_EQ(janela.cbxCampoChave()->Valor(), QStringLiteral("0"));
    janela.btnOK()->click();
    EXPECT_EQ(listas.vistas, QStringList{QStringLiteral("frmErroBeneficiario")});
    EXPECT_TRUE(janela.property("Concluido").toBool());
    EXPECT_TRUE(janela.BeneficiarioEncontrado());
    EXPECT_TRUE(janela.HasError());
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(caixas.requests.isEmpty());
}

TEST_F(FrmValidaCampoDivergenteParcialTest, AMissingCounterpartIsSaidAndTheDialogClosesAsOK)
{
    kvtest::TMessageRecorder caixas;
    TFrmValidaCampoDivergenteParcial janela;
    janela.setProperty("BeneficiarioID", 4);
    janela.setProperty("Origem", QStringLiteral("OPS"));
    kvtest::WhenModal([](QWidget* w) {
        if (auto* d = qobject_cast<TFrmValidaCampoDivergenteParcial*>(w))
            d->btnOK()->click();
    });
    EXPECT_EQ(janela.exec(), QDialog::Accepted);
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("O Beneficiário não foi encontrado no Arquivo de Conferência"));
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Beneficiário não encontrado"));
    EXPECT_FALSE(janela.BeneficiarioEncontrado());
}
