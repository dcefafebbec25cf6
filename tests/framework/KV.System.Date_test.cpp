/*
 * Checks dates held as doubles, where the whole part counts days from 30/12/1899 and the fraction
 * is the time of day. The helper D builds most expected values through KVDate::FromQDate, so the
 * other tests lean on QtConversions, which compares that function with literal numbers. Later
 * tests cover emptiness, month ends, XML text, date parts, parsing and encoding, and the last one
 * covers times. A few expectations are worked out from today's date.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Time.h"

#include <tuple>
#include <utility>

namespace {

// The parts must form a real date: an invalid QDate becomes 0.0, which reads as the empty date.
TDate D(int y, int m, int d) { return KVDate::FromQDate(QDate(y, m, d)); }

TEST(KVDate, QtConversions)
{
    EXPECT_DOUBLE_EQ(D(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(D(1899, 12, 31), 1.0);
    EXPECT_DOUBLE_EQ(D(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(D(2024, 1, 5), 45296.0);
    EXPECT_DOUBLE_EQ(D(1899, 12, 29), -1.0);
    // Before day zero the fraction still runs forward from midnight: -1.25 is day -1, 29/12/1899,
    // plus a quarter of a day, so 06:00 and not 18:00 of the day before.
    EXPECT_EQ(KVDate::ToQDate(-1.25), QDate(1899, 12, 29));
    EXPECT_EQ(KVDate::ToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(KVDate::FromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(KVDate::ToQDateTime(45296.5), QDateTime(QDate(2024, 1, 5), QTime(12, 0)));
    EXPECT_EQ(KVDate::ToQDate(D(1500, 3, 1)), QDate(1500, 3, 1));
    EXPECT_DOUBLE_EQ(KVDate::FromQDate(QDate()), 0.0);
}

TEST(KVDate, Emptiness)
{
    // Just the whole part decides: 0.75 and -0.5 both cut to 0 and are empty, while -1.0 is a real
    // day, 29/12/1899.
    const std::pair<double, bool> cases[] = {
        {0.0, true}, {0.75, true}, {D(1899, 12, 30), true}, {-0.5, true},
        {D(1899, 12, 31), false}, {-1.0, false}, {D(2024, 1, 5), false},
    };
    for (const auto& [value, empty] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(KVDate::Empty(value), empty);
    }
    EXPECT_EQ(KVDate::ToString(0.0), "");
    EXPECT_EQ(KVDate::ToString(0.75), "");
    EXPECT_EQ(KVDate::ToString(D(2024, 1, 5) + 0.5), "05/01/2024");
    EXPECT_EQ(KVDate::ToString(D(987, 3, 5)), "05/03/0987");
}

TEST(KVDate, LastDayOfMonth)
{
    // The time of day must survive the move to the month's end. For negative days it cannot simply
    // be added: 30/11/1899 is -30, and -30 + 0.25 = -29.75 would read as 18:00 on 1 December,
    // hence Compose.
    const std::pair<TDate, TDate> cases[] = {
        {D(2024, 1, 31), D(2024, 1, 31)}, {D(2024, 2, 15), D(2024, 2, 29)},
        {D(2023, 2, 10), D(2023, 2, 28)}, {D(2023, 12, 1), D(2023, 12, 31)},
        {D(2024, 2, 15) + 0.25, D(2024, 2, 29) + 0.25}, {D(1850, 4, 2), D(1850, 4, 30)},
        {KVDate::Compose(QDate(1899, 11, 3), 0.25), KVDate::Compose(QDate(1899, 11, 30), 0.25)},
    };
    for (const auto& [value, last] : cases) {
        SCOPED_TRACE(value);
        EXPECT_DOUBLE_EQ(KVDate::LastDayOfMonth(value), last);
    }
    EXPECT_DOUBLE_EQ(KVDate::FirstDayOfMonth(D(2024, 2, 15) + 0.5), D(2024, 2, 1) + 0.5);
    EXPECT_EQ(KVDate::DaysInMonth(D(2024, 2, 3)), 29);
    EXPECT_EQ(KVDate::DaysInYear(D(2024, 7, 1)), 366);
    EXPECT_EQ(KVDate::DaysInYear(D(2023, 7, 1)), 365);
}

TEST(KVDate, XMLDates)
{
    EXPECT_EQ(KVDate::ToXMLDate(D(987, 3, 5)), "0987-03-05");
    EXPECT_DOUBLE_EQ(KVDate::XMLDateToDate("2024-02-03"), D(2024, 2, 3));
    EXPECT_DOUBLE_EQ(KVDate::XMLDateToDate("2024/02/03"), D(2024, 2, 3));
    // The refused texts are a day February lacks, parts without zero padding, empty text, a letter
    // in the day, a trailing character and year zero.
    for (const QString& bad : {QStringLiteral("2024-02-30"), QStringLiteral("2024-2-3"),
                              QStringLiteral(""), QStringLiteral("2024-02-0a"),
                              QStringLiteral("2024-02-03T"), QStringLiteral("0000-01-01")}) {
        SCOPED_TRACE(bad.toStdString());
        try {
            KVDate::XMLDateToDate(bad);
            ADD_FAILURE() << "no error";
        } catch (const EKVConvertError& e) {
            // The rejected text is appended unchanged to the message.
            EXPECT_EQ(e.message(), QStringLiteral("Data enviada não está no formato XML(yyyy-mm-dd) ") + bad);
        }
    }
}

TEST(KVDate, Parts)
{
    const TDate d = D(2024, 1, 5); // a Friday
    EXPECT_EQ(KVDate::Day(d), 5);
    EXPECT_EQ(KVDate::Month(d), 1);
    EXPECT_EQ(KVDate::Year(d), 2024);
    // Days of the week count from Sunday as 1, so Friday is 6.
    EXPECT_EQ(KVDate::DayOfWeek(d), 6);
    EXPECT_EQ(KVDate::DayOfWeek(D(2024, 1, 7)), 1);
    EXPECT_EQ(KVDate::DayOfWeekName(d), "Sexta-feira");
    EXPECT_EQ(KVDate::MonthName(D(2024, 3, 1)), "Março");
    EXPECT_EQ(KVDate::DayOfTheYear(D(2024, 12, 31)), 366);
    EXPECT_EQ(KVDate::ToWords(d), "05 de Janeiro de 2024");
    EXPECT_EQ(KVDate::ToWords(d, "Curitiba"), "Curitiba , 05 de Janeiro de 2024");
    // A blank city counts as none, so its " , " separator goes as well.
    EXPECT_EQ(KVDate::ToWords(d, "  "), "05 de Janeiro de 2024");
    EXPECT_TRUE(KVDate::Equals(d + 0.1, d + 0.9));
    EXPECT_FALSE(KVDate::Equals(d, d + 1));
    // From 5 January to 5 March 2024 there are 31 + 29 = 60 days.
    EXPECT_DOUBLE_EQ(KVDate::AddMonths(d, 2), d + 60);
    EXPECT_DOUBLE_EQ(KVDate::AddYears(d, 1), d + 365);
    EXPECT_DOUBLE_EQ(KVDate::DateOf(d + 0.7), d);
    // The birthday is put two days in the past, so the thirtieth year is complete whatever day the
    // test runs.
    const TDate born = KVDate::FromQDate(QDate::currentDate().addYears(-30).addDays(-2));
    EXPECT_EQ(KVDate::CalcularIdade(born), 30);
}

TEST(KVDate, StrToDate)
{
    TDate v = 0;
    EXPECT_TRUE(KVDate::TryStrToDate("29/02/2024", v));
    EXPECT_DOUBLE_EQ(v, D(2024, 2, 29));
    EXPECT_FALSE(KVDate::TryStrToDate("29/02/2023", v));
    EXPECT_FALSE(KVDate::TryStrToDate("01/01/10000", v));
    EXPECT_FALSE(KVDate::TryStrToDate("01.01.2024", v));
    const int year = QDate::currentDate().year();
    // A two-digit year must be read in the current century. The padding keeps years such as 2105
    // at two digits, "05".
    EXPECT_TRUE(KVDate::TryStrToDate(QStringLiteral("01/01/%1").arg(year % 100, 2, 10, QLatin1Char('0')), v));
    EXPECT_EQ(KVDate::Year(v), year);
}

// Every day of the years around the calendar's turns, and the first and last years, encode as
// the calendar counts them; the days no month has are refused.
TEST(KVDate, EncodeDateAsTheCalendar)
{
    // The ranges take in 1600 and 2000, which are leap years, and 1700, 1900 and 2100, which are
    // not.
    for (const auto& [de, ate] : {std::pair{1, 3}, std::pair{1599, 1602}, std::pair{1698, 1701}, std::pair{1896, 1905},
                                  std::pair{1999, 2001}, std::pair{2023, 2025}, std::pair{2099, 2101}, std::pair{9998, 9999}})
        for (int ano = de; ano <= ate; ++ano)
            for (int mes = 0; mes <= 13; ++mes)
                for (int dia = 0; dia <= 32; ++dia) {
                    // A fresh start value outside the tested years keeps a missing write from
                    // passing on the result of an earlier day.
                    TDate v = -12345;
                    const bool valida = mes >= 1 && mes <= 12 && QDate::isValid(ano, mes, dia);
                    // ASSERT stops at the first mismatch; each year tries 14 months by 33 days, so
                    // EXPECT could flood the output.
                    ASSERT_EQ(KVDate::TryEncodeDate(ano, mes, dia, v), valida) << ano << '-' << mes << '-' << dia;
                    if (valida) {
                        ASSERT_DOUBLE_EQ(v, D(ano, mes, dia)) << ano << '-' << mes << '-' << dia;
                    }
                }
    TDate v = 0;
    for (const auto& [ano, mes, dia] : {std::tuple{0, 1, 1}, std::tuple{10000, 1, 1}, std::tuple{-1, 12, 31},
                                        std::tuple{2024, -1, 1}, std::tuple{2024, 1, -5}})
        EXPECT_FALSE(KVDate::TryEncodeDate(ano, mes, dia, v)) << ano << '-' << mes << '-' << dia;
}

TEST(KVTime, Values)
{
    const TTime now = KVTime::CurrentTime();
    EXPECT_LT(now, 1.0);
    EXPECT_GE(now, 0.0);
    // The time must fall on a whole second, with no milliseconds left in the fraction.
    EXPECT_DOUBLE_EQ(now * 86400, std::round(now * 86400));
    EXPECT_EQ(KVTime::ToString(0.5), "12:00:00");
    EXPECT_EQ(KVTime::ToString(45296.75), "18:00:00");
    EXPECT_EQ(KVTime::ToString(KVTime::FromQTime(QTime(23, 59, 59))), "23:59:59");
    // The day part is dropped, and the fraction of a negative value again runs forward from
    // midnight.
    EXPECT_EQ(KVTime::ToString(-1.25), "06:00:00");
}

} // namespace
