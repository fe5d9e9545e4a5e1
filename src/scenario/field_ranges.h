// The ranges a value read from an almanac or ephemeris file must lie within: the navigation
// message broadcasts it in a field of so many bits, and a value beyond would be broadcast wrapped
// or cut while the ranges of the run use it as it is.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_FIELD_RANGES_H
#define PELMOR_SCENARIO_FIELD_RANGES_H

#include <cstddef>
#include <string>

namespace pelmor {

/// Times of week as the files give them [s].
constexpr long long MAX_TIME_OF_WEEK = 604799;

/// The steps of the broadcast times of week [s]: toc and toe in units of 2^4 s (subframes 1 and
/// 2), the almanac's toa in units of 2^12 s. A time off its step would be broadcast rounded while
/// the ranges of the run use it as read.
constexpr long long EPHEMERIS_TIME_STEP = 16;
constexpr long long ALMANAC_TIME_STEP = 4096;

/// Weeks a run can carry: the 16-bit week, 32767 marking a time that is not set.
constexpr long long MAX_WEEK = 32766;

/// A field of the navigation message holding a value in units of 2^scaleExp: `bits` bits, two's
/// complement when isSigned. An angle field whose bits are a whole turn (wraps) takes any angle
/// whose rounding to the field's step is exact, the turns dropped.
struct BroadcastField
{
    int bits;
    int scaleExp;
    bool isSigned;
    bool wraps;
    const char* unit;  ///< of the value given to fitsBroadcastField, for the range text
};

/// True when value, rounded to the field's step as the encoder rounds it (half away from zero),
/// is an integer the field holds; false for NaN and infinities.
bool fitsBroadcastField(double value, const BroadcastField& field);

/// The field's range for a refusal text: "-32768 to 32767 times 2^-5 m", or for a wrapping
/// angle "-4194304 to 4194304 semicircles".
std::string broadcastRangeText(const BroadcastField& field);

/// "lo to hi", the range text of a whole-number field.
std::string wholeRangeText(long long lo, long long hi);

/// A value read from a file with the field that broadcasts it; place numbers its line or column.
struct FieldValue
{
    int place;
    double value;
    BroadcastField field;
};

/// A whole number read from a file with the range its field holds; place as in FieldValue.
struct WholeValue
{
    int place;
    long long value;
    long long lo;
    long long hi;
};

/// Calls refuse(place, text) for each value that fitsBroadcastField refuses, text being "does
/// not fit its navigation-message field (RANGE)"; a refuse that throws stops at the first.
template <std::size_t N, typename Refuse>
void refuseBeyondFields(const FieldValue (&values)[N], const Refuse& refuse)
{
    for (const FieldValue& v : values) {
        if (!fitsBroadcastField(v.value, v.field)) {
            refuse(v.place, "does not fit its navigation-message field ("
                                + broadcastRangeText(v.field) + ")");
        }
    }
}

/// The same for whole numbers outside [lo, hi], text being "is outside LO to HI".
template <std::size_t N, typename Refuse>
void refuseOutsideRanges(const WholeValue (&values)[N], const Refuse& refuse)
{
    for (const WholeValue& v : values) {
        if (v.value < v.lo || v.value > v.hi) {
            refuse(v.place, "is outside " + wholeRangeText(v.lo, v.hi));
        }
    }
}

/// "is not a multiple of STEP s, the step of its navigation-message field": the refusal text of
/// a time of week off its step.
std::string offStepText(long long step);

/// True when an orbit can be computed from e and sqrt(A) [m^1/2]: e within [0, 1), sqrt(A)
/// above 0, and A and the mean motion finite and above 0.
bool hasUsableOrbit(double e, double sqrtA);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_FIELD_RANGES_H
