/*
 * Fixes by worked values how numbers are padded, rounded, written, read and spelled out, with a
 * comma before the decimals and dots between thousands. Two rounding rules live side by side:
 * Truncate, Round and ToString take an exact half to the even digit, while Format and
 * RoundAsFormat take it away from zero. Swapping one for the other changes last digits, as 7.125
 * shows: ToString gives "7,12", where a two-decimal picture would give "7,13". The currency words
 * close the set, first as one text and then broken into fixed-width lines.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"

#include <QStringList>

namespace {

TEST(KVNumeric, StrZeroInteger)
{
    // The length is a minimum, so 1234 stays whole at 3. Zeros go before the sign as well: -5
    // becomes "0-5".
    const std::tuple<int, int, QString> cases[] = {
        {7, 3, "007"}, {1234, 3, "1234"}, {-5, 3, "0-5"}, {0, 2, "00"}, {12, 0, "12"},
    };
    for (const auto& [value, len, out] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(KVNumeric::StrZero(value, len), out);
    }
}

TEST(KVNumeric, StrZeroDecimal)
{
    // The value is written without its separator, so 5.5 with two decimals is 550, padded to
    // "000550". Extra decimals are cut, not rounded: 1.239 gives 123. Yet 0.29 must give 29,
    // although 0.29 * 100 in doubles falls just below 29.
    const std::tuple<double, int, int, QString> cases[] = {
        {5.5, 6, 2, "000550"}, {5.0, 6, 2, "000500"}, {0.29, 4, 2, "0029"},
        {1.239, 5, 2, "00123"}, {123456.78, 6, 2, "12345678"}, {2.5, 3, 0, "002"},
        {0.1, 6, 3, "000100"},
    };
    for (const auto& [value, len, dec, out] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(KVNumeric::StrZero(value, len, dec), out);
    }
    EXPECT_EQ(KVNumeric::StrZero(5.5, 6), "000550");
}

TEST(KVNumeric, Truncate)
{
    // Despite its name the function rounds to the nearest value: 1234.5678 goes up to 1234.568.
    // Exact halves go to the even digit, so 0.125 gives 0.12 and 0.375 gives 0.38.
    const std::tuple<double, int, double> cases[] = {
        {2.675, 2, 2.67}, {0.125, 2, 0.12}, {0.375, 2, 0.38}, {2.5, 0, 2.0},
        {3.5, 0, 4.0},    {-0.125, 2, -0.12}, {1.005, 2, 1.0}, {1234.5678, 3, 1234.568},
    };
    for (const auto& [value, dec, out] : cases) {
        SCOPED_TRACE(value);
        EXPECT_DOUBLE_EQ(KVNumeric::Truncate(value, dec), out);
    }
}

// The number a picture shows, as a number: the same digits as Format gives, and nothing past them.
TEST(KVNumeric, RoundAsFormat)
{
    // 100 - 99.95 leaves slightly less than 0.05 in binary, and 12.5625 is an exact half at three
    // decimals.
    const std::tuple<double, int, const char*> cases[] = {
        {100 - 99.95, 3, "###,###,##0.000"}, {617 * 100.0 / 1234577, 3, "###,###,##0.000"},
        {75.125, 2, "###,###,##0.00"},       {-75.125, 2, "###,###,##0.00"},
        {2.675, 2, "###,###,##0.00"},        {12.5625, 3, "###,###,##0.000"},
        {99.9995, 3, "###,###,##0.000"},     {1e-9, 3, "###,###,##0.000"},
    };
    for (const auto& [value, dec, picture] : cases) {
        SCOPED_TRACE(value);
        const double rounded = KVNumeric::RoundAsFormat(value, dec);
        // Formatting the rounded number must not round it a second time to other digits.
        EXPECT_EQ(KVNumeric::Format(QString::fromLatin1(picture), rounded), KVNumeric::Format(QString::fromLatin1(picture), value));
        // No binary tail: the shortest text of the number is the picture's digits.
        QString digits = KVNumeric::Format(QString::fromLatin1(picture), value).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        EXPECT_DOUBLE_EQ(rounded, digits.toDouble());
        // Stricter than the check above, which tolerates a difference of a few units in the last
        // place.
        EXPECT_EQ(rounded, digits.toDouble());
    }
    EXPECT_EQ(KVNumeric::RoundAsFormat(100 - 99.95, 3), 0.05);
}

TEST(KVNumeric, ToString)
{
    // A whole number loses its decimals, so 2.0 gives "2", while 2.5 is filled up to "2,50". No
    // thousands dots are written.
    const std::tuple<double, int, QString> cases[] = {
        {2.5, 2, "2,50"}, {2.0, 2, "2"},     {2.675, 2, "2,67"}, {1234567.891, 2, "1234567,89"},
        {-0.5, 2, "-0,50"}, {0.0, 2, "0"},   {1.23456, 4, "1,2346"}, {0.1 + 0.2, 2, "0,30"},
    };
    for (const auto& [value, dec, out] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(KVNumeric::ToString(value, dec), out);
    }
    EXPECT_EQ(KVNumeric::ToString(7.125), "7,12");
}

TEST(KVNumeric, TextForms)
{
    EXPECT_EQ(KVNumeric::FloatToStr(1.5), "1,5");
    EXPECT_EQ(KVNumeric::FloatToStr(2), "2");
    // The sum is held as 0.30000000000000004, and that tail must not show.
    EXPECT_EQ(KVNumeric::FloatToStr(0.1 + 0.2), "0,3");
    EXPECT_EQ(KVNumeric::FloatToStr(1e20), "1E20");
    EXPECT_EQ(KVNumeric::GetDecimalSeparator(1.5), ",");
    EXPECT_EQ(KVNumeric::GetDecimalSeparator(2.0), "");
    // When both marks occur, the last one is the decimal separator.
    EXPECT_EQ(KVNumeric::GetDecimalSeparator(QStringLiteral("1.234,5")), ",");
    EXPECT_EQ(KVNumeric::GetDecimalSeparator(QStringLiteral("1,234.5")), ".");
    double v = 0;
    EXPECT_TRUE(KVNumeric::TryStrToFloat(" 1,5 ", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    // Only the comma is a decimal mark here, and unfinished numbers such as "-" or "1E" are
    // refused.
    EXPECT_FALSE(KVNumeric::TryStrToFloat("1.5", v));
    EXPECT_FALSE(KVNumeric::TryStrToFloat("-", v));
    EXPECT_FALSE(KVNumeric::TryStrToFloat("1E", v));
    EXPECT_EQ(KVNumeric::Format("#,##0.00", 1234567.891), "1.234.567,89");
    EXPECT_EQ(KVNumeric::Format("0.##", 2.5), "2,5");
    EXPECT_EQ(KVNumeric::Format("000", 7), "007");
    // The minus sign goes next to the digits, after the literal text of the picture.
    EXPECT_EQ(KVNumeric::Format("R$ #,##0.00", -12.5), "R$ -12,50");
    // Sections: positive; negative; zero.
    EXPECT_EQ(KVNumeric::Format("###,###,###0;0; ", 1234567), "1.234.567");
    EXPECT_EQ(KVNumeric::Format("###,###,###0;0; ", 0), " ");
    EXPECT_EQ(KVNumeric::Format("##0.00;0; ", 75), "75,00");
    // A negative section writes its own sign or none, so -2.4 in the section "0" shows as plain
    // "2".
    EXPECT_EQ(KVNumeric::Format("##0.00;0; ", -2.4), "2");
    EXPECT_EQ(KVNumeric::Format("#,##0.00;(#,##0.00)", -1234.5), "(1.234,50)");
    EXPECT_EQ(KVNumeric::Format("#,##0;;zero", 0), "zero");
    // An empty negative section falls back to the first one, with a minus sign.
    EXPECT_EQ(KVNumeric::Format("#,##0;;zero", -3), "-3");
    // A value exactly halfway rounds away from zero; one just below halfway (2.675 is held as
    // 2.67499...) rounds down.
    const struct
    {
        const char* format;
        double value;
        const char* text;
    } halfway[] = {{"##0.00", 75.125, "75,13"},  {"##0.00", 24.875, "24,88"}, {"##0.00", 2.675, "2,67"},
                   {"0", 2.5, "3"},              {"0", 3.5, "4"},            {"#,##0.00", -0.125, "-0,13"},
                   {"###,###,###0", 999.5, "1.000"}, {"0.0", 9.95, "9,9"},     {"0.000", 0.0625, "0,063"}};
    // 999.5 rounds up to a fourth digit, so the thousands dot has to appear after rounding. 9.95
    // is held just below the half and stays "9,9".
    for (const auto& c : halfway) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(KVNumeric::Format(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.text));
    }
}

TEST(KVNumeric, Misc)
{
    EXPECT_TRUE(KVNumeric::ToBoolean(1));
    // Being nonzero is not enough to count as true.
    EXPECT_FALSE(KVNumeric::ToBoolean(2));
    // Positions count from 1: two digits from position 5 of 202301 are "01", read as 1. A start
    // past the last digit throws.
    EXPECT_EQ(KVNumeric::CopyInt(202301, 5, 2), 1);
    EXPECT_EQ(KVNumeric::CopyInt(202301, 1, 4), 2023);
    EXPECT_THROW(KVNumeric::CopyInt(12, 5, 2), EKVConvertError);
    EXPECT_EQ(KVNumeric::Abs(-3), 3);
    EXPECT_DOUBLE_EQ(KVNumeric::Round(2.5), 2.0);
    EXPECT_DOUBLE_EQ(KVNumeric::Round(-3.5), -4.0);
    EXPECT_DOUBLE_EQ(KVNumeric::Min(1, 2), 1);
    EXPECT_DOUBLE_EQ(KVNumeric::Max(1, 2), 2);
}

TEST(KVNumeric, CurrencyWords)
{
    // Whole millions and billions take "de" before the currency, and zero gives empty text. The
    // thousands are followed by "e" in 1050 and 1200 but by a comma in 1234.56.
    const std::pair<double, QString> cases[] = {
        {1234.56, "Um Mil, Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos"},
        {1000000, "Um Milhão de Reais"},
        {2000000.01, "Dois Milhões de Reais e Um Centavo"},
        {100, "Cem Reais"},
        {101, "Cento e Um Reais"},
        {0.5, "Cinquenta Centavos"},
        {1, "Um Real"},
        {0, ""},
        {1000, "Um Mil Reais"},
        {1050, "Um Mil e Cinquenta Reais"},
        {1200, "Um Mil e Duzentos Reais"},
        {15, "Quinze Reais"},
        {10, "Dez Reais"},
        {1000000000, "Um Bilhão de Reais"},
        {3001000000.0, "Três Bilhões, Um Milhão de Reais"},
    };
    for (const auto& [value, out] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(KVNumeric::ToCurrencyWords(value), out);
    }
    // With the last argument false, both the currency name and the cents are left out.
    EXPECT_EQ(KVNumeric::ToCurrencyWords(12.34, 0, false), "Doze");
    EXPECT_EQ(KVNumeric::ToWords(1), "Um Real");
    // Refused are negative values, values from 1e12 on, and values with more than two decimals.
    EXPECT_THROW(KVNumeric::ToCurrencyWords(-1), EKVConvertError);
    EXPECT_THROW(KVNumeric::ToCurrencyWords(1e12), EKVConvertError);
    EXPECT_THROW(KVNumeric::ToCurrencyWords(1.234), EKVConvertError);
}

TEST(KVNumeric, CurrencyWordsInLines)
{
    const QString text = KVNumeric::ToCurrencyWords(1234.56, 20);
    // Every line but the last is exactly 20 characters; a syllable that does not fit moves
    // on with a hyphen left behind.
    const QStringList expected = {"Um Mil, Duzentos e  ", "Trinta e Quatro Re- ", "ais e Cinquenta e   ",
                                  "Seis Centavos"};
    // The text holds no line breaks; the padding alone puts each line at a multiple of 20.
    EXPECT_EQ(text, expected.join(QString()));
}

} // namespace
