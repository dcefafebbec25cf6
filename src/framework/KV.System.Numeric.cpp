/*
 * Converts numbers to text and back with a comma as the decimal mark, rounds them, and spells
 * amounts in Portuguese words. Digits come from std::to_chars and std::from_chars, so the system's
 * locale has no influence. Two kinds of rounding live side by side: Truncate and Round send ties
 * to the even digit, while Format and RoundAsFormat send them away from zero through
 * roundedDigits. Amounts in words are built from hyphenated syllables and then laid out in lines
 * of a fixed width.
 */
#include "KV.System.Numeric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

namespace {

inline bool isBlank(QChar c) { return c.unicode() <= 32; }
inline bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

// Shortest text that reads back as value, in fixed notation with "." ("0.29", "-5.5", "2").
std::string shortestFixed(double value)
{
    // Fixed notation has no exponent, so the largest double needs 309 digits and the smallest ones
    // more than 320 characters.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

QString conversionError(const QString& text)
{
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(text);
}

// A hyphen marks a place where layoutWords may break the word, and the closing space separates it
// from the next. Entry 0 is empty, so a zero adds no word.
const char* const kUnits[10] = {"", "Um ", "Do-is ", "Três ", "Qua-tro ", "Cin-co ", "Se-is ",
                                "Se-te ", "Oi-to ", "No-ve "};
const char* const kTeens[10] = {"Dez ", "On-ze ", "Do-ze ", "Tre-ze ", "Qua-tor-ze ", "Quin-ze ",
                                "De-zes-se-is ", "De-zes-se-te ", "De-zoi-to ", "De-ze-no-ve "};
const char* const kTens[10] = {"", "Dez ", "Vin-te ", "Trin-ta ", "Qua-ren-ta ", "Cin-quen-ta ",
                               "Ses-sen-ta ", "Se-ten-ta ", "Oi-ten-ta ", "No-ven-ta "};
// Entry 1 serves 101 to 199; exactly 100 has its own word in groupWords.
const char* const kHundreds[10] = {"", "Cen-to ", "Du-zen-tos ", "Tre-zen-tos ",
                                   "Qua-tro-cen-tos ", "Qui-nhen-tos ", "Seis-cen-tos ",
                                   "Se-te-cen-tos ", "Oi-to-cen-tos ", "No-ve-cen-tos "};

QString u8(const char* text) { return QString::fromUtf8(text); }

QString restWords(int rest)
{
    // Takes 0 to 99: 42 gives "Qua-ren-ta e Do-is ", 40 stops after the tens, and 0 gives the
    // empty text.
    if (rest >= 20) {
        QString words = u8(kTens[rest / 10]);
        if (rest % 10 != 0)
            words += QStringLiteral("e ") + u8(kUnits[rest % 10]);
        return words;
    }
    if (rest >= 10)
        return u8(kTeens[rest - 10]);
    return u8(kUnits[rest]);
}

// The words of a group of three digits.
QString groupWords(QStringView group)
{
    const int n = group.toInt();
    if (n == 100)
        return QStringLiteral("Cem ");
    if (n > 100) {
        const int rest = n % 100;
        // A round hundred must end here, or 200 would be followed by a loose "e ".
        if (rest == 0)
            return u8(kHundreds[n / 100]);
        return u8(kHundreds[n / 100]) + QStringLiteral("e ") + restWords(rest);
    }
    return restWords(n);
}

// Cuts the hyphenated words into lines of width w, hyphenating where a syllable does not fit.
QString layoutWords(const QString& text, int w)
{
    // One syllable or short word, with the kind of break on either side of it.
    struct Piece {
        QString text;
        bool afterSyllable; // the break before it is a "-"
        bool endsSyllable;  // the break after it is a "-"
    };
    QList<Piece> pieces;
    qsizetype start = 0;
    bool afterSyllable = false;
    // Runs one step past the last character so that the final piece is stored as well.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (end || text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char(' ')) {
            const bool syllable = !end && text.at(i) == QLatin1Char('-');
            // Two separators in a row would make an empty piece, which is dropped.
            if (i > start)
                pieces.append({text.mid(start, i - start), afterSyllable, syllable});
            afterSyllable = syllable;
            start = i + 1;
        }
    }
    QString result;
    // The lines are not separated by a line break: the result is one text in which each line fills
    // w characters, and limit is the position where the current one ends.
    qsizetype limit = w;
    bool lineStart = true;
    for (const Piece& piece : pieces) {
        const QString sep = (lineStart || piece.afterSyllable) ? QString() : QStringLiteral(" ");
        // One more place is reserved when the word continues, so that a hyphen still fits if the
        // next syllable moves to the next line.
        const qsizetype needed =
            result.size() + sep.size() + piece.text.size() + (piece.endsSyllable ? 1 : 0);
        if (needed <= limit) {
            result += sep + piece.text;
        } else {
            // With w = 5, "Qua-tro" first puts down "Qua", needing 4 places. "tro" would reach 6,
            // so a hyphen and one space fill the line, giving "Qua- tro", and limit becomes 10.
            if (piece.afterSyllable)
                result += QLatin1Char('-');
            while (result.size() < limit)
                result += QLatin1Char(' ');
            result += piece.text;
            limit += w;
        }
        lineStart = false;
    }
    return result;
}

} // namespace

