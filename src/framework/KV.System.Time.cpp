#include "KV.System.Time.h"

#include <cmath>

#include "KV.System.Date.h"

TTime KVTime::CurrentTime()
{
    return (QTime::currentTime().msecsSinceStartOfDay() / 1000) / 86400.0;
}

QString KVTime::ToString(TTime value) { return ToQTime(value).toString(QStringLiteral("HH:mm:ss")); }

TTime KVTime::FromQTime(const QTime& time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
}

QTime KVTime::ToQTime(TTime value)
{
    // A fraction that rounds up to a whole day is midnight of the next day.
    const qint64 ms = std::llround(KVDate::TimeOf(value) * 86400000.0) % 86400000;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}
