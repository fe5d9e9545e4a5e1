// The calendar record of the system clock and the read of "now" in UTC.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_PLATFORM_CALENDAR_TIME_H
#define PELMOR_PLATFORM_CALENDAR_TIME_H

#include <cstdint>

namespace pelmor {

/// A calendar date and time with the field order and widths of the Windows SYSTEMTIME record.
struct CalendarTime
{
    std::uint16_t wYear;
    std::uint16_t wMonth;
    std::uint16_t wDayOfWeek;  ///< 0 = Sunday
    std::uint16_t wDay;
    std::uint16_t wHour;
    std::uint16_t wMinute;
    std::uint16_t wSecond;
    std::uint16_t wMilliseconds;
};

/// Fills t with the current UTC time of the system clock.
void getSystemTime(CalendarTime* t);

}  // namespace pelmor

#endif  // PELMOR_PLATFORM_CALENDAR_TIME_H
