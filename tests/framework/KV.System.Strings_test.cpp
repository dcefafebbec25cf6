/*
 * Pins down text helpers through tables of inputs and expected results: splitting, masks, padding,
 * letter case, numbers, dates, accents, comparisons and lists. The split cases are parameterised
 * and run as separate tests, while the other tables are looped over inside one test, with a trace
 * naming the failing input. The conversions answer unusable text with a neutral value such as 0 or
 * 0.0 and do not throw. IndexOf, Substring and XParamStr count positions from 1.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.System.Date.h"
#include "KV.System.Strings.h"

namespace {

struct SplitCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QString text;
    QStringList items;
};

// Empty text gives no items, but a lone delimiter gives two empty ones. A quote has meaning only
// at the start of a field, where it protects delimiters and a doubled quote stands for one. An
// unclosed quote runs to the end of the text, and text right after a closing quote becomes an item
// of its own: "a"b;c gives a, b and c.
const SplitCase kSplitCases[] = {
    {"Plain", QStringLiteral("a;b;c"), {"a", "b", "c"}},
    {"EmptyText", QString(), {}},
    {"EmptyMiddle", QStringLiteral("a;;b"), {"a", "", "b"}},
    {"TrailingDelimiter", QStringLiteral("a;"), {"a", ""}},
    {"LeadingDelimiter", QStringLiteral(";a"), {"", "a"}},
    {"OnlyDelimiter", QStringLiteral(";"), {"", ""}},
    {"BlanksDoNotSplit", QStringLiteral(" a b ; c "), {" a b ", " c "}},
    {"QuotedDelimiter", QStringLiteral("a;\"b;c\";d"), {"a", "b;c", "d"}},
    {"QuotedFirst", QStringLiteral("\"x;y\";z"), {"x;y", "z"}},
    {"DoubledQuote", QStringLiteral("\"a\"\"b\";c"), {"a\"b", "c"}},
    {"UnclosedQuote", QStringLiteral("a;\"b;c"), {"a", "b;c"}},
    {"TextAfterClosingQuote", QStringLiteral("\"a\"b;c"), {"a", "b", "c"}},
    {"QuotedEmpty", QStringLiteral("\"\";x"), {"", "x"}},
    {"QuoteInsideField", QStringLiteral("a\"b;c"), {"a\"b", "c"}},
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, Items)
{
    const SplitCase& c = GetParam();
    // The old item must be gone afterwards, since Split replaces the list's content and does not
    // append.
    QStringList sl{QStringLiteral("old")};
    KVString::Split(c.text, sl);
    EXPECT_EQ(sl, c.items);
}

INSTANTIATE_TEST_SUITE_P(KVString, SplitTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KVString, SplitOtherDelimiter)
{
    QStringList sl;
    // With a comma as delimiter the semicolon is ordinary text, and the trailing comma still
    // yields an empty last item.
    KVString::Split(QStringLiteral("a,b;c,"), sl, QLatin1Char(','));
    EXPECT_EQ(sl, QStringList({"a", "b;c", ""}));
}

struct MaskCase {
    TFormatMask mask;
    QString value;
    QString expected;
};

TEST(KVString, FormatMask)
{
    // Missing characters are filled with blanks, so an empty CPF still shows its marks. Extra
    // characters are appended: "1234567890" as CEP gives "12345-67890". Marks already in the value
    // are not removed, so "12345-678" ends up with two hyphens.
    const MaskCase cases[] = {
        {TFormatMask::fmRegistroANS, "123456", "12345-6"},
        {TFormatMask::fmCNPJ, "12345678000195", "12.345.678/0001-95"},
        {TFormatMask::fmCPF, "12345678909", "123.456.789-09"},
        {TFormatMask::fmCPF, "", "   .   .   -  "},
        {TFormatMask::fmCEP, "12345678", "12345-678"},
        {TFormatMask::fmCEP, "123", "123  -   "},
        {TFormatMask::fmCEP, "1234567890", "12345-67890"},
        {TFormatMask::fmCEP, "12345-678", "12345--678"},
        {TFormatMask::fmTelefone, "1133334444", "(11) 3333-4444"},
        {TFormatMask::fmTrimestre, "202301", "2023/01"},
        {TFormatMask::fmHora, "235959", "23:59:59"},
        {TFormatMask::fmHoraCurta, "2359", "23:59"},
        {TFormatMask::fmPlaca, "ABC1234", "ABC-1234"},
        {TFormatMask::fmRegistroANS, "", "     - "},
    };
    for (const MaskCase& c : cases) {
        // The mask is part of the trace because some values, such as the empty one, occur under
        // more than one mask.
        SCOPED_TRACE(c.value.toStdString() + " / " + KVString::MaskText(c.mask).toStdString());
        EXPECT_EQ(KVString::FormatMask(c.value, c.mask), c.expected);
    }
}

TEST(KVString, Padding)
{
    struct Case {
        const char* op;
        QString value;
        int width;
        QString fill;
        QString expected;
    };
    // The names tell where the text ends up, not where the fill goes: PadLeft turns "12" into
    // "12000". The value is trimmed first and never cut. When centring leaves an odd number of
    // fill characters, the extra one goes right: "ab" in 7 gets two before and three after.
    const Case cases[] = {
        {"L", "12", 5, "0", "12000"},    {"R", "12", 5, "0", "00012"},
        {"R", "123", 6, "0", "000123"},  {"C", "ab", 7, "*", "**ab***"},
        {"L", "abcdef", 3, "0", "abcdef"}, {"R", "abcdef", 3, "0", "abcdef"},
        {"C", "abcdef", 3, "0", "abcdef"}, {"L", " 12 ", 4, "x", "12xx"},
        {"R", " 12 ", 4, "x", "xx12"},   {"L", "", -1, "0", ""},
        {"C", "a", 4, "-", "-a--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.value.toStdString());
        const QString got = c.op[0] == 'L'   ? KVString::PadLeft(c.value, c.width, c.fill)
                            : c.op[0] == 'R' ? KVString::PadRight(c.value, c.width, c.fill)
                                             : KVString::PadCenter(c.value, c.width, c.fill);
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(KVString::Replicate("0", -2), "");
    // The number is the length of the result, not a count of repetitions, so "ab" with 3 gives
    // "aba".
    EXPECT_EQ(KVString::Replicate("xy", 5), "xyxyx");
    EXPECT_EQ(KVString::Replicate("ab", 3), "aba");
    EXPECT_EQ(KVString::Space(3), "   ");
}

TEST(KVString, Capitalize)
{
    // A letter is raised at the start and after a blank, hyphen, bracket, quote, apostrophe or
    // dot; the others are lowered, accented ones included. Double blanks are kept.
    const std::pair<QString, QString> cases[] = {
        {"JOÃO DA SILVA-COSTA (ME)", "João Da Silva-Costa (Me)"},
        {"", ""},
        {"a", "A"},
        {"maria d'ávila \"zé\" s.a.", "Maria D'Ávila \"Zé\" S.A."},
        {"ÇÃO", "Ção"},
        {"a  b", "A  B"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(KVString::Capitalize(in), out);
    }
}

TEST(KVString, CorrigirDecimal)
{
    // When both marks occur, the last one is the decimal mark and the other is dropped. Decimals
    // beyond two are cut, so "-3,999" gives "-3,99", but a single one is not filled up. Text
    // without a mark gets ",00", even when it is empty.
    const std::pair<QString, QString> cases[] = {
        {"1.234,567", "1234,56"}, {"1,234.5", "1234,5"}, {"12", "12,00"},
        {"12.5", "12,5"},         {"1.234.567", "1,23"}, {"abc", "0"},
        {"1 234,5", "1234,5"},    {"", ",00"},            {"-3,999", "-3,99"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(KVString::CorrigirDecimal(in), out);
    }
}

TEST(KVString, StringValueParser)
{
    // Brackets or a trailing minus become a leading minus. A lone dot counts as the decimal mark,
    // so "1.000" gives "1,000", but next to a comma it separates thousands and is dropped:
    // "1.000,00" gives "1000,00".
    const std::pair<QString, QString> cases[] = {
        {"(R$ 1.234,50)", "-1234,50"}, {"1,234.50-", "-1234,50"}, {"", "0"},
        {"   ", "0"},                  {"r$ 10", "10"},           {"1.000", "1,000"},
        {"1.000,00", "1000,00"},
        {"5+", "+5"},                  {"12,5", "12,5"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(KVString::StringValueParser(in), out);
    }
}

TEST(KVString, ToFloat)
{
    // A dot makes the text unusable, even as a thousands separator, so "1.234,56" gives 0.0. Exact
    // halves go to the even digit: "0,125" gives 0.12 and "0,375" gives 0.38.
    const std::pair<QString, double> cases[] = {
        {"1.234,56", 0.0}, {"0,125", 0.12}, {"0,375", 0.38}, {"2,345", 2.34},
        {"", 0.0},         {"  ", 0.0},     {"abc", 0.0},    {"12", 12.0},
        {" -1,5 ", -1.5},  {"+3,256", 3.26}, {"1.5", 0.0},   {",5", 0.5},
        {"1E3", 1000.0},   {"1,2,3", 0.0},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_DOUBLE_EQ(KVString::ToFloat(in), out);
    }
    EXPECT_DOUBLE_EQ(KVString::ToFloat("1,23456", 4), 1.2346);
    // The same halves rule without decimals: 7.5 goes to 8 and 6.5 to 6.
    EXPECT_DOUBLE_EQ(KVString::ToFloat("7,5", 0), 8.0);
    EXPECT_DOUBLE_EQ(KVString::ToFloat("6,5", 0), 6.0);
}

TEST(KVString, ToDate)
{
    const TDate d20240105 = KVDate::FromQDate(QDate(2024, 1, 5));
    const TDate d20231231 = KVDate::FromQDate(QDate(2023, 12, 31));
    // Day first with slashes, or year first with hyphens; blanks around the parts are accepted in
    // the slash form. Anything else, a time after the date included, gives 0.0. That is also the
    // number of 30/12/1899, so a caller cannot tell a failure from that day.
    const std::pair<QString, TDate> cases[] = {
        {"05/01/2024", d20240105},
        {"5/1/2024", d20240105},
        {" 05 / 01 / 2024 ", d20240105},
        {"31/12/2023", d20231231},
        {"2023-12-31", d20231231},
        {" 2023-12-31 ", d20231231},
        {"20231231", 0.0},
        {"2023-02-30", 0.0},
        {"31/02/2023", 0.0},
        {"", 0.0},
        {"   ", 0.0},
        {"abc", 0.0},
        {"05/01/2024 10:00", 0.0},
        {"01/01/1800", KVDate::FromQDate(QDate(1800, 1, 1))},
        {"05-01", 0.0},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_DOUBLE_EQ(KVString::ToDate(in), out);
    }
}

TEST(KVString, RemoveAccents)
{
    // A fixed set of letters is replaced, and the rest, such as è or ñ, stay as they are. The
    // ordinal signs become a dot, so "nº" gives "n.".
    const std::pair<QString, QString> cases[] = {
        {"Conceição nº 5", "Conceicao n. 5"},
        {"Pão é bom", "Pao e bom"},
        {"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜºª", "aaeouaoaeioucuAAEOUAOAEIOUCU.."},
        {"èìòùîñÑ", "èìòùîñÑ"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(KVString::RemoveAccents(in), out);
    }
}

TEST(KVString, ToBoolean)
{
    // Only "s", "sim" and "true" count as true, in either case. The text is not trimmed, so " S"
    // is false, and so is "1".
    const std::pair<QString, bool> cases[] = {
        {"s", true},  {"True", true}, {"SIM", true}, {"sim", true}, {" S", false},
        {"1", false}, {"", false},    {"N", false},  {"S ", false}, {"yes", false},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(KVString::ToBoolean(in), out);
    }
}

TEST(KVString, StrZero)
{
    // Text with anything but digits, a blank included, gives zeros for the full length and not an
    // error. Longer numbers are never cut.
    const std::tuple<QString, int, QString> cases[] = {
        {"12a", 4, "0000"}, {" 12", 4, "0000"}, {"12345", 3, "12345"},
        {"12", 4, "0012"},  {"", 3, "000"},     {"7", 0, "7"},
    };
    for (const auto& [in, len, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(KVString::StrZero(in, len), out);
    }
}

TEST(KVString, TestsAndComparisons)
{
    // Outer blanks and case are ignored, but accents count. Passing true as third argument makes
    // case count as well.
    EXPECT_TRUE(KVString::Equals(" Sim ", "sIM"));
    EXPECT_FALSE(KVString::Equals("a", "á"));
    EXPECT_TRUE(KVString::Equals("", "   "));
    EXPECT_TRUE(KVString::Equals("ID_Operadora", " id_operadora "));
    EXPECT_TRUE(KVString::Equals("ação", "AÇÃO"));
    EXPECT_FALSE(KVString::Equals("Abc", "abc", true));
    EXPECT_TRUE(KVString::Empty(" \t\r\n"));
    EXPECT_FALSE(KVString::Empty("0"));
    EXPECT_TRUE(KVString::IsNumeric("0123"));
    // Digits alone pass: a blank or a sign is enough to fail.
    EXPECT_FALSE(KVString::IsNumeric(" 12"));
    EXPECT_FALSE(KVString::IsNumeric("   "));
    EXPECT_FALSE(KVString::IsNumeric("-1"));
    EXPECT_TRUE(KVString::IsString("abcXYZ"));
    EXPECT_TRUE(KVString::IsString(""));
    // Only unaccented letters pass, though empty text does too.
    EXPECT_FALSE(KVString::IsString("ação"));
    EXPECT_FALSE(KVString::IsString("a b"));
    EXPECT_TRUE(KVString::IsDecimal("1,5"));
    EXPECT_FALSE(KVString::IsDecimal("1.5"));
    EXPECT_TRUE(KVString::Startswith("Arquivo.csv", "arq"));
    // Here false makes case count, while in Equals it is true that does so.
    EXPECT_FALSE(KVString::Startswith("Arquivo.csv", "arq", false));
    EXPECT_TRUE(KVString::Endswith("Arquivo.CSV", ".csv"));
    EXPECT_TRUE(KVString::Startswith("x", ""));
    EXPECT_EQ(KVString::WordCount("  Maria  da Silva "), 4);
    EXPECT_EQ(KVString::WordCount("   "), 0);
    EXPECT_EQ(KVString::CountOcurrs(";", "a;b;c"), 2);
    EXPECT_EQ(KVString::CountOcurrs(";;", "a;b;c"), 0);
    // The first match is at position 3, and 0 means not found. Case counts here.
    EXPECT_EQ(KVString::IndexOf("abcabc", "c"), 3);
    EXPECT_EQ(KVString::IndexOf("abc", "C"), 0);
    EXPECT_TRUE(KVString::InArray(" b ", {"a", "B"}));
    EXPECT_FALSE(KVString::InArray("b", {}));
}

TEST(KVString, Extraction)
{
    EXPECT_EQ(KVString::Left("abc", 5), "abc");
    EXPECT_EQ(KVString::Right("abc", 2), "bc");
    EXPECT_EQ(KVString::Substring("abcdef", 2, 3), "bcd");
    // A start of 0 is treated as 1, a length past the end is cut, and a start past the end gives
    // empty text.
    EXPECT_EQ(KVString::Substring("abcdef", 0, 2), "ab");
    EXPECT_EQ(KVString::Substring("abcdef", 5, 10), "ef");
    EXPECT_EQ(KVString::Substring("abc", 9, 1), "");
    EXPECT_EQ(KVString::Reverse("abc"), "cba");
    EXPECT_EQ(KVString::RetornaNumerico("12.345-6/a"), "123456");
    EXPECT_EQ(KVString::RemoveZeroLeft("00120"), "120");
    // All zeros are removed, so "000" leaves empty text and not "0".
    EXPECT_EQ(KVString::RemoveZeroLeft("000"), "");
    EXPECT_EQ(KVString::RemoveZeroLeft("10"), "10");
    EXPECT_EQ(KVString::Replace("Abc aBC", "bc", "x"), "Ax ax");
    EXPECT_EQ(KVString::Replace("a;b", ";", ""), "ab");
    // An empty search text would match everywhere, so the input has to come back unchanged.
    EXPECT_EQ(KVString::Replace("abc", "", "x"), "abc");
    EXPECT_EQ(KVString::QuotedStr(" it's "), "'it's'");
    EXPECT_EQ(KVString::QuotedStr("x", "\""), "\"x\"");
    EXPECT_EQ(KVString::CodeMinify("  select *\r\n  from t \n where 1=1\r"), "select *from twhere 1=1");
    EXPECT_EQ(KVString::GetMessage({"a", "b"}), "a, b");
    EXPECT_EQ(KVString::StringListToString({"a", "b"}), "ab");
    EXPECT_EQ(KVString::ToInteger(" -12"), -12);
    // A leading blank is accepted but a trailing one is not.
    EXPECT_EQ(KVString::ToInteger("12 "), 0);
    // One above the largest 32-bit integer gives 0 and does not wrap around.
    EXPECT_EQ(KVString::ToInteger("2147483648"), 0);
    // The smallest integer is written as a subtraction because the literal 2147483648 does not fit
    // an int.
    EXPECT_EQ(KVString::ToInteger("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(KVString::ToInteger("1,5"), 0);
}

TEST(KVString, Lists)
{
    QStringList sl{"a", "", "", ""};
    KVString::RemoveLastEmptyFields(sl, 2);
    EXPECT_EQ(sl, QStringList({"a", ""}));
    // Removal works from the end and stops at the first item with text, so leading empty items
    // stay.
    sl = {"", "", "b"};
    KVString::RemoveLastEmptyFields(sl, 1);
    EXPECT_EQ(sl, QStringList({"", "", "b"}));
    EXPECT_EQ(KVString::XParamStr(2, "x;y;z"), "y");
    EXPECT_EQ(KVString::XParamStr(4, "x;y;z"), "");
    // Items count from 1; 0 and numbers past the last item give empty text.
    EXPECT_EQ(KVString::XParamStr(0, "x;y;z"), "");
    EXPECT_EQ(KVString::XParamStr(3, "x;y; z "), " z ");
    EXPECT_EQ(KVString::XParamCount("   "), 0);
    EXPECT_EQ(KVString::XParamCount("a;b"), 2);
}

} // namespace
