// Building the ten words of one LNAV subframe (IS-GPS-200 20.3.2, 20.3.3).
// SPDX-License-Identifier: MIT
#include "signal/subframe_builder.h"

#include "signal/nav_message_generator.h"
#include "signal/subframe_pages.h"

#include <cmath>

namespace pelmor {

namespace {

constexpr std::uint32_t PREAMBLE = 0x8B;
constexpr std::uint32_t TOW_COUNTS_PER_WEEK = 100800;  // 6-s counts

std::uint32_t u32(std::int32_t v)
{
    return static_cast<std::uint32_t>(v);
}

// Index of the 6-s interval holding seconds of week s; out-of-week values are clamped.
std::uint32_t intervalOf(double s)
{
    if (!(s > 0.0)) {
        return 0;
    }
    const double n = std::floor(s / 6.0);
    return n < static_cast<double>(TOW_COUNTS_PER_WEEK) ? static_cast<std::uint32_t>(n)
                                                        : TOW_COUNTS_PER_WEEK - 1;
}

void clockWords(const EncodedEphemeris& e, std::uint32_t wn, BitField words[8])
{
    const auto iodc = static_cast<std::uint16_t>(e.IODC);
    words[0] = BitField(wn, 10) + BitField(e.flags & 1u, 2) + BitField(e.URA, 4)
               + BitField(static_cast<std::uint32_t>(e.flags) >> 2, 6) + BitField(iodc >> 8, 2);
    words[1] = BitField((e.flags >> 1) & 1u, 1) + BitField(0x2AAAAAu, 23);
    words[2] = BitField(0x555555u, 24);
    words[3] = BitField(0x555555u, 24);
    words[4] = BitField(0x5555u, 16) + BitField(u32(e.Tgd), 8);
    words[5] = BitField(iodc, 8) + BitField(e.toc, 16);
    words[6] = BitField(u32(e.af2), 8) + BitField(u32(e.af1), 16);
    words[7] = BitField(u32(e.af0), 22);
}

void ephemeris1Words(const EncodedEphemeris& e, std::uint32_t aodo, BitField words[8])
{
    words[0] = BitField(e.IODE, 8) + BitField(u32(e.Crs), 16);
    words[1] = BitField(u32(e.DeltaN), 16) + BitField(u32(e.M0) >> 24, 8);
    words[2] = BitField(u32(e.M0), 24);
    words[3] = BitField(u32(e.Cuc), 16) + BitField(e.e >> 24, 8);
    words[4] = BitField(e.e, 24);
    words[5] = BitField(u32(e.Cus), 16) + BitField(e.sqrtA >> 24, 8);
    words[6] = BitField(e.sqrtA, 24);
    words[7] = BitField(e.toe, 16) + BitField(e.fitFlag, 1) + BitField(aodo, 5);
}

void ephemeris2Words(const EncodedEphemeris& e, BitField words[8])
{
    words[0] = BitField(u32(e.Cic), 16) + BitField(u32(e.Omega0) >> 24, 8);
    words[1] = BitField(u32(e.Omega0), 24);
    words[2] = BitField(u32(e.Cis), 16) + BitField(u32(e.i0) >> 24, 8);
    words[3] = BitField(u32(e.i0), 24);
    words[4] = BitField(u32(e.Crc), 16) + BitField(u32(e.omega) >> 24, 8);
    words[5] = BitField(u32(e.omega), 24);
    words[6] = BitField(u32(e.OmegaDot), 24);
    words[7] = BitField(e.IODE, 8) + BitField(u32(e.IDOT), 14);
}

}  // namespace

Subframe::Subframe(std::uint32_t prn, Tow t)
    : prn(prn),
      week(static_cast<std::uint32_t>(static_cast<std::int32_t>(t.getWeek()))),
      towCount(intervalOf(t.secondsOfWeek())),
      firstBit(towCount * 300u),
      words{}
{}

bool NavMessageGenerator::buildSubframe(std::uint32_t prn, Tow t)
{
    if (prn < 1 || prn > 32) {
        return false;
    }
    // Asked once per output row: an interval already queued is refused before any lookup or
    // allocation. Same order as Subframe's operator<.
    const auto week = static_cast<std::uint32_t>(static_cast<std::int32_t>(t.getWeek()));
    const std::uint32_t towCount = intervalOf(t.secondsOfWeek());
    SubframeQueue& queue = queues[prn - 1];
    if (!queue.empty()) {
        const Subframe& last = *queue.back();
        if (!(last.week < week || (last.week == week && last.towCount < towCount))) {
            return false;
        }
    }
    const EncodedEphemeris* eph = ephemerisSet.get(prn);
    if (eph == nullptr) {
        return false;
    }
    const auto wn = static_cast<std::uint32_t>(((t.getWeek() % 1024) + 1024) % 1024);
    const std::uint32_t start = towCount * 6u;
    const std::uint32_t subframeId = (start % 30u) / 6u + 1u;
    const std::uint32_t page = (start / 30u) % 25u + 1u;

    const EncodedAlmanac* own = almanacSet.get(prn);
    if (own == nullptr) {
        return false;
    }
    auto* sf = new Subframe(prn, t);

    const BitField tlm = BitField(PREAMBLE, 8) + navParams.tlmMessage + navParams.tlmReserved;
    sf->words[0] = wordParity(tlm, 0, 0);
    const BitField how = BitField((sf->towCount + 1u) % TOW_COUNTS_PER_WEEK, 17)
                         + BitField(static_cast<std::uint32_t>(navParams.alert), 1)
                         + BitField(navParams.antiSpoof[prn - 1], 1) + BitField(subframeId, 3);
    sf->words[1] = wordParity(how, (sf->words[0] >> 1) & 1u, sf->words[0] & 1u);

    BitField data[8];
    switch (subframeId) {
        case 1:
            clockWords(*eph, wn, data);
            break;
        case 2:
            ephemeris1Words(
                *eph,
                navParams.buildFromAlmanac() ? 31u : static_cast<std::uint32_t>(navParams.AODO),
                data);
            break;
        case 3:
            ephemeris2Words(*eph, data);
            break;
        default:
            buildPageWords(subframeId, page, navParams, almanacSet, *own, data);
            break;
    }
    for (int n = 2; n < 10; ++n) {
        const std::uint32_t prev = sf->words[n - 1];
        sf->words[n] = wordParity(data[n - 2], (prev >> 1) & 1u, prev & 1u);
    }
    queue.push_back(sf);
    return true;
}

}  // namespace pelmor
