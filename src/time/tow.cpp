// GPS time of week: normalisation, arithmetic, comparison and the record forms of Tow, TowInt
// and TowFloat.
// SPDX-License-Identifier: MIT
#include "time/tow.h"

#include "time/numeric_cast.h"
#include "time/record_def.h"

#include <cmath>
#include <limits>

namespace pelmor {

namespace {

// Whole-second amounts beyond 32 bits cannot be carried by sec; keep them in range so the
// 64-bit sums below cannot overflow either.
std::int64_t clampToInt32(std::int64_t n)
{
    constexpr std::int64_t LO = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t HI = std::numeric_limits<std::int32_t>::max();
    return n < LO ? LO : (n > HI ? HI : n);
}

// The string is allocated with new and nothing here deletes it, so ownership passes through
// define() to its caller.
std::string* describe(RecordDef& def)
{
    auto* text = new std::string;
    def.writeXml(*text);
    return text;
}

}  // namespace

// ---- Tow ----------------------------------------------------------------------------------

Tow::Tow(std::int16_t week, long sec, double frac) : week_(week)
{
    normalise(clampToInt32(sec), frac);
}

Tow::Tow(std::int16_t week, long sec) : week_(week)
{
    normalise(clampToInt32(sec), 0.0);
}

Tow::Tow(std::int16_t week, double seconds) : week_(week)
{
    normalise(0, seconds);
}

Tow::Tow(double gpsSeconds) : week_(0)
{
    // Starting from week 0, the carry alone produces the week: 1209601.5 s becomes week 2, second
    // 1, fraction 0.5.
    normalise(0, gpsSeconds);
}

Tow::Tow(const TowInt& t) : week_(t.getWeek())
{
    normalise(t.getSec(), 0.0);
}

Tow::Tow(const TowFloat& t) : week_(t.getWeek())
{
    const double s = t.getSeconds();
    // Both parts go toward zero and share the sign of s, so they add up to it: -1.25 gives -1 and
    // -0.25, which normalise turns into -2 and 0.75. For NaN or infinite s, fmod yields NaN and
    // normalise clears the time.
    normalise(truncateToInt<std::int32_t>(s), std::fmod(s, 1.0));
}

// Expects week_ to be set already, since carried weeks are added to it. The steps run from fine to
// coarse because each may push the next out of range: week 2300 with 0 s and -0.25 gets fraction
// 0.75 and second -1, then ends as week 2299, second 604799.
void Tow::normalise(std::int64_t sec, double frac)
{
    // NaN or infinite seconds name no instant: the time is not set, and equal to itself.
    if (!std::isfinite(frac)) {
        clear();
        return;
    }
    // Round to the 1e-12 s resolution first, halves away from zero, on the whole fraction.
    if (frac < 0.0) {
        frac = std::ceil(frac * 1e12 - 0.5) * TOW_FRACTION_RESOLUTION;
    } else {
        frac = std::floor(frac * 1e12 + 0.5) * TOW_FRACTION_RESOLUTION;
    }
    // This test has to follow the rounding, which can itself reach a full second: 0.9999999999996
    // has become 1.0 here.
    if (frac >= 1.0 || frac < 0.0) {
        double whole = 0.0;
        frac = std::modf(frac, &whole);
        sec += truncateToInt<std::int32_t>(whole);
        if (frac < 0.0) {
            frac += 1.0;
            sec -= 1;
        }
    }
    if (sec >= TOW_SECONDS_PER_WEEK || sec < 0) {
        // Floor division: -1 s is the last second of the previous week.
        std::int64_t weeks = sec / TOW_SECONDS_PER_WEEK;
        std::int64_t rest = sec % TOW_SECONDS_PER_WEEK;
        // Integer division truncates toward zero, so a negative remainder needs this shift:
        // -604801 s gives -1 week and -1 s, corrected to -2 weeks and 604799 s.
        if (rest < 0) {
            rest += TOW_SECONDS_PER_WEEK;
            weeks -= 1;
        }
        // The 16-bit week takes the carry with no range check (it wraps, as a 16-bit sum does).
        week_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<std::uint16_t>(week_) + static_cast<std::uint16_t>(weeks & 0xFFFF)));
        sec = rest;
    }
    sec_ = static_cast<std::int32_t>(sec);
    frac_ = frac;
}

