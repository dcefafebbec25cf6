/*
 * Builds text helpers on a few per-code-unit primitives: a blank test, an ASCII digit test and a
 * one-to-one case mapping, which the trimming, comparing and parsing methods share. Nothing is
 * kept between calls; the only shared data are two constant accent tables. Results are returned as
 * values, except in Split and RemoveLastEmptyFields, which change the caller's list. Decimal and
 * date conversions first rearrange the text, then leave the reading to KVNumeric or KVDate, and
 * answer failure with a fallback value rather than an error. FormatMask likewise only picks a mask
 * and leaves the layout to KVMascara.
 */
#include "KV.System.Strings.h"

#include "KV.Mascara.h"

#include <cmath>
#include <limits>

#include "KV.System.Date.h"
#include "KV.System.Numeric.h"

namespace {

// Covers tab, CR, LF and the other control codes as well as the space, but not the no-break space
// (160).
inline bool isBlank(QChar c) { return c.unicode() <= 32; }
// ASCII digits only: ToInteger subtracts '0' from what passes here, so digits of other scripts
// must not get through.
inline bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// One-to-one upper case of a code unit, so positions never shift (full case mapping
// would turn "ß" into "SS").
inline char16_t upper(char16_t c)
{
    if (c < 128)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    return char16_t(QChar::toUpper(char32_t(c)));
}
inline char16_t lower(char16_t c)
{
    if (c < 128)
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    return char16_t(QChar::toLower(char32_t(c)));
}

// The result points into the caller's text, so it may be used only while that text lives and stays
// unchanged.
QStringView trimmedView(QStringView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    // Testing against b rather than 0 stops an all-blank text here with an empty view.
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.mid(b, e - b);
}

bool equalUpper(QStringView a, QStringView b)
{
    // Lengths can be compared before folding because upper() maps one unit to exactly one unit.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        // Equal units skip the case mapping, which runs only where the two texts differ.
        if (x != y && upper(x) != upper(y))
            return false;
    }
    return true;
}

// Parallel tables: the character at index k here is replaced by the one at index k of kPlain, so
// both must keep the same length and order. For example "ç" is at index 12, where kPlain holds
// "c"; the last two signs, "º" and "ª", become points.
const QString kAccented = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜºª");
const QString kPlain = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU..");

} // namespace

// ---- Tests and comparisons -------------------------------------------------------------

bool KVString::Empty(const QString& value)
{
    for (const QChar c : value)
        if (!isBlank(c))
            return false;
    return true;
}

bool KVString::Equals(const QString& valueA, const QString& valueB, bool caseSensitive)
{
    // Both sides are trimmed even in a case-sensitive comparison; caseSensitive affects letters
    // only.
    const QStringView a = trimmedView(valueA), b = trimmedView(valueB);
    if (caseSensitive)
        return a == b;
    return equalUpper(a, b);
}

bool KVString::Startswith(const QString& text, const QString& searchValue, bool ignoreCase)
{
    // An empty searchValue matches any text, the empty one included.
    if (searchValue.isEmpty())
        return true;
    if (searchValue.size() > text.size())
        return false;
    const QStringView head = QStringView(text).left(searchValue.size());
    return ignoreCase ? equalUpper(head, searchValue) : head == searchValue;
}

bool KVString::Endswith(const QString& text, const QString& searchValue, bool ignoreCase)
{
    if (searchValue.isEmpty())
        return true;
    if (searchValue.size() > text.size())
        return false;
    const QStringView tail = QStringView(text).right(searchValue.size());
    return ignoreCase ? equalUpper(tail, searchValue) : tail == searchValue;
}

bool KVString::IsNumeric(const QString& value)
{
    // Without this test an empty text would pass the loop below without meeting a character and
    // count as numeric.
    if (Empty(value))
        return false;
    for (const QChar c : value)
        if (!isDigit(c))
            return false;
    return true;
}

bool KVString::IsNumeric(QChar value) { return isDigit(value); }

bool KVString::IsDecimal(const QString& value)
{
    double v = 0;
    return KVNumeric::TryStrToFloat(value, v);
}

bool KVString::IsString(const QString& value)
{
    for (const QChar c : value) {
        const char16_t u = upper(c.unicode());
        if (u < 'A' || u > 'Z')
            return false;
    }
    return true;
}

// Compares through Equals with its defaults, so blanks around either text and letter case are
// ignored: " abc" finds "ABC".
bool KVString::InArray(const QString& searchValue, const TArrayOFstring& ArrayValue)
{
    for (const QString& item : ArrayValue)
        if (Equals(searchValue, item))
            return true;
    return false;
}

