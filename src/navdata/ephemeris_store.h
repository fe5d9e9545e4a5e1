// Per PRN 1 to 32 the current and the previous broadcast ephemeris, with acceptance rules.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVDATA_EPHEMERIS_STORE_H
#define PELMOR_NAVDATA_EPHEMERIS_STORE_H

#include "navdata/almanac_store.h"
#include "navdata/nav_records.h"

namespace pelmor {

/// Current and previous ephemeris per PRN; a flat value, copied whole.
class EphemerisStore
{
public:
    EphemerisStore() { clear(); }
    EphemerisStore(const EphemerisStore&) = default;
    EphemerisStore& operator=(const EphemerisStore&) = default;
    virtual ~EphemerisStore() = default;

    /// Empties every current and previous record.
    void clear();
    /// Stores rec (as current or previous) and returns true, or refuses it and returns false
    /// leaving the store as it was: PRN outside 1 to 32, an IODC equal to the current's or the
    /// previous's, or a time before the current's.
    bool add(const EphemerisRecord& rec);
    /// The current record of prn (writable: re-referencing works in place), or null.
    EphemerisRecord* get(int prn);
    const EphemerisRecord* get(int prn) const;
    /// With iode < 0 as get(prn); else the current or previous record whose IODE is iode.
    const EphemerisRecord* getByIode(int prn, int iode) const;
    /// The newest valid record (current, then previous) whose time is not after t.
    const EphemerisRecord* getAt(int prn, const WeekSec& t) const;

private:
    struct Slot
    {
        EphemerisRecord current;
        EphemerisRecord previous;
    };
    Slot slots_[MAX_PRN];
};

}  // namespace pelmor

#endif  // PELMOR_NAVDATA_EPHEMERIS_STORE_H
