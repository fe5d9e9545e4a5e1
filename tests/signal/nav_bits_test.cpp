// Bit cursor, interval readout at 50 bit/s, queue consumption, purges and spans.
// SPDX-License-Identifier: MIT
#include "signal/nav_bits.h"

#include "nav_test_support.h"
#include "signal/nav_message_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace pelmor {
namespace {

constexpr std::int16_t W = 1843;

Tow at(double sow, std::int16_t week = W)
{
    return Tow(week, sow);
}

AlmanacRecord testAlmanac(std::uint8_t prn)
{
    return navtest::almanacEntry(prn, W, 319488, 0.004f, 0.96);
}

void registerPrn(NavMessageGenerator& gen, std::uint8_t prn)
{
    const AlmanacRecord a = testAlmanac(prn);
    gen.setEphemeris(navtest::ephemerisFrom(a));
    gen.setAlmanac(a);
}

TEST(NavBitCursor, FromTowRoundsToTheNearestBit)
{
    NavBitCursor c;
    c.fromTow(at(5.995));
    EXPECT_EQ(c.bitOfWeek, 300u);
    EXPECT_EQ(c.subframe, 1u);
    EXPECT_EQ(c.word, 0u);
    EXPECT_EQ(c.bit, 0u);
    c.fromTow(at(604799.995));
    EXPECT_EQ(c.week, W + 1);
    EXPECT_EQ(c.bitOfWeek, 0u);
    c.fromTow(at(750.0 * 3 + 30.0 * 2 + 6.0 * 4 + 0.6 * 3 + 0.02 * 7));
    EXPECT_EQ(c.superframe, 3u);
    EXPECT_EQ(c.page, 2u);
    EXPECT_EQ(c.subframe, 4u);
    EXPECT_EQ(c.word, 3u);
    EXPECT_EQ(c.bit, 7u);
}

// The bit an output instant names, round(50 t) halves up; an instant a rounding off its whole
// millisecond counts as that millisecond, so a half-bit instant never tips back.
TEST(NavBitStart, HalvesUpOnTheMillisecondGrid)
{
    struct Case
    {
        const char* name;
        double sow;
        double wantSow;
        std::int16_t wantWeek;
    };
    const Case cases[] = {
        {"bit_start",             100.02,        100.02, W    },
        {"half_bit_up",           100.01,        100.02, W    },
        {"half_bit_a_hair_short", 100.01 - 1e-9, 100.02, W    },
        {"before_half",           100.009,       100.0,  W    },
        {"after_half",            100.029,       100.02, W    },
        {"off_the_grid",          100.0105,      100.02, W    },
        {"into_next_second",      100.99,        101.0,  W    },
        {"into_next_week",        604799.99,     0.0,    W + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tow t = navBitStart(at(c.sow));
        EXPECT_EQ(t.getWeek(), c.wantWeek);
        EXPECT_NEAR(t.secondsOfWeek(), c.wantSow, 1e-9);
        // The start names its own bit again.
        EXPECT_NEAR(navBitStart(t) - t, 0.0, 1e-9);
    }
}

TEST(ExtractNavBits, BitCounts)
{
    struct Case
    {
        const char* name;
        Tow from;
        Tow to;
        std::uint16_t count;
        std::uint32_t firstBit;
    };
    const Case cases[] = {
        {"half_second",     at(10.0),     at(10.5),  25,                       500                             },
        {"limited_to_300",  at(0.0),      at(7.0),   300,                      0                               },
        {"across_week_end", at(604799.9), at(0.1,    W + 1),                   10,                               30239995},
        {"weeks_apart",                 at(100.0),                 at(100.0, W + 2), 300,                           5000},
 // 1311.0 s is 65550 bits: a 16-bit count would wrap to 14, not 300.
        {"long_interval_clamps",             at(0.0),                         at(1311.0),             300,                  0},
        {"end_before_start",                at(20.0),                            at(10.0),                    0,    1000           },
        {"end_in_earlier_week",             at(20.0),                         at(30.0,              W - 1),               0,     1000},
        {"empty_interval",                at(20.0),                        at(20.0),                                 0,                            1000                                },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMessageGenerator gen;
        NavBitBuffer buf;
        // An empty queue serves only fill bits, so the readout fails unless it has no bits.
        EXPECT_EQ(gen.getNavBits(5, c.from, c.to, &buf), c.count == 0);
        EXPECT_EQ(buf.count, c.count);
        EXPECT_EQ(buf.firstBit, c.firstBit);
    }
}

TEST(ExtractNavBits, EmptyQueueAlternatesByBitParity)
{
    NavMessageGenerator gen;
    NavBitBuffer buf;
    EXPECT_FALSE(gen.getNavBits(5, at(10.02), at(10.2), &buf));
    ASSERT_EQ(buf.count, 9u);
    for (int i = 0; i < buf.count; ++i) {
        EXPECT_EQ(buf.bits[i], (501 + i) % 2) << i;
    }
}

TEST(ExtractNavBits, BadPrnLeavesTheBufferUntouched)
{
    NavMessageGenerator gen;
    NavBitBuffer buf;
    buf.count = 7;
    EXPECT_FALSE(gen.getNavBits(0, at(0.0), at(1.0), &buf));
    EXPECT_FALSE(gen.getNavBits(33, at(0.0), at(1.0), &buf));
    EXPECT_FALSE(gen.getNavBits(3, at(0.0), at(1.0), nullptr));
    EXPECT_EQ(buf.count, 7u);
}

TEST(ExtractNavBits, OneSubframeWordByWord)
{
    NavMessageGenerator gen;
    registerPrn(gen, 4);
    ASSERT_TRUE(gen.buildSubframe(4, at(600.0)));
    const Subframe words = *gen.getQueue(4)->front();
    NavBitBuffer buf;
    EXPECT_TRUE(gen.getNavBits(4, at(600.0), at(606.0), &buf));
    ASSERT_EQ(buf.count, 300u);
    const std::uint8_t preamble[8] = {1, 0, 0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buf.bits[i], preamble[i]);
    }
    for (int n = 0; n < 10; ++n) {
        std::uint32_t w = 0;
        for (int b = 0; b < 30; ++b) {
            w = (w << 1) | buf.bits[30 * n + b];
        }
        EXPECT_EQ(w, words.words[n]) << "word " << n + 1;
    }
    // Ending exactly at its end keeps the subframe; the next interval's first bit drops it.
    EXPECT_EQ(gen.getQueue(4)->size(), 1u);
    EXPECT_FALSE(gen.getNavBits(4, at(606.0), at(606.1), &buf));
    EXPECT_TRUE(gen.getQueue(4)->empty());
}

// A subframe never built at the cursor: its bits were taken from the next queued subframe and
// reported as success.
TEST(ExtractNavBits, NeverBuiltSubframeFallsBackAndFails)
{
    NavMessageGenerator gen;
    registerPrn(gen, 4);
    ASSERT_TRUE(gen.buildSubframe(4, at(612.0)));  // the interval 606..612 was skipped
    NavBitBuffer buf;
    EXPECT_FALSE(gen.getNavBits(4, at(610.0), at(613.0), &buf));
    ASSERT_EQ(buf.count, 150u);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(buf.bits[i], (30500 + i) % 2) << i;
    }
    const Subframe& sf = *gen.getQueue(4)->front();
    for (int i = 100; i < 150; ++i) {
        const int b = i - 100;
        ASSERT_EQ(buf.bits[i], (sf.words[b / 30] >> (29 - b % 30)) & 1u) << i;
    }
    EXPECT_EQ(gen.getQueue(4)->size(), 1u);  // the later subframe stays for its own interval
}