int KVString::CountOcurrs(const QString& value, const QString& Text)
{
    // Only a single code unit can be counted; an empty or longer value gives 0 instead of a
    // substring count.
    if (value.size() != 1)
        return 0;
    return int(Text.count(value.at(0), Qt::CaseSensitive));
}

int KVString::WordCount(const QString& value)
{
    const QStringView t = trimmedView(value);
    if (t.isEmpty())
        return 0;
    // Each space counts, so two in a row add two: "a  b" gives 3. Tabs and line breaks inside the
    // text add nothing.
    return 1 + int(t.count(QLatin1Char(' ')));
}

int KVString::Length(const QString& value) { return int(value.size()); }

int KVString::IndexOf(const QString& Text, const QString& searchValue)
{
    // indexOf finds an empty text at 0, which would be reported as position 1; here it counts as
    // absent.
    if (searchValue.isEmpty())
        return 0;
    // Adding 1 turns the 0-based index into a 1-based position and the -1 of a failed search into
    // 0.
    return int(Text.indexOf(searchValue, 0, Qt::CaseSensitive)) + 1;
}

// ---- Case, blanks and extraction --------------------------------------------------------

QString KVString::Trim(const QString& value)
{
    const QStringView t = trimmedView(value);
    // An unchanged length means nothing was trimmed, so the value itself is returned, sharing its
    // data instead of allocating a copy.
    return t.size() == value.size() ? value : t.toString();
}

QString KVString::TrimStart(const QString& value)
{
    qsizetype b = 0;
    while (b < value.size() && isBlank(value.at(b)))
        ++b;
    return b == 0 ? value : value.mid(b);
}

QString KVString::TrimEnd(const QString& value)
{
    qsizetype e = value.size();
    while (e > 0 && isBlank(value.at(e - 1)))
        --e;
    return e == value.size() ? value : value.left(e);
}

// Uses Qt's full case mapping, which may change the length ("ß" becomes "SS"), unlike upper()
// above.
QString KVString::ToUpper(const QString& value) { return value.toUpper(); }

QString KVString::ToLower(const QString& value) { return value.toLower(); }

// Lowers the whole text, then raises the first character and whatever follows a separator: "JOÃO
// D'AVILA" gives "João D'Avila". The one-to-one mapping keeps value and result aligned index by
// index, which the second loop relies on.
QString KVString::Capitalize(const QString& value)
{
    // The buffer starts with undefined content; the loop below must write every position before
    // anything reads it.
    QString result(value.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < value.size(); ++i)
        result[i] = QChar(lower(value.at(i).unicode()));
    if (result.isEmpty())
        return result;
    result[0] = QChar(upper(value.at(0).unicode()));
    // Stops one short of the end because each separator acts on the character after it; a trailing
    // separator has nothing to raise.
    for (qsizetype i = 0; i + 1 < result.size(); ++i) {
        switch (result.at(i).unicode()) {
        case ' ':
        case '\'':
        case '"':
        case '-':
        case '.':
        case '(':
            result[i + 1] = QChar(upper(value.at(i + 1).unicode()));
            break;
        default:
            break;
        }
    }
    return result;
}

QString KVString::RemoveAccents(const QString& value)
{
    // The copy shares its data with value until the first replacement writes to it.
    QString result = value;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const qsizetype k = kAccented.indexOf(result.at(i));
        // Characters not in the table stay as they are, including letters that carry their accent
        // as a separate combining mark.
        if (k >= 0)
            result[i] = kPlain.at(k);
    }
    return result;
}

// QString::left returns the whole text for a negative length, so the length is raised to 0 to give
// an empty one; Right does the same.
QString KVString::Left(const QString& value, int len) { return value.left(qMax(len, 0)); }

QString KVString::Right(const QString& value, int len) { return value.right(qMax(len, 0)); }

QString KVString::Substring(const QString& value, int StartPos, int count)
{
    if (count <= 0)
        return {};
    // Converts to a 0-based index. A StartPos below 1 counts as 1 and count is not shortened: from
    // "ABCDE", (2, 3) gives "BCD" and (0, 3) gives "ABC".
    const qsizetype start = qMax(StartPos, 1) - 1;
    if (start >= value.size())
        return {};
    // A count that runs past the end is cut to what is left.
    return value.mid(start, count);
}

