// One generated LNAV subframe: ten transmitted 30-bit words of one satellite and 6-s interval.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_SUBFRAME_BUILDER_H
#define PELMOR_SIGNAL_SUBFRAME_BUILDER_H

#include "time/tow.h"

#include <cstdint>

namespace pelmor {

/// A subframe as sent; built by NavMessageGenerator::buildSubframe.
struct Subframe
{
    std::uint32_t prn;        ///< 1 to 32
    std::uint32_t week;       ///< GPS week, sign-extended from 16 bits
    std::uint32_t towCount;   ///< floor(seconds of week / 6): the subframe starts at towCount * 6 s
    std::uint32_t firstBit;   ///< bit of week of the first bit, towCount * 300
    std::uint32_t words[10];  ///< words 1 to 10 with parity; bit 29 is sent first

    /// The subframe of the 6-s interval holding t; words zero.
    Subframe(std::uint32_t prn, Tow t);

    /// Order by (week, towCount); PRN and words take no part.
    bool operator==(const Subframe& o) const { return week == o.week && towCount == o.towCount; }
    bool operator!=(const Subframe& o) const { return !(*this == o); }
    bool operator<(const Subframe& o) const
    {
        return week < o.week || (week == o.week && towCount < o.towCount);
    }
    bool operator>(const Subframe& o) const { return o < *this; }
    bool operator<=(const Subframe& o) const { return !(o < *this); }
    bool operator>=(const Subframe& o) const { return !(*this < o); }
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_SUBFRAME_BUILDER_H
