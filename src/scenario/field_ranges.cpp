// The ranges a value read from an almanac or ephemeris file must lie within: the navigation
// message broadcasts it in a field of so many bits, and a value beyond would be broadcast wrapped
// or cut while the ranges of the run use it as it is.
// SPDX-License-Identifier: MIT
#include "scenario/field_ranges.h"

#include "navmath/constants.h"

#include <cmath>

namespace pelmor {

namespace {

// Beyond 2^53 units a double no longer holds every integer: the rounding of the angle to its
// step, and so the angle broadcast, would no longer be the angle used.
constexpr int EXACT_BITS = 53;

}  // namespace

bool fitsBroadcastField(double value, const BroadcastField& f)
{
    const double scaled = std::ldexp(value, -f.scaleExp);
    if (!std::isfinite(scaled)) {
        return false;
    }
    const double n = std::round(scaled);
    if (f.wraps) {
        return std::fabs(n) <= std::ldexp(1.0, EXACT_BITS);
    }
    const double span = std::ldexp(1.0, f.bits);
    return f.isSigned ? n >= -span / 2 && n <= span / 2 - 1 : n >= 0 && n <= span - 1;
}

std::string broadcastRangeText(const BroadcastField& f)
{
    const std::string unit = *f.unit != '\0' ? std::string(" ") + f.unit : std::string();
    if (f.wraps) {
        const auto limit = static_cast<long long>(std::ldexp(1.0, EXACT_BITS + f.scaleExp));
        return wholeRangeText(-limit, limit) + unit;
    }
    const long long span = 1LL << f.bits;
    const long long lo = f.isSigned ? -span / 2 : 0;
    const long long hi = f.isSigned ? span / 2 - 1 : span - 1;
    return wholeRangeText(lo, hi) + " times 2^" + std::to_string(f.scaleExp) + unit;
}

std::string wholeRangeText(long long lo, long long hi)
{
    return std::to_string(lo) + " to " + std::to_string(hi);
}

std::string offStepText(long long step)
{
    return "is not a multiple of " + std::to_string(step)
           + " s, the step of its navigation-message field";
}

bool hasUsableOrbit(double e, double sqrtA)
{
    if (!(e >= 0.0 && e < 1.0) || !(sqrtA > 0.0)) {
        return false;
    }
    const double a = sqrtA * sqrtA;
    const double meanMotion = std::sqrt(GPS_GM / (a * a * a));
    return std::isfinite(a) && a > 0.0 && std::isfinite(meanMotion) && meanMotion > 0.0;
}

}  // namespace pelmor
