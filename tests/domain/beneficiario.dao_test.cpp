/*
 * Follows a beneficiary filter from its typed fields to the counts it produces. The filter turns
 * its fields into condition lines and named parameters, and the DAO adds them to a query on one of
 * two tables, limited to the operator of its pair. The first tests check the lines and the date
 * rules without a database; the others run the counts on a few rows, including texts that look
 * like SQL. A last test covers the marker row that recalculating the totals leaves behind.
 */
#include <gtest/gtest.h>

#include "Beneficiario.Entity.h"
#include "DomainTestDatabase.h"
#include "KV.Data.h"
#include "beneficiario.dao.h"
#include "beneficiario.filtro.dto.h"
#include "dovrin.model.dao.h"

#include "KV.System.Date.h"

#include <QDate>

TEST(TBeneficiarioFiltroDTOTest, WhereLines)
{
    TBeneficiarioFiltroDTO f;
    EXPECT_TRUE(f.GetSQLWhere().Vazia());
    f.Nome = QStringLiteral(" maria silva ");
    // Each condition line names its parameter and the value travels apart in Parametros, so typed
    // text never enters the SQL. The name is trimmed and then wrapped in '%' to match anywhere.
    TKVCondicoes c = f.GetSQLWhere();
    EXPECT_EQ(c.Linhas, QStringList{QStringLiteral("UPPER(nome COLLATE UTF8) LIKE UPPER(:pFNome) ESCAPE '\\'")});
    EXPECT_EQ(c.Parametros.value(QStringLiteral("pFNome")), QStringLiteral("%maria silva%"));
    EXPECT_TRUE(c.Contem);
    f.CPF = QStringLiteral("123");
    c = f.GetSQLWhere();
    EXPECT_EQ(c.Linhas, (QStringList{QStringLiteral("UPPER(nome COLLATE UTF8) LIKE UPPER(:pFNome) ESCAPE '\\'"),
                                     QStringLiteral("cpf LIKE :pFCPF ESCAPE '\\'")}));
    f.ClearValues();
    // The typed text is data: its quote, '%' and '_' stay plain characters.
    f.NomeMae = QStringLiteral("d'avila_%");
    // This choice means no restriction, so it adds no line.
    f.Situacao = QStringLiteral("todos");
    c = f.GetSQLWhere();
    EXPECT_EQ(c.Linhas, QStringList{QStringLiteral("UPPER(nome_mae_beneficiario COLLATE UTF8) LIKE UPPER(:pFNomeMae) ESCAPE '\\'")});
    EXPECT_EQ(c.Parametros.value(QStringLiteral("pFNomeMae")), QStringLiteral("%d'avila\\_\\%%"));
    f.ClearValues();
    f.Situacao = QStringLiteral("inativos");
    c = f.GetSQLWhere();
    EXPECT_EQ(c.Linhas, QStringList{QStringLiteral("situacao = :pFSituacao")});
    EXPECT_EQ(c.Parametros.value(QStringLiteral("pFSituacao")), QStringLiteral("3"));
    // The flag was true for the name search and is false here, where the only condition is an
    // equality.
    EXPECT_FALSE(c.Contem);
    f.ClearValues();
    f.Situacao = QStringLiteral("A");
    // The date line comes first although the situation was set before it: the order of the lines
    // is fixed by the filter, not by the caller.
    f.DataAdesaoInicial = KVDate::FromQDate(QDate(2023, 6, 5));
    c = f.GetSQLWhere();
    // Without an end the start alone bounds the dates.
    EXPECT_EQ(c.Linhas, (QStringList{QStringLiteral("data_adesao >= :pFAdesaoIni"), QStringLiteral("situacao = :pFSituacao")}));
    EXPECT_EQ(c.Parametros.value(QStringLiteral("pFAdesaoIni")), QDate(2023, 6, 5));
    // With both ends present, a single BETWEEN line replaces the open one.
    f.DataAdesaoFinal = KVDate::FromQDate(QDate(2023, 12, 31));
    EXPECT_EQ(f.GetSQLWhere().Linhas.first(), QStringLiteral("data_adesao BETWEEN :pFAdesaoIni AND :pFAdesaoFim"));
}

