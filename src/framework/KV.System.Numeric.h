#pragma once

#include <QString>

// Static number helpers. Numbers are written and read with the program's settings: decimal
// separator ",", no thousands separator, never through the C or system locale.
class KVNumeric
{
public:
    KVNumeric() = delete;

    // Decimal text zero-filled on the left to len; never cut (-5, 3 gives «0-5»).
    static QString StrZero(int value, int len);
    // Fixed width with nDecimals implied decimals and no separator: the fraction digits of
    // the shortest decimal text, cut or zero-filled («5,5», 6, 2 gives «000550»).
    static QString StrZero(double value, int nLength, int nDecimals = 2);
    // Rounds to sDecimals places, ties to even, on the binary value (2.675 gives 2.67).
    static double Truncate(double valueA, int sDecimals);
    // The same on a number read in extended precision (as ToFloat reads texts).
    static long double Truncate(long double valueA, int sDecimals);
    // Truncate(value, decimals) written with ","; a fraction is zero-filled to decimals
    // digits («2,50»), a whole number has none («2»).
    static QString ToString(double value, int decimals = 2);
    static QString GetDecimalSeparator(double value);
    static QString GetDecimalSeparator(const QString& value);
    static bool ToBoolean(int value);
    // The integer in PosFim characters of value's text from the 1-based PosIni; raises
    // EKVConvertError when that part is empty or not a number.
    static int CopyInt(int value, int PosIni, int PosFim);
    // Picture format with 0 and # placeholders, "." for the decimal point and "," for
    // grouping, written with the program's separators (",", "."). Up to three sections
    // "positive;negative;zero" ("###,##0;0; " shows a zero as a blank); the negative section
    // shows the value without its sign; an empty section falls back on the first.
    static QString Format(const QString& sFormat, double value);
    static int Abs(int valueA);
    // Nearest whole number, ties to even.
    static double Round(double valueA);
    // The number Format shows with decimals fraction digits ("0.000" shows 0.04999999999999716
    // as 0,050 and gives 0.05): the nearest, a true tie away from zero.
    static double RoundAsFormat(double value, int decimals);
    static double Min(double valueA, double valueB);
    static double Max(double valueA, double valueB);
    static QString ToWords(double valueA);
    static QString ToCurrencyWords(double valueA);
    static QString ToCurrencyWords(double valueA, int bLimite);
    // The amount in Portuguese words in lines of bLimite characters (170 when 0); raises
    // EKVConvertError for negative amounts, amounts of a thousand billion or more, or more
    // than two decimals.
    static QString ToCurrencyWords(double valueA, int bLimite, bool lMonetario);

    // The program's number reading: blanks around, an optional sign, digits with "," as the
    // decimal separator and an optional exponent; false (value untouched) otherwise.
    static bool TryStrToFloat(const QString& text, double& value);
    // The same in extended precision, so that rounding a read text sees the decimal value
    // as closely as the machine can hold it («2,345» rounds to 2,34).
    static bool TryStrToFloat(const QString& text, long double& value);
    // The program's plain number text: up to 15 significant digits, "," as the decimal
    // separator, no trailing zeros, none for a whole number («1,5», «2»).
    static QString FloatToStr(double value);
};

// A count as the progress windows show it: "1.234.567".
inline QString KVFormatarContagem(qint64 n)
{
    QString s = QString::number(n < 0 ? -n : n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char('.'));
    return n < 0 ? QLatin1Char('-') + s : s;
}
