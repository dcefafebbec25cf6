#pragma once

#include <QString>
#include <QTime>

#include "KV.System.Types.h"

// Static time-of-day helpers over TTime (the fraction of a day).
class KVTime
{
public:
    KVTime() = delete;

    // The time of day to the second, without date part.
    static TTime CurrentTime();
    // «HH:mm:ss» of the time of day of value.
    static QString ToString(TTime value);
    static TTime FromQTime(const QTime& time);
    // The time of day of value, to the millisecond.
    static QTime ToQTime(TTime value);
};