QString KVNumeric::StrZero(int value, int len)
{
    const QString text = QString::number(value);
    return KVString::Replicate(QStringLiteral("0"), len - int(text.size())) + text;
}

// Writes no decimal mark: 12.5 with length 8 and 2 decimals gives "00001250". Surplus decimals are
// cut, not rounded, so 1.999 ends in "199".
QString KVNumeric::StrZero(double value, int nLength, int nDecimals)
{
    // Working on the shortest text keeps 0.29 as 29 hundredths; multiplying the binary value could
    // land just below that.
    const std::string text = shortestFixed(value);
    const std::size_t point = text.find('.');
    const QString intPart = QString::fromLatin1(text.substr(0, point));
    QString fraction = point == std::string::npos ? QString() : QString::fromLatin1(text.substr(point + 1));
    const int decimals = qMax(nDecimals, 0);
    if (fraction.size() > decimals)
        fraction.truncate(decimals);
    else
        fraction += KVString::Replicate(QStringLiteral("0"), decimals - int(fraction.size()));
    const int intWidth = nLength - decimals;
    return KVString::Replicate(QStringLiteral("0"), intWidth - int(intPart.size())) + intPart + fraction;
}

double KVNumeric::Truncate(double valueA, int sDecimals)
{
    if (!std::isfinite(valueA))
        return valueA;
    // Scaling in extended precision keeps the product of the binary value exact, so a value
    // stored just below a tie (2.675) rounds down and only true ties go to the even side.
    const long double scale = std::pow(10.0L, sDecimals);
    // This rounds, despite the method's name: 0.125 with 2 decimals becomes 12.5, then 12, then
    // 0.12. The even side for ties relies on the default rounding mode.
    const long double scaled = std::nearbyint(static_cast<long double>(valueA) * scale);
    // Powers of ten up to 10^22 are exact in a double, so for scaled values that also fit exactly,
    // a single division gives the double nearest to the decimal result.
    if (sDecimals >= 0 && sDecimals <= 22)
        return static_cast<double>(scaled) / static_cast<double>(scale);
    return static_cast<double>(scaled / scale);
}

long double KVNumeric::Truncate(long double valueA, int sDecimals)
{
    if (!std::isfinite(valueA))
        return valueA;
    const long double scale = std::pow(10.0L, sDecimals);
    return std::nearbyint(valueA * scale) / scale;
}

QString KVNumeric::ToString(double value, int decimals)
{
    QString text = FloatToStr(Truncate(value, decimals));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // 2.5 with 2 decimals becomes "2,50", but a whole 2 has no comma and stays "2". Zeros after an
    // exponent would change its value, so such texts are left alone.
    if (comma >= 0 && !text.contains(QLatin1Char('E'))) {
        const int have = int(text.size() - comma - 1);
        text += KVString::Replicate(QStringLiteral("0"), decimals - have);
    }
    return text;
}

QString KVNumeric::GetDecimalSeparator(double value) { return GetDecimalSeparator(FloatToStr(value)); }

QString KVNumeric::GetDecimalSeparator(const QString& value)
{
    // The separator standing last counts as the decimal one: "1.234,56" gives ",". Without either
    // sign the result is empty.
    const qsizetype k = qMax(value.lastIndexOf(QLatin1Char('.')), value.lastIndexOf(QLatin1Char(',')));
    return k < 0 ? QString() : value.mid(k, 1);
}

bool KVNumeric::ToBoolean(int value) { return value == 1; }

