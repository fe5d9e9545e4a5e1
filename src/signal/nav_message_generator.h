// The LNAV navigation-message generator of a run: encoded data, subframe queues, bit readout.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_NAV_MESSAGE_GENERATOR_H
#define PELMOR_SIGNAL_NAV_MESSAGE_GENERATOR_H

#include "navdata/nav_records.h"
#include "signal/encoded_sets.h"
#include "signal/nav_bits.h"
#include "signal/nav_words.h"
#include "signal/subframe_builder.h"
#include "time/tow.h"

#include <cstdint>

namespace pelmor {

/// Builds the IS-GPS-200 LNAV subframes of PRN 1 to 32 on demand and hands out the bits of any
/// interval at 50 bit/s. Owns every queued subframe.
class NavMessageGenerator
{
public:
    /// Default parameters, empty sets and queues, invalid spans.
    NavMessageGenerator() = default;
    NavMessageGenerator(const NavMessageGenerator&) = delete;
    NavMessageGenerator& operator=(const NavMessageGenerator&) = delete;
    /// Deletes every queued subframe.
    virtual ~NavMessageGenerator();

    /// Copies the Klobuchar alpha and beta, whatever the record's week.
    void setIonoParams(const IonoRecord& r);
    /// Encodes and stores the ephemeris; a refusal (same reference seconds, bad PRN) is silent.
    void setEphemeris(const EphemerisRecord& r);
    /// Encodes and stores the almanac entry; a refusal is silent.
    void setAlmanac(const AlmanacRecord& r);
    /// A non-zero health goes, as sixBitHealth, into navParams.svHealth of the record's SV ID (1 to
    /// 32).
    void setHealth(const AlmanacRecord& r);

    /// Appends the subframe of the 6-s interval holding t to the PRN's queue. False, nothing
    /// appended, without an ephemeris or an own almanac entry, or when the interval is not later
    /// than the last one queued.
    bool buildSubframe(std::uint32_t prn, Tow t);
    /// The PRN's bits from `from` up to `to` into out (at most 300); false for a PRN outside 1 to
    /// 32 or a null buffer (out untouched), else as extractNavBits.
    bool getNavBits(std::int32_t prn, const Tow& from, const Tow& to, NavBitBuffer* out);
    /// The bits from `from` up to, not including, `to`: none when `to` is not after `from`, at most
    /// 300. Spent subframes are deleted. A bit without a built subframe covering it is the
    /// alternating fill (bit of week mod 2) and makes the result false.
    bool extractNavBits(const Tow& from, const Tow& to, std::uint32_t prn, NavBitBuffer* out);

    /// Removes and returns the oldest subframe of a non-empty queue; the caller deletes it.
    Subframe* popSubframe(std::uint32_t prn);
    /// Deletes the oldest subframes that start before the interval preceding t's; with an
    /// invalid t, all of them.
    void purgeBefore(std::uint32_t prn, const Tow& t);
    /// purgeBefore for PRN 1 to 32.
    void purgeAllBefore(const Tow& t);
    /// Empties every queue.
    void clearAll();
    /// Appends s (PRN 1 to 32) and extends its span; the generator then owns it. Another PRN is
    /// ignored and s stays the caller's.
    void addSubframe(Subframe* s);
    /// The PRN's queue, or null outside 1 to 32.
    SubframeQueue* getQueue(std::uint32_t prn);
    /// spans.spanOf.
    void getSpan(Tow* first, Tow* last, std::int32_t n, const std::uint8_t* prns) const;

    /// See wordParity.
    static std::uint32_t wordParity(BitField data, std::uint32_t d29Star, std::uint32_t d30Star)
    {
        return pelmor::wordParity(data, d29Star, d30Star);
    }
    /// The page data of words 3 to 10 of an almanac page; words[0] holds only word 3's 16 bits.
    static void packAlmanacWords(const EncodedAlmanac* a, BitField words[8]);

    NavParams navParams;  ///< public: the run fills the UTC fields (setNavUtcParameters)

private:
    EphemerisSet ephemerisSet;
    AlmanacSet almanacSet;
    SubframeSpans spans;
    SubframeQueue queues[32];
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_NAV_MESSAGE_GENERATOR_H