TEST(ExtractNavBits, ReadoutAcrossTheWeek)
{
    NavMessageGenerator gen;
    registerPrn(gen, 6);
    const Tow from = at(604797.0);
    const Tow to = at(3.0, W + 1);
    ASSERT_TRUE(gen.buildSubframe(6, from));
    ASSERT_TRUE(gen.buildSubframe(6, to));
    const Subframe before = *gen.getQueue(6)->front();
    const Subframe after = *gen.getQueue(6)->back();
    NavBitBuffer buf;
    EXPECT_TRUE(gen.getNavBits(6, from, to, &buf));
    ASSERT_EQ(buf.count, 300u);
    EXPECT_EQ(buf.firstBit, 604797u * 50u);
    for (int i = 0; i < 300; ++i) {
        const Subframe& s = i < 150 ? before : after;
        const int b = i < 150 ? i + 150 : i - 150;
        ASSERT_EQ(buf.bits[i], (s.words[b / 30] >> (29 - b % 30)) & 1u) << i;
    }
    EXPECT_EQ(after.week, static_cast<std::uint32_t>(W + 1));
    EXPECT_EQ(after.towCount, 0u);
}

TEST(PurgeBefore, KeepsTheIntervalAndTheOneBefore)
{
    NavMessageGenerator gen;
    registerPrn(gen, 2);
    for (int s = 72; s <= 108; s += 6) {
        ASSERT_TRUE(gen.buildSubframe(2, at(s)));
    }
    gen.purgeBefore(2, at(100.0));
    ASSERT_EQ(gen.getQueue(2)->size(), 4u);
    EXPECT_EQ(gen.getQueue(2)->front()->towCount, 15u);  // 90 s
    gen.purgeAllBefore(Tow());
    EXPECT_TRUE(gen.getQueue(2)->empty());
    gen.clearAll();
    EXPECT_TRUE(gen.getQueue(2)->empty());
    EXPECT_EQ(gen.getQueue(0), nullptr);
}

