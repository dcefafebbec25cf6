#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "KV.System.Types.h"

// Static date helpers over TDate (days since 30/12/1899, time as fraction; 0 is empty).
// Short date text is "dd/MM/yyyy".
class KVDate
{
public:
    KVDate() = delete;

    // Conversions to and from Qt; an invalid QDate gives the empty date and the empty date
    // gives 30/12/1899 (test Empty first).
    static TDate FromQDate(const QDate& date);
    static TDateTime FromQDateTime(const QDateTime& dateTime);
    static QDate ToQDate(TDate value);
    static QDateTime ToQDateTime(TDateTime value);
    // Builds a date-time from its calendar date and a time of day (fraction 0 to <1).
    static TDateTime Compose(const QDate& date, double timeOfDay = 0.0);
    // The time of day of value, 0 to below 1.
    static double TimeOf(TDateTime value);
    // The value with its time of day removed.
    static TDate DateOf(TDateTime value);
    // The date of a day, month and year; false (value untouched) when they form no date.
    static bool TryEncodeDate(int year, int month, int day, TDate& value);
    // "dd/MM/yyyy" with blanks around the numbers allowed, day and month of one or two digits,
    // years of one or two digits in the 50-year window around today; false when invalid.
    static bool TryStrToDate(const QString& text, TDate& value);

    static TDateTime CurrentDate();
    static int Day(TDate dData);
    static int Month(TDate dData);
    static int Year(TDate dData);
    // 1 for Sunday to 7 for Saturday.
    static int DayOfWeek(TDate dData);
    static int DayOfTheYear(TDate dData);
    static QString MonthName(TDate dData);
    static QString DayOfWeekName(TDate dData);
    // Day 1 and the last day of the month; the time of day is kept.
    static TDate FirstDayOfMonth(TDate dData);
    static TDate LastDayOfMonth(TDate dData);
    static int DaysInMonth(TDate dData);
    static int DaysInYear(TDate dData);
    // The same calendar day, whatever the times.
    static bool Equals(TDate dateA, TDate dateB);
    // True for 0 and every value on 30/12/1899 (time-only values included).
    static bool Empty(TDate dData);
    // The empty text for an empty date, else «dd/mm/yyyy».
    static QString ToString(TDate value);
    static QString ToXMLDate(TDate dData);
    // The date of «yyyy-mm-dd» (positions 5 and 8 unchecked); raises EKVConvertError
    // "Data enviada não está no formato XML(yyyy-mm-dd) " + the text otherwise.
    static TDate XMLDateToDate(const QString& xmlDate);
    // «05 de Janeiro de 2024»; with a city «city , 05 de Janeiro de 2024».
    static QString ToWords(TDate dData);
    static QString ToWords(TDate dData, const QString& city);
    // 30 days a month and 365 days a year, not calendar months and years.
    static TDate AddMonths(TDate dData, int months);
    static TDate AddYears(TDate dData, int years);
    // Whole years from data_nascimento to today, counting 365.25 days a year.
    static int CalcularIdade(TDate data_nascimento);
};