TEST(TBeneficiarioFiltroDTOTest, DatePairsTheFilterRefuses)
{
    const TDate d1 = KVDate::FromQDate(QDate(2024, 1, 1));
    const TDate d2 = KVDate::FromQDate(QDate(2024, 2, 1));
    TBeneficiarioFiltroDTO f;
    // A pair with both dates empty is not an error.
    EXPECT_TRUE(f.ValidarDatas().isEmpty());
    // A start without an end is refused here, although GetSQLWhere can still turn it into a
    // condition. The two calls are independent.
    f.DataAdesaoInicial = d1;   // no end
    f.DataCancelamentoInicial = d2;
    f.DataCancelamentoFinal = d1;   // end before start
    f.DataReativacaoInicial = d1;
    f.DataReativacaoFinal = d1;     // same day: right
    EXPECT_EQ(f.ValidarDatas(), (QStringList{QStringLiteral("A Data de Adesão Final deve ser maior que a Data de Adesão Inicial"),
                                            QStringLiteral("A Data de Cancelamento Final deve ser maior que a Data de "
                                                           "Cancelamento Inicial")}));
    f.ClearValues();
    f.DataReativacaoInicial = d2;
    EXPECT_EQ(f.ValidarDatas(),
              QStringList{QStringLiteral("A Data de Reativacao Final deve ser maior que a Data de Reativação Inicial")});
}

namespace {

class BeneficiarioDAOTest : public DomainDatabaseTest
{
};

} // namespace

TEST_F(BeneficiarioDAOTest, CountsOfBothRegisters)
{
    TBeneficiarioDAL dal{kPar};
    // Rows 1 and 2 belong to 005711 and row 3 to 300001, so a total of 3 would mean that the
    // operator was left out of the count.
    for (int id = 1; id <= 3; ++id) {
        TBeneficiarioModel m;
        m.BENEFICIARIOID = id;
        m.ID_OPERADORA = id == 3 ? QStringLiteral("300001") : QStringLiteral("005711");
        m.NOME = id == 1 ? QStringLiteral("MARIA") : QStringLiteral("JOSE");
        m.SITUACAO = QStringLiteral("1");
        dal.Insert(m);
    }
    Exec(QStringLiteral("insert into Beneficiario_ANS (BENEFICIARIOID, ID_OPERADORA) values (1, '005711')"));
    // The second argument chooses the table; the pair chooses the operator.
    const TBeneficiarioDAO ops(kPar, obOPS);
    const TBeneficiarioDAO ans(kPar, obANS);
    EXPECT_EQ(ops.GetNomeTabela(), QStringLiteral("Beneficiario"));
    EXPECT_EQ(ans.GetNomeTabela(), QStringLiteral("Beneficiario_ans"));
    EXPECT_EQ(ops.GetTotalBeneficiario(), 2);
    EXPECT_EQ(ans.GetTotalBeneficiario(), 1);
    TBeneficiarioFiltroDTO f;
    // Lower case finds MARIA, as both sides of the comparison are converted to upper case.
    f.Nome = QStringLiteral("mar");
    EXPECT_EQ(ops.GetTotalBeneficiarioFiltro(f), 1);
    f.ClearValues();
    EXPECT_EQ(ops.GetTotalBeneficiarioFiltro(f), 2);
    // Hostile texts are values: they run, and find what they spell.
    for (const char* texto : {"%') OR ('1'='1", "' OR 1=1 --", "d'avila"}) {
        SCOPED_TRACE(texto);
        f.Nome = QString::fromUtf8(texto);
        EXPECT_EQ(ops.GetTotalBeneficiarioFiltro(f), 0);
    }
    f.ClearValues();
    f.Situacao = QStringLiteral("Ativo");
    // The rows were stored without a joining date, so none of them meets this condition.
    f.DataAdesaoInicial = KVDate::FromQDate(QDate(2020, 1, 1));
    EXPECT_EQ(ops.GetTotalBeneficiarioFiltro(f), 0);
    // Given its pair, the DAO counts that operator's rows, whatever the selection holds.
    const TBeneficiarioDAO outra(TParTrabalho{QStringLiteral("300001"), QStringLiteral("202401")}, obOPS);
    EXPECT_EQ(outra.GetTotalBeneficiario(), 1);
    f.ClearValues();
    // Both operators have a JOSE, and only the one of 300001 is counted.
    f.Nome = QStringLiteral("jose");
    EXPECT_EQ(outra.GetTotalBeneficiarioFiltro(f), 1);
}

