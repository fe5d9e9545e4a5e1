// GPS time of week: Tow (week, whole seconds, fraction; kept normalised), TowInt and TowFloat.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TIME_TOW_H
#define PELMOR_TIME_TOW_H

#include "time/precise_time.h"
#include "time/serializable.h"

#include <cstdint>
#include <string>

namespace pelmor {

/// Week value that marks a time that is not set.
constexpr std::int16_t TOW_WEEK_NOT_SET = 32767;
/// Seconds in a GPS week, as an integer.
constexpr std::int32_t TOW_SECONDS_PER_WEEK = 604800;
/// Resolution of a Tow's fraction [s].
constexpr double TOW_FRACTION_RESOLUTION = 1e-12;

class TowInt;
class TowFloat;

/// A GPS time: week since 6 January 1980, whole seconds into the week and the fraction of a
/// second. Every constructor but the default and copy ones, every setter but clear, invalidate
/// and the copy assignment, and every arithmetic operation normalise: the fraction is rounded to
/// 1e-12 s (halves away from zero), then 0 <= frac < 1 and 0 <= sec < 604800, whole weeks
/// carried into the week. A time made from NaN or infinite seconds (or brought there by
/// arithmetic) is not set: week 32767, 0 s, as the default. Comparisons are on (week, sec, frac),
/// exactly; a time that is not set (week 32767) compares later than every set one.
class Tow : public Serializable, public Definable
{
public:
    /// Not set: week 32767, 0 s.
    Tow() = default;
    /// week, whole seconds and fraction; normalised.
    Tow(std::int16_t week, long sec, double frac);
    /// week and whole seconds; normalised.
    Tow(std::int16_t week, long sec);
    /// The same for an int second count (an int literal matches no other form better).
    Tow(std::int16_t week, int sec) : Tow(week, static_cast<long>(sec)) {}
    /// week and double seconds of week of any size or sign; normalised.
    Tow(std::int16_t week, double seconds);
    /// Double seconds since the GPS epoch; normalised.
    explicit Tow(double gpsSeconds);
    /// Copies the fields as they are.
    Tow(const Tow& other) = default;
    /// Week and whole seconds of t, no fraction; normalised.
    explicit Tow(const TowInt& t);
    /// Week of t, its seconds split toward zero into sec and frac; normalised.
    explicit Tow(const TowFloat& t);
    virtual ~Tow() = default;

    /// Not set: week 32767, 0 s.
    void clear();
    /// Marks the time not set (week 32767); sec and frac stay.
    void invalidate();
    /// As the constructor of the same arguments.
    void set(std::int16_t week, long sec, double frac);
    /// As the constructor of the same arguments.
    void set(std::int16_t week, long sec);
    /// As the constructor of the same arguments.
    void set(std::int16_t week, int sec) { set(week, static_cast<long>(sec)); }
    /// As the constructor of the same arguments.
    void set(std::int16_t week, double seconds);
    /// Whole seconds and fraction in the current week; normalised.
    void set(long sec, double frac);
    /// Double seconds in the current week; normalised.
    void setSeconds(double seconds);
    /// Double seconds since the GPS epoch; normalised.
    Tow& operator=(double gpsSeconds);
    /// Copies the fields as they are.
    Tow& operator=(const Tow& other);

    /// GPS week; 32767 when not set.
    std::int16_t getWeek() const { return week_; }
    /// Whole seconds into the week.
    std::int32_t getSec() const { return sec_; }
    /// Fraction of a second [s].
    double getFrac() const { return frac_; }
    /// True unless the week is 32767.
    bool isValid() const { return week_ != TOW_WEEK_NOT_SET; }
    /// sec + frac [s].
    double secondsOfWeek() const;
    /// Seconds since the GPS epoch.
    double gpsSeconds() const;

    /// Adds s seconds (whole and fractional parts kept apart).
    Tow& operator+=(double s);
    /// Subtracts s seconds.
    Tow& operator-=(double s);
    /// Adds n whole seconds.
    Tow& operator+=(long n);
    /// Subtracts n whole seconds.
    Tow& operator-=(long n);
    /// Adds n whole seconds.
    Tow& operator+=(int n) { return *this += static_cast<long>(n); }
    /// Subtracts n whole seconds.
    Tow& operator-=(int n) { return *this -= static_cast<long>(n); }
    /// Adds p (its whole seconds taken as a 32-bit value).
    Tow& operator+=(const PreciseTime& p);
    /// Subtracts p (its whole seconds taken as a 32-bit value).
    Tow& operator-=(const PreciseTime& p);

