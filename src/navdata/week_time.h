// Plain GPS week/time records shared by the navigation mathematics and the time values.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVDATA_WEEK_TIME_H
#define PELMOR_NAVDATA_WEEK_TIME_H

#include <cstdint>

namespace pelmor {

constexpr double SECONDS_PER_WEEK = 604800.0;
constexpr double SECONDS_PER_DAY = 86400.0;

/// GPS week and seconds of week with fraction.
struct WeekTow
{
    std::int16_t week;
    double seconds;  ///< seconds of week
};

/// GPS week and whole seconds of week.
struct WeekSec
{
    std::int16_t week;
    std::uint32_t seconds;  ///< whole seconds of week
};

/// The conversion record of the calendar functions.
struct GpsCalendarRecord
{
    std::uint16_t day;     ///< 1 to 31
    std::uint16_t month;   ///< 1 to 12
    std::uint16_t year;    ///< full year, or years since 1900 (see setFullYearFormat)
    std::uint16_t hour;    ///< 0 to 23
    std::uint16_t minute;  ///< 0 to 59
    double second;         ///< seconds of the minute, with fraction
    double tow;            ///< GPS seconds of week, [0, 604800)
    std::uint16_t week;    ///< GPS weeks since 1980-01-06, not rolled over
};

}  // namespace pelmor

#endif  // PELMOR_NAVDATA_WEEK_TIME_H
