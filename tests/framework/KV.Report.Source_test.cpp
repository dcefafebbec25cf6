/*
 * Drains report sources through Open, Fetch and Close and compares the rows they yield with
 * expected ones. The merge cases build a master and a detail table in memory, wrap each in a table
 * source, join them on the id and flatten the joined rows to text. Both inputs of each case are
 * listed in ascending key order. The other tests read an alert list and a plain table through the
 * same helper.
 */
#include <gtest/gtest.h>

#include "KVReportTestSupport.h"

#include "KV.Report.Source.h"
#include "KV.Windows.AlertList.h"

using namespace kvreport;

namespace {
// One buffer serves all fetches, so each row is copied out before the next call can change it.
// Close comes last so that the same source can be opened and read again.
QList<QVariantList> ReadAll(IKVReportSource& source)
{
    source.Open();
    QList<QVariantList> rows;
    QVector<QVariant> values;
    while (source.Fetch(values))
        rows << QVariantList(values.begin(), values.end());
    source.Close();
    return rows;
}

struct TMergeCase
{
    const char* name;
    QList<QVariantList> master;   // id, nome
    QList<QVariantList> detail;   // id, erro
    QStringList expected;         // "id nome erro tem_detalhe"
};

// A null becomes "-", so a master without details reads "1 Ana - false" and differs from one whose
// detail text is empty.
QString Row(const QVariantList& row)
{
    QStringList parts;
    for (const QVariant& v : row)
        parts << (v.isNull() ? QStringLiteral("-") : v.toString());
    return parts.join(QLatin1Char(' '));
}

// In the orphan case, details 1, 3 and 5 lie before, between and after masters 2 and 4, so
// skipping is tried at the start, in the middle and at the end.
const TMergeCase kMergeCases[] = {
    {"EachMasterWithItsDetails",
     {{1, "Ana"}, {2, "Bia"}},
     {{1, "e1"}, {1, "e2"}, {2, "e3"}},
     {"1 Ana e1 true", "1 Ana e2 true", "2 Bia e3 true"}},
    {"MasterWithoutDetailsComesOnce",
     {{1, "Ana"}, {2, "Bia"}, {3, "Caio"}},
     {{2, "e1"}},
     {"1 Ana - false", "2 Bia e1 true", "3 Caio - false"}},
    {"OrphanDetailsAreSkipped",
     {{2, "Bia"}, {4, "Davi"}},
     {{1, "x"}, {2, "e1"}, {3, "y"}, {5, "z"}},
     {"2 Bia e1 true", "4 Davi - false"}},
    {"NoDetailsAtAll", {{1, "Ana"}}, {}, {"1 Ana - false"}},
    {"NoMasters", {}, {{1, "e"}}, {}},
    // Keys compare as numbers: 10 sorts after 9, as the database sorts them.
    {"NumericKeys", {{9, "Nove"}, {10, "Dez"}}, {{9, "a"}, {10, "b"}}, {"9 Nove a true", "10 Dez b true"}},
};

class ReportMergeSource : public ::testing::TestWithParam<TMergeCase>
{
};
} // namespace

TEST_P(ReportMergeSource, WalksBothStreamsOnce)
{
    const TMergeCase& c = GetParam();
    auto master = std::make_unique<TKVMemTable>();
    master->AddField(QStringLiteral("id"), QMetaType(QMetaType::Int), 0);
    master->AddField(QStringLiteral("nome"), QMetaType(QMetaType::QString), 50);
    for (const QVariantList& r : c.master) {
        const int row = master->Append();
        master->SetValue(row, 0, r.at(0));
        master->SetValue(row, 1, r.at(1));
    }
    auto detail = std::make_unique<TKVMemTable>();
    // The field is "ID" while the merge is given "id", so key lookup has to ignore case.
    detail->AddField(QStringLiteral("ID"), QMetaType(QMetaType::Int), 0);
    detail->AddField(QStringLiteral("erro"), QMetaType(QMetaType::QString), 50);
    for (const QVariantList& r : c.detail) {
        const int row = detail->Append();
        detail->SetValue(row, 0, r.at(0));
        detail->SetValue(row, 1, r.at(1));
    }
    // The tables stay owned by this test and are declared before the merge, so they outlive the
    // sources built on them.
    TKVMergeSource merge(std::make_unique<TKVMemTableSource>(*master), {QStringLiteral("id")},
                         std::make_unique<TKVMemTableSource>(*detail), {QStringLiteral("id")});
    QStringList rows;
    for (const QVariantList& row : ReadAll(merge))
        rows << Row(row);
    // The detail key is not repeated among the columns, and the list must still be available after
    // ReadAll has closed the merge.
    EXPECT_EQ(merge.Columns(), (QStringList{QStringLiteral("id"), QStringLiteral("nome"), QStringLiteral("erro"),
                                            TKVMergeSource::kTemDetalhe}));
    EXPECT_EQ(rows, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Report, ReportMergeSource, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportSource, AlertListIsReadOnDemandAndCut)
{
    TKVAlertList list;
    list.AddError(QStringLiteral("erro"));
    // 300 characters against a limit of 255, so the message has to be cut.
    auto warning = std::make_unique<TKVAlert>(TAlertType::atWarning, QString(300, QLatin1Char('w')));
    warning->AlertID = QStringLiteral("0412");
    list.AddAlert(std::move(warning));
    TKVAlertListSource source(list, 255);
    const QList<QVariantList> rows = ReadAll(source);
    ASSERT_EQ(rows.size(), 2);
    // No AlertID was given for this one, and the row shows it as "0".
    EXPECT_EQ(rows.at(0), (QVariantList{0, QStringLiteral("Erro"), QStringLiteral("0"), QStringLiteral("erro")}));
    EXPECT_EQ(rows.at(1).at(0).toInt(), 1);
    EXPECT_EQ(rows.at(1).at(1).toString(), QStringLiteral("Aviso"));
    EXPECT_EQ(rows.at(1).at(2).toString(), QStringLiteral("0412"));
    EXPECT_EQ(rows.at(1).at(3).toString().size(), 255);
}

TEST(ReportSource, MemTableSourceRestartsOnOpen)
{
    const auto table = Table({QStringLiteral("a")}, {{QStringLiteral("1")}, {QStringLiteral("2")}});
    TKVMemTableSource source(*table);
    EXPECT_EQ(ReadAll(source).size(), 2);
    EXPECT_EQ(ReadAll(source).size(), 2);
}
