/*
 * Checks the model behind choosing an operator and competence pair, first in memory and then
 * against a database. The in-memory tests feed fixed rows through SetRows and compare the texts,
 * combo items, row indices and filter expressions derived from them. The database tests load the
 * rows with Carregar from a small Operadora table, then follow a selection into the Opcao table
 * and the application variables ID_OPERADORA and ID_TRIMESTRE. Those tests go through the default
 * connection, which the fixture sets up before each test and drops after it. Row order matters
 * throughout, because the filters and the expected positions count on the latest competence coming
 * first within an operator.
 */
#include "LW.SelOperadoraCompetencia.h"
#include "Opcao.Entity.h"

#include "KV.Data.h"
#include "KV.Windows.Application.h"
#include "KVTestDatabase.h"

#include <gtest/gtest.h>

namespace {
using TSel = TLWSelOperadoraCompetencia;

// Two operators, as the list statement orders them: operator, then latest competence first.
QList<TLWOperadoraCompetenciaRow> sampleRows()
{
    // Indices 0 to 9 hold 123455 from 202312 down to 202303, 10 and 11 hold 412341. The tests
    // below count on these positions and on the total of 12, so a row added here shifts their
    // expected numbers.
    QList<TLWOperadoraCompetenciaRow> rows;
    // The month is padded to two digits, so 3 gives "202303" and each competence keeps six
    // characters.
    for (int m = 12; m >= 3; --m)
        rows.append({"123455", "Alfa Saúde", QStringLiteral("2023%1").arg(m, 2, 10, QLatin1Char('0')), "11222333000181"});
    rows.append({"412341", "Beta Planos", "202312", "44555666000199"});
    rows.append({"412341", "Beta Planos", "202305", "44555666000199"});
    return rows;
}

// Turns the row indices that FilteredRows returns into readable "operator/competence" texts. The
// indices point into the current Rows(), so they must be used before the rows are replaced.
QStringList shown(const TSel& sel, const QList<int>& indices)
{
    QStringList out;
    for (int i : indices)
        out << sel.Rows().at(i).OperadoraID + "/" + sel.Rows().at(i).Trimestre;
    return out;
}

TEST(LWSelOperadoraCompetencia, DescriptorAndTexts)
{
    const TSel sel(TLWAppKey::lwkSIB);
    EXPECT_EQ(sel.OperadoraInfo().NomeTabela(), "Operadora");
    EXPECT_EQ(sel.OperadoraInfo().CampoOperadoraID(), "id_operadora");
    EXPECT_EQ(sel.OperadoraInfo().CampoCompetenciaID(), "id_trimestre");
    EXPECT_EQ(sel.OperadoraInfo().CampoCNPJ(), "CNPJ");
    EXPECT_EQ(sel.OperadoraInfo().CampoNome(), "Nome");
    EXPECT_EQ(sel.DescricaoTrimestre(), "Competência");
    EXPECT_EQ(sel.Caption(), "Selecionar Operadora e Competência");
    EXPECT_EQ(sel.HeaderLines(),
              QStringList({"Para adicionar um novo Competência, clique em Novo.<br>",
                           "Para excluir um Competência, selecione-o e clique em Excluir.<br>",
                           "Para alternar para um Competência, selecione-o e clique em Selecionar, ou dê um duplo "
                           "clique sobre o mesmo"}));
    EXPECT_EQ(sel.CaptionBotaoNovo(), "&Nova");
    EXPECT_EQ(sel.MensagemSelecionarVazio(), "Selecione a Operadora e a competência. com os quais deseja Trabalhar !");
    EXPECT_EQ(TSel::MensagemExcluirVazio(), "Não existe nenhum Trimestre/Operadora para Excluir.");
    // The competence goes in as 202305 and is shown as 2023/05; the CNPJ plays no part in the
    // question, so it can stay empty here.
    EXPECT_EQ(sel.PerguntaExcluir({"123455", "Alfa Saúde", "202305", ""}),
              "Deseja excluir a Operadora / Competência. ? \r\n\r\nNome: Alfa Saúde\r\nTrimestre: 2023/05");
    // The aliases OperadoraID and Trimestre are the same names FilterExpression uses for its
    // conditions, and the descending competence gives the order the "last 4" and "last 8" filters
    // need.
    EXPECT_EQ(sel.ListStatement(), "select id_operadora as OperadoraID, Nome, id_trimestre as Trimestre, CNPJ from "
                                   "Operadora order by id_operadora, id_trimestre desc");
}

TEST(LWSelOperadoraCompetencia, ComboItemsAndStartingRow)
{
    TSel sel(TLWAppKey::lwkSIB);
    sel.SetRows(sampleRows());
    const QList<TLWComboItem> operadoras = sel.OperadoraItems();
    ASSERT_EQ(operadoras.size(), 3);
    EXPECT_EQ(operadoras.at(0).Description, "Todos");
    EXPECT_TRUE(operadoras.at(0).Value.isEmpty());
    EXPECT_EQ(operadoras.at(1).Value, "123455");
    EXPECT_EQ(operadoras.at(1).Description, "<12345-5> Alfa Saúde");
    EXPECT_EQ(operadoras.at(2).Description, "<41234-1> Beta Planos");
    const QList<TLWComboItem> trimestres = sel.TrimestreItems();
    // The 12 rows hold ten different competences, since 202312 and 202305 occur for both operators
    // and are listed once; the leading item makes 11.
    ASSERT_EQ(trimestres.size(), 11);
    EXPECT_EQ(trimestres.at(1).Value, "202312");
    EXPECT_EQ(trimestres.at(1).Description, "2023/12");
    EXPECT_EQ(trimestres.last().Value, "202303");
    EXPECT_EQ(TSel::IndexOfValue(operadoras, "412341"), 2);
    // Only a whole value matches: "41234" is a mere prefix of "412341", so the result falls back
    // to item 0.
    EXPECT_EQ(TSel::IndexOfValue(operadoras, "41234"), 0);
    EXPECT_EQ(sel.IndexOfPair("412341", "202305"), 11);
    // A pair that is not in the list falls back to the first row, while an empty list has no row
    // to offer and gives -1.
    EXPECT_EQ(sel.IndexOfPair("412341", "202306"), 0);
    sel.SetRows({});
    EXPECT_EQ(sel.IndexOfPair("412341", "202305"), -1);
}

TEST(LWSelOperadoraCompetencia, Filter)
{
    TSel sel(TLWAppKey::lwkSIB);
    sel.SetRows(sampleRows());
    using P = TLWPeriodoFiltro;
    // The first four matching rows in list order are the latest four, because the rows are already
    // sorted by descending competence.
    EXPECT_EQ(shown(sel, sel.FilteredRows("123455", P::Ultimos4, "")),
              QStringList({"123455/202312", "123455/202311", "123455/202310", "123455/202309"}));
    EXPECT_EQ(sel.FilteredRows("123455", P::Ultimos8, "").size(), 8);
    EXPECT_EQ(sel.FilteredRows("", P::Todos, "").size(), 12);
    // The competence is ignored unless "Especificar" is chosen.
    EXPECT_EQ(sel.FilteredRows("412341", P::Todos, "202305").size(), 2);
    // "Especificar" with an empty competence restricts nothing, so both rows of the operator
    // remain.
    EXPECT_EQ(shown(sel, sel.FilteredRows("412341", P::Especificar, "")), QStringList({"412341/202312", "412341/202305"}));
    EXPECT_EQ(shown(sel, sel.FilteredRows("", P::Especificar, "202312")), QStringList({"123455/202312", "412341/202312"}));
    EXPECT_TRUE(sel.FilteredRows("999999", P::Todos, "").isEmpty());

    EXPECT_EQ(TSel::FilterExpression("", P::Todos, "202305"), "");
    // The expression carries neither the limit of four rows nor the competence, which only counts
    // under "Especificar".
    EXPECT_EQ(TSel::FilterExpression("123455", P::Ultimos4, "202305"), "OperadoraID = '123455'");
    // The quote inside the value is doubled, so that it does not end the SQL text literal early.
    EXPECT_EQ(TSel::FilterExpression("12'45", P::Especificar, "202305"),
              "OperadoraID = '12''45' and Trimestre = '202305'");
    EXPECT_EQ(TSel::FilterExpression("", P::Especificar, "202305"), "Trimestre = '202305'");
}

// Gives each test its own database with three pairs and an empty Opcao table, reached through the
// default connection.
class LWSelOperadoraCompetenciaDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(db.IsValid()) << db.ErrorText().toStdString();
        ASSERT_TRUE(db.Execute({"CREATE TABLE Operadora (ID_OPERADORA VARCHAR(6) NOT NULL, ID_TRIMESTRE VARCHAR(6) "
                                "NOT NULL, NOME VARCHAR(60), CNPJ VARCHAR(14), CONSTRAINT OPERADORA_PKEY PRIMARY KEY "
                                "(ID_OPERADORA, ID_TRIMESTRE))",
                                "CREATE TABLE Opcao (ID_OPERADORA VARCHAR(6), ID_TRIMESTRE VARCHAR(6), OpcaoID INTEGER)",
                                "INSERT INTO Operadora VALUES ('123455', '202304', 'Alfa', '11222333000181')",
                                "INSERT INTO Operadora VALUES ('123455', '202305', 'Alfa', '11222333000181')",
                                "INSERT INTO Operadora VALUES ('005711', '202305', 'Zero', '44555666000199')"}))
            << db.ErrorText().toStdString();
        // Comes last, once the tables exist, because the code under test and opcaoRows reach the
        // database through the default connection.
        db.ConnectAsDefault();
    }
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    static QStringList opcaoRows()
    {
        QStringList out;
        // In the key's order: the engine keeps no order of its own for rows written again.
        auto q = KVData::CreateQuery("select id_operadora, id_trimestre, OpcaoID from opcao order by id_operadora, "
                                     "id_trimestre",
                                     true);
        for (; !q->Eof(); q->Next())
            out << q->FieldAsString("id_operadora") + "/" + q->FieldAsString("id_trimestre") + "/"
                       + q->FieldAsString("OpcaoID");
        return out;
    }

    KVTestDatabase db;
};