int KVNumeric::CopyInt(int value, int PosIni, int PosFim)
{
    // The positions count characters of the decimal text, so a minus sign takes up one of them.
    const QString part = KVString::Substring(QString::number(value), PosIni, PosFim);
    // A leading minus is taken off before the digit test; a part that fails it raises
    // EKVConvertError.
    const bool digits = part.startsWith(QLatin1Char('-')) ? KVString::IsNumeric(part.mid(1))
                                                          : KVString::IsNumeric(part);
    if (!digits)
        throw EKVConvertError(conversionError(part));
    return KVString::ToInteger(part);
}

namespace {
// Declared ahead because Format calls it before its definition further down.
QString formatSection(const QString& sFormat, double value);
} // namespace

QString KVNumeric::Format(const QString& sFormat, double value)
{
    // Sections "positive;negative;zero": the negative section shows the value without its sign,
    // an empty or missing section falls back on the first one.
    const QStringList sections = sFormat.split(QLatin1Char(';'));
    if (sections.size() == 1)
        return formatSection(sFormat, value);
    // The sign is removed because the section brings its own marking: "0;(0)" shows -5 as "(5)".
    if (value < 0 && !sections.at(1).isEmpty())
        return formatSection(sections.at(1), -value);
    // Tests the value itself, not its printed form, so 0.001 uses the first section even when that
    // prints zeros.
    if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return formatSection(sections.at(2), value);
    return formatSection(sections.at(0), value);
}

namespace {
// The value with decimals fraction digits, rounded as the program always printed numbers: to
// the nearest, and a value exactly halfway away from zero (75.125 gives 75.13), not to the
// even digit.
std::string roundedDigits(double value, int decimals)
{
    // Twenty digits beyond the wanted ones tell a true half from a value close to one: 2.675 is
    // stored as 2.67499... and so is not halfway.
    constexpr int kExtra = 20;
    std::string text(512, '\0');
    auto r = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals + kExtra);
    // When the digits do not fit the buffer, the standard six-decimal text is returned.
    if (r.ec != std::errc())
        return std::to_string(value);
    text.resize(std::size_t(r.ptr - text.data()));
    // Position of the first digit to be dropped. For 75.125 with 2 decimals it holds the "5",
    // followed only by zeros.
    const std::size_t cut = text.size() - kExtra;
    const bool halfway = text[cut] == '5' && text.find_first_not_of('0', cut + 1) == std::string::npos;
    if (!halfway) {
        std::string nearest(512, '\0');
        r = std::to_chars(nearest.data(), nearest.data() + nearest.size(), value, std::chars_format::fixed, decimals);
        nearest.resize(std::size_t(r.ptr - nearest.data()));
        return nearest;
    }
    std::string kept = text.substr(0, cut);
    // With no decimals the cut leaves a bare point at the end: 2.5 gives "2.", then "2", then "3".
    if (!kept.empty() && kept.back() == '.')
        kept.pop_back();
    // One more in the last kept digit, carried to the left.
    int i = int(kept.size()) - 1;
    for (; i >= 0; --i) {
        if (kept[std::size_t(i)] == '.')
            continue;
        if (kept[std::size_t(i)] == '9') {
            kept[std::size_t(i)] = '0';
            continue;
        }
        ++kept[std::size_t(i)];
        break;
    }
    // Reached only when each digit was a 9: 9.5 without decimals turns "9" into "0" and then "10".
    if (i < 0)
        kept.insert(kept.begin(), '1');
    return kept;
}

