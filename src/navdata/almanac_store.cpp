// Almanac entries per PRN 1 to 32.
// SPDX-License-Identifier: MIT
#include "navdata/almanac_store.h"

namespace pelmor {

void AlmanacStore::clear()
{
    for (AlmanacRecord& r : slots_) {
        r = AlmanacRecord{};
        r.header.week = EMPTY_RECORD_WEEK;
        r.header.seconds = 0;
    }
}

void AlmanacStore::set(const AlmanacRecord& rec)
{
    if (rec.svId >= 1 && rec.svId <= MAX_PRN) {
        slots_[rec.svId - 1] = rec;
    }
}

const AlmanacRecord* AlmanacStore::get(std::uint8_t prn) const
{
    if (prn < 1 || prn > MAX_PRN) {
        return nullptr;
    }
    const AlmanacRecord& r = slots_[prn - 1];
    return isValidRecord(r.header) ? &r : nullptr;
}

}  // namespace pelmor
