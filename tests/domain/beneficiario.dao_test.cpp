#include <gtest/gtest.h>

#include "Beneficiario.Entity.h"
#include "DomainTestDatabase.h"
#include "beneficiario.dao.h"
#include "beneficiario.filtro.dto.h"
#include "dovrin.model.dao.h"

TEST(TBeneficiarioFiltroDTOTest, WhereLines)
{
    TBeneficiarioFiltroDTO f;
    EXPECT_TRUE(f.GetSQLWhere().isEmpty());
    f.Nome = QStringLiteral(" maria silva ");
    EXPECT_EQ(f.GetSQLWhere(), QStringList{QStringLiteral("UPPER(nome) LIKE '%MARIA SILVA%'")});
    f.CPF = QStringLiteral("123");
    EXPECT_EQ(f.GetSQLWhere(), (QStringList{QStringLiteral("UPPER(nome) LIKE '%MARIA SILVA%'"), QStringLiteral("AND"),
                                           QStringLiteral("cpf LIKE '%123%'")}));
    f.ClearValues();
    f.NomeMae = QStringLiteral("d'avila");
    f.Situacao = QStringLiteral("todos");
    EXPECT_EQ(f.GetSQLWhere(), QStringList{QStringLiteral("UPPER(nome_mae_beneficiario) LIKE '%D''AVILA%'")});
    f.ClearValues();
    f.Situacao = QStringLiteral("inativos");
    EXPECT_EQ(f.GetSQLWhere(), QStringList{QStringLiteral("situacao = '3'")});
    f.ClearValues();
    f.Situacao = QStringLiteral("A");
    f.DataAdesaoInicial = KVDate::FromQDate(QDate(2023, 6, 5));
    EXPECT_EQ(f.GetSQLWhere(), (QStringList{QStringLiteral("data_adesao >= '2023-6-5' AND data_adesao <= '1899-12-30'"),
                                           QStringLiteral("AND"), QStringLiteral("situacao = '1'")}));
}

namespace {

class BeneficiarioDAOTest : public DomainDatabaseTest
{
};

} // namespace

TEST_F(BeneficiarioDAOTest, CountsOfBothRegisters)
{
    TBeneficiarioDAL dal;
    for (int id = 1; id <= 3; ++id) {
        TBeneficiarioModel m;
        m.BENEFICIARIOID = id;
        m.ID_OPERADORA = id == 3 ? QStringLiteral("300001") : QStringLiteral("005711");
        m.NOME = id == 1 ? QStringLiteral("MARIA") : QStringLiteral("JOSE");
        m.SITUACAO = QStringLiteral("1");
        dal.Insert(m);
    }
    Exec(QStringLiteral("insert into Beneficiario_ANS (BENEFICIARIOID, ID_OPERADORA) values (1, '005711')"));
    const TBeneficiarioDAO ops(obOPS);
    const TBeneficiarioDAO ans(obANS);
    EXPECT_EQ(ops.GetNomeTabela(), QStringLiteral("Beneficiario"));
    EXPECT_EQ(ans.GetNomeTabela(), QStringLiteral("Beneficiario_ans"));
    EXPECT_EQ(ops.GetTotalBeneficiario(), 2);
    EXPECT_EQ(ans.GetTotalBeneficiario(), 1);
    TBeneficiarioFiltroDTO f;
    f.Nome = QStringLiteral("mar");
    EXPECT_EQ(ops.GetTotalBeneficiarioFiltro(f), 1);
    f.ClearValues();
    EXPECT_EQ(ops.GetTotalBeneficiarioFiltro(f), 2);
}

TEST_F(BeneficiarioDAOTest, CompetenceMarkerWrittenOnce)
{
    AddOperadora(QStringLiteral("005711"), QStringLiteral("202401"));
    TModelDAO dao;
    dao.RecalcularTotaisCorrecao();
    dao.RecalcularTotaisCorrecao();
    const QVariantList rows = Column(QStringLiteral("select CONTEUDO_XML from ENVIO where SEQUENCIAL = 99999"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toByteArray(), QByteArray("202401 "));
}
