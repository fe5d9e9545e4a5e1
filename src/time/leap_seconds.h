// The built-in list of leap-second dates shared by both UTC conversions.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TIME_LEAP_SECONDS_H
#define PELMOR_TIME_LEAP_SECONDS_H

namespace pelmor {

/// Number of built-in leap-second dates.
constexpr int LEAP_SECOND_DATE_COUNT = 18;

/// UTC instants ("M/D/YYYY h:m:s") from which one more leap second is in effect, in ascending
/// order (IERS Bulletin C): after the last, GPS time is 18 s ahead of UTC.
inline constexpr const char* LEAP_SECOND_DATES[LEAP_SECOND_DATE_COUNT] = {
    "7/1/1981 0:0:0", "7/1/1982 0:0:0", "7/1/1983 0:0:0", "7/1/1985 0:0:0", "1/1/1988 0:0:0",
    "1/1/1990 0:0:0", "1/1/1991 0:0:0", "7/1/1992 0:0:0", "7/1/1993 0:0:0", "7/1/1994 0:0:0",
    "1/1/1996 0:0:0", "7/1/1997 0:0:0", "1/1/1999 0:0:0", "1/1/2006 0:0:0", "1/1/2009 0:0:0",
    "7/1/2012 0:0:0", "7/1/2015 0:0:0", "1/1/2017 0:0:0",
};

}  // namespace pelmor

#endif  // PELMOR_TIME_LEAP_SECONDS_H
