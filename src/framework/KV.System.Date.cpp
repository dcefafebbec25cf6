/*
 * Does date arithmetic on plain doubles, where the whole part counts days from a base day and the
 * fraction is the time of day. Calendar questions convert the number to a QDate, ask Qt, and put
 * the time back through Compose when the result is a date again. Text in both short and XML form
 * is parsed by hand and ends in TryEncodeDate, which decides whether the numbers form a date.
 * Non-finite values are caught before they are cast to whole days.
 */
#include "KV.System.Date.h"

#include <cmath>

#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.System.Strings.h"

namespace {

// Day 0 of the count, so 01/01/1900 is day 2.
const QDate kBase(1899, 12, 30);

inline bool isBlank(QChar c) { return c.unicode() <= 32; }

// The whole days of a value (its date part, counted toward zero).
inline qint64 dayPart(TDateTime value) { return qint64(std::trunc(value)); }

// A day count and a time of day put back into one value; before the base day the fraction
// is subtracted, so the date part still truncates to the day.
inline TDateTime compose(qint64 days, double timeOfDay)
{
    // Day -1 at 6 in the morning is -1.25: truncation gives -1 again and TimeOf gives 0.25. Adding
    // would give -0.75, which truncates to day 0.
    return days >= 0 ? double(days) + timeOfDay : double(days) - timeOfDay;
}

const char* const kMonths[12] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                 "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const kDays[7] = {"Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira",
                              "Quinta-feira", "Sexta-feira", "Sábado"};

QString xmlDateError(const QString& text)
{
    return QStringLiteral("Data enviada não está no formato XML(yyyy-mm-dd) ") + text;
}

bool allDigits(QStringView text)
{
    // An empty part is no number. The digit test comes before toInt, which would also take a sign
    // such as "+1".
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

} // namespace

TDate KVDate::FromQDate(const QDate& date)
{
    return date.isValid() ? double(kBase.daysTo(date)) : 0.0;
}

TDateTime KVDate::FromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    // A day has 86400000 milliseconds, so noon, 43200000, becomes 0.5.
    return Compose(dateTime.date(), dateTime.time().msecsSinceStartOfDay() / 86400000.0);
}

QDate KVDate::ToQDate(TDate value)
{
    if (!std::isfinite(value))
        return {};
    return kBase.addDays(dayPart(value));
}

QDateTime KVDate::ToQDateTime(TDateTime value)
{
    if (!std::isfinite(value))
        return {};
    qint64 days = dayPart(value);
    qint64 ms = std::llround(TimeOf(value) * 86400000.0);
    // A time less than half a millisecond before midnight rounds up to a full day, which QTime
    // cannot hold, so it becomes 00:00 of the next day.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    return QDateTime(kBase.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime KVDate::Compose(const QDate& date, double timeOfDay)
{
    if (!date.isValid())
        return 0.0;
    return compose(kBase.daysTo(date), timeOfDay);
}

double KVDate::TimeOf(TDateTime value)
{
    if (!std::isfinite(value))
        return 0.0;
    return std::fabs(value - std::trunc(value));
}

TDate KVDate::DateOf(TDateTime value) { return std::trunc(value); }

namespace {

// Days of the proleptic Gregorian calendar from 01/01/1970 (QDate's calendar), by arithmetic:
// an import checks millions of dates, and the calendar's own conversion costs several times more.
constexpr qint64 DiasCivis(int ano, int mes, int dia)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at its very end.
    ano -= mes <= 2;
    // Blocks of 400 years repeat exactly, with 146097 days each. The shift by 399 makes the
    // division round down for negative years too.
    const int era = (ano >= 0 ? ano : ano - 399) / 400;
    const int anoDaEra = ano - era * 400;
    // Gives the days before the month, counted from March: April is month 1 and (153 + 2) / 5 =
    // 31, May is month 2 and 308 / 5 = 61.
    const int diaDoAno = (153 * (mes > 2 ? mes - 3 : mes + 9) + 2) / 5 + dia - 1;
    const int diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    // 719468 is the count this formula reaches for 01/01/1970, so that day comes out as 0.
    return qint64(era) * 146097 + diaDaEra - 719468;
}

} // namespace

bool KVDate::TryEncodeDate(int year, int month, int day, TDate& value)
{
    static constexpr int kDiasDoMes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it serves as an index into the month lengths.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    const bool bissexto = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // 29/02/2000 passes because 2000 divides by 400; 29/02/1900 fails.
    if (day > kDiasDoMes[month - 1] + (month == 2 && bissexto ? 1 : 0))
        return false;
    // The 1970 origin cancels out in the difference, leaving days from 30/12/1899. The value is
    // written only here, after every check has passed.
    value = double(DiasCivis(year, month, day) - DiasCivis(1899, 12, 30));
    return true;
}

