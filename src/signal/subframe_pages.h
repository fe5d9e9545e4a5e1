// Words 3 to 10 of the paged subframes 4 and 5 (IS-GPS-200 20.3.3.5) on the 25-page schedule.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_SUBFRAME_PAGES_H
#define PELMOR_SIGNAL_SUBFRAME_PAGES_H

#include "signal/encoded_sets.h"
#include "signal/nav_words.h"

#include <cstdint>

namespace pelmor {

/// SV ID of subframe 4 sent in a page that is not an almanac page.
constexpr std::uint32_t SVID_NMCT = 52;
constexpr std::uint32_t SVID_IONO_UTC = 56;
constexpr std::uint32_t SVID_SF4_HEALTH = 63;
constexpr std::uint32_t SVID_SF5_HEALTH = 51;

/// The data fields of words 3 to 10 of subframe 4 or 5 (subframeId) for page 1 to 25: words[0]
/// is word 3 with data ID and SV ID (24 bits), words[1..6] 24 bits, words[7] 22 bits, all without
/// parity. `own` is the transmitting satellite's almanac entry (its toa and WNa go into
/// subframe 5 page 25). Pages come from the almanacs and fixed values, or in stored-page mode
/// partly from the tables of `params`.
void buildPageWords(std::uint32_t subframeId,
                    std::uint32_t page,
                    const NavParams& params,
                    const AlmanacSet& almanacs,
                    const EncodedAlmanac& own,
                    BitField words[8]);

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_SUBFRAME_PAGES_H