TEST_F(BeneficiarioDAOTest, BothCountsInOneReadAndTheCritiqueLookUp)
{
    const char* nomes[] = {"MARIA DA SILVA", "JOSE", "Maria Souza", "Márcia"};
    int id = 0;
    // The values in the braces are evaluated from left to right, so id is already raised when it
    // is compared with 2. JOSE, the second name, gets situation 3 and the others 1.
    for (const char* n : nomes)
        Exec(QStringLiteral("insert into Beneficiario (BENEFICIARIOID, ID_OPERADORA, NOME, SITUACAO) values (?, ?, ?, ?)"),
             {++id, QStringLiteral("005711"), QString::fromUtf8(n), id == 2 ? QStringLiteral("3") : QStringLiteral("1")});
    // Matches the name searched for below but belongs to another operator, so it must appear in
    // neither count.
    Exec(QStringLiteral("insert into Beneficiario (BENEFICIARIOID, ID_OPERADORA, NOME) values (9, '300001', 'MARIA')"));
    const TBeneficiarioDAO ops(kPar, obOPS);
    // Runs the generated query with its parameters and returns the columns of its row as integers.
    // The size of the list therefore shows how many counts the query produced.
    auto contar = [](const TBeneficiarioDAO::TContagens& c) {
        auto q = KVData::CreateQuery(c.SQL, false);
        for (auto it = c.Parametros.cbegin(); it != c.Parametros.cend(); ++it)
            q->SetParam(it.key(), it.value());
        q->Open();
        QVariantList r;
        for (int i = 0; i < q->Fields().count(); ++i)
            r << q->FieldByName(q->Fields().fieldName(i)).toInt();
        return r;
    };
    TBeneficiarioFiltroDTO f;
    EXPECT_EQ(contar(ops.ConsultaContagens(f)), (QVariantList{4}));   // no filter: the register alone
    f.Nome = QStringLiteral("maria");
    // The first number is the operator's whole register and the second the rows that pass the
    // filter: MARIA DA SILVA and Maria Souza.
    EXPECT_EQ(contar(ops.ConsultaContagens(f)), (QVariantList{4, 2}));
    // The conditions are joined by AND. The only row with situation 3 is JOSE, so no Maria is
    // left, while the total stays 4.
    f.Situacao = QStringLiteral("Inativo");
    EXPECT_EQ(contar(ops.ConsultaContagens(f)), (QVariantList{4, 0}));
    // Upper case folds the accented letters, and an accent still tells letters apart.
    f.ClearValues();
    f.Nome = QString::fromUtf8("MÁRC");
    EXPECT_EQ(contar(ops.ConsultaContagens(f)), (QVariantList{4, 1}));
    f.Nome = QString::fromUtf8("márcia");
    EXPECT_EQ(contar(ops.ConsultaContagens(f)), (QVariantList{4, 1}));
    f.Nome = QStringLiteral("marcia");
    EXPECT_EQ(contar(ops.ConsultaContagens(f)), (QVariantList{4, 0}));
    f.ClearValues();
    f.Nome = QStringLiteral("%') OR ('1'='1");
    EXPECT_EQ(contar(ops.ConsultaContagens(f)), (QVariantList{4, 0}));
    // The other table has no rows in this test. Both counts still come back, as zeros.
    EXPECT_EQ(contar(TBeneficiarioDAO(kPar, obANS).ConsultaContagens(f)), (QVariantList{0, 0}));
}

TEST_F(BeneficiarioDAOTest, CompetenceMarkerWrittenOnce)
{
    AddOperadora(QStringLiteral("005711"), QStringLiteral("202401"));
    TModelDAO dao{kPar};
    dao.RecalcularTotaisCorrecao();
    dao.RecalcularTotaisCorrecao();
    // The query does not restrict the competence, so a second row from the repeated call would
    // show up here.
    const QVariantList rows = Column(QStringLiteral("select CONTEUDO_XML from ENVIO where SEQUENCIAL = 99999"));
    ASSERT_EQ(rows.size(), 1);
    // The content is the competence followed by one space, compared byte by byte.
    EXPECT_EQ(rows.first().toByteArray(), QByteArray("202401 "));
    // Given its pair, the marker is that competence's.
    TModelDAO(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202402")}).RecalcularTotaisCorrecao();
    // The marker of 202401 is still stored under the same sequence number, so the competence is
    // needed to pick out the new one.
    EXPECT_EQ(Column(QStringLiteral("select CONTEUDO_XML from ENVIO where SEQUENCIAL = 99999 and ID_TRIMESTRE = '202402'")),
              (QVariantList{QByteArray("202402 ")}));
}
