#pragma once

#include <QString>
#include <QStringList>

#include "KV.System.Types.h"

// Static text helpers. A blank is any character with code 32 or less; comparisons of names
// are trimmed and case-insensitive. Positions are 1-based and count UTF-16 code units.
// Numbers are read with the program's settings (decimal ",", no thousands separator) and
// never through the C or system locale. No operation raises.
class KVString
{
public:
    KVString() = delete;

    // Tests and comparisons.
    static bool Empty(const QString& value);
    static bool Equals(const QString& valueA, const QString& valueB, bool caseSensitive = false);
    static bool Startswith(const QString& text, const QString& searchValue, bool ignoreCase = true);
    static bool Endswith(const QString& text, const QString& searchValue, bool ignoreCase = true);
    // True when not blank and every character (untrimmed) is a digit 0 to 9.
    static bool IsNumeric(const QString& value);
    static bool IsNumeric(QChar value);
    static bool IsDecimal(const QString& value);
    // True when every character is a letter A to Z in either case (the empty text too).
    static bool IsString(const QString& value);
    static bool InArray(const QString& searchValue, const TArrayOFstring& ArrayValue);
    // Occurrences of the one-character text value in Text (case-sensitive).
    static int CountOcurrs(const QString& value, const QString& Text);
    // 1 plus the spaces inside the trimmed text; 0 for a blank text.
    static int WordCount(const QString& value);
    static int Length(const QString& value);
    // 1-based position of searchValue in Text, 0 when absent.
    static int IndexOf(const QString& Text, const QString& searchValue);

    // Case, blanks and extraction.
    static QString Trim(const QString& value);
    static QString TrimStart(const QString& value);
    static QString TrimEnd(const QString& value);
    static QString ToUpper(const QString& value);
    static QString ToLower(const QString& value);
    // Lower case with the first letter and each letter after a space, quote, "-", "." or "("
    // in upper case.
    static QString Capitalize(const QString& value);
    static QString RemoveAccents(const QString& value);
    static QString Left(const QString& value, int len);
    static QString Right(const QString& value, int len);
    // count characters from the 1-based StartPos.
    static QString Substring(const QString& value, int StartPos, int count);
    static QString Reverse(const QString& value);
    static QString RetornaNumerico(const QString& value);
    static QString RemoveZeroLeft(const QString& value);
    // Replaces every occurrence, ignoring case.
    static QString Replace(const QString& sourceString, const QString& oldValue,
                           const QString& newValue);

    // Building and padding.
    static QString Replicate(const QString& value, int Count);
    static QString Space(int Count);
    // Trimmed value, fill added on the right.
    static QString PadLeft(const QString& value, int width, const QString& sChar);
    // Fill added on the left, trimmed value at the right («123», 6, "0" gives «000123»).
    static QString PadRight(const QString& value, int width, const QString& sChar);
    static QString PadCenter(const QString& value, int width, const QString& sChar);
    // A numeric value zero-filled on the left to len; any other value gives len zeros.
    static QString StrZero(const QString& value, int len);
    static QString QuotedStr(const QString& value, const QString& delimiter = QStringLiteral("'"));
    static QString StringListToString(const QStringList& value);
    static TArrayOFstring StringListToArrayOfString(const QStringList& sl);
    static QString GetMessage(const QStringList& sl);
    static QString CodeMinify(const QString& code);
    static QString FormatMask(const QString& value, TFormatMask FormatMask);
    // The edit mask text of a mask kind ("#####-###;0; " ...).
    static QString MaskText(TFormatMask FormatMask);

    // Conversions.
    // True for "S", "SIM" or "TRUE" in any case, untrimmed.
    static bool ToBoolean(const QString& value);
    static int ToInteger(const QString& value);
    // The number rounded to decimals places (ties to even); 0 when not a number.
    static double ToFloat(const QString& value, int decimals = 2);
    // "dd/MM/yyyy" or "yyyy-MM-dd"; the empty date (0) when not a valid date.
    static TDate ToDate(const QString& value);
    static QString CorrigirDecimal(const QString& value);
    static QString StringValueParser(const QString& StrValue);

    // Lists and ";"-separated parameter texts.
    // Clears sl and fills it with the items of value; a field starting with a double quote
    // may hold the delimiter ("" stands for one quote); blanks never split.
    static void Split(const QString& value, QStringList& sl, QChar delimiter = QLatin1Char(';'));
    static void RemoveLastEmptyFields(QStringList& sl, int qtCampos);
    static int XParamCount(const QString& cString);
    static QString XParamStr(int nParameter, const QString& cString);
};