bool KVDate::TryStrToDate(const QString& text, TDate& value)
{
    // The lambdas below share the cursor i and each moves it past what it has read, so they must
    // run in the order of the text.
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    // A number of one to four digits; digits counts them.
    auto number = [&](int& result, int& digits) {
        skipBlanks();
        result = 0;
        digits = 0;
        while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
            if (++digits > 4)
                return false;
            result = result * 10 + (text.at(i).unicode() - '0');
            ++i;
        }
        return digits > 0;
    };
    auto separator = [&] {
        skipBlanks();
        if (i < n && text.at(i) == QLatin1Char('/')) {
            ++i;
            return true;
        }
        return false;
    };
    int day = 0, month = 0, year = 0, digits = 0, yearDigits = 0;
    // Short-circuit evaluation keeps the reading order and stops at the first part that fails.
    if (!number(day, digits) || !separator() || !number(month, digits) || !separator() ||
        !number(year, yearDigits))
        return false;
    skipBlanks();
    if (i != n)
        return false;
    // The count of typed digits decides, not the value: "24" is moved into the window, while
    // "0024" stays year 24.
    if (yearDigits <= 2) {
        // Two-digit years fall in the 50 years around today.
        const int centuryBase = QDate::currentDate().year() - 50;
        // With 2024 as the current year the window starts at 1974: 80 becomes 1980, while 30
        // becomes 1930, lies before 1974 and moves on to 2030.
        year += centuryBase / 100 * 100;
        if (year < centuryBase)
            year += 100;
    }
    return TryEncodeDate(year, month, day, value);
}

// The time of day is included, so comparing it with a plain date needs Equals.
TDateTime KVDate::CurrentDate() { return FromQDateTime(QDateTime::currentDateTime()); }

int KVDate::Day(TDate dData) { return ToQDate(dData).day(); }

int KVDate::Month(TDate dData) { return ToQDate(dData).month(); }

int KVDate::Year(TDate dData) { return ToQDate(dData).year(); }

// Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and the addition makes
// it 1, with Saturday at 7.
int KVDate::DayOfWeek(TDate dData) { return ToQDate(dData).dayOfWeek() % 7 + 1; }

int KVDate::DayOfTheYear(TDate dData) { return ToQDate(dData).dayOfYear(); }

QString KVDate::MonthName(TDate dData)
{
    const int m = Month(dData);
    return (m >= 1 && m <= 12) ? QString::fromUtf8(kMonths[m - 1]) : QString();
}

QString KVDate::DayOfWeekName(TDate dData)
{
    const int d = DayOfWeek(dData);
    return (d >= 1 && d <= 7) ? QString::fromUtf8(kDays[d - 1]) : QString();
}

TDate KVDate::FirstDayOfMonth(TDate dData)
{
    const QDate d = ToQDate(dData);
    return Compose(QDate(d.year(), d.month(), 1), TimeOf(dData));
}

TDate KVDate::LastDayOfMonth(TDate dData)
{
    const QDate d = ToQDate(dData);
    return Compose(QDate(d.year(), d.month(), d.daysInMonth()), TimeOf(dData));
}

int KVDate::DaysInMonth(TDate dData) { return ToQDate(dData).daysInMonth(); }

int KVDate::DaysInYear(TDate dData) { return ToQDate(dData).daysInYear(); }

bool KVDate::Equals(TDate dateA, TDate dateB) { return dayPart(dateA) == dayPart(dateB); }

bool KVDate::Empty(TDate dData) { return std::isfinite(dData) && dayPart(dData) == 0; }

QString KVDate::ToString(TDate value)
{
    // Empty is false for a non-finite value, so that case needs its own test here.
    if (Empty(value) || !std::isfinite(value))
        return {};
    const QDate d = ToQDate(value);
    return KVNumeric::StrZero(d.day(), 2) + QLatin1Char('/') + KVNumeric::StrZero(d.month(), 2) +
           QLatin1Char('/') + KVNumeric::StrZero(d.year(), 4);
}

QString KVDate::ToXMLDate(TDate dData)
{
    // There is no test for the empty date, which comes out as 1899-12-30.
    const QDate d = ToQDate(dData);
    return KVNumeric::StrZero(d.year(), 4) + QLatin1Char('-') + KVNumeric::StrZero(d.month(), 2) +
           QLatin1Char('-') + KVNumeric::StrZero(d.day(), 2);
}

TDate KVDate::XMLDateToDate(const QString& xmlDate)
{
    // The fixed length comes first because the parts are then cut at fixed positions.
    if (xmlDate.size() != 10)
        throw EKVConvertError(xmlDateError(xmlDate));
    const QStringView v(xmlDate);
    const QStringView year = v.mid(0, 4), month = v.mid(5, 2), day = v.mid(8, 2);
    TDate result = 0.0;
    if (!allDigits(year) || !allDigits(month) || !allDigits(day) ||
        !TryEncodeDate(year.toInt(), month.toInt(), day.toInt(), result))
        throw EKVConvertError(xmlDateError(xmlDate));
    return result;
}

QString KVDate::ToWords(TDate dData)
{
    return KVNumeric::StrZero(Day(dData), 2) + QStringLiteral(" de ") + MonthName(dData) +
           QStringLiteral(" de ") + KVNumeric::StrZero(Year(dData), 4);
}

QString KVDate::ToWords(TDate dData, const QString& city)
{
    if (KVString::Empty(city))
        return ToWords(dData);
    return city + QStringLiteral(" , ") + ToWords(dData);
}

TDate KVDate::AddMonths(TDate dData, int months)
{
    // The 30LL makes the product 64 bits wide. 31/01/2024 plus one month gives 01/03/2024.
    return compose(dayPart(dData) + 30LL * months, TimeOf(dData));
}

TDate KVDate::AddYears(TDate dData, int years)
{
    // 01/01/2024 plus one year gives 31/12/2024, since 2024 has 366 days.
    return compose(dayPart(dData) + 365LL * years, TimeOf(dData));
}

int KVDate::CalcularIdade(TDate data_nascimento)
{
    const double today = FromQDate(QDate::currentDate());
    // 366 days give 1.002 and so 1; 365 days give 0.999 and still 0.
    return int(std::trunc((today - data_nascimento) / 365.25));
}
