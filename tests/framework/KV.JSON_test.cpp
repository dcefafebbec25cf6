/*
 * Checks the JSON layer itself: which texts are accepted, how strings are escaped in the two
 * output forms, and how single members are read from a text. A recurring rule is that broken text
 * gives an empty answer, while valid JSON whose root is not an object throws. The last tests cover
 * the two parameter classes built on this layer, TCallParams with its lookup that ignores case and
 * TApiSearch with its defaults. One test changes the default locale of the whole process and puts
 * it back.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.JSON.h"
#include "KV.System.Exceptions.h"

#include <QLocale>

namespace {
// A text and whether it must be accepted as one complete JSON value.
struct ValidCase
{
    const char* text;
    bool valid;
};

// Lone values such as 12 or null count as complete JSON, and blanks around a value are allowed.
// Refused are the empty text, single quotes, a trailing comma, a leading zero, NaN, and anything
// left over after the first value.
const ValidCase kValid[] = {
    {"", false},         {"null", true},         {"12", true},           {"\"x\"", true},
    {"{}", true},        {"[1,2]", true},        {"{\"a\":1} x", false}, {"{\"a\":}", false},
    {"{'a':1}", false},  {"[1,]", false},        {"01", false},          {" {\"a\" : [ true ] } ", true},
    {"NaN", false},      {"{\"a\":1}{}", false},
};
} // namespace

TEST(KVJSON, ValidateJSONAcceptsAnyRootValueAndNothingElse)
{
    for (const ValidCase& c : kValid) {
        // Adds the text being tried to a failure message, as the loop would otherwise not tell
        // which row failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TKVJSON::ValidateJSON(QString::fromUtf8(c.text)), c.valid);
    }
    // Bytes that are not UTF-8 and an embedded NUL are not JSON.
    EXPECT_FALSE(TKVJsonValue::Parse(QByteArray("\"\xC3\x28\"")).has_value());
    // The length 7 is given because the constructor would otherwise stop at the NUL and see only
    // [1], which is valid.
    EXPECT_FALSE(TKVJsonValue::Parse(QByteArray("[1]\0[2]", 7)).has_value());
}

TEST(KVJSON, DeepNestingIsRefusedNotCrashed)
{
    // 100000 open brackets would exhaust the stack of a parser that calls itself for each level,
    // so the parser must stop at a depth limit. The 100 levels below must still pass; the limit
    // itself is not fixed by this test.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_FALSE(TKVJsonValue::Parse(deep).has_value());
    const QByteArray fine = QByteArray(100, '[') + QByteArray(100, ']');
    EXPECT_TRUE(TKVJsonValue::Parse(fine).has_value());
}

TEST(KVJSON, AsciiSafeFormEscapesEverythingOutsidePrintableAscii)
{
    const struct
    {
        QString text;
        const char* expected;
    } cases[] = {
        {QStringLiteral("Operação/ção"), "\"Opera\\u00E7\\u00E3o\\/\\u00E7\\u00E3o\""},
        {QString::fromUcs4(U"\U0001F600"), "\"\\uD83D\\uDE00\""},
        {QStringLiteral("a\nb\x7F"), "\"a\\u000Ab\\u007F\""},
        {QStringLiteral("q\"b\\"), "\"q\\\"b\\\\\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(KVJsonQuote(c.text, TKVJsonForm::AsciiSafe), QString::fromLatin1(c.expected));
    }
}

TEST(KVJSON, PlainFormKeepsUtf8AndEscapesOnlyWhatJsonRequires)
{
    EXPECT_EQ(KVJsonQuote(QStringLiteral("ção/é\n\t\x01\"\\"), TKVJsonForm::Plain),
              QStringLiteral("\"ção/é\\n\\t\\u0001\\\"\\\\\""));
}

TEST(KVJSON, RoundTripKeepsMemberOrderAndNumberDigits)
{
    // Numbers must keep their written digits. 12345678901234567890 is beyond a signed 64-bit
    // integer and beyond the exact range of a double, 1.50 would lose its zero and -0.0e+3 its
    // whole form if they were converted and printed again.
    const QString text =
        QStringLiteral("{\"z\":1,\"y\":12345678901234567890,\"x\":1.50,\"w\":-0.0e+3,\"v\":[true,false,null],\"u\":{}}");
    const auto value = TKVJSON::JSONStringToJSONValue(text);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->ToJSON(TKVJsonForm::Plain), text);
    EXPECT_EQ(TKVJSON::ExtractFieldFromJSON(QStringLiteral("y"), text), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(TKVJSON::ExtractFieldFromJSON(QStringLiteral("x"), text), QStringLiteral("1.50"));
}

TEST(KVJSON, ExtractFieldFromJSONGivesEachKindAsText)
{
    const QString text =
        QStringLiteral("{\"result\":null,\"arr\":[1,2],\"s\":\"R\",\"t\":true,\"o\":{\"a\":\"é/\"},\"Case\":1}");
    const struct
    {
        const char* field;
        QString expected;
    } cases[] = {
        {"result", QString()},
        {"missing", QString()},
        {"arr", QStringLiteral("[1,2]")},
        {"s", QStringLiteral("R")},
        {"t", QStringLiteral("true")},
        {"o", QStringLiteral("{\"a\":\"\\u00E9\\/\"}")},
        {"case", QString()},   // names are matched exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(TKVJSON::ExtractFieldFromJSON(QString::fromLatin1(c.field), text), c.expected);
    }
    // Text that does not parse gives an empty answer, but a valid array throws, since it has no
    // members to look in.
    EXPECT_EQ(TKVJSON::ExtractFieldFromJSON(QStringLiteral("a"), QStringLiteral("not json")), QString());
    EXPECT_THROW(TKVJSON::ExtractFieldFromJSON(QStringLiteral("a"), QStringLiteral("[1]")), EKVException);
}

TEST(KVJSON, ObjectOperationsRefuseOtherRootsWithTheCastMessage)
{
    try {
        TKVJSON::JSONStringToJSONObject(QStringLiteral("12"));
        // Reached only if the call did not throw; without it the test would pass with no error
        // raised.
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), TKVJSON::MsgConversaoInvalida());
    }
    EXPECT_FALSE(TKVJSON::JSONStringToJSONObject(QStringLiteral("{")).has_value());
    // A member whose value is null still exists, and names are compared with their case.
    EXPECT_TRUE(TKVJSON::KeyExists(QStringLiteral("Ab"), QStringLiteral("{\"Ab\":null}")));
    EXPECT_FALSE(TKVJSON::KeyExists(QStringLiteral("ab"), QStringLiteral("{\"Ab\":null}")));
    EXPECT_FALSE(TKVJSON::KeyExists(QStringLiteral("ab"), QStringLiteral("x")));
    EXPECT_THROW(TKVJSON::KeyExists(QStringLiteral("ab"), QStringLiteral("[]")), EKVException);
}

TEST(KVJSON, IsJSONArrayLooksAtTheEndsOnly)
{
    // Only the first and last characters count, so [x] passes though it is not valid JSON, and a
    // leading blank is enough to fail. A true answer does not mean the text will parse.
    EXPECT_TRUE(TKVJSON::IsJSONArray(QStringLiteral("[x]")));
    EXPECT_FALSE(TKVJSON::IsJSONArray(QStringLiteral(" [1]")));
    EXPECT_FALSE(TKVJSON::IsJSONArray(QString()));
}

TEST(KVJSON, LoadListKeepsQuotesOfStringsAndOrderOfMembers)
{
    QList<QPair<QString, QString>> list;
    TKVJSON::LoadListFromStringJSON(QStringLiteral("{\"z\":\"ã\",\"a\":[1],\"m\":2}"), list);
    ASSERT_EQ(list.size(), 3);
    // Unlike ExtractFieldFromJSON, the list keeps the quotes of a string, so the text "2" and the
    // number 2 stay distinct.
    EXPECT_EQ(list[0], qMakePair(QStringLiteral("z"), QStringLiteral("\"\\u00E3\"")));
    EXPECT_EQ(list[1], qMakePair(QStringLiteral("a"), QStringLiteral("[1]")));
    EXPECT_EQ(list[2], qMakePair(QStringLiteral("m"), QStringLiteral("2")));
    // Broken text neither throws nor clears the list: the three pairs from the earlier call are
    // still there.
    TKVJSON::LoadListFromStringJSON(QStringLiteral("nope"), list);
    EXPECT_EQ(list.size(), 3);
}

TEST(KVJSON, CallParamsReadEachKindAndLookUpWithoutCase)
{
    // Holds the default locale of this moment, so it must be taken before the default is changed.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));   // decimal comma
    // The parameters are read while the decimal sign is a comma, to show that 1.5 does not depend
    // on the locale. The blanks around the name Num are part of the test: it must be stored
    // trimmed.
    const TCallParams p(QStringLiteral(
        "{\" Num \":1.5,\"txt\":\" 1.5 \",\"obj\":{\"a\":1},\"nul\":null,\"b\":false,\"blank\":\"  \"}"));
    // Put back right after the reading, so the later checks and tests run under the usual locale.
    QLocale::setDefault(saved);
    ASSERT_EQ(p.Items.size(), 6u);
    EXPECT_EQ(p.Items[0].Name, QStringLiteral("Num"));
    EXPECT_DOUBLE_EQ(p.Find(QStringLiteral("NUM"))->Value.toDouble(), 1.5);
    // A quoted number stays a text and only its surrounding blanks are removed in ValueStr.
    EXPECT_EQ(p.Find(QStringLiteral("txt"))->Value.typeId(), QMetaType::QString);
    EXPECT_EQ(p.Find(QStringLiteral("txt"))->ValueStr, QStringLiteral("1.5"));
    EXPECT_EQ(p.Find(QStringLiteral("obj"))->ValueStr, QStringLiteral("{\"a\":1}"));
    EXPECT_EQ(p.Find(QStringLiteral("nul"))->ValueStr, QString());
    EXPECT_EQ(p.Find(QStringLiteral("b"))->Value, QVariant(false));
    // A value of blanks and a name that is not there both count as empty.
    EXPECT_TRUE(p.Empty(QStringLiteral("blank")));
    EXPECT_TRUE(p.Empty(QStringLiteral("absent")));
    EXPECT_FALSE(p.Empty(QStringLiteral("num")));
    // One listed name that is present is enough, whatever its case: x is missing but a matches A.
    // An empty list of names gives false.
    EXPECT_TRUE(TKVJSON::ValidParamsJSON(QStringLiteral("{\"A\":1}"), {QStringLiteral("x"), QStringLiteral("a")}));
    EXPECT_FALSE(TKVJSON::ValidParamsJSON(QStringLiteral("{\"A\":1}"), {}));
    EXPECT_TRUE(TCallParams(QStringLiteral("not json")).Items.empty());
}

TEST(KVJSON, ApiSearchWritesItsMembersInOrder)
{
    TApiSearch search;
    // A new search asks for all fields from row 0 with a count of 200; the members keep this
    // order, and texts use the ASCII-safe form, as the escaped slash below shows.
    EXPECT_EQ(search.ToJSON(), QStringLiteral("{\"fields\":\"*\",\"filter\":\"\",\"groupby\":\"\",\"orderby\":\"\","
                                              "\"start\":0,\"count\":200,\"responseasarray\":false}"));
    search.Fields = QStringLiteral("id/nome");
    search.Count = 10000;
    search.ResponseAsArray = true;
    EXPECT_EQ(search.ToJSON(), QStringLiteral("{\"fields\":\"id\\/nome\",\"filter\":\"\",\"groupby\":\"\",\"orderby\":\"\","
                                              "\"start\":0,\"count\":10000,\"responseasarray\":true}"));
}

TEST(KVJSON, ApiSearchTakesCountAndStartOnlyAsNumbers)
{
    TApiSearch s;
    // Values of the wrong kind are ignored and not converted: the quoted "50" leaves Count at 200,
    // the quoted "true" leaves the flag false, and a null leaves Fields at its asterisk. Only
    // start and filter are taken.
    s.ExtractParams(QStringLiteral("{\"count\":\"50\",\"start\":7,\"fields\":null,\"filter\":\"a=1\",\"responseasarray\":\"true\"}"));
    EXPECT_EQ(s.Count, 200);
    EXPECT_EQ(s.Start, 7);
    EXPECT_EQ(s.Fields, QStringLiteral("*"));
    EXPECT_EQ(s.Filter, QStringLiteral("a=1"));
    EXPECT_FALSE(s.ResponseAsArray);
    s.ExtractParams(QStringLiteral("{\"count\":50,\"responseasarray\":true}"));
    EXPECT_EQ(s.Count, 50);
    // The second text has no start, and the 7 of the first call is gone: a reused search does not
    // carry it over.
    EXPECT_EQ(s.Start, 0);
    EXPECT_TRUE(s.ResponseAsArray);
}