QString KVString::Reverse(const QString& value)
{
    QString result(value.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < value.size(); ++i)
        result[i] = value.at(value.size() - 1 - i);
    return result;
}

// Signs and separators are dropped along with letters: "12.345-6" gives "123456".
QString KVString::RetornaNumerico(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value)
        if (isDigit(c))
            result.append(c);
    return result;
}

// No last zero is kept, so a text made only of zeros becomes empty.
QString KVString::RemoveZeroLeft(const QString& value)
{
    qsizetype i = 0;
    while (i < value.size() && value.at(i) == QLatin1Char('0'))
        ++i;
    return i == 0 ? value : value.mid(i);
}

QString KVString::Replace(const QString& sourceString, const QString& oldValue,
                          const QString& newValue)
{
    // QString::replace with an empty search text would insert newValue around every character, so
    // the source is returned untouched.
    if (oldValue.isEmpty())
        return sourceString;
    QString result = sourceString;
    result.replace(oldValue, newValue, Qt::CaseInsensitive);
    return result;
}

// ---- Building and padding --------------------------------------------------------------

QString KVString::Replicate(const QString& value, int Count)
{
    // Count is the length of the result in code units, not a number of repetitions; zero or less
    // gives an empty text, which the padding methods rely on.
    if (Count <= 0 || value.isEmpty())
        return {};
    if (value.size() == 1)
        return QString(Count, value.at(0));
    QString result;
    result.reserve(Count);
    while (result.size() < Count)
        result.append(value);
    // The loop may overshoot by part of a value: "ab" with Count 5 grows to "ababab" and is cut to
    // "ababa".
    result.truncate(Count);
    return result;
}

QString KVString::Space(int Count) { return Replicate(QStringLiteral(" "), Count); }

QString KVString::PadLeft(const QString& value, int width, const QString& sChar)
{
    const QString t = Trim(value);
    // A text already as long as width makes the count zero or negative, so no fill is added and
    // the text is never cut.
    return t + Replicate(sChar, width - int(t.size()));
}

QString KVString::PadRight(const QString& value, int width, const QString& sChar)
{
    const QString t = Trim(value);
    return Replicate(sChar, width - int(t.size())) + t;
}

QString KVString::PadCenter(const QString& value, int width, const QString& sChar)
{
    const QString t = Trim(value);
    // The left side gets half the fill, rounded down, and the right side the rest: "abc" in width
    // 6 with "*" gets one on the left and two on the right, "*abc**".
    const QString s = Replicate(sChar, (width - int(t.size())) / 2) + t;
    return s + Replicate(sChar, width - int(s.size()));
}

QString KVString::StrZero(const QString& value, int len)
{
    if (!IsNumeric(value))
        return Replicate(QStringLiteral("0"), len);
    // A value longer than len is returned whole: "1234" with len 3 stays "1234".
    return Replicate(QStringLiteral("0"), len - int(value.size())) + value;
}

QString KVString::QuotedStr(const QString& value, const QString& delimiter)
{
    return delimiter + Trim(value) + delimiter;
}

// The items are joined with nothing between them, whereas GetMessage puts ", " between its items.
QString KVString::StringListToString(const QStringList& value) { return value.join(QString()); }

TArrayOFstring KVString::StringListToArrayOfString(const QStringList& sl) { return sl; }

QString KVString::GetMessage(const QStringList& sl) { return sl.join(QStringLiteral(", ")); }