    Tow operator+(double s) const { return Tow(*this) += s; }
    Tow operator-(double s) const { return Tow(*this) -= s; }
    Tow operator+(long n) const { return Tow(*this) += n; }
    Tow operator-(long n) const { return Tow(*this) -= n; }
    Tow operator+(int n) const { return Tow(*this) += n; }
    Tow operator-(int n) const { return Tow(*this) -= n; }
    Tow operator+(const PreciseTime& p) const { return Tow(*this) += p; }
    Tow operator-(const PreciseTime& p) const { return Tow(*this) -= p; }
    /// This time minus o in seconds.
    double operator-(const Tow& o) const;
    /// This time minus o: 64-bit whole seconds and the difference of the fractions (not
    /// renormalised, in (-1, 1)).
    PreciseTime diff(const Tow& o) const;

    bool operator==(const Tow& o) const;
    bool operator!=(const Tow& o) const { return !(*this == o); }
    bool operator>(const Tow& o) const;
    bool operator<(const Tow& o) const { return o > *this; }
    bool operator<=(const Tow& o) const { return *this == o || *this < o; }
    bool operator>=(const Tow& o) const { return *this == o || *this > o; }

    /// week (s16), sec (s32), frac (double): 14 bytes. Loading stores the fields as read, all
    /// three or, when the cursor runs short, none.
    int serialize(ByteCursor* cursor, bool store) override;
    /// The "Tow" record description.
    std::string* define() override;

private:
    // Normalises with the whole seconds held in 64 bits, so a carry cannot overflow.
    void normalise(std::int64_t sec, double frac);

    std::int16_t week_ = TOW_WEEK_NOT_SET;
    std::int32_t sec_ = 0;
    double frac_ = 0.0;
};

/// A GPS week with whole seconds of week; never normalised.
class TowInt : public Serializable, public Definable
{
public:
    /// Not set: week 32767, 0 s.
    TowInt() = default;
    /// The two values as given.
    TowInt(std::int16_t week, std::int32_t sec);
    TowInt(const TowInt& other) = default;
    /// Week and whole seconds of t; the fraction dropped.
    explicit TowInt(const Tow& t);
    virtual ~TowInt() = default;

    /// Week and whole seconds of t; the fraction dropped.
    TowInt& operator=(const Tow& t);
    TowInt& operator=(const TowInt& other);

    /// Not set: week 32767, 0 s.
    void clear();
    /// The two values as given.
    void set(std::int16_t week, std::int32_t sec);
    std::int16_t getWeek() const { return week_; }
    std::int32_t getSec() const { return sec_; }
    /// True unless the week is 32767.
    bool isValid() const { return week_ != TOW_WEEK_NOT_SET; }
    /// Marks the time not set (week 32767).
    void invalidate() { week_ = TOW_WEEK_NOT_SET; }

    /// week (s16), sec (s32): 6 bytes; a load that runs short changes neither.
    int serialize(ByteCursor* cursor, bool store) override;
    /// The "TowInt" record description.
    std::string* define() override;

private:
    std::int16_t week_ = TOW_WEEK_NOT_SET;
    std::int32_t sec_ = 0;
};

/// A GPS week with double seconds of week; never normalised. The serialised form of a receiver
/// time.
class TowFloat : public Serializable, public Definable
{
public:
    /// Not set: week 32767, 0 s.
    TowFloat() = default;
    /// The two values as given.
    TowFloat(std::int16_t week, double seconds);
    TowFloat(const TowFloat& other) = default;
    /// Week of t and its seconds of week.
    explicit TowFloat(const Tow& t);
    virtual ~TowFloat() = default;

    /// Week of t and its seconds of week.
    TowFloat& operator=(const Tow& t);
    TowFloat& operator=(const TowFloat& other);

    /// Not set: week 32767, 0 s.
    void clear();
    /// The two values as given.
    void set(std::int16_t week, double seconds);
    std::int16_t getWeek() const { return week_; }
    /// Seconds of week [s].
    double getSeconds() const { return sec_; }
    /// True unless the week is 32767.
    bool isValid() const { return week_ != TOW_WEEK_NOT_SET; }
    /// Marks the time not set (week 32767).
    void invalidate() { week_ = TOW_WEEK_NOT_SET; }

    /// week (s16), sec (double): 10 bytes; a load that runs short changes neither.
    int serialize(ByteCursor* cursor, bool store) override;
    /// The "TowFloat" record description.
    std::string* define() override;

private:
    std::int16_t week_ = TOW_WEEK_NOT_SET;
    double sec_ = 0.0;
};

}  // namespace pelmor

#endif  // PELMOR_TIME_TOW_H
