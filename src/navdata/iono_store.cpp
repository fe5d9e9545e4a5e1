// The run's Klobuchar ionosphere coefficients.
// SPDX-License-Identifier: MIT
#include "navdata/iono_store.h"

namespace pelmor {

void IonoStore::clear()
{
    rec_ = IonoRecord{};
    rec_.header.week = EMPTY_RECORD_WEEK;
    rec_.header.seconds = 0;
}

}  // namespace pelmor