// Trims each line and joins them with nothing in place of the break, so "  a;\r\n  b;" becomes
// "a;b;". Blank lines add nothing.
QString KVString::CodeMinify(const QString& code)
{
    QString result;
    result.reserve(code.size());
    qsizetype start = 0;
    const qsizetype n = code.size();
    // Runs one step past the last character so that a final line without a break is also added; i
    // == n is tested first to keep at(i) in range.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || code.at(i) == QLatin1Char('\r') || code.at(i) == QLatin1Char('\n')) {
            result.append(trimmedView(QStringView(code).mid(start, i - start)));
            // Skips the LF of a CR LF pair, so that the two count as one break.
            if (i + 1 < n && code.at(i) == QLatin1Char('\r') && code.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    return Trim(result);
}

QString KVString::MaskText(TFormatMask FormatMask)
{
    switch (FormatMask) {
    case TFormatMask::fmRegistroANS: return QStringLiteral("#####-#;0; ");
    case TFormatMask::fmCNPJ: return QStringLiteral("##.###.###/####-##;0; ");
    case TFormatMask::fmCPF: return QStringLiteral("###.###.###-##;0; ");
    case TFormatMask::fmCEP: return QStringLiteral("#####-###;0; ");
    case TFormatMask::fmTelefone: return QStringLiteral("(##) ####-####;0; ");
    case TFormatMask::fmTrimestre: return QStringLiteral("####/##;0; ");
    case TFormatMask::fmHora: return QStringLiteral("##:##:##;0; ");
    case TFormatMask::fmHoraCurta: return QStringLiteral("##:##;0; ");
    case TFormatMask::fmPlaca: return QStringLiteral(">LLL-####;0; ");
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above; a new
    // mask kind needs its own case.
    return {};
}

QString KVString::FormatMask(const QString& value, TFormatMask FormatMask)
{
    return KVMascara::Aplicar(value, MaskText(FormatMask));
}

// ---- Conversions -----------------------------------------------------------------------

bool KVString::ToBoolean(const QString& value)
{
    return equalUpper(value, u"S") || equalUpper(value, u"SIM") || equalUpper(value, u"TRUE");
}

// Parses by hand: leading blanks, one optional sign, then digits to the very end, so a trailing
// blank or a decimal part gives 0. Callers cannot tell such a failure from a real "0".
int KVString::ToInteger(const QString& value)
{
    if (Empty(value))
        return 0;
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n && isBlank(value.at(i)))
        ++i;
    bool negative = false;
    if (i < n && (value.at(i) == QLatin1Char('-') || value.at(i) == QLatin1Char('+'))) {
        negative = value.at(i) == QLatin1Char('-');
        ++i;
    }
    // A sign with nothing after it is not a number.
    if (i >= n)
        return 0;
    qint64 result = 0;
    for (; i < n; ++i) {
        if (!isDigit(value.at(i)))
            return 0;
        result = result * 10 + (value.at(i).unicode() - '0');
        // The limit is one above the largest int so that "-2147483648" can still be read. Checking
        // after each digit also keeps the 64-bit total from overflowing, however long the text is.
        if (result > qint64(2147483648LL))
            return 0;
    }
    if (negative)
        result = -result;
    // Now that the sign is applied, this rejects a positive 2147483648, which the loop let
    // through.
    if (result > 2147483647LL)
        return 0;
    return int(result);
}

double KVString::ToFloat(const QString& value, int decimals)
{
    if (Empty(value))
        return 0.0;
    long double v = 0.0;
    if (!KVNumeric::TryStrToFloat(value, v))
        return 0.0;
    const long double rounded = KVNumeric::Truncate(v, decimals);
    // A long double can hold values beyond the range of double, and converting one would be
    // undefined, so such a value gives 0.
    if (std::fabs(rounded) > std::numeric_limits<double>::max())
        return 0.0;
    return static_cast<double>(rounded);
}

TDate KVString::ToDate(const QString& value)
{
    if (Empty(value))
        return 0.0;
    QString text = Trim(value);
    if (text.contains(QLatin1Char('-'))) {
        text.remove(QLatin1Char('-'));
        // Without hyphens the year, month and day sit at fixed offsets 0, 4 and 6: "2024-03-15"
        // becomes "20240315" and then "15/03/2024". Whatever follows the eighth character is
        // dropped.
        text = text.mid(6, 2) + QLatin1Char('/') + text.mid(4, 2) + QLatin1Char('/') + text.left(4);
    }
    TDate result = 0.0;
    // Both forms meet here as day/month/year, and the check of the date itself is left to KVDate.
    if (!KVDate::TryStrToDate(text, result))
        return 0.0;
    return result;
}

// Brings a number in either notation to a decimal comma with at most two places: "5" gives "5,00",
// and "1.234,567" gives "1234,56".
QString KVString::CorrigirDecimal(const QString& value)
{
    QString text = value;
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(',')))
        text.append(QStringLiteral(".00"));
    const qsizetype lastPoint = text.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = text.lastIndexOf(QLatin1Char(','));
    // The separator that comes last is taken as the decimal one and the other kind as thousands
    // marks: "1,234.5" becomes "1234,5".
    if (lastComma > lastPoint) {
        text.remove(QLatin1Char('.'));
    } else {
        text.remove(QLatin1Char(','));
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // Keeps the comma and two characters after it; further decimals are cut, not rounded.
    if (comma >= 0)
        text.truncate(comma + 3);
    text.remove(QLatin1Char(' '));
    double v = 0;
    // The number read is discarded; the call only decides whether the text is returned or replaced
    // by "0".
    return KVNumeric::TryStrToFloat(text, v) ? text : QStringLiteral("0");
}

