#include <QDate>

#include "BeneficiarioValidaCampoDivergente.h"
#include "BeneficiarioValidaSituacaoDivergente.h"
#include "KV.System.Exceptions.h"
#include "SIBDatabaseTest.h"

namespace {

class ComparacaoTest : public SIBDatabaseTest
{
protected:
    void Ops(int id, const QString& cco, const QString& nome, const QVariant& nascimento, const QString& situacao = "1",
             const QString& operadora = kOperadora)
    {
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", id}, {"ID_OPERADORA", operadora}, {"CCO", cco},
                                                {"ID_BENEFICIARIO", "C" + cco}, {"NOME", nome},
                                                {"DATA_NASCIMENTO", nascimento}, {"SITUACAO", situacao}, {"TEMERRO", "N"}});
    }
    void Ans(int id, const QString& cco, const QString& nome, const QVariant& nascimento, const QString& situacao = "1",
             const QString& operadora = kOperadora)
    {
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", id}, {"ID_OPERADORA", operadora}, {"CCO", cco},
                                                    {"ID_BENEFICIARIO", "C" + cco}, {"NOME", nome},
                                                    {"DATA_NASCIMENTO", nascimento}, {"SITUACAO", situacao},
                                                    {"TEMERRO", "N"}});
    }
    QStringList Criticas(const QString& tabela)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select BENEFICIARIOID || '|' || ERROID || '|' || CONTEUDOCAMPO from ")
                                        + tabela + QStringLiteral(" order by 1")))
            r << v.toString();
        return r;
    }
    void SetUp() override
    {
        SIBDatabaseTest::SetUp();
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "999999"}, {"ID_TRIMESTRE", kTrimestre}, {"NOME", "OUTRA"}});
        const QDate d(1980, 2, 1);
        Ops(1, "000000000001", "ANA SILVA", d);
        Ans(11, "000000000001", "ANA SOUZA", QDate(1980, 2, 2));
        Ops(2, "000000000002", "  bia  ", d);
        Ans(12, "000000000002", "BIA", d);
        Ops(3, "000000000003", "CAIO", QVariant());
        Ans(13, "000000000003", "CAIO", d, "3");
        Ops(4, "000000000004", "SEM PAR", d);
        Ans(14, "000000000002", "OUTRA", d, "1", "999999");   // another operator's row is no counterpart
        Ans(15, "000000000005", "SO NA ANS", d);
        Insert(QStringLiteral("BeneficiarioErro"), {{"BENEFICIARIOERROID", 1}, {"BENEFICIARIOID", 2}, {"ERROID", "1001"}});
    }
};

TEST_F(ComparacaoTest, FieldsOfTheOperatorsRegister)
{
    TBeneficiarioValidaCampoDivergente c;
    c.OrigemBeneficiario = obOPS;
    c.Executar();
    EXPECT_TRUE(c.HasError());
    EXPECT_EQ(Criticas(QStringLiteral("BeneficiarioErro")),
              (QStringList{"1|9803|Na OPS: ANA SILVA     Na ANS: ANA SOUZA", "1|9804|Na OPS: 01/02/1980     Na ANS: 02/02/1980",
                           "3|9804|Na OPS:      Na ANS: 01/02/1980"}));
    EXPECT_EQ(c.TotalBeneficiario(), 4);
    EXPECT_EQ(c.TotalBeneficiarioComErro(), 2);
    EXPECT_EQ(c.TotalSemErro(), 1);
    EXPECT_EQ(c.TotalBeneficiarioNaoEncontrado(), 1);
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario where TEMERRO = 'S' order by 1")),
              (QVariantList{1, 3}));
}

TEST_F(ComparacaoTest, FieldsOfTheRegulatorsCopyKeepTheOperatorFirst)
{
    TBeneficiarioValidaCampoDivergente c;
    c.OrigemBeneficiario = obANS;
    c.CampoChave = QStringLiteral("1");
    c.SituacaoBeneficiario = sbAtivo;
    c.Executar();
    EXPECT_EQ(Criticas(QStringLiteral("BeneficiarioANSErro")),
              (QStringList{"11|9803|Na OPS: ANA SILVA     Na ANS: ANA SOUZA", "11|9804|Na OPS: 01/02/1980     Na ANS: 02/02/1980"}));
    EXPECT_EQ(c.TotalBeneficiario(), 3);
    EXPECT_EQ(c.TotalBeneficiarioNaoEncontrado(), 1);
}

TEST_F(ComparacaoTest, PartialComparisonOfOneBeneficiary)
{
    TBeneficiarioValidaCampoDivergente c(2);
    c.OrigemBeneficiario = obOPS;
    c.Executar();
    EXPECT_FALSE(c.HasError());
    EXPECT_EQ(c.TotalSemErro(), 1);
    EXPECT_TRUE(Criticas(QStringLiteral("BeneficiarioErro")).isEmpty());
}

TEST_F(ComparacaoTest, UnknownOriginStops)
{
    TBeneficiarioValidaCampoDivergente c;
    try {
        c.Executar();
        FAIL();
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi infomado a origem do beneficiário (OPS ou ANS)"));
    }
}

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
