/*
 * Checks how TKVJSON turns JSON text into an in-memory table and back, and how it does the same
 * for a reflected object. The fill tests make the columns from the first row of a list and then
 * post rows into them, either in one call or by a create step followed by a populate step. The
 * export tests go the other way, from typed columns to the text each type must give. Failures are
 * compared by their full message or its beginning, so the Portuguese wording and its line breaks
 * are part of what is held fixed here.
 */
#include <gtest/gtest.h>

#include "KV.Data.Field.h"
#include "KVTestPrint.h"
#include "KV.JSON.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Reflection.h"

#include <QDate>
#include <QUuid>

namespace {
// Runs f and hands back the text of the EKVException it throws. A call that throws nothing gives a
// marker text instead, so a missing error shows up as a failed comparison. An exception of another
// type is not caught and fails the test by itself.
QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EKVException& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}
} // namespace

TEST(KVJSONDataSet, FirstRowGivesTheColumnsAndTheirTypes)
{
    // The first row alone decides the types; the second is there to show its values being fitted
    // to them, including a null in a text column.
    const auto t = TKVJSON::JsonToDataSet(
        QStringLiteral("{\"results\":[{\"a\":1.5,\"b\":true,\"c\":false,\"d\":\"Água\"},{\"a\":2,\"b\":false,\"c\":true,\"d\":null}]}"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Columns().size(), 4);
    EXPECT_EQ(t->Columns()[0].Type.id(), QMetaType::Double);
    EXPECT_EQ(t->Columns()[1].Type.id(), QMetaType::Bool);
    EXPECT_EQ(t->Columns()[2].Type.id(), QMetaType::QString);   // a first-row false is text
    EXPECT_EQ(t->Columns()[3].Type.id(), QMetaType::QString);
    EXPECT_EQ(t->Columns()[3].Size, 255);
    ASSERT_EQ(t->RowCount(), 2);
    EXPECT_DOUBLE_EQ(t->Value(0, 0).toDouble(), 1.5);
    EXPECT_EQ(t->Value(0, 1), QVariant(true));
    // Column c became text because its first value was false, so the false is stored as the word,
    // and the true of the second row follows as "true" and not as a bool.
    EXPECT_EQ(t->Value(0, 2), QVariant(QStringLiteral("false")));
    EXPECT_EQ(t->Value(0, 3), QVariant(QStringLiteral("Água")));
    EXPECT_EQ(t->Value(1, 2), QVariant(QStringLiteral("true")));
    EXPECT_TRUE(t->Value(1, 3).isNull());
}

TEST(KVJSONDataSet, EmptyRowListGivesNoDatasetAndBadRowsAClearError)
{
    // An empty list is not an error: there is no row to take columns from, so the caller gets a
    // null pointer and must test for it.
    EXPECT_EQ(TKVJSON::JsonToDataSet(QStringLiteral("{\"results\":[]}")), nullptr);
    const QString invalid = QStringLiteral("{\"results\":[");
    // The message repeats the rejected text unchanged after the fixed part, so the expected value
    // is built from the same string that was passed in.
    EXPECT_EQ(messageOf([&] { TKVJSON::JsonToDataSet(invalid); }),
              QStringLiteral("O Json informado é inválido\r\n\r\nJson: ") + invalid);
    // A first row without members would have no columns at all.
    const QString empty = QStringLiteral("{\"results\":[{}]}");
    EXPECT_EQ(messageOf([&] { TKVJSON::JsonToDataSet(empty); }),
              QStringLiteral("O Json informado é inválido\r\n\r\nJson: ") + empty);
    // Valid JSON of the wrong shape is told apart from broken JSON: a root array gives the
    // conversion message, without the text.
    EXPECT_EQ(messageOf([] { TKVJSON::JsonToDataSet(QStringLiteral("[1]")); }), TKVJSON::MsgConversaoInvalida());
}

TEST(KVJSONDataSet, UnknownMemberStopsTheFillAndKeepsPostedRows)
{
    // This step makes the column from the sample row but adds no row, which is why the count
    // checked after the fill is 1 and not 2.
    const auto t = TKVJSON::CreateDatasetFromJson(QStringLiteral("{\"r\":[{\"a\":1}]}"));
    ASSERT_TRUE(t);
    const QString text = QStringLiteral("{\"r\":[{\"a\":1},{\"a\":2,\"novo\":\"x\"}]}");
    // The second row has a member, novo, with no matching column. The fill stops there with an
    // error naming the member and its value; only the beginning is compared, as the rest of the
    // message is not fixed here.
    const QString msg = messageOf([&] { TKVJSON::PopulateDataSetFromJSON(text, t.get()); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro ao tentar salvar o valor do campo\r\n\r\nnovo: x\r\n\r\n"))) << msg.toStdString();
    // The row posted before the failure stays and the half-filled one does not count, so a caller
    // that catches the error still holds a partly filled table.
    EXPECT_EQ(t->RowCount(), 1);
    // A text the column cannot take names the member and its value.
    const QString bad = QStringLiteral("{\"r\":[{\"a\":\"abc\"}]}");
    EXPECT_TRUE(messageOf([&] { TKVJSON::PopulateDataSetFromJSON(bad, t.get()); })
                    .startsWith(QStringLiteral("Erro ao tentar salvar o valor do campo\r\n\r\na: abc\r\n\r\n")));
    // A null table is answered with false and not with an exception, even though this text would
    // fail on a real one.
    EXPECT_FALSE(TKVJSON::PopulateDataSetFromJSON(text, nullptr));
}

TEST(KVJSONDataSet, LongTextIsKeptWholeAndTheNullTextSkipped)
{
    // 600 characters is more than the 255 given as the size of a text column, so the size must not
    // cut the value.
    const QString longText(600, QLatin1Char('x'));
    const auto t = TKVJSON::JsonToDataSet(QStringLiteral("{\"r\":[{\"s\":\"%1\"},{\"s\":\"null\"}]}").arg(longText));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Value(0, 0).toString(), longText);
    // The four-letter text "null" in quotes is read as a null value, the same as a bare null.
    EXPECT_TRUE(t->Value(1, 0).isNull());
}

TEST(KVJSONDataSet, ArrayFormReadsAccentsAsUtf8)
{
    const auto t = TKVJSON::CreateDatasetFromJsonArray(QStringLiteral("[{\"razão\":\"Operação\"}]"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Columns()[0].Name, QStringLiteral("razão"));
    // The array form takes an already parsed value. The result of the parse is dereferenced at
    // once, which relies on this literal being valid JSON.
    TKVJSON::PopulateDataSetFromJSONArray(*TKVJSON::JSONStringToJSONValue(QStringLiteral("[{\"razão\":\"Operação\"},{\"razão\":null}]")), *t);
    ASSERT_EQ(t->RowCount(), 2);
    EXPECT_EQ(t->Value(0, 0).toString(), QStringLiteral("Operação"));
    EXPECT_EQ(TKVJSON::CreateDatasetFromJsonArray(QStringLiteral("[]")), nullptr);
}

TEST(KVJSONDataSet, DatasetToJsonFollowsTheTypeTable)
{
    // One column for each type of the export; the last, nul, is left unset to show how a null is
    // written.
    TKVMemTable t;
    t.AddField(QStringLiteral("txt"), QMetaType(QMetaType::QString), 255);
    t.AddField(QStringLiteral("n"), QMetaType(QMetaType::Int), 0);
    t.AddField(QStringLiteral("f"), QMetaType(QMetaType::Double), 0);
    t.AddField(QStringLiteral("b"), QMetaType(QMetaType::Bool), 0);
    t.AddField(QStringLiteral("d"), QMetaType(QMetaType::QDate), 0);
    t.AddField(QStringLiteral("dt"), QMetaType(QMetaType::QDateTime), 0);
    t.AddField(QStringLiteral("blob"), QMetaType(QMetaType::QByteArray), 0);
    t.AddField(QStringLiteral("big"), QMetaType(QMetaType::LongLong), 0);
    t.AddField(QStringLiteral("g"), QMetaType(QMetaType::QUuid), 0);
    t.AddField(QStringLiteral("nul"), QMetaType(QMetaType::QString), 255);
    const int r = t.Append();
    // A text that is itself JSON is written as JSON and not as a quoted string, and its line break
    // is gone from the result: {"a":1}.
    t.SetValue(r, 0, QStringLiteral("{\"a\":\r\n1}"));
    t.SetValue(r, 1, 42);
    t.SetValue(r, 2, 2.25);
    t.SetValue(r, 3, true);
    t.SetValue(r, 4, QDate(2015, 3, 1));
    t.SetValue(r, 5, QDateTime(QDate(2015, 3, 1), QTime(13, 4, 5)));
    t.SetValue(r, 6, QByteArray::fromHex("0001FF616263"));
    // This is 2 to the 53rd plus 1, which a double cannot hold; a trip through floating point
    // would change the last digit.
    t.SetValue(r, 7, Q_INT64_C(9007199254740993));
    t.SetValue(r, 8, QUuid(QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}")));
    // A single row comes out as a bare object. The bytes 00 01 FF 61 62 63 become the Base64 text
    // AAH/YWJj, and the first three groups of the identifier are written with their bytes
    // reversed: 00112233 becomes 33221100, 4455 becomes 5544, 6677 becomes 7766, while the rest
    // keeps its order.
    EXPECT_EQ(TKVJSON::DataSetToJSON(t),
              QStringLiteral("{\"txt\":{\"a\":1},\"n\":42,\"f\":2.25,\"b\":true,\"d\":\"2015-03-01\","
                             "\"dt\":\"2015-03-01 13:04:05\",\"blob\":\"AAH/YWJj\",\"big\":9007199254740993,"
                             "\"g\":\"33221100-5544-7766-8899-aabbccddeeff\",\"nul\":null}"));
    // With the flag set, even one row is wrapped in an array, so a reader can count on one shape.
    EXPECT_TRUE(TKVJSON::DataSetToJSON(t, true).startsWith(QLatin1Char('[')));
    t.SetValue(t.Append(), 0, QStringLiteral("12"));
    t.SetValue(t.Append(), 0, QStringLiteral("abc"));
    const QString many = TKVJSON::DataSetToJSONTxt(t);
    // The text "12" also parses as JSON and so loses its quotes, while "abc" does not parse and
    // keeps them. A text column can therefore give a number to the reader.
    EXPECT_TRUE(many.contains(QStringLiteral("{\"txt\":12,")));
    EXPECT_TRUE(many.contains(QStringLiteral("{\"txt\":\"abc\",")));
    TKVMemTable none;
    none.AddField(QStringLiteral("a"), QMetaType(QMetaType::QString), 10);
    // Without rows the result is an empty string, neither [] nor {}.
    EXPECT_EQ(TKVJSON::DataSetToJSON(none), QString());
}

TEST(KVJSONDataSet, EmptyDatasetGivesOneNeutralRow)
{
    TKVMemTable t;
    t.AddField(QStringLiteral("s"), QMetaType(QMetaType::QString), 10);
    t.AddField(QStringLiteral("i"), QMetaType(QMetaType::Int), 0);
    t.AddField(QStringLiteral("b"), QMetaType(QMetaType::Bool), 0);
    // Here a table without rows gives one made-up row, each column with the blank value of its
    // type: empty text, 0 and false. The reader learns the member names but must not take it for
    // data.
    EXPECT_EQ(TKVJSON::EmptyDataSetToJSONArray(t).ToJSON(), QStringLiteral("[{\"s\":\"\",\"i\":0,\"b\":false}]"));
}

namespace {
// A sample with one property for each kind of value the object conversion is tested with, all
// starting at neutral values so that a property not read back is noticed.
class TSample : public TKVReflectable
{
public:
    QString Nome;
    int Idade = 0;
    double Peso = 0;
    bool Ativo = false;
    TDate Nascimento = 0;
    QString Vazio;
    KV_REFLECTABLE(TSample)
};

const TKVClassInfo& TSample::StaticClassInfo()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The order of the Field calls is the order of the members in the JSON expected below.
    // Nascimento is given its type name explicitly, and it is written as a date while Peso, also
    // set from a number, stays a number.
    static const TKVClassInfo info = TKVClassInfoBuilder<TSample>(QStringLiteral("TSample"))
                                         .Field(QStringLiteral("Nome"), &TSample::Nome)
                                         .Field(QStringLiteral("Idade"), &TSample::Idade)
                                         .Field(QStringLiteral("Peso"), &TSample::Peso)
                                         .Field(QStringLiteral("Ativo"), &TSample::Ativo)
                                         .Field(QStringLiteral("Nascimento"), &TSample::Nascimento, QStringLiteral("TDate"))
                                         .Field(QStringLiteral("Vazio"), &TSample::Vazio)
                                         .Build();
    return info;
}
} // namespace

TEST(KVJSONObject, PropertiesTravelInLowerCaseAndComeBack)
{
    TSample s;
    s.Nome = QStringLiteral("José");
    s.Idade = 40;
    s.Peso = 70.5;
    s.Ativo = true;
    s.Nascimento = 42064;   // 01/03/2015
    // A text of blanks only is written as null, so the two spaces do not survive the trip; that is
    // why Vazio is not compared after reading back.
    s.Vazio = QStringLiteral("  ");
    const QString json = TKVJSON::ObjectToJSON(&s);
    EXPECT_EQ(json, QStringLiteral("{\"nome\":\"José\",\"idade\":40,\"peso\":70.5,\"ativo\":true,"
                                   "\"nascimento\":\"2015-03-01\",\"vazio\":null}"));
    TSample back;
    TKVJSON::JSONToObject(json, back);
    EXPECT_EQ(back.Nome, s.Nome);
    EXPECT_EQ(back.Idade, 40);
    EXPECT_DOUBLE_EQ(back.Peso, 70.5);
    EXPECT_TRUE(back.Ativo);
    // The date text 2015-03-01 must come back as the same day number, 42064, counted from 30
    // December 1899.
    EXPECT_DOUBLE_EQ(back.Nascimento, 42064);
    EXPECT_EQ(TKVJSON::ObjectToJSON(nullptr), QStringLiteral("null"));
    EXPECT_EQ(messageOf([&] { TKVJSON::JSONToObject(QStringLiteral("{"), back); }), QStringLiteral("JSON Invalid."));
    EXPECT_EQ(TKVJSON::GetJSONFromObjectList(QList<const TKVReflectable*>{}), QStringLiteral("[]"));
    // The name is counted instead of comparing the whole text: one occurrence for each object in
    // the list.
    EXPECT_EQ(TKVJSON::GetJSONFromObjectList(QList<const TKVReflectable*>{&s, &back}).count(QStringLiteral("José")), 2);
}