TEST_F(LWSelOperadoraCompetenciaDb, LoadsSelectsAndDeletes)
{
    TSel sel(TLWAppKey::lwkSIB);
    sel.Carregar();
    ASSERT_EQ(sel.Rows().size(), 3);
    // The inserts above put 123455 first and 202304 before 202305, so this order comes from the
    // list statement and not from the order of insertion.
    EXPECT_EQ(sel.Rows().at(0).OperadoraID, "005711");
    EXPECT_EQ(sel.Rows().at(1).Trimestre, "202305");
    EXPECT_EQ(sel.Rows().at(2).Trimestre, "202304");
    EXPECT_EQ(sel.Rows().at(1).CNPJ, "11222333000181");
    EXPECT_EQ(sel.Rows().at(1).Nome, "Alfa");

    // An empty options table gets the row with OpcaoID 1; the next selection updates it.
    sel.Selecionar(sel.Rows().at(2));
    EXPECT_EQ(opcaoRows(), QStringList({"123455/202304/1"}));
    EXPECT_EQ(KVApp->GetVar("ID_OPERADORA").toString(), "123455");
    EXPECT_EQ(KVApp->GetVar("ID_TRIMESTRE").toString(), "202304");
    sel.Selecionar(sel.Rows().at(0));
    EXPECT_EQ(opcaoRows(), QStringList({"005711/202305/1"}));

    // The result does not tell whether the row was deleted: both calls delete theirs, as the
    // single row left after the reload shows. The first pair is not the one selected last, and
    // gives false; the second is, and gives true.
    EXPECT_FALSE(sel.Excluir(sel.Rows().at(1)));
    EXPECT_TRUE(sel.Excluir(sel.Rows().at(0)));
    sel.Carregar();
    ASSERT_EQ(sel.Rows().size(), 1);
    EXPECT_EQ(sel.Rows().at(0).Trimestre, "202304");
}

