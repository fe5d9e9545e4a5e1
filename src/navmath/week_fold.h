// Folding a time difference within the GPS week for the week crossover.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_WEEK_FOLD_H
#define PELMOR_NAVMATH_WEEK_FOLD_H

#include "navdata/week_time.h"
#include "navmath/constants.h"

namespace pelmor {

/// Time [s] from a reference within the week, folded once each way for the week crossover
/// (IS-GPS-200, Table 20-IV note on tk); exactly +-302400 s is not folded.
inline double foldHalfWeek(double d)
{
    if (d > HALF_WEEK) {
        d -= SECONDS_PER_WEEK;
    }
    if (d < -HALF_WEEK) {
        d += SECONDS_PER_WEEK;
    }
    return d;
}

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_WEEK_FOLD_H