QString formatSection(const QString& sFormat, double value)
{
    auto isPlaceholder = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
               c == QLatin1Char(',');
    };
    // Text before the first placeholder and after the last one is copied as it stands: "R$
    // #,##0.00" has the prefix "R$ " and the number pattern "#,##0.00".
    qsizetype first = 0;
    while (first < sFormat.size() && !isPlaceholder(sFormat.at(first)))
        ++first;
    qsizetype last = sFormat.size();
    while (last > first && !isPlaceholder(sFormat.at(last - 1)))
        --last;
    const QString prefix = sFormat.left(first), suffix = sFormat.mid(last);
    const QString core = sFormat.mid(first, last - first);
    const qsizetype point = core.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? core : core.left(point);
    const QString fracPattern = point < 0 ? QString() : core.mid(point + 1);
    // A comma anywhere in the integer part switches on groups of three; its exact place does not
    // matter.
    const bool grouping = intPattern.contains(QLatin1Char(','));
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    // In the fraction a "0" is a digit that must appear and a "#" one that may.
    const int minFrac = int(fracPattern.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPattern.count(QLatin1Char('#')));

    // The sign is left out here and decided at the end. 1234.5 with "#,##0.00" gives "1234.50",
    // which becomes "1.234,50".
    const std::string digits = roundedDigits(std::fabs(value), maxFrac);
    const std::size_t dot = digits.find('.');
    QString intDigits = QString::fromLatin1(digits.substr(0, dot));
    QString fracDigits = dot == std::string::npos ? QString() : QString::fromLatin1(digits.substr(dot + 1));
    // Drops only the optional zeros: 2.5 with "0.0#" is first "2.50" and then "2,5".
    while (fracDigits.size() > minFrac && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    while (intDigits.size() > 1 && intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
    // Without a "0" before the point, a zero integer part vanishes: 0.5 with "#.00" gives ",50".
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(QLatin1Char('0'));
    if (grouping) {
        // Working from the right keeps the positions still to come valid after each insertion.
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, QLatin1Char('.'));
    }
    QString body = intDigits;
    if (!fracDigits.isEmpty())
        body += QLatin1Char(',') + fracDigits;
    // Checks the digits as printed, so -0.001 with "0.00" shows "0,00" without a minus.
    const bool zero = !std::any_of(body.cbegin(), body.cend(), [](QChar c) { return c.unicode() >= '1' && c.unicode() <= '9'; });
    if (value < 0 && !zero)
        body.prepend(QLatin1Char('-'));
    return prefix + body + suffix;
}
} // namespace

int KVNumeric::Abs(int valueA) { return valueA < 0 ? -valueA : valueA; }

// Ties go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
double KVNumeric::Round(double valueA) { return std::nearbyint(valueA); }

double KVNumeric::RoundAsFormat(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0)
        return value;
    // Uses the same digits as Format, so a calculated value agrees with the printed one: 75.125
    // gives 75.13 where Truncate gives 75.12.
    const std::string digits = roundedDigits(std::fabs(value), decimals);
    double rounded = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    return value < 0 ? -rounded : rounded;
}

double KVNumeric::Min(double valueA, double valueB) { return valueA < valueB ? valueA : valueB; }

double KVNumeric::Max(double valueA, double valueB) { return valueA > valueB ? valueA : valueB; }

QString KVNumeric::ToWords(double valueA) { return ToCurrencyWords(valueA); }

// A limit of 0 stands for the default line width of 170, and true adds the currency words.
QString KVNumeric::ToCurrencyWords(double valueA) { return ToCurrencyWords(valueA, 0, true); }

QString KVNumeric::ToCurrencyWords(double valueA, int bLimite) { return ToCurrencyWords(valueA, bLimite, true); }

