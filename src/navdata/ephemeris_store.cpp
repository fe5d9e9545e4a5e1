// Per PRN 1 to 32 the current and the previous broadcast ephemeris, with acceptance rules.
// SPDX-License-Identifier: MIT
#include "navdata/ephemeris_store.h"

namespace pelmor {

namespace {

EphemerisRecord emptyRecord()
{
    EphemerisRecord r{};
    r.header.week = EMPTY_RECORD_WEEK;
    r.header.seconds = 0;
    return r;
}

}  // namespace

void EphemerisStore::clear()
{
    for (Slot& s : slots_) {
        s.current = emptyRecord();
        s.previous = emptyRecord();
    }
}

bool EphemerisStore::add(const EphemerisRecord& rec)
{
    const int prn = rec.header.prn;
    if (prn < 1 || prn > MAX_PRN) {
        return false;
    }
    Slot& s = slots_[prn - 1];
    const bool currentValid = isValidRecord(s.current.header);
    const bool previousValid = isValidRecord(s.previous.header);
    if (currentValid) {
        if (rec.IODC == s.current.IODC) {
            return false;
        }
        if (previousValid && rec.IODC == s.previous.IODC) {
            return false;
        }
        if (EphTime(rec.header).value() < EphTime(s.current.header).value()) {
            return false;
        }
    }
    // Compares previous with current, not with rec: it only matters when two accepted records
    // share one reference time, and then the newest goes to previous.
    if (previousValid && EphTime(s.previous.header).value() >= EphTime(s.current.header).value()) {
        s.previous = rec;
        return true;
    }
    s.previous = s.current;
    s.current = rec;
    return true;
}

EphemerisRecord* EphemerisStore::get(int prn)
{
    if (prn < 1 || prn > MAX_PRN) {
        return nullptr;
    }
    EphemerisRecord& r = slots_[prn - 1].current;
    return isValidRecord(r.header) ? &r : nullptr;
}

const EphemerisRecord* EphemerisStore::get(int prn) const
{
    return const_cast<EphemerisStore*>(this)->get(prn);
}

const EphemerisRecord* EphemerisStore::getByIode(int prn, int iode) const
{
    if (iode < 0) {
        return get(prn);
    }
    if (prn < 1 || prn > MAX_PRN) {
        return nullptr;
    }
    const Slot& s = slots_[prn - 1];
    if (isValidRecord(s.current.header) && s.current.IODE == iode) {
        return &s.current;
    }
    if (isValidRecord(s.previous.header) && s.previous.IODE == iode) {
        return &s.previous;
    }
    return nullptr;
}

const EphemerisRecord* EphemerisStore::getAt(int prn, const WeekSec& t) const
{
    if (prn < 1 || prn > MAX_PRN) {
        return nullptr;
    }
    const Slot& s = slots_[prn - 1];
    const double at = EphTime(t).value();
    if (isValidRecord(s.current.header) && EphTime(s.current.header).value() <= at) {
        return &s.current;
    }
    if (isValidRecord(s.previous.header) && EphTime(s.previous.header).value() <= at) {
        return &s.previous;
    }
    return nullptr;
}

}  // namespace pelmor
