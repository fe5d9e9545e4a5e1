// Bit fields, the LNAV word parity and broadcast rounding.
// SPDX-License-Identifier: MIT
#include "signal/nav_words.h"

#include "signal/nav_message_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pelmor {
namespace {

TEST(BitField, KeepsLowBitsOfTheValue)
{
    struct Case
    {
        const char* name;
        std::uint32_t value;
        std::uint32_t count;
        std::uint32_t want;
    };
    const Case cases[] = {
        {"eight_of_abcd", 0xABCDu,     8,  0xCDu      },
        {"zero_count",    0xFFFFFFFFu, 0,  0u         },
        {"all_32",        0xFFFFFFFFu, 32, 0xFFFFFFFFu},
        {"one_bit",       0x3u,        1,  1u         },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BitField f(c.value, c.count);
        EXPECT_EQ(f.value, c.want);
        EXPECT_EQ(f.count, c.count);
    }
    EXPECT_EQ(BitField().value, 0u);
    EXPECT_EQ(BitField().count, 0u);
}

TEST(BitField, ConcatenatesHighToLow)
{
    const BitField tlm = BitField(0x8B, 8) + BitField(0x1555, 14) + BitField(1, 2);
    EXPECT_EQ(tlm.value, 0x8B5555u);
    EXPECT_EQ(tlm.count, 24u);

    const BitField full = BitField(0xABCD, 16) + BitField(0x1234, 16);
    EXPECT_EQ(full.value, 0xABCD1234u);
    EXPECT_EQ(full.count, 32u);

    const BitField emptyFirst = BitField() + BitField(0xDEADBEEFu, 32);
    EXPECT_EQ(emptyFirst.value, 0xDEADBEEFu);
    EXPECT_EQ(emptyFirst.count, 32u);
}

TEST(BitField, OverflowGivesTheMarker)
{
    const BitField over = BitField(1, 20) + BitField(1, 13);
    EXPECT_EQ(over.value, 0xFFFFu);
    EXPECT_EQ(over.count, 30u);
    EXPECT_EQ(BitField(0xFFFFFFFFu, 32).toWord(), 0x3FFFFFFFu);
}

// The two counts were summed in 32 bits: a count near 2^32 wrapped the sum below 32 and became a
// shift wider than the value.
TEST(BitField, CountsAboveThirtyTwoGiveTheMarker)
{
    struct Case
    {
        const char* name;
        BitField high;
        BitField low;
    };
    const Case cases[] = {
        {"low_count_wraps_the_sum", BitField(1, 1),            BitField(0,                        0xFFFFFFFFu)},
        {"low_count_64",                         BitField(0,                      0xFFFFFFC0u), BitField(0, 64)},
        {"high_count_wraps_the_sum",                      BitField(1,                                0xFFFFFFFFu),                    BitField(1,                      1)},
        {"low_33_alone",               BitField(),                       BitField(5,                 33)               },
        {"high_33_alone",               BitField(5,33),BitField()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BitField r = c.high + c.low;
        EXPECT_EQ(r.value, 0xFFFFu);
        EXPECT_EQ(r.count, 30u);
    }
}

// Chained words of GNSSTk EngNav_T.cpp (IS-GPS-200 Table 20-XIV, re-derived independently).
TEST(WordParity, ChainedReferenceWords)
{
    struct Case
    {
        const char* name;
        std::uint32_t transmitted;  // word with parity 0
        std::uint32_t previous;
        std::uint32_t parity;
    };
    const Case cases[] = {
        {"tlm_after_zero",     0x22C000C0u, 0x00000000u, 0x24u},
        {"second",             0x17344000u, 0x22C000E4u, 0x22u},
        {"third",              0x2142EF00u, 0x17344022u, 0x1Bu},
        {"complemented_d30_1", 0x15E67180u, 0x2142EF1Bu, 0x02u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t d29 = (c.previous >> 1) & 1u;
        const std::uint32_t d30 = c.previous & 1u;
        std::uint32_t source = c.transmitted >> 6;
        if (d30 != 0) {
            source ^= 0xFFFFFFu;  // the encoder takes source bits and complements them itself
        }
        EXPECT_EQ(wordParity(BitField(source, 24), d29, d30), c.transmitted | c.parity);
    }
}

TEST(WordParity, TwentyTwoBitWordsEndInZeroZero)
{
    // IS-GPS-200 Table 20-XIV by hand: bits 23 and 24 solved for D29 = D30 = 0.
    EXPECT_EQ(wordParity(BitField(0x320981u, 22), 0, 0), 0x320981DCu);

    std::uint32_t x = 12345u;
    for (int i = 0; i < 400; ++i) {
        x = x * 1103515245u + 12345u;
        const std::uint32_t d29 = (x >> 3) & 1u;
        const std::uint32_t d30 = (x >> 7) & 1u;
        const std::uint32_t w = wordParity(BitField(x >> 10, 22), d29, d30);
        ASSERT_EQ(w & 3u, 0u) << i;
        // The 22 data bits go out as given (complemented after D30* = 1).
        const std::uint32_t sent = (w >> 8) & 0x3FFFFFu;
        ASSERT_EQ(d30 != 0 ? sent ^ 0x3FFFFFu : sent, (x >> 10) & 0x3FFFFFu) << i;
    }
}

TEST(WordParity, ComplementLeavesParityOfTheSourceBits)
{
    const BitField data(0x5A3C0Fu, 24);
    const std::uint32_t plain = wordParity(data, 0, 1);
    // Same source with D30* = 1: data complemented, parity bits computed from the source bits.
    EXPECT_EQ(plain >> 6, 0x5A3C0Fu ^ 0xFFFFFFu);
    const std::uint32_t d30zero = wordParity(data, 0, 0);
    EXPECT_EQ(d30zero >> 6, 0x5A3C0Fu);
    // D30* enters D26, D28 and D29: exactly those parity bits flip.
    EXPECT_EQ((plain ^ d30zero) & 0x3Fu, 0x16u);
}

TEST(WordParity, OtherCountsPassThrough)
{
    EXPECT_EQ(wordParity(BitField(0xBEEF, 16), 1, 1), 0xBEEFu);
    EXPECT_EQ(wordParity(BitField(0x3FFFFFFFu, 30), 1, 1), 0x3FFFFFFFu);
    EXPECT_EQ(NavMessageGenerator::wordParity(BitField(0x320981u, 22), 0, 0), 0x320981DCu);
}

TEST(BroadcastBits, RoundsHalfAwayThenKeepsLow32Bits)
{
    struct Case
    {
        const char* name;
        double scaled;
        std::uint32_t want;
    };
    const Case cases[] = {
        {"half_up",            2.5,                 3u         },
        {"half_down",          -2.5,                0xFFFFFFFDu},
        {"minus_point_four",   -0.4,                0u         },
        {"just_below_half",    2.4999,              2u         },
        {"sqrtA_beyond_int32", 2702023065.6,        2702023066u},
        {"plus_2_31",          2147483648.0,        0x80000000u},
        {"wraps_past_2_32",    4294967296.0 + 7.5,  8u         },
        {"negative_wide",      -4294967296.0 - 1.0, 0xFFFFFFFFu},
        {"nan",                std::nan(""),        0u         },
        {"huge",               1e300,               0u         },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toBroadcastBits(c.scaled), c.want);
    }
}

TEST(NavParams, Defaults)
{
    const NavParams p;
    EXPECT_EQ(p.tlmMessage.value, 0x1555u);
    EXPECT_EQ(p.tlmMessage.count, 14u);
    EXPECT_EQ(p.tlmReserved.value, 1u);
    EXPECT_EQ(p.tlmReserved.count, 2u);
    EXPECT_EQ(p.dtLS, 13);
    EXPECT_EQ(p.dtLSF, 13);
    EXPECT_EQ(p.DN, 1);
    EXPECT_TRUE(p.buildFromAlmanac());
    EXPECT_EQ(p.svConfig[0], 1);
    EXPECT_EQ(p.svConfig[31], 1);
    EXPECT_EQ(p.svHealth[31], 0);
    EXPECT_EQ(p.pageImages[59][0].value, 0x5555u);
    EXPECT_EQ(p.pageImages[59][0].count, 16u);
    EXPECT_EQ(p.pageImages[0][6].value, 0x555555u);
    EXPECT_EQ(p.pageImages[0][7].value, 0x155555u);
    EXPECT_EQ(p.pageImages[0][7].count, 22u);
}

}  // namespace
}  // namespace pelmor
