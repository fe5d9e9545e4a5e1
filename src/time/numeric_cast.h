// Double to integer conversions that stay defined for every input (saturating, NaN to zero).
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TIME_NUMERIC_CAST_H
#define PELMOR_TIME_NUMERIC_CAST_H

#include <cmath>
#include <cstdint>
#include <limits>

namespace pelmor {

/// The integer part of x (toward zero) as T; values outside T's range give T's nearest bound and
/// NaN gives 0, where a plain cast would be undefined behaviour.
template <typename T>
T truncateToInt(double x)
{
    static_assert(std::numeric_limits<T>::is_integer, "integer target");
    if (std::isnan(x)) {
        return 0;
    }
    const double t = std::trunc(x);
    // The bounds as doubles: the lowest is a power of two (or 0), hence exact; the upper bound is
    // compared as max + 1, also a power of two, so no rounding enters the test.
    const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
    const double aboveMax = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (t < lowest) {
        return std::numeric_limits<T>::lowest();
    }
    if (t >= aboveMax) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(t);
}

}  // namespace pelmor

#endif  // PELMOR_TIME_NUMERIC_CAST_H
