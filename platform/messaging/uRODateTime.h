#pragma once

#include <QDateTime>

// Date-time values on the wire: days since 30 December 1899, the time of day
// as the fraction; before that day the fraction counts away from zero
// (-1.25 is 29 December 1899, 06:00). Local time.
double DateTimeToRODateTime(const QDateTime& aValue);
// An invalid QDateTime for values that name no day (NaN, infinite, out of range).
QDateTime RODateTimeToDateTime(double aValue);
