// Subframe timing, refusal rules and the TLM/HOW words.
// SPDX-License-Identifier: MIT
#include "signal/subframe_builder.h"

#include "nav_test_support.h"
#include "signal/nav_message_generator.h"

#include <gtest/gtest.h>

namespace pelmor {
namespace {

using navtest::sourceData;

AlmanacRecord testAlmanac(std::uint8_t prn)
{
    return navtest::almanacEntry(prn, 1500, 61440, 0.01f, 0.95);
}

struct Fixture
{
    NavMessageGenerator gen;
    explicit Fixture(std::uint8_t prn = 3)
    {
        const AlmanacRecord a = testAlmanac(prn);
        gen.setEphemeris(navtest::ephemerisFrom(a));
        gen.setAlmanac(a);
    }
    const Subframe* last(std::uint32_t prn = 3) { return gen.getQueue(prn)->back(); }
};

std::uint32_t howTowCount(const Subframe& s)
{
    return sourceData(s.words[1], s.words[0]) >> 7;
}

std::uint32_t subframeIdOf(const Subframe& s)
{
    return (sourceData(s.words[1], s.words[0]) >> 2) & 7u;
}

TEST(BuildSubframe, TimingAtKnownInstants)
{
    struct Case
    {
        const char* name;
        double sow;
        std::uint32_t towCount;
        std::uint32_t subframeId;
        std::uint32_t howCount;
    };
    const Case cases[] = {
        {"week_start",    0.0,      0,      1, 1},
        {"last_of_frame", 29.9,     4,      5, 5},
        {"next_frame",    30.0,     5,      1, 6},
        {"last_of_week",  604799.0, 100799, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ASSERT_TRUE(f.gen.buildSubframe(3, Tow(std::int16_t{1500}, c.sow)));
        const Subframe& s = *f.last();
        EXPECT_EQ(s.prn, 3u);
        EXPECT_EQ(s.week, 1500u);
        EXPECT_EQ(s.towCount, c.towCount);
        EXPECT_EQ(s.firstBit, c.towCount * 300u);
        EXPECT_EQ(subframeIdOf(s), c.subframeId);
        EXPECT_EQ(howTowCount(s), c.howCount);
        // Preamble sent uncomplemented, TLM word ends with the bits 01 before its parity.
        EXPECT_EQ(s.words[0] >> 22, 0x8Bu);
        EXPECT_EQ((s.words[0] >> 6) & 3u, 1u);
    }
}

TEST(BuildSubframe, WeekNumberField)
{
    Fixture f;
    ASSERT_TRUE(f.gen.buildSubframe(3, Tow(std::int16_t{1500}, 0.0)));
    const Subframe& s = *f.last();
    EXPECT_EQ(sourceData(s.words[2], s.words[1]) >> 14, 476u);
}

// Subframe 2 word 10: toe (16), fit flag (1), AODO (5): 31 with pages from the almanacs, else the
// stored AODO.
TEST(BuildSubframe, AgeOfDataOffsetByPageSource)
{
    struct Case
    {
        const char* name;
        std::uint8_t fromAlmanac;
        std::uint32_t aodo;
    };
    const Case cases[] = {
        {"from_almanac", 1, 31},
        {"stored_pages", 0, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.gen.navParams.fromAlmanac = c.fromAlmanac;
        f.gen.navParams.AODO = 13;
        ASSERT_TRUE(f.gen.buildSubframe(3, Tow(std::int16_t{1500}, 6.0)));
        const Subframe& s = *f.last();
        ASSERT_EQ(subframeIdOf(s), 2u);
        const std::uint32_t d = sourceData(s.words[9], s.words[8]);
        EXPECT_EQ(d >> 8, 61440u / 16u);  // toe
        EXPECT_EQ((d >> 7) & 1u, 0u);     // fit flag
        EXPECT_EQ((d >> 2) & 0x1Fu, c.aodo);
    }
}

TEST(BuildSubframe, OncePerIntervalInTimeOrder)
{
    Fixture f;
    EXPECT_TRUE(f.gen.buildSubframe(3, Tow(std::int16_t{1500}, 100.0)));
    EXPECT_FALSE(f.gen.buildSubframe(3, Tow(std::int16_t{1500}, 100.5)));
    EXPECT_FALSE(f.gen.buildSubframe(3, Tow(std::int16_t{1500}, 90.0)));
    EXPECT_EQ(f.gen.getQueue(3)->size(), 1u);
    EXPECT_TRUE(f.gen.buildSubframe(3, Tow(std::int16_t{1500}, 102.0)));
    EXPECT_EQ(f.gen.getQueue(3)->size(), 2u);
}

TEST(BuildSubframe, RefusesWithoutOwnData)
{
    NavMessageGenerator gen;
    const AlmanacRecord a = testAlmanac(3);
    gen.setEphemeris(navtest::ephemerisFrom(a));
    EXPECT_FALSE(gen.buildSubframe(3, Tow(std::int16_t{1500}, 0.0)));  // no almanac of its own
    gen.setAlmanac(testAlmanac(4));
    EXPECT_FALSE(gen.buildSubframe(3, Tow(std::int16_t{1500}, 0.0)));
    EXPECT_FALSE(gen.buildSubframe(4, Tow(std::int16_t{1500}, 0.0)));  // no ephemeris
    EXPECT_FALSE(gen.buildSubframe(0, Tow(std::int16_t{1500}, 0.0)));
    EXPECT_FALSE(gen.buildSubframe(33, Tow(std::int16_t{1500}, 0.0)));
    EXPECT_TRUE(gen.getQueue(3)->empty());
    gen.setAlmanac(a);
    EXPECT_TRUE(gen.buildSubframe(3, Tow(std::int16_t{1500}, 0.0)));
}

TEST(BuildSubframe, EveryWordPassesParityAndWordTenEndsInZeros)
{
    Fixture f;
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(f.gen.buildSubframe(3, Tow(std::int16_t{1500}, 6.0 * k)));
        const Subframe& s = *f.last();
        for (int n = 1; n < 10; ++n) {
            const std::uint32_t prev = s.words[n - 1];
            const BitField data(sourceData(s.words[n], prev), 24);
            EXPECT_EQ(wordParity(data, (prev >> 1) & 1u, prev & 1u), s.words[n]);
        }
        EXPECT_EQ(s.words[1] & 3u, 0u);
        EXPECT_EQ(s.words[9] & 3u, 0u);
    }
}

TEST(BuildSubframe, PageOfTheFrame)
{
    struct Case
    {
        const char* name;
        double sow;
        std::uint32_t subframeId;
        std::uint32_t svId;  // the page's SV ID: an almanac PRN, or a system page
    };
    const Case cases[] = {
        {"frame_0_sf4",  18.0,     4, 57},
        {"frame_0_sf5",  29.9,     5, 1 },
        {"frame_1_sf5",  54.0,     5, 2 },
        {"frame_17_sf4", 528.0,    4, 56},
        {"frame_24_sf4", 738.0,    4, 63},
        {"frame_24_sf5", 744.0,    5, 51},
        {"frame_25_sf5", 774.0,    5, 1 },
        {"last_of_week", 604799.0, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (std::uint8_t prn = 1; prn <= 32; ++prn) {
            if (prn != 3) {
                f.gen.setAlmanac(testAlmanac(prn));
            }
        }
        ASSERT_TRUE(f.gen.buildSubframe(3, Tow(std::int16_t{1500}, c.sow)));
        const Subframe& s = *f.last();
        EXPECT_EQ(subframeIdOf(s), c.subframeId);
        EXPECT_EQ((sourceData(s.words[2], s.words[1]) >> 16) & 0x3Fu, c.svId);
    }
}

TEST(Subframe, OrderByWeekThenCount)
{
    const Subframe a(1, Tow(std::int16_t{1500}, 12.0));
    const Subframe b(2, Tow(std::int16_t{1500}, 17.9));
    const Subframe c(1, Tow(std::int16_t{1501}, 0.0));
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a < c);
    EXPECT_TRUE(c >= a);
    EXPECT_TRUE(a <= b);
    EXPECT_FALSE(a > b);
    EXPECT_TRUE(a != c);
}

}  // namespace
}  // namespace pelmor
