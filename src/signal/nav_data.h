// What a run gives the navigation-message generator: UTC parameters, satellites, bit requests.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_NAV_DATA_H
#define PELMOR_SIGNAL_NAV_DATA_H

#include "navdata/almanac_store.h"
#include "navdata/ephemeris_store.h"
#include "signal/nav_bits.h"
#include "signal/nav_message_generator.h"
#include "signal/nav_words.h"
#include "time/tow.h"

#include <cstdint>

namespace pelmor {

/// Fills the UTC and leap-second fields of navParams from the run's start time: A0 = A1 = 0,
/// dtLS the leap seconds at the start, tot and WNt the start's week time, and WNLSF, DN, dtLSF
/// those of the first leap second after the start (the last known one when none is later).
void setNavUtcParameters(NavParams* navParams, Tow start);

/// The week (mod 256) and day number (1 = Sunday to 7) at whose end the leap second falls
/// (IS-GPS-200 20.3.3.5.2.4), for a leap instant given as the GPS seconds of its UTC midnight
/// reckoned with the leap seconds before it, as the leap-second table holds it.
void leapSecondEvent(double leapGpsSeconds, std::uint8_t* WNLSF, std::int8_t* DN);

/// Hands the stores to the generator, PRN 1 to 32 in turn: the current ephemeris when there is
/// one, then the almanac entry and its health when there is one. Registering unchanged stores
/// again changes nothing; re-referenced ephemerides become the current ones.
void registerSatellites(NavMessageGenerator* generator,
                        const EphemerisStore& ephemerides,
                        const AlmanacStore& almanac);

/// The buffer's bits as an unsigned base-2 number, first bit most significant; 0 for no bits.
double navBitsValue(const NavBitBuffer& buffer);

/// The data value of one output interval of a PRN: builds the subframes at `from` and `to`,
/// reads the bits from `from` up to `to` and returns navBitsValue of them, whether or not every
/// bit came from a built subframe.
double navDataValue(NavMessageGenerator* generator,
                    std::uint32_t prn,
                    const Tow& from,
                    const Tow& to);

/// As navDataValue, with the subframes built at `from` and `to` but the bits read from
/// `bitsFrom` up to `bitsTo`: a caller whose times carry rounding names the bits by times that
/// lie on them (bit starts), so no half bit is decided by that rounding.
double navDataValue(NavMessageGenerator* generator,
                    std::uint32_t prn,
                    const Tow& from,
                    const Tow& to,
                    const Tow& bitsFrom,
                    const Tow& bitsTo);

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_NAV_DATA_H
