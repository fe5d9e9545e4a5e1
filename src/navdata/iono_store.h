// The run's Klobuchar ionosphere coefficients.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVDATA_IONO_STORE_H
#define PELMOR_NAVDATA_IONO_STORE_H

#include "navdata/nav_records.h"

namespace pelmor {

/// One ionosphere record; valid when its header week is not 32767.
class IonoStore
{
public:
    IonoStore() { clear(); }

    void clear();
    void set(const IonoRecord& rec) { rec_ = rec; }
    /// The record when valid, else null.
    const IonoRecord* get() const { return isValid() ? &rec_ : nullptr; }
    bool isValid() const { return isValidRecord(rec_.header); }

private:
    IonoRecord rec_;
};

}  // namespace pelmor

#endif  // PELMOR_NAVDATA_IONO_STORE_H
