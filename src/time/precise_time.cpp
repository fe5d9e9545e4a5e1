// PreciseTime, GpsWeekTime and the week-record functions.
// SPDX-License-Identifier: MIT
#include "time/precise_time.h"

#include "time/numeric_cast.h"
#include "time/tow.h"

#include <cmath>

namespace pelmor {

namespace {

// Does time arithmetic on split representations, so that large counts of seconds do not swallow
// the fraction. PreciseTime keeps a signed whole part and a fraction; the week types keep a 16-bit
// week beside the seconds of the week, and WeekSecFrac splits those seconds again. Operations work
// on the small parts first and carry upward into seconds and weeks. Record subtraction adds a
// borrowed negative, so its inputs need seconds within one week and fractions from 0 to below 1.
constexpr double WEEK = 604800.0;
constexpr std::uint32_t WEEK_SECONDS = 604800u;

// Sums and differences of 16-bit weeks, taken in 16 bits (wrapping, never undefined).
std::int16_t weekSum(int a, int b)
{
    // Unsigned addition has no overflow, and the narrowing keeps the low 16 bits: 32767 + 1
    // becomes -32768.
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<unsigned>(a) + static_cast<unsigned>(b)));
}

// a + b held at the 64-bit bounds instead of overflowing (amounts from saturated conversions).
std::int64_t addWhole(std::int64_t a, std::int64_t b)
{
    // The test comes before the addition because signed overflow is undefined; INT64_MAX - b
    // itself cannot overflow for positive b.
    if (b > 0 && a > INT64_MAX - b) {
        return INT64_MAX;
    }
    if (b < 0 && a < INT64_MIN - b) {
        return INT64_MIN;
    }
    return a + b;
}

std::int16_t toWeek(double w)
{
    // Saturates at 32 bits, then keeps the low 16, so week 70000 is stored as 4464 and NaN as 0.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(truncateToInt<std::int32_t>(w)));
}

}  // namespace

// ---- PreciseTime --------------------------------------------------------------------------

PreciseTime::PreciseTime(std::int64_t wholeSeconds) : whole(wholeSeconds) {}

// The fraction takes the sign of extra, not of the whole part: 5 and -0.25 are kept as such and
// total 4.75. What holds is a magnitude below 1, not a matching sign.
PreciseTime::PreciseTime(std::int64_t wholeSeconds, double extra)
{
    double i = 0.0;
    fraction = std::modf(extra, &i);
    whole = addWhole(wholeSeconds, truncateToInt<std::int64_t>(i));
}

PreciseTime::PreciseTime(double seconds)
{
    double i = 0.0;
    fraction = std::modf(seconds, &i);
    whole = truncateToInt<std::int64_t>(i);
}

// Widening to 64 bits comes before the multiplication; in 32 bits the product would overflow from
// week 3551 on.
PreciseTime::PreciseTime(const Tow& t)
    : whole(static_cast<std::int64_t>(t.getWeek()) * 604800 + t.getSec()), fraction(t.getFrac())
{}

PreciseTime& PreciseTime::negate()
{
    // -INT64_MIN does not exist; it stays at the bound.
    whole = whole == INT64_MIN ? INT64_MAX : -whole;
    fraction = -fraction;
    return *this;
}

PreciseTime PreciseTime::operator-() const
{
    PreciseTime p(*this);
    return p.negate();
}

PreciseTime& PreciseTime::operator*=(double k)
{
    const double a = k * fraction;
    const double b = static_cast<double>(whole) * k;
    // The fractional part of whole * k joins the scaled fraction, so 10 s * 0.25 is 2.5 s.
    double bWhole = 0.0;
    const double bFrac = std::modf(b, &bWhole);
    const double f = a + bFrac;
    fraction = std::fmod(f, 1.0);
    // f - fraction is the whole-second carry. For 3.5 s times 1.5, the parts are 0.75 and 4.5, f
    // is 1.25, and the result is 5 whole seconds and 0.25. A large k can make f many seconds,
    // which fmod handles alike.
    whole = truncateToInt<std::int64_t>(bWhole + (f - fraction));
    return *this;
}

PreciseTime& PreciseTime::operator+=(double s)
{
    double i1 = 0.0;
    // s is split before it meets the stored value, so it is not rounded against a large whole
    // part. Adding 1.5 to a fraction of 0.75 leaves 0.25 and carries 2.
    const double f1 = std::modf(s, &i1);
    double i2 = 0.0;
    fraction = std::modf(fraction + f1, &i2);
    whole = addWhole(whole, truncateToInt<std::int64_t>(i1 + i2));
    return *this;
}

PreciseTime& PreciseTime::operator-=(double s)
{
    return *this += -s;
}

