#include "BeneficiarioValidaSituacaoDivergente.h"
#include "ComparacaoTestSupport.h"

namespace {

TEST_F(ComparacaoTest, SituationOfTheOperatorsRegister)
{
    Exec(QStringLiteral("update Beneficiario set TEMERRO = 'S' where BENEFICIARIOID = 4"));
    TBeneficiarioValidaSituacaoDivergente s(kPar, obOPS);
    EXPECT_TRUE(s.Validar());
    EXPECT_TRUE(s.HasError());
    EXPECT_EQ(Criticas(QStringLiteral("BeneficiarioErro")),
              QStringList{"3|9833|Operadora: Ativo     Arquivo de Conferência: Cancelado"});
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID || TEMERRO from Beneficiario order by 1")),
              (QVariantList{"1N", "2N", "3S", "4N"}));

    // Given another operator's pair, the run compares that operator's rows: it has none in the
    // register, so no critique is found and the selection's marks stay.
    TBeneficiarioValidaSituacaoDivergente outra(TParTrabalho{QStringLiteral("999999"), kTrimestre}, obOPS);
    EXPECT_TRUE(outra.Validar());
    EXPECT_FALSE(outra.HasError());
    EXPECT_TRUE(Criticas(QStringLiteral("BeneficiarioErro")).isEmpty());
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID || TEMERRO from Beneficiario order by 1")),
              (QVariantList{"1N", "2N", "3S", "4N"}));

    // The missing counterpart is the window's to tell, as a warning of the run.
    TBeneficiarioValidaSituacaoDivergente parcial(kPar, obANS, 15);
    EXPECT_TRUE(parcial.Validar());
    EXPECT_FALSE(parcial.HasError());
    EXPECT_FALSE(parcial.BeneficiarioEncontrado());
    ASSERT_EQ(parcial.AlertList().Count(), 1);
    EXPECT_EQ(parcial.AlertList().GetAlert(0).AlertType, TAlertType::atWarning);
    EXPECT_EQ(parcial.AlertList().GetAlert(0).Text, QStringLiteral("O Beneficiário não foi encontrado nos Beneficiários"));
}

} // namespace