// The options row of an older database that carries no mark, or two marked rows: the chosen
// pair is still recorded in one row, and start-up restores it.
TEST_F(LWSelOperadoraCompetenciaDb, SelectingMovesTheOneSettingsRow)
{
    TSel sel(TLWAppKey::lwkSIB);
    sel.Carregar();
    // The only row has a null OpcaoID and a pair that Operadora does not hold; selecting must take
    // this row over instead of adding a second one.
    ASSERT_TRUE(db.Execute("INSERT INTO Opcao VALUES ('999999', '202201', NULL)")) << db.ErrorText().toStdString();
    sel.Selecionar(sel.Rows().at(0));
    EXPECT_EQ(opcaoRows(), QStringList({"005711/202305/1"}));

    ASSERT_TRUE(db.Execute({"DELETE FROM Opcao", "INSERT INTO Opcao VALUES ('123455', '202304', 1)",
                            "INSERT INTO Opcao VALUES ('123455', '202305', 1)"}))
        << db.ErrorText().toStdString();
    sel.Selecionar(sel.Rows().at(1));   // 123455 / 202305, the second row's pair
    // Both rows keep their pairs and only the marks change: the first drops to 0, so a single row
    // with OpcaoID 1 names the selection.
    EXPECT_EQ(opcaoRows(), QStringList({"123455/202304/0", "123455/202305/1"}));
    TOpcaoDAL::CarregarUltimaOperadoraTrimestre();
    EXPECT_EQ(KVApp->GetVar("ID_OPERADORA").toString(), "123455");
    EXPECT_EQ(KVApp->GetVar("ID_TRIMESTRE").toString(), "202305");
}
} // namespace