PreciseTime& PreciseTime::operator+=(const PreciseTime& o)
{
    double i = 0.0;
    fraction = std::modf(fraction + o.fraction, &i);
    // Two fractions below 1 in magnitude carry at most one second either way, so 32 bits are ample
    // here.
    whole = addWhole(addWhole(whole, o.whole), truncateToInt<std::int32_t>(i));
    return *this;
}

PreciseTime& PreciseTime::operator-=(const PreciseTime& o)
{
    return *this += -o;
}

// Near 1.4e9 s a double resolves only about 2.4e-7 s, so take differences before calling this.
double PreciseTime::totalSeconds() const
{
    return static_cast<double>(whole) + fraction;
}

// ---- GpsWeekTime --------------------------------------------------------------------------

GpsWeekTime::GpsWeekTime(double secondsOfWeek, std::int16_t gpsWeek)
    : seconds(secondsOfWeek), week(gpsWeek)
{
    // Example: -1 s in week 10 becomes 604799 s in week 9. The negated test also sends NaN through
    // here, which leaves the week unchanged and the seconds NaN.
    if (!(secondsOfWeek >= 0.0 && secondsOfWeek < WEEK)) {
        const double q = secondsOfWeek / WEEK;
        const double fq = std::floor(q);
        week = weekSum(week, toWeek(fq));
        seconds = (q - fq) * WEEK;
    }
}

double GpsWeekTime::totalSeconds() const
{
    return week * WEEK + seconds;
}

double GpsWeekTime::operator-(const GpsWeekTime& o) const
{
    // Within one week the large week products are bypassed, and the difference keeps the full
    // precision of the seconds.
    if (week == o.week) {
        return seconds - o.seconds;
    }
    return totalSeconds() - o.totalSeconds();
}

// Carries a single week, so s must be shorter than a week in either direction. From 604799, adding
// 2 gives 1 in the next week.
GpsWeekTime& GpsWeekTime::operator+=(double s)
{
    seconds += s;
    if (seconds >= WEEK) {
        week = weekSum(week, 1);
        seconds -= WEEK;
    } else if (seconds < 0.0) {
        week = weekSum(week, -1);
        seconds += WEEK;
    }
    return *this;
}

GpsWeekTime& GpsWeekTime::operator-=(double s)
{
    return *this += -s;
}

// ---- week records -------------------------------------------------------------------------

void secondsToWeekSec(double t, WeekSec* out)
{
    out->week = toWeek(std::floor(t / WEEK));
    // fmod keeps the sign of t while floor goes down, hence the added week for negative
    // remainders: -10 gives week -1 and 604790 s.
    const double r = std::fmod(t, WEEK);
    out->seconds = truncateToInt<std::uint32_t>(r < 0.0 ? r + WEEK + 0.5 : r + 0.5);
}

double weekSecToSeconds(const WeekSec* x)
{
    return x->week * WEEK + x->seconds;
}

// With both inputs below a week the sum stays below two, so one carry is enough. Results are
// written last, which lets out be the same record as a or b.
void addWeekSec(const WeekSec* a, const WeekSec* b, WeekSec* out)
{
    std::int16_t week = weekSum(a->week, b->week);
    std::uint32_t seconds = a->seconds + b->seconds;
    if (seconds >= WEEK_SECONDS) {
        week = weekSum(week, 1);
        seconds -= WEEK_SECONDS;
    }
    out->week = week;
    out->seconds = seconds;
}

void subtractWeekSec(const WeekSec* a, const WeekSec* b, WeekSec* out)
{
    // Negation borrows a week: (1, 100) becomes (-2, 604700). Added to (3, 50) this gives (1,
    // 604750). Zero seconds need no borrow.
    WeekSec negB{weekSum(0, -b->week), 0};
    if (b->seconds > 0) {
        negB.week = weekSum(negB.week, -1);
        negB.seconds = WEEK_SECONDS - b->seconds;
    }
    addWeekSec(a, &negB, out);
}

void secondsToWeekTow(double t, WeekTow* out)
{
    out->week = toWeek(std::floor(t / WEEK));
    const double r = std::fmod(t, WEEK);
    out->seconds = r < 0.0 ? r + WEEK : r;
}

double weekTowToSeconds(const WeekTow* x)
{
    return x->week * WEEK + x->seconds;
}

void addSecondsToWeekTow(WeekTow* x, double s)
{
    const double r = x->seconds + s;
    // The common case leaves the week alone and avoids rounding in fmod.
    if (r >= 0.0 && r < WEEK) {
        x->seconds = r;
        return;
    }
    x->week = weekSum(x->week, toWeek(std::floor(r / WEEK)));
    // The inner fmod may be negative; adding a week and reducing again brings it into range. For r
    // = -5 the steps are -5, 604795, 604795.
    x->seconds = std::fmod(std::fmod(r, WEEK) + WEEK, WEEK);
}

