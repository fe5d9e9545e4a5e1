// Time values beside Tow: PreciseTime (64-bit seconds and a fraction), GpsWeekTime and the
// free functions on the plain week records WeekSec, WeekTow and WeekSecFrac.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TIME_PRECISE_TIME_H
#define PELMOR_TIME_PRECISE_TIME_H

#include "navdata/week_time.h"

#include <cstdint>

namespace pelmor {

class Tow;

/// A time or time difference as 64-bit whole seconds plus a double fraction, so that sub-second
/// precision survives large values. The value is whole + fraction; |fraction| < 1 after every
/// operation that splits, and its sign may differ from that of whole.
struct PreciseTime
{
    /// Zero.
    PreciseTime() = default;
    /// whole seconds, no fraction.
    explicit PreciseTime(std::int64_t whole);
    /// whole seconds, no fraction (lets an int literal choose the whole-seconds form).
    explicit PreciseTime(int whole) : PreciseTime(static_cast<std::int64_t>(whole)) {}
    /// whole + extra; extra's integral part joins whole.
    PreciseTime(std::int64_t whole, double extra);
    /// seconds split into integral and fractional part (both with the sign of seconds).
    explicit PreciseTime(double seconds);
    /// Seconds since the GPS epoch of t: week * 604800 + whole seconds, and t's fraction.
    explicit PreciseTime(const Tow& t);

    /// Negates both parts in place.
    PreciseTime& negate();
    /// A negated copy.
    PreciseTime operator-() const;
    /// Scales by k, keeping the fractional part of whole * k.
    PreciseTime& operator*=(double k);
    /// Adds s seconds.
    PreciseTime& operator+=(double s);
    /// Subtracts s seconds.
    PreciseTime& operator-=(double s);
    /// Adds another time.
    PreciseTime& operator+=(const PreciseTime& o);
    /// Subtracts another time.
    PreciseTime& operator-=(const PreciseTime& o);

    /// whole + fraction, as a double.
    double totalSeconds() const;
    /// whole + fraction, as a double.
    double toDouble() const { return totalSeconds(); }
    /// The fraction.
    double getFraction() const { return fraction; }

    std::int64_t whole = 0;  ///< whole seconds
    double fraction = 0.0;   ///< the rest [s]
};

/// A GPS time as double seconds of week and a 16-bit week: the time tag of a message.
struct GpsWeekTime
{
    /// 0 s of week 0.
    GpsWeekTime() = default;
    /// seconds of week inside [0, 604800) kept as given; others folded whole weeks into week.
    GpsWeekTime(double seconds, std::int16_t week);

    /// week * 604800 + seconds.
    double totalSeconds() const;
    /// The difference in seconds.
    double operator-(const GpsWeekTime& o) const;
    /// Adds s seconds, folding at most one week.
    GpsWeekTime& operator+=(double s);
    /// Subtracts s seconds, folding at most one week.
    GpsWeekTime& operator-=(double s);

    bool operator<(const GpsWeekTime& o) const { return totalSeconds() < o.totalSeconds(); }
    bool operator<=(const GpsWeekTime& o) const { return totalSeconds() <= o.totalSeconds(); }
    bool operator>(const GpsWeekTime& o) const { return totalSeconds() > o.totalSeconds(); }
    bool operator>=(const GpsWeekTime& o) const { return totalSeconds() >= o.totalSeconds(); }
    /// Week and seconds exactly equal.
    bool operator==(const GpsWeekTime& o) const { return week == o.week && seconds == o.seconds; }
    bool operator!=(const GpsWeekTime& o) const { return !(*this == o); }

    double seconds = 0.0;   ///< seconds of week
    std::int16_t week = 0;  ///< GPS week
};

/// GPS week, whole seconds of week and the fraction of a second.
struct WeekSecFrac
{
    std::int16_t week;
    std::uint32_t seconds;  ///< whole seconds of week
    double fraction;        ///< [0, 1) s
};

/// Week and nearest whole second (halves up) of t seconds since the GPS epoch.
void secondsToWeekSec(double t, WeekSec* out);
/// Seconds since the GPS epoch.
double weekSecToSeconds(const WeekSec* x);
/// a + b, with one carry of seconds into the week.
void addWeekSec(const WeekSec* a, const WeekSec* b, WeekSec* out);
/// a - b.
void subtractWeekSec(const WeekSec* a, const WeekSec* b, WeekSec* out);

/// Week and seconds of week of t seconds since the GPS epoch.
void secondsToWeekTow(double t, WeekTow* out);
/// Seconds since the GPS epoch.
double weekTowToSeconds(const WeekTow* x);
/// Adds s seconds to x, folding whole weeks.
void addSecondsToWeekTow(WeekTow* x, double s);
/// a + b, with one carry of seconds into the week.
void addWeekTow(const WeekTow* a, const WeekTow* b, WeekTow* out);
/// a - b.
void subtractWeekTow(const WeekTow* a, const WeekTow* b, WeekTow* out);

/// Splits the seconds of week into whole seconds and fraction.
void weekTowToWeekSecFrac(const WeekTow* x, WeekSecFrac* out);
/// Week, whole seconds and fraction of t seconds since the GPS epoch.
void secondsToWeekSecFrac(double t, WeekSecFrac* out);
/// Seconds since the GPS epoch.
double weekSecFracToSeconds(const WeekSecFrac* x);
/// Adds s seconds to x, carrying into seconds and week.
void addSecondsToWeekSecFrac(WeekSecFrac* x, double s);
/// a + b, with one carry each of fraction and seconds.
void addWeekSecFrac(const WeekSecFrac* a, const WeekSecFrac* b, WeekSecFrac* out);
/// a - b.
void subtractWeekSecFrac(const WeekSecFrac* a, const WeekSecFrac* b, WeekSecFrac* out);
/// Week and seconds + fraction.
void weekSecFracToWeekTow(const WeekSecFrac* x, WeekTow* out);

}  // namespace pelmor

#endif  // PELMOR_TIME_PRECISE_TIME_H
