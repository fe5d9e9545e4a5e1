// Every ephemeris of an ephemeris file per PRN in time order, and the one in force at an instant.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_EPHEMERIS_SERIES_H
#define PELMOR_SCENARIO_EPHEMERIS_SERIES_H

#include "navdata/almanac_store.h"
#include "navdata/nav_records.h"
#include "time/tow.h"

#include <string>
#include <vector>

namespace pelmor {

/// Half the fit interval of an ephemeris, centred on its toe [s]: 2 h for fit flag 0 (a 4-hour
/// fit), 3 h for fit flag 1 (more than 4 hours: 6 hours is the shortest such interval,
/// IS-GPS-200 20.3.4.4).
double fitHalfSpan(const EphemerisRecord& e);

/// The record's toe as GPS seconds, in the week that puts it within half a week of the record's
/// time (its toc), so a toe across a week end from its toc falls in the next or previous week.
double toeGpsSeconds(const EphemerisRecord& e);

/// The ephemerides of a file, per PRN 1 to 32 in time order (the record's time is its toc, the
/// header week and seconds).
class EphemerisSeries
{
public:
    EphemerisSeries() = default;
    /// Files each row under its PRN (rows of another PRN are dropped), with the week that puts
    /// its toc nearest start (within half a week), whatever week it was stamped with. Rows of one
    /// PRN and time keep their file order; a row repeating a kept one (same time and IODC) is
    /// kept once.
    EphemerisSeries(const std::vector<EphemerisRecord>& rows, const Tow& start);

    /// No record of any PRN.
    bool empty() const;
    /// The record of prn in force at t: the latest whose time is not after t; before the
    /// earliest, the earliest when its fit interval holds t; else (also for a PRN outside 1 to
    /// 32) null.
    const EphemerisRecord* inForce(int prn, const Tow& t) const;
    /// Whether some PRN's record in force at t gives a state there: t lies within its fit
    /// interval and less than ageLimit from its toe (the measurement generator's limit).
    bool usableAt(const Tow& t, double ageLimit) const;
    /// The toes the records span, for refusal texts: "toe 504000 to 511200 of week 2086", or
    /// "toe 601200 of week 2086 to 1800 of week 2087"; empty without records.
    std::string toeSpan() const;

private:
    std::vector<EphemerisRecord> records_[MAX_PRN];
};

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_EPHEMERIS_SERIES_H
