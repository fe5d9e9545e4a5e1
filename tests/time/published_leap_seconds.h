// The published leap seconds from 1981 to 2017, for the tests of both UTC conversions.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TESTS_TIME_PUBLISHED_LEAP_SECONDS_H
#define PELMOR_TESTS_TIME_PUBLISHED_LEAP_SECONDS_H

#include <cstdint>

namespace pelmor {
namespace testleaps {

struct PublishedLeap
{
    std::uint16_t year, month, day;  ///< UTC date from whose 00:00:00 the new offset holds
    int taiMinusUtc;                 ///< TAI - UTC [s] from then on
    double utcSeconds;               ///< that instant in seconds since 1980-01-06, no leaps
    int gpsMinusUtc() const { return taiMinusUtc - 19; }  // GPS time is TAI - 19 s
};

// IERS Bulletin C (the USNO table of TAI - UTC): the 18 leap seconds since the GPS epoch.
// utcSeconds: days from 6 January 1980 to the date times 86400, worked in /usr/bin/python3.
inline constexpr PublishedLeap PUBLISHED_LEAPS[] = {
    {1981, 7, 1, 20, 46828800.0  },
    {1982, 7, 1, 21, 78364800.0  },
    {1983, 7, 1, 22, 109900800.0 },
    {1985, 7, 1, 23, 173059200.0 },
    {1988, 1, 1, 24, 252028800.0 },
    {1990, 1, 1, 25, 315187200.0 },
    {1991, 1, 1, 26, 346723200.0 },
    {1992, 7, 1, 27, 393984000.0 },
    {1993, 7, 1, 28, 425520000.0 },
    {1994, 7, 1, 29, 457056000.0 },
    {1996, 1, 1, 30, 504489600.0 },
    {1997, 7, 1, 31, 551750400.0 },
    {1999, 1, 1, 32, 599184000.0 },
    {2006, 1, 1, 33, 820108800.0 },
    {2009, 1, 1, 34, 914803200.0 },
    {2012, 7, 1, 35, 1025136000.0},
    {2015, 7, 1, 36, 1119744000.0},
    {2017, 1, 1, 37, 1167264000.0},
};

/// The UTC date of the day before a leap (each leap falls on 1 January or 1 July).
inline void dayBefore(const PublishedLeap& l,
                      std::uint16_t* year,
                      std::uint16_t* month,
                      std::uint16_t* day)
{
    *year = l.month == 1 ? static_cast<std::uint16_t>(l.year - 1) : l.year;
    *month = l.month == 1 ? 12 : 6;
    *day = l.month == 1 ? 31 : 30;
}

}  // namespace testleaps
}  // namespace pelmor

#endif  // PELMOR_TESTS_TIME_PUBLISHED_LEAP_SECONDS_H