void addWeekTow(const WeekTow* a, const WeekTow* b, WeekTow* out)
{
    std::int16_t week = weekSum(a->week, b->week);
    double seconds = a->seconds + b->seconds;
    if (seconds >= WEEK) {
        week = weekSum(week, 1);
        seconds -= WEEK;
    }
    out->week = week;
    out->seconds = seconds;
}

void subtractWeekTow(const WeekTow* a, const WeekTow* b, WeekTow* out)
{
    WeekTow negB{weekSum(0, -b->week), 0.0};
    if (b->seconds > 0.0) {
        negB.week = weekSum(negB.week, -1);
        negB.seconds = WEEK - b->seconds;
    }
    addWeekTow(a, &negB, out);
}

void weekTowToWeekSecFrac(const WeekTow* x, WeekSecFrac* out)
{
    out->week = x->week;
    // Expects nonnegative seconds, since the unsigned target holds negative ones at 0.
    out->seconds = truncateToInt<std::uint32_t>(x->seconds);
    out->fraction = std::fmod(x->seconds, 1.0);
}

void secondsToWeekSecFrac(double t, WeekSecFrac* out)
{
    const double w = std::floor(t / WEEK);
    out->week = toWeek(w);
    // Subtracting the floored week makes the remainder positive for negative times too: -10 lies
    // in week -1 at 604790 s.
    double r = t - out->week * WEEK;
    if (r < 0.0) {
        r += WEEK;
    }
    out->seconds = truncateToInt<std::uint32_t>(r);
    out->fraction = std::fmod(r, 1.0);
}

double weekSecFracToSeconds(const WeekSecFrac* x)
{
    return x->week * WEEK + x->seconds + x->fraction;
}

void addSecondsToWeekSecFrac(WeekSecFrac* x, double s)
{
    x->fraction += s;
    // No carry is due while the fraction stays within 0 to below 1. NaN also leaves here, before
    // any conversion to integer.
    if (!(x->fraction >= 1.0 || x->fraction < 0.0)) {
        return;
    }
    double i = 0.0;
    const double f = std::modf(x->fraction, &i);
    x->fraction = f;
    // Borrows a second to make the fraction positive. From second 0 with fraction 0.25, adding
    // -0.5 gives fraction 0.75 and i = -1, so q is -1 and the time moves to second 604799 of the
    // week before.
    if (f < 0.0) {
        x->fraction = f + 1.0;
        i -= 1.0;
    }
    const double q = x->seconds + i;
    if (q >= WEEK || q < 0.0) {
        x->week = weekSum(x->week, toWeek(std::floor(q / WEEK)));
        x->seconds = truncateToInt<std::uint32_t>(std::fmod(std::fmod(q, WEEK) + WEEK, WEEK));
    } else {
        x->seconds = truncateToInt<std::uint32_t>(q);
    }
}

void addWeekSecFrac(const WeekSecFrac* a, const WeekSecFrac* b, WeekSecFrac* out)
{
    std::int16_t week = weekSum(a->week, b->week);
    std::uint32_t seconds = a->seconds + b->seconds;
    double fraction = a->fraction + b->fraction;
    // The fraction has to carry before the week test, because that extra second can lift 604799 to
    // a full week.
    if (fraction >= 1.0) {
        fraction -= 1.0;
        seconds += 1;
    }
    if (seconds >= WEEK_SECONDS) {
        week = weekSum(week, 1);
        seconds -= WEEK_SECONDS;
    }
    out->week = week;
    out->seconds = seconds;
    out->fraction = fraction;
}

void subtractWeekSecFrac(const WeekSecFrac* a, const WeekSecFrac* b, WeekSecFrac* out)
{
    WeekSecFrac negB{weekSum(0, -b->week), 0u, 0.0};
    if (b->seconds != 0) {
        negB.seconds = WEEK_SECONDS - b->seconds;
        negB.week = weekSum(negB.week, -1);
    }
    if (b->fraction > 0.0) {
        negB.fraction = 1.0 - b->fraction;
        // The second borrow may find no seconds to take from and then opens another week: (1, 0,
        // 0.25) is negated to (-2, 604799, 0.75).
        if (negB.seconds > 0) {
            negB.seconds -= 1;
        } else {
            negB.seconds = WEEK_SECONDS - 1;
            negB.week = weekSum(negB.week, -1);
        }
    }
    addWeekSecFrac(a, &negB, out);
}

void weekSecFracToWeekTow(const WeekSecFrac* x, WeekTow* out)
{
    out->week = x->week;
    // Below one week a double still resolves about 1e-10 s, which bounds what is lost in joining
    // the parts.
    out->seconds = x->seconds + x->fraction;
}

}  // namespace pelmor
