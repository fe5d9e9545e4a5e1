// Bit fields, message parameter defaults, LNAV word parity and broadcast rounding.
// SPDX-License-Identifier: MIT
#include "signal/nav_words.h"

#include "records/csv_helpers.h"

#include <cmath>

namespace pelmor {

namespace {

std::uint32_t lowBits(std::uint32_t value, std::uint32_t count)
{
    if (count >= 32) {
        return value;
    }
    return value & ((std::uint32_t{1} << count) - 1u);
}

// Source bit d(n), n = 1..24, of a 24-bit data value.
inline std::uint32_t bitD(std::uint32_t d, int n)
{
    return (d >> (24 - n)) & 1u;
}

std::uint32_t xorOf(std::uint32_t d, std::uint32_t seed, const int* idx, int n)
{
    std::uint32_t r = seed;
    for (int i = 0; i < n; ++i) {
        r ^= bitD(d, idx[i]);
    }
    return r;
}

// IS-GPS-200 Table 20-XIV: the source bits entering D25 to D30.
constexpr int P25[] = {1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23};
constexpr int P26[] = {2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24};
constexpr int P27[] = {1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22};
constexpr int P28[] = {2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23};
constexpr int P29[] = {1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24};
constexpr int P30[] = {3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24};

template <std::size_t N>
std::uint32_t parityBit(std::uint32_t d, std::uint32_t seed, const int (&idx)[N])
{
    return xorOf(d, seed, idx, static_cast<int>(N));
}

}  // namespace

BitField::BitField(std::uint32_t value, std::uint32_t count)
    : value(lowBits(value, count)), count(count)
{}

BitField BitField::operator+(const BitField& b) const
{
    // Each count is tested on its own first: their 32-bit sum could wrap to a small number and
    // let a count near 2^32 through as a shift.
    if (count > 32 || b.count > 32 || count + b.count > 32) {
        return BitField(0xFFFFu, 30);
    }
    // Widened so that a shift by 32 (an empty left field before a 32-bit one) stays defined.
    const std::uint64_t joined = (static_cast<std::uint64_t>(value) << b.count) | b.value;
    BitField r;
    r.value = static_cast<std::uint32_t>(joined);
    r.count = count + b.count;
    return r;
}

NavParams::NavParams()
    : tlmMessage(0x1555u, 14),
      tlmReserved(1u, 2),
      alert(0),
      antiSpoof{},
      AODO(0),
      AI(0),
      ERD{},
      alpha{0.0, 0.0, 0.0, 0.0},
      beta{0.0, 0.0, 0.0, 0.0},
      A1(0),
      A0(0),
      tot(0),
      WNt(0),
      dtLS(13),
      WNLSF(0),
      DN(1),
      dtLSF(13),
      svConfig{},
      svHealth{},
      fromAlmanac(1)
{
    for (auto& image : pageImages) {
        image[0] = BitField(0x5555u, 16);
        for (int w = 1; w < 7; ++w) {
            image[w] = BitField(0x555555u, 24);
        }
        image[7] = BitField(0x155555u, 22);
    }
    for (auto& c : svConfig) {
        c = 1;
    }
}

std::uint32_t wordParity(BitField data, std::uint32_t d29Star, std::uint32_t d30Star)
{
    if (data.count != 24 && data.count != 22) {
        return data.toWord();
    }
    d29Star &= 1u;
    d30Star &= 1u;
    std::uint32_t d = data.value;
    if (data.count == 22) {
        // Non-information bits 23 and 24 solved so that D29 = D30 = 0 (IS-GPS-200 20.3.5.2).
        d <<= 2;
        constexpr int S24[] = {1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22};
        const std::uint32_t d24 = parityBit(d, d30Star, S24);
        d |= d24;
        constexpr int S23[] = {3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 24};
        const std::uint32_t d23 = parityBit(d, d29Star, S23);
        d |= d23 << 1;
    }
    const std::uint32_t parity =
        (parityBit(d, d29Star, P25) << 5) | (parityBit(d, d30Star, P26) << 4)
        | (parityBit(d, d29Star, P27) << 3) | (parityBit(d, d30Star, P28) << 2)
        | (parityBit(d, d30Star, P29) << 1) | parityBit(d, d29Star, P30);
    // Data bits go out complemented after a word ending in D30* = 1; the parity bits never are.
    const std::uint32_t sent = d30Star != 0 ? (d ^ 0xFFFFFFu) : d;
    return (sent << 6) | parity;
}

std::uint32_t toBroadcastBits(double scaled)
{
    constexpr double LIMIT = 9.2233720368547758e18;  // 2^63
    if (!(std::fabs(scaled) < LIMIT)) {
        return 0;
    }
    // The whole part goes through 64 bits, so fields beyond the 32-bit range (sqrtA, e, and
    // angles that were never wrapped) keep their low 32 bits; the shared half-away rule decides
    // the fraction, which has the sign of the value, so the sum is the rounded value.
    const double whole = std::trunc(scaled);
    const std::int64_t n =
        static_cast<std::int64_t>(whole) + static_cast<std::int64_t>(roundHalfAway(scaled - whole));
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(n));
}

std::uint8_t sixBitHealth(std::uint32_t almanacHealth)
{
    const std::uint32_t navData = (almanacHealth & 0xE0u) != 0 ? 0x20u : 0u;
    return static_cast<std::uint8_t>(navData | (almanacHealth & 0x1Fu));
}

}  // namespace pelmor
