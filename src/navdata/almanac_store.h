// Almanac entries per PRN 1 to 32.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVDATA_ALMANAC_STORE_H
#define PELMOR_NAVDATA_ALMANAC_STORE_H

#include "navdata/nav_records.h"

namespace pelmor {

constexpr int MAX_PRN = 32;

/// One almanac entry per PRN; slot PRN-1. Copied whole.
class AlmanacStore
{
public:
    AlmanacStore() { clear(); }

    /// Marks every slot empty.
    void clear();
    /// Files rec under its svId (1 to 32); other svIds are ignored.
    void set(const AlmanacRecord& rec);
    /// The entry of prn, or null when prn is outside 1 to 32 or the slot is empty.
    const AlmanacRecord* get(std::uint8_t prn) const;

private:
    AlmanacRecord slots_[MAX_PRN];
};

}  // namespace pelmor

#endif  // PELMOR_NAVDATA_ALMANAC_STORE_H