QString KVNumeric::ToCurrencyWords(double valueA, int bLimite, bool lMonetario)
{
    // The amount in centavos is filled up to 14 digits, which the split below needs with the zeros
    // in front: 1234.56 becomes "00000000123456", with thousands 001, units 234 and centavos 56.
    const QString cents = KVString::PadRight(FloatToStr(valueA * 100), 14, QStringLiteral("0"));
    // The groups are cut at fixed positions, so a text of any other length, or one that is not
    // numeric, raises EKVConvertError.
    if (cents.size() != 14 || !KVString::IsNumeric(cents))
        throw EKVConvertError(conversionError(FloatToStr(valueA * 100)));
    const QStringView v(cents);
    const QStringView billions = v.mid(0, 3), millions = v.mid(3, 3), thousands = v.mid(6, 3),
                      units = v.mid(9, 3), centavos = v.mid(12, 2);
    const QLatin1String none("000");
    QString text;
    if (billions != none) {
        text += billions == QLatin1String("001") ? QStringLiteral("Um Bi-lhão")
                                                  : groupWords(billions) + QStringLiteral("Bi-lhões");
        // " de " is used when no lower group follows: 1000000 reads "Um Mi-lhão de Re-ais".
        text += (millions != none || thousands != none || units != none) ? QStringLiteral(", ")
                                                                         : QStringLiteral(" de ");
    }
    if (millions != none) {
        text += millions == QLatin1String("001") ? QStringLiteral("Um Mi-lhão")
                                                  : groupWords(millions) + QStringLiteral("Mi-lhões");
        text += (thousands != none || units != none) ? QStringLiteral(", ") : QStringLiteral(" de ");
    }
    if (thousands != none) {
        text += groupWords(thousands);
        // Units of 000 must be tested first, since they are also below 100. After that 1050 and
        // 1200 take "Mil e ", while 1234 takes "Mil, ".
        if (units == none)
            text += QStringLiteral("Mil ");
        else if (units.toInt() < 100 || units.mid(1) == QLatin1String("00"))
            text += QStringLiteral("Mil e ");
        else
            text += QStringLiteral("Mil, ");
    }
    if (units != none)
        text += groupWords(units);
    if (lMonetario) {
        // Amounts below one real have no words yet, so 0.50 gives just "Cin-quen-ta Cen-ta-vos"
        // and 0 gives the empty text.
        if (!text.isEmpty()) {
            if (text == QLatin1String("Um "))
                text = QStringLiteral("Um Re-al ");
            else
                text += QStringLiteral("Re-ais ");
        }
        if (centavos != QLatin1String("00")) {
            if (!text.isEmpty())
                text += QStringLiteral("e ");
            // A leading zero makes the two digits a group of three for groupWords; a single
            // centavo needs the singular.
            if (centavos == QLatin1String("01"))
                text += QStringLiteral("Um Cen-ta-vo ");
            else
                text += groupWords(QString(QLatin1Char('0') + centavos.toString())) +
                        QStringLiteral("Cen-ta-vos ");
        }
    }
    return layoutWords(text, bLimite <= 0 ? 170 : bLimite);
}

bool KVNumeric::TryStrToFloat(const QString& text, double& value)
{
    long double v = 0;
    // Parsing is done in extended precision, so a number beyond the range of a double is refused
    // here and leaves value untouched.
    if (!TryStrToFloat(text, v) || std::fabs(v) > std::numeric_limits<double>::max())
        return false;
    value = static_cast<double>(v);
    return true;
}

bool KVNumeric::TryStrToFloat(const QString& text, long double& value)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text.at(b)))
        ++b;
    while (e > b && isBlank(text.at(e - 1)))
        --e;
    std::string s;
    s.reserve(std::size_t(e - b));
    qsizetype i = b;
    bool negative = false;
    // The sign is kept apart from the copied digits because std::from_chars does not accept a
    // leading plus.
    if (i < e && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Counts digits on both sides of the comma, so ",5" and "5," are numbers but "," alone is not.
    int digits = 0;
    for (; i < e && isDigit(text.at(i).unicode()); ++i, ++digits)
        s.push_back(char(text.at(i).unicode()));
    // The comma is rewritten as the point std::from_chars expects. A point in the input stops the
    // scan, so "1.234,5" is refused further down.
    if (i < e && text.at(i) == QLatin1Char(',')) {
        s.push_back('.');
        for (++i; i < e && isDigit(text.at(i).unicode()); ++i, ++digits)
            s.push_back(char(text.at(i).unicode()));
    }
    if (digits == 0)
        return false;
    if (i < e && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        s.push_back('e');
        ++i;
        if (i < e && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            s.push_back(char(text.at(i++).unicode()));
        int expDigits = 0;
        for (; i < e && isDigit(text.at(i).unicode()); ++i, ++expDigits)
            s.push_back(char(text.at(i).unicode()));
        // An exponent sign or letter without digits, as in "1E", is no number.
        if (expDigits == 0)
            return false;
    }
    if (i != e)
        return false;
    long double result = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), result);
    // Fails when the number is out of range or when some copied character was not used.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    value = negative ? -result : result;
    return true;
}

QString KVNumeric::FloatToStr(double value)
{
    // Also catches negative zero, which would otherwise print with a minus.
    if (value == 0)
        return QStringLiteral("0");
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as "0,3".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    const std::string text(buf, r.ptr);
    const std::size_t ePos = text.find('e');
    QString mantissa = QString::fromLatin1(text.substr(0, ePos));
    mantissa.replace(QLatin1Char('.'), QLatin1Char(','));
    if (ePos == std::string::npos)
        return mantissa;
    int exponent = 0;
    // std::from_chars refuses a plus but reads a minus, so only the plus is skipped. "1e+20"
    // becomes "1E20" and "1e-07" becomes "1E-7".
    std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}
