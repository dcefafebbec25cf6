#include "BeneficiarioValidaSituacaoDivergente.h"
#include "ComparacaoTestSupport.h"

namespace {

TEST_F(ComparacaoTest, SituationOfTheOperatorsRegister)
{
    Exec(QStringLiteral("update Beneficiario set TEMERRO = 'S' where BENEFICIARIOID = 4"));
    TBeneficiarioValidaSituacaoDivergente s(obOPS);
    EXPECT_FALSE(s.Validar());
    EXPECT_EQ(Criticas(QStringLiteral("BeneficiarioErro")),
              QStringList{"3|9833|Operadora: Ativo     Arquivo de Conferência: Cancelado"});
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID || TEMERRO from Beneficiario order by 1")),
              (QVariantList{"1N", "2N", "3S", "4N"}));

    TBeneficiarioValidaSituacaoDivergente parcial(obANS, 15);
    EXPECT_TRUE(parcial.Validar());
    EXPECT_FALSE(parcial.BeneficiarioEncontrado());
}

} // namespace
