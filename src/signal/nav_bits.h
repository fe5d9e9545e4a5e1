// Bit positions at 50 bit/s, the per-satellite subframe queues and the bit buffer of an interval.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_NAV_BITS_H
#define PELMOR_SIGNAL_NAV_BITS_H

#include "signal/subframe_builder.h"
#include "time/tow.h"

#include <cstdint>
#include <deque>

namespace pelmor {

/// Navigation bits per week at 50 bit/s.
constexpr std::uint32_t NAV_BITS_PER_WEEK = 30240000;
/// Most bits one interval delivers: one subframe.
constexpr std::uint16_t NAV_BITS_MAX = 300;

/// Margin within which an output instant counts as its whole millisecond [s]: instants lie on
/// a 1 ms grid, their Tow values carry rounding of about 1e-10 s.
constexpr double NAV_BIT_INSTANT_TOLERANCE = 1e-6;

/// The start of the navigation bit that output instant t names: round(50 t), halves up. An
/// instant within NAV_BIT_INSTANT_TOLERANCE of a whole millisecond counts as that millisecond,
/// so the bit of a half-bit instant (10 ms past a bit start) is the later one whatever the
/// rounding of its fraction; the bit start reads back as that bit. Whole weeks carry.
Tow navBitStart(const Tow& t);

/// The queued subframes of one satellite, oldest first; the generator owns them.
using SubframeQueue = std::deque<Subframe*>;

/// Position of one navigation bit within the week and the message structure.
struct NavBitCursor
{
    std::uint16_t week = 0;
    std::uint32_t bitOfWeek = 0;   ///< bits since the week start, < 30240000 once normalised
    std::uint32_t superframe = 0;  ///< bitOfWeek / 37500: 12.5-min cycles since the week start
    std::uint32_t page = 0;        ///< (bitOfWeek / 1500) mod 25, 0-based
    std::uint32_t subframe = 0;    ///< (bitOfWeek / 300) mod 5, 0-based
    std::uint32_t word = 0;        ///< (bitOfWeek / 30) mod 10, 0-based
    std::uint32_t bit = 0;         ///< bitOfWeek mod 30; 0 is the first-sent bit of the word

    /// The bit being sent at t, the fraction rounded to the nearest bit (halves up).
    NavBitCursor& fromTow(const Tow& t);
    /// The next bit.
    NavBitCursor& advance();
    /// Carries whole weeks out of bitOfWeek and recomputes the indices.
    void normalize();
};

/// The bits of one interval, one byte (0 or 1) per bit in sending order.
struct NavBitBuffer
{
    std::uint16_t count = 0;     ///< valid bits, at most 300
    std::uint32_t firstBit = 0;  ///< bit of week of bits[0]
    std::uint8_t bits[NAV_BITS_MAX] = {};
};

/// Per PRN the start of the oldest and the end of the newest subframe given to addSubframe.
class SubframeSpans
{
public:
    /// All 64 times invalid.
    SubframeSpans() = default;

    void reset();
    /// Records a subframe starting at t: first is set when unknown, last becomes t + 6 s.
    void extend(std::uint32_t prn, const Tow& t);
    /// The oldest subframe left: first moves on 6 s; both become invalid when nothing is left.
    void shrink(std::uint32_t prn);
    /// The window covered by every selected PRN (all 32 when n < 1, else those of prns[0..n-1]
    /// within 1 to 32); both invalid when a selected PRN has no span.
    void spanOf(Tow* first, Tow* last, std::int32_t n, const std::uint8_t* prns) const;

private:
    Tow first[32];
    Tow last[32];
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_NAV_BITS_H
