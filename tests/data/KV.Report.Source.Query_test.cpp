/*
 * Checks report data that comes straight from SQL queries against a real test database. The
 * fixture builds two small tables and makes that database the default connection, which the query
 * helper then draws on. One test reads a source row by row, another merges a master and a detail
 * query and compares the printed text lines, and the last lets a failing query surface while the
 * document is being prepared.
 */
#include <gtest/gtest.h>

#include "KV.Data.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Source.Query.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"
#include "KVTestDatabase.h"

namespace {

class ReportQuerySource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid()) << db.ErrorText().toStdString();
        QStringList ddl = {
            QStringLiteral("CREATE TABLE Importa (ImportaID INTEGER NOT NULL PRIMARY KEY, linha INTEGER, nome VARCHAR(70))"),
            QStringLiteral("CREATE TABLE ImportaErro (ImportaErroID INTEGER NOT NULL PRIMARY KEY, ImportaID INTEGER, "
                           "ErroID VARCHAR(4))")};
        // Lines out of key order and a line without critiques.
        const int lines[][2] = {{1, 3}, {2, 1}, {3, 2}, {4, 4}};
        for (const auto& l : lines)
            ddl << QStringLiteral("INSERT INTO Importa VALUES (%1, %2, 'Nome %2')").arg(l[0]).arg(l[1]);
        // The pairs are ImportaErroID and ImportaID, and the error code repeats the first: {4, 3}
        // becomes critique 4 of ImportaID 3 with code '04'. ImportaID 4 gets none.
        const int critiques[][2] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 1}};
        for (const auto& c : critiques)
            ddl << QStringLiteral("INSERT INTO ImportaErro VALUES (%1, %2, '0%1')").arg(c[0]).arg(c[1]);
        ASSERT_TRUE(db.Execute(ddl)) << db.ErrorText().toStdString();
        db.ConnectAsDefault();
    }
    // Runs before the db member is destroyed, so the default connection is dropped while its
    // database still exists. It also runs when an ASSERT in SetUp fails.
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    KVTestDatabase db;
};

// Only sets the text; nothing runs until the source is opened, so wrong SQL shows up there and not
// here.
std::unique_ptr<TKVQuery> Query(const QString& sql)
{
    auto query = KVData::CreateQuery();
    query->SQL() = QStringList{sql};
    return query;
}

} // namespace

TEST_F(ReportQuerySource, StreamsTheRowsOfOneQuery)
{
    auto query = Query(QStringLiteral("select linha, nome from Importa where linha >= :pLinha order by linha"));
    // The parameter has to be set before the move below, which leaves the local pointer empty.
    query->SetParam(QStringLiteral("pLinha"), 2);
    TKVQuerySource source(std::move(query));
    source.Open();
    EXPECT_EQ(source.Columns(), (QStringList{QStringLiteral("LINHA"), QStringLiteral("NOME")}));
    QVector<QVariant> values;
    QStringList names;
    // Fetch refills the same vector and returns false at the end. With pLinha = 2 the row 'Nome 1'
    // is left out.
    while (source.Fetch(values))
        names << values.at(1).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Nome 2"), QStringLiteral("Nome 3"), QStringLiteral("Nome 4")}));
}

TEST_F(ReportQuerySource, MasterAndDetailAreTwoQueriesWalkedTogether)
{
    // The critiques reach the lines through the primary key of Importa, both sorted by line.
    auto master = std::make_unique<TKVQuerySource>(
        Query(QStringLiteral("select ImportaID, linha, nome from Importa order by linha, ImportaID")));
    auto detail = std::make_unique<TKVQuerySource>(
        Query(QStringLiteral("select i.linha, e.ImportaID, e.ErroID from ImportaErro e inner join Importa i on "
                             "i.ImportaID = e.ImportaID order by i.linha, e.ImportaID, e.ImportaErroID")));
    TKVReportDefinition def;
    // Both key lists name the leading sort columns of their queries in the same order; a merge
    // that walks two streams once depends on that shared order.
    TKVReportSection& section = def.AddSection(std::make_unique<TKVMergeSource>(
        std::move(master), QStringList{QStringLiteral("linha"), QStringLiteral("ImportaID")}, std::move(detail),
        QStringList{QStringLiteral("linha"), QStringLiteral("ImportaID")}));
    TKVReportGroup& group = section.AddGroup({QStringLiteral("ImportaID")});
    group.Header.Height = 5;
    group.Header.AddText(0, 0, 100, 5, QStringLiteral("Linha: [linha] [nome]"));
    section.Data.Height = 5;
    section.Data.PrintIf = [](const TKVReportRow& row) { return row.Value(TKVMergeSource::kTemDetalhe).toBool(); };
    section.Data.AddText(10, 0, 50, 5, QStringLiteral("Erro [ErroID]"));
    TKVReportDocument document(def);
    document.Prepare();
    const TKVReportSpool& spool = *document.Spool();
    // Linha 1 belongs to ImportaID 2, whose critiques are 2 and 3, so "Erro 02" and "Erro 03" come
    // first.
    EXPECT_EQ(spool.ReadPage(0).TextLines(spool.Context(0)),
              (QStringList{QStringLiteral("Linha: 1 Nome 1"), QStringLiteral("Erro 02"), QStringLiteral("Erro 03"),
                           QStringLiteral("Linha: 2 Nome 2"), QStringLiteral("Erro 04"), QStringLiteral("Linha: 3 Nome 3"),
                           QStringLiteral("Erro 01"), QStringLiteral("Erro 05"), QStringLiteral("Linha: 4 Nome 4")}));
}

TEST_F(ReportQuerySource, DatabaseErrorStopsThePreparation)
{
    TKVReportDefinition def;
    TKVReportSection& section =
        def.AddSection(std::make_unique<TKVQuerySource>(Query(QStringLiteral("select nada from TabelaInexistente"))));
    section.Data.Height = 5;
    section.Data.AddField(0, 0, 50, 5, QStringLiteral("nada"));
    TKVReportDocument document(def);
    // The exception reaches the caller, and the document also keeps the failed state and a
    // message.
    EXPECT_THROW(document.Prepare(), EKVDatabaseError);
    EXPECT_EQ(document.State(), TKVReportDocument::dsFailed);
    EXPECT_FALSE(document.ErrorMessage().isEmpty());
}