void Tow::clear()
{
    week_ = TOW_WEEK_NOT_SET;
    sec_ = 0;
    frac_ = 0.0;
}

void Tow::invalidate()
{
    // The kept sec_ and frac_ still count in ==, so an invalidated time equals a cleared one only
    // if both were already 0.
    week_ = TOW_WEEK_NOT_SET;
}

void Tow::set(std::int16_t week, long sec, double frac)
{
    week_ = week;
    normalise(clampToInt32(sec), frac);
}

void Tow::set(std::int16_t week, long sec)
{
    week_ = week;
    normalise(clampToInt32(sec), 0.0);
}

void Tow::set(std::int16_t week, double seconds)
{
    week_ = week;
    normalise(0, seconds);
}

void Tow::set(long sec, double frac)
{
    normalise(clampToInt32(sec), frac);
}

void Tow::setSeconds(double seconds)
{
    normalise(0, seconds);
}

Tow& Tow::operator=(double gpsSeconds)
{
    week_ = 0;
    normalise(0, gpsSeconds);
    return *this;
}

Tow& Tow::operator=(const Tow& other)
{
    if (this != &other) {
        week_ = other.week_;
        sec_ = other.sec_;
        frac_ = other.frac_;
    }
    return *this;
}

double Tow::secondsOfWeek() const
{
    // Late in the week a double has steps of about 1.2e-10 s, coarser than the fraction's
    // resolution: second 604799 with fraction 0.999999999999 comes out as 604800.0.
    return sec_ + frac_;
}

double Tow::gpsSeconds() const
{
    // At week 2300 the sum is about 1.39e9, where a double's steps are about 2.4e-7 s. For fine
    // differences use diff or operator- on two Tows instead.
    return week_ * 604800.0 + sec_ + frac_;
}

Tow& Tow::operator+=(double s)
{
    // modf would split an infinity into a whole part that saturates and a zero fraction, a sum
    // that looks finite; such an amount leaves the time not set instead.
    if (!std::isfinite(s)) {
        clear();
        return *this;
    }
    double whole = 0.0;
    const double f = std::modf(s, &whole);
    // The fraction is added apart from the large second count, so it loses no digits to it. Adding
    // 1.75 to 10 s and 0.5 passes 11 and 1.25, which normalise settles as 12 and 0.25.
    normalise(static_cast<std::int64_t>(sec_) + truncateToInt<std::int32_t>(whole), frac_ + f);
    return *this;
}

Tow& Tow::operator-=(double s)
{
    if (!std::isfinite(s)) {  // as for +=
        clear();
        return *this;
    }
    double whole = 0.0;
    const double f = std::modf(s, &whole);
    // The fraction may go negative here and normalise borrows: 10 s and 0.25 minus 1.5 passes 9
    // and -0.25, giving 8 and 0.75.
    normalise(static_cast<std::int64_t>(sec_) - truncateToInt<std::int32_t>(whole), frac_ - f);
    return *this;
}

Tow& Tow::operator+=(long n)
{
    normalise(sec_ + clampToInt32(n), frac_);
    return *this;
}

Tow& Tow::operator-=(long n)
{
    normalise(sec_ - clampToInt32(n), frac_);
    return *this;
}

Tow& Tow::operator+=(const PreciseTime& p)
{
    normalise(sec_ + clampToInt32(p.whole), frac_ + p.fraction);
    return *this;
}

Tow& Tow::operator-=(const PreciseTime& p)
{
    normalise(sec_ - clampToInt32(p.whole), frac_ - p.fraction);
    return *this;
}

double Tow::operator-(const Tow& o) const
{
    const int weeks = week_ - o.week_;
    const std::int64_t secs = static_cast<std::int64_t>(sec_) - o.sec_;
    // Like parts are subtracted before anything is summed, so large equal parts cancel exactly and
    // close times keep their fine digits: second 100000 with 0.25 minus second 99999 with 0.75 is
    // 1 - 0.5 = 0.5.
    return weeks * 604800.0 + static_cast<double>(secs) + (frac_ - o.frac_);
}

PreciseTime Tow::diff(const Tow& o) const
{
    const std::int64_t whole = static_cast<std::int64_t>(week_ - o.week_) * TOW_SECONDS_PER_WEEK
                               + (static_cast<std::int64_t>(sec_) - o.sec_);
    return PreciseTime(whole, frac_ - o.frac_);
}