// Normalises an amount as typed into a signed text with a decimal comma: "(R$ 1.234,50)" gives
// "-1234,50". Unlike CorrigirDecimal it neither limits the decimals nor checks that the result is
// a number.
QString KVString::StringValueParser(const QString& StrValue)
{
    QString text = Trim(StrValue);
    if (text.isEmpty())
        return QStringLiteral("0");
    const qsizetype lastPoint = text.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = text.lastIndexOf(QLatin1Char(','));
    // With neither separator both positions are -1, and the other branch then finds nothing to
    // remove.
    if (lastPoint > lastComma) {
        text.remove(QLatin1Char(','));
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    } else {
        text.remove(QLatin1Char('.'));
    }
    // Parentheres around the amount mean a negative: the opening one is overwritten by "-" and the
    // closing one is dropped.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        text[0] = QLatin1Char('-');
        text.chop(1);
    }
    text.remove(QStringLiteral("R$"), Qt::CaseInsensitive);
    // Moves a trailing sign to the front, "10,00-" becoming "-10,00". The currency mark goes
    // first, since it could stand after the sign and hide it.
    if (!text.isEmpty() && (text.endsWith(QLatin1Char('+')) || text.endsWith(QLatin1Char('-')))) {
        const QChar sign = text.back();
        text.chop(1);
        text.prepend(sign);
    }
    // Comes last because removing the currency mark can leave a space behind the sign, as in "-
    // 10,00".
    text.remove(QLatin1Char(' '));
    return text;
}

// ---- Lists -----------------------------------------------------------------------------

void KVString::Split(const QString& value, QStringList& sl, QChar delimiter)
{
    // An empty value therefore leaves an empty list, not a list with one empty item.
    sl.clear();
    const QChar quote = QLatin1Char('"');
    const qsizetype n = value.size();
    const QChar* s = value.constData();
    qsizetype p = 0;
    while (p < n) {
        // Quoting applies only when the quote is the first character of the field; after a blank
        // or other text it is kept as an ordinary character.
        if (s[p] == quote) {
            QString item;
            ++p;
            while (p < n) {
                if (s[p] == quote) {
                    // A doubled quote adds one quote and the field goes on: "a""b" in quotes
                    // yields a"b. A single one closes the field, and a field that is never closed
                    // runs to the end of the text.
                    if (p + 1 < n && s[p + 1] == quote) {
                        item.append(quote);
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item.append(s[p]);
                ++p;
            }
            sl.append(item);
        } else {
            const qsizetype start = p;
            while (p < n && s[p] != delimiter)
                ++p;
            // When the field starts right at a delimiter this adds an empty item, so "a;;b" gives
            // three items.
            sl.append(value.mid(start, p - start));
        }
        if (p < n && s[p] == delimiter) {
            ++p;
            // A delimiter at the very end announces one more, empty field that the outer loop
            // would not reach: "a;" gives "a" and an empty item.
            if (p == n)
                sl.append(QString());
        }
    }
}

void KVString::RemoveLastEmptyFields(QStringList& sl, int qtCampos)
{
    // Stops at the first item from the end that has content, so empty items in the middle stay; an
    // item holding only blanks is not empty.
    while (sl.size() > qtCampos && sl.last().isEmpty())
        sl.removeLast();
}

int KVString::XParamCount(const QString& cString)
{
    const QStringView t = trimmedView(cString);
    if (t.isEmpty())
        return 0;
    // Separators count even with nothing between them, so ";" alone has two parameters.
    return 1 + int(t.count(QLatin1Char(';')));
}

// Walks past nParameter - 1 separators and returns the text up to the next one, untrimmed:
// parameter 2 of "a;b;c" starts at index 2, ends at 3 and is "b". Quotes have no special meaning
// here, unlike in Split.
QString KVString::XParamStr(int nParameter, const QString& cString)
{
    if (nParameter <= 0 || nParameter > XParamCount(cString))
        return {};
    qsizetype start = 0;
    for (int i = 1; i < nParameter; ++i) {
        const qsizetype k = cString.indexOf(QLatin1Char(';'), start);
        if (k < 0)
            return {};
        start = k + 1;
    }
    const qsizetype end = cString.indexOf(QLatin1Char(';'), start);
    // A length of -1 makes mid take the rest of the text, which is how the last parameter is read.
    return cString.mid(start, end < 0 ? -1 : end - start);
}
