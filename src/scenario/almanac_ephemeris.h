// Broadcast ephemerides made from almanac entries, and moving an ephemeris to a new reference time.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_ALMANAC_EPHEMERIS_H
#define PELMOR_SCENARIO_ALMANAC_EPHEMERIS_H

#include "navdata/almanac_store.h"
#include "navdata/ephemeris_store.h"
#include "time/tow.h"

namespace pelmor {

/// Clears out and fills it with one ephemeris per almanac entry: the almanac's Keplerian
/// elements and clock terms, toc = toe = header seconds = toa, header week = the almanac week,
/// health = sixBitHealth(almanac health), IODC = IODE = 0, and zero for every term
/// the almanac does not carry (harmonic corrections, DeltaN, IDOT, Tgd, af2, URA, fit flag).
void ephemerisFromAlmanac(AlmanacStore almanac, EphemerisStore* out);

/// Moves eph in place to the reference time t floored to the 16 s grid (toc = toe = header
/// seconds, header week = t's week), advancing M0, i0, Omega0 (referenced to the start of the new
/// week, not wrapped) and the clock terms so that orbit and clock stay the same. With bumpIode
/// the IODE goes up by one (mod 256) and becomes the low 8 bits of the IODC.
void rereferenceEphemeris(EphemerisRecord* eph, Tow t, bool bumpIode);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_ALMANAC_EPHEMERIS_H