bool Tow::operator==(const Tow& o) const
{
    // This compares fields, not instants: a time loaded as week 1, second 604800 differs from week
    // 2, second 0, because loading does not normalise.
    return week_ == o.week_ && sec_ == o.sec_ && frac_ == o.frac_;
}

bool Tow::operator>(const Tow& o) const
{
    if (week_ != o.week_) {
        return week_ > o.week_;
    }
    if (sec_ != o.sec_) {
        return sec_ > o.sec_;
    }
    return frac_ > o.frac_;
}

int Tow::serialize(ByteCursor* cursor, bool store)
{
    // One call serves both directions, so the stored and loaded field order cannot drift apart. A
    // change here needs the same change in define.
    return static_cast<int>(serializeValues(cursor, store, week_, sec_, frac_));
}

std::string* Tow::define()
{
    RecordDef def("Tow", 0, 1.0f, "Time of week");
    def.addField("week", FIELD_S16, 1, nullptr, "week", "week number");
    def.addField("sec", FIELD_S32, 1, nullptr, "sec", "integer seconds into the week");
    def.addField("frac", FIELD_DOUBLE, 1, nullptr, "sec", "fraction of a second into the second");
    return describe(def);
}

// ---- TowInt -------------------------------------------------------------------------------

TowInt::TowInt(std::int16_t week, std::int32_t sec) : week_(week), sec_(sec) {}

TowInt::TowInt(const Tow& t) : week_(t.getWeek()), sec_(t.getSec()) {}

TowInt& TowInt::operator=(const Tow& t)
{
    week_ = t.getWeek();
    // Dropping a fraction in [0, 1) goes to the earlier second, not the nearest: 10 s and 0.999
    // gives 10.
    sec_ = t.getSec();
    return *this;
}

TowInt& TowInt::operator=(const TowInt& other)
{
    if (this != &other) {
        week_ = other.week_;
        sec_ = other.sec_;
    }
    return *this;
}

void TowInt::clear()
{
    week_ = TOW_WEEK_NOT_SET;
    sec_ = 0;
}

void TowInt::set(std::int16_t week, std::int32_t sec)
{
    week_ = week;
    sec_ = sec;
}

int TowInt::serialize(ByteCursor* cursor, bool store)
{
    return static_cast<int>(serializeValues(cursor, store, week_, sec_));
}

std::string* TowInt::define()
{
    RecordDef def("TowInt", 0, 1.0f, "Time of week (integer seconds)");
    def.addField("week", FIELD_S16, 1, nullptr, "week", "week number");
    def.addField("sec", FIELD_S32, 1, nullptr, "sec", "integer seconds into the week");
    return describe(def);
}

// ---- TowFloat -----------------------------------------------------------------------------

TowFloat::TowFloat(std::int16_t week, double seconds) : week_(week), sec_(seconds) {}

// secondsOfWeek can round up to 604800.0, which is kept as it is; converting back to a Tow then
// carries into the next week.
TowFloat::TowFloat(const Tow& t) : week_(t.getWeek()), sec_(t.secondsOfWeek()) {}

TowFloat& TowFloat::operator=(const Tow& t)
{
    week_ = t.getWeek();
    sec_ = t.secondsOfWeek();
    return *this;
}

TowFloat& TowFloat::operator=(const TowFloat& other)
{
    if (this != &other) {
        week_ = other.week_;
        sec_ = other.sec_;
    }
    return *this;
}

void TowFloat::clear()
{
    week_ = TOW_WEEK_NOT_SET;
    sec_ = 0.0;
}

void TowFloat::set(std::int16_t week, double seconds)
{
    week_ = week;
    sec_ = seconds;
}

int TowFloat::serialize(ByteCursor* cursor, bool store)
{
    return static_cast<int>(serializeValues(cursor, store, week_, sec_));
}

std::string* TowFloat::define()
{
    RecordDef def("TowFloat", 0, 1.0f, "Time of week (float)");
    def.addField("week", FIELD_S16, 1, nullptr, "week", "week number");
    def.addField("sec", FIELD_DOUBLE, 1, nullptr, "sec", "seconds into the week");
    return describe(def);
}

}  // namespace pelmor
