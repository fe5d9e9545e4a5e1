// Calendar arithmetic: day numbers, sidereal angle, calendar <-> GPS week and seconds of week.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_CALENDAR_H
#define PELMOR_NAVMATH_CALENDAR_H

#include "navdata/week_time.h"

#include <cstdint>

namespace pelmor {

/// Day number (Modified Julian Day) of the GPS epoch, 1980-01-06.
constexpr std::uint32_t GPS_EPOCH_DAY_NUMBER = 44244;

/// Sets the process-wide year format: non-zero (the default) for full years, 0 for years counted
/// from 1900. Read by toModifiedJulianDay, calendarToGPSTime, toGPSTime and gpsTimeToCalendar, on
/// every thread; each conversion reads it once, so it sees one format throughout.
void setFullYearFormat(std::int32_t flag);

/// Day number (Modified Julian Day) of a Gregorian date; 1972-01-01 is 41317.
/// The calendar is proleptic: a month outside 1 to 12 carries into the year (13 is January of the
/// next year, 0 December of the previous one), a day outside the month carries into the next or
/// previous months. The count is exact for any input; the result is that count modulo 2^32, so
/// dates before 1858-11-17 wrap.
std::uint32_t toModifiedJulianDay(std::uint32_t month, std::uint32_t day, std::uint32_t year);

/// 1 when the full year is a Gregorian leap year, else 0.
std::int32_t isLeapYear(std::int32_t year);

/// Greenwich sidereal angle [deg], in [0, 360), of a UTC date and time.
double greenwichSiderealTime(std::uint32_t month,
                             std::uint32_t day,
                             std::uint32_t year,
                             std::uint32_t hour,
                             std::uint32_t minute,
                             double second);

/// Converts a local date and time (zone utcOffsetHours east of UTC, leapSeconds GPS-UTC) to GPS
/// week and seconds of week. Any integers are accepted: months and days out of range carry as in
/// toModifiedJulianDay; a year before 1972 is counted on the proleptic calendar; an instant before
/// the GPS epoch gives a negative week, written modulo 2^32 (one week early is 4294967295).
/// Seconds of week are folded once into [0, 604800), so hours, minutes or leap seconds far out of
/// range leave them outside that interval.
void toGPSTime(std::int32_t day,
               std::int32_t month,
               std::int32_t year,
               std::int32_t hour,
               std::int32_t minute,
               double second,
               double utcOffsetHours,
               std::int32_t leapSeconds,
               std::uint32_t* week,
               double* secondsOfWeek);

/// Fills record->tow and record->week from its date and time fields, as toGPSTime does; the week
/// is kept modulo 2^16.
void calendarToGPSTime(GpsCalendarRecord* record, double utcOffsetHours, std::int32_t leapSeconds);

/// Fills the date and time fields of record from its week and tow: the local time in a zone
/// utcOffsetHours east of UTC, with leapSeconds GPS-UTC. Instants before the GPS epoch come out on
/// the proleptic calendar; the year is kept modulo 2^16. A non-finite tow (or one beyond 1e18 s)
/// writes 0 to day, month, year, hour and minute and NaN to second.
void gpsTimeToCalendar(GpsCalendarRecord* record, double utcOffsetHours, std::int32_t leapSeconds);

/// out = a + b, seconds folded once into [0, 604800). out may alias a or b.
void addGPSTimes(const WeekTow* a, const WeekTow* b, WeekTow* out);

/// out = a - b, seconds folded once into [0, 604800). out may alias a or b.
void subtractGPSTimes(const WeekTow* a, const WeekTow* b, WeekTow* out);

/// out = a + seconds, whole weeks carried so that seconds of week end in [0, 604800). A non-finite
/// sum leaves the week of a and the non-finite seconds. out may alias a.
void addSecondsToGPSTime(const WeekTow* a, double seconds, WeekTow* out);

/// out = a + seconds, carried by floor and fmod in one step; the week is kept modulo 2^16. A
/// non-finite sum leaves the week of a and the non-finite seconds. out may alias a.
void addSecondsToGPSTimeFmod(const WeekTow* a, double seconds, WeekTow* out);

/// GPS seconds since the epoch, week * 604800 + tow.
double gpsTimeToSeconds(const GpsCalendarRecord* record);

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_CALENDAR_H