TEST(SubframeSpans, WindowCoveredByEverySelectedPrn)
{
    NavMessageGenerator gen;
    for (int t = 60; t < 120; t += 6) {
        gen.addSubframe(new Subframe(3, at(t)));
    }
    for (int t = 90; t < 150; t += 6) {
        gen.addSubframe(new Subframe(5, at(t)));
    }
    Tow first;
    Tow last;
    const std::uint8_t prns[] = {3, 5, 40};
    gen.getSpan(&first, &last, 3, prns);
    EXPECT_EQ(first, at(90.0));
    EXPECT_EQ(last, at(120.0));
    const std::uint8_t withSeven[] = {3, 5, 7};
    gen.getSpan(&first, &last, 3, withSeven);
    EXPECT_FALSE(first.isValid());
    EXPECT_FALSE(last.isValid());

    // Popping moves the start on; the last pop empties the span.
    delete gen.popSubframe(3);
    gen.getSpan(&first, &last, 1, prns);
    EXPECT_EQ(first, at(66.0));
    for (int i = 0; i < 9; ++i) {
        delete gen.popSubframe(3);
    }
    gen.getSpan(&first, &last, 1, prns);
    EXPECT_FALSE(first.isValid());
    EXPECT_EQ(gen.popSubframe(3), nullptr);

    EXPECT_FALSE(last.isValid());

    // A subframe of a PRN outside 1 to 32 is ignored and stays the caller's: no queue and no
    // span changes (PRN 5 keeps its ten subframes and [90, 150)).
    Subframe stray(40, at(0.0));
    gen.addSubframe(&stray);
    EXPECT_EQ(gen.getQueue(40), nullptr);
    for (std::uint32_t prn = 1; prn <= 32; ++prn) {
        EXPECT_EQ(gen.getQueue(prn)->size(), prn == 5 ? 10u : 0u) << prn;
    }
    const std::uint8_t five[] = {5};
    gen.getSpan(&first, &last, 1, five);
    EXPECT_EQ(first, at(90.0));
    EXPECT_EQ(last, at(150.0));
    gen.getSpan(&first, &last, 1, prns);
    EXPECT_FALSE(first.isValid());
    EXPECT_FALSE(last.isValid());
}

TEST(SetHealth, WritesOnlyTheOwnSlot)
{
    NavMessageGenerator gen;
    AlmanacRecord a = testAlmanac(5);
    a.health = 0x3F;
    gen.setHealth(a);
    EXPECT_EQ(gen.navParams.svHealth[4], 63);
    for (int i = 0; i < 32; ++i) {
        if (i != 4) {
            EXPECT_EQ(gen.navParams.svHealth[i], 0) << i;
        }
    }
    a.health = 0;
    gen.setHealth(a);
    EXPECT_EQ(gen.navParams.svHealth[4], 63);
    // SV IDs outside 1 to 32 are ignored: the whole parameter record stays as it was.
    unsigned char before[sizeof(NavParams)];
    std::memcpy(before, &gen.navParams, sizeof before);
    for (std::uint8_t svId : {0, 33, 40, 255}) {
        SCOPED_TRACE(static_cast<int>(svId));
        a.svId = svId;
        a.health = 7;
        gen.setHealth(a);
        EXPECT_EQ(std::memcmp(before, &gen.navParams, sizeof before), 0);
    }
}

TEST(SetIonoParams, CopiesEvenAnEmptyRecord)
{
    NavMessageGenerator gen;
    IonoRecord r{};
    r.header.week = EMPTY_RECORD_WEEK;
    r.alpha[2] = 1.5e-8;
    r.beta[3] = -65536.0;
    gen.setIonoParams(r);
    EXPECT_EQ(gen.navParams.alpha[2], 1.5e-8);
    EXPECT_EQ(gen.navParams.beta[3], -65536.0);
}

}  // namespace
}  // namespace pelmor
