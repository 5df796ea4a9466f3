/*
 * Converts between local date-times and a day number whose fraction is the time of day, by way of
 * Julian day numbers.
 */
#include "uRODateTime.h"

#include <cmath>

namespace
{
constexpr double kMsecsPerDay = 86400000.0;
// Far beyond any real date; keeps the day count within a QDate.
constexpr double kLimitDays = 3.0e6;

qint64 EpochJulianDay()
{
    return QDate(1899, 12, 30).toJulianDay();
}
} // namespace

double DateTimeToRODateTime(const QDateTime& aValue)
{
    const QDateTime local = aValue.toLocalTime();
    const double days = static_cast<double>(local.date().toJulianDay() - EpochJulianDay());
    const double fraction = local.time().msecsSinceStartOfDay() / kMsecsPerDay;
    // For 29 December 1899, 06:00, days is -1 and fraction 0.25, which gives -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime RODateTimeToDateTime(double aValue)
{
    // NaN needs the first test, since comparing it with the limit is false.
    if (!std::isfinite(aValue) || std::fabs(aValue) > kLimitDays)
        return QDateTime();
    const double days = std::trunc(aValue);
    const double fraction = std::fabs(aValue - days);
    // Rounding can reach a full day, which QTime cannot hold: 0.999999999 gives 86399999.9136,
    // rounded to 86400000, and is carried over to midnight of the next day.
    int msecs = static_cast<int>(std::llround(fraction * kMsecsPerDay));
    qint64 day = static_cast<qint64>(days);
    if (msecs >= 86400000)
    {
        msecs -= 86400000;
        day += days >= 0 ? 1 : -1;
    }
    return QDateTime(QDate::fromJulianDay(EpochJulianDay() + day),
                     QTime::fromMSecsSinceStartOfDay(msecs));
}
