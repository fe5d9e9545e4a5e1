// UTC parameters from the start time, registration of the stores and the data value of a row.
// SPDX-License-Identifier: MIT
#include "signal/nav_data.h"

#include "nav_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelmor {
namespace {

TEST(SetNavUtcParameters, ReferenceTimeFields)
{
    NavParams p;
    p.A0 = 5;
    p.A1 = 3;
    setNavUtcParameters(&p, Tow(std::int16_t{1500}, 345600.25));
    EXPECT_EQ(p.tot, 84);
    EXPECT_EQ(p.WNt, 220);
    EXPECT_EQ(p.A0, 0);
    EXPECT_EQ(p.A1, 0);
}

// DN is the day (1 = Sunday) at whose end the leap second is inserted, WNLSF that day's week
// (IS-GPS-200 20.3.3.5.2.4); the ceiling of the seconds of week gave the day after.
TEST(SetNavUtcParameters, LeapSecondEventIsTheDayBefore)
{
    struct Case
    {
        const char* name;
        std::int16_t startWeek;
        double startSow;
        int dtLS;
        int WNLSF;
        int DN;
        int dtLSF;
    };
    const Case cases[] = {
  // Leap at the end of Wednesday 31 December 2008, week 1512.
        {"before_2009", 1500, 345600.0, 14, 1512 % 256, 4, 15},
 // End of Saturday 30 June 2012, week 1694.
        {"before_2012", 1650, 0.0,      15, 1694 % 256, 7, 16},
 // End of Tuesday 30 June 2015, week 1851.
        {"before_2015", 1843, 319488.0, 16, 1851 % 256, 3, 17},
 // End of Saturday 31 December 2016, week 1929.
        {"before_2017", 1925, 0.0,      17, 1929 % 256, 7, 18},
 // After the last known leap: its event again, with no change of the count.
        {"after_last",  2086, 503808.0, 18, 1929 % 256, 7, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavParams p;
        setNavUtcParameters(&p, Tow(c.startWeek, c.startSow));
        EXPECT_EQ(p.dtLS, c.dtLS);
        EXPECT_EQ(p.WNLSF, c.WNLSF);
        EXPECT_EQ(p.DN, c.DN);
        EXPECT_EQ(p.dtLSF, c.dtLSF);
    }
}

TEST(LeapSecondEvent, FromTheTableInstant)
{
    struct Case
    {
        const char* name;
        double gpsSeconds;  // UTC midnight plus the leap seconds before it
        int WNLSF;
        int DN;
    };
    const Case cases[] = {
        {"jan_2009", 914803214.0,                        1512 % 256, 4},
        {"jul_2015", 1851 * 604800.0 + 3 * 86400.0 + 16, 1851 % 256, 3},
        {"jan_2017", 1930 * 604800.0 + 17,               1929 % 256, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t wn = 0;
        std::int8_t dn = 0;
        leapSecondEvent(c.gpsSeconds, &wn, &dn);
        EXPECT_EQ(wn, c.WNLSF);
        EXPECT_EQ(dn, c.DN);
    }
}

TEST(NavBitsValue, FirstBitMostSignificant)
{
    NavBitBuffer b;
    EXPECT_EQ(navBitsValue(b), 0.0);
    b.count = 3;
    b.bits[0] = 1;
    b.bits[2] = 1;
    EXPECT_EQ(navBitsValue(b), 5.0);
    b.count = 50;
    for (int i = 0; i < 50; ++i) {
        b.bits[i] = 1;
    }
    EXPECT_EQ(navBitsValue(b), std::ldexp(1.0, 50) - 1.0);
    b.count = 300;
    for (auto& bit : b.bits) {
        bit = 0;
    }
    b.bits[0] = 1;
    EXPECT_EQ(navBitsValue(b), std::ldexp(1.0, 299));
}

AlmanacRecord entry(std::uint8_t prn)
{
    return navtest::almanacEntry(prn, 1843, 319488, 0.004f, 0.96);
}

TEST(RegisterSatellites, EphemerisAndAlmanacPerPrn)
{
    EphemerisStore eph;
    AlmanacStore alm;
    for (std::uint8_t prn : {std::uint8_t{2}, std::uint8_t{9}}) {
        alm.set(entry(prn));
    }
    AlmanacRecord sick = entry(11);
    sick.health = 0x3F;
    alm.set(sick);
    ASSERT_TRUE(eph.add(navtest::ephemerisFrom(entry(2))));
    ASSERT_TRUE(eph.add(navtest::ephemerisFrom(entry(11))));

    NavMessageGenerator gen;
    registerSatellites(&gen, eph, alm);
    registerSatellites(&gen, eph, alm);  // unchanged stores: nothing changes
    const Tow t(std::int16_t{1843}, 319500.0);
    EXPECT_TRUE(gen.buildSubframe(2, t));
    EXPECT_FALSE(gen.buildSubframe(9, t));  // almanac only
    EXPECT_TRUE(gen.buildSubframe(11, t));
    EXPECT_EQ(gen.navParams.svHealth[10], 63);

    // A PRN without subframes gets the alternating fill: bits 500 to 504 are 0 1 0 1 0. A value
    // is a sum of powers of two below 2^53, which a double holds exactly: equal to the bit.
    const Tow from(std::int16_t{1843}, 10.0);
    const Tow to(std::int16_t{1843}, 10.1);
    EXPECT_EQ(navDataValue(&gen, 9, from, to), 10.0);
    // Read from the bits named apart from the build times: bits 502 to 504 are 0 1 0.
    EXPECT_EQ(navDataValue(&gen, 9, from, to, Tow(std::int16_t{1843}, 10.04), to), 2.0);
}

TEST(RegisterSatellites, ReReferencedEphemerisBecomesCurrent)
{
    AlmanacStore alm;
    alm.set(entry(4));
    EphemerisRecord e = navtest::ephemerisFrom(entry(4));
    EphemerisStore first;
    ASSERT_TRUE(first.add(e));
    e.header.seconds = 323088;
    e.toe = 323088;
    e.toc = 323088;
    EphemerisStore moved;
    ASSERT_TRUE(moved.add(e));

    NavMessageGenerator gen;
    registerSatellites(&gen, first, alm);
    registerSatellites(&gen, moved, alm);
    // Subframe 2 at 319506 s: toe in word 10.
    ASSERT_TRUE(gen.buildSubframe(4, Tow(std::int16_t{1843}, 319506.0)));
    const Subframe& sf2 = *gen.getQueue(4)->back();
    EXPECT_EQ(navtest::sourceData(sf2.words[9], sf2.words[8]) >> 8, 323088u / 16u);
}

TEST(NavDataValue, BitsPerRowInterval)
{
    AlmanacStore alm;
    alm.set(entry(5));
    EphemerisStore eph;
    ASSERT_TRUE(eph.add(navtest::ephemerisFrom(entry(5))));
    struct Case
    {
        const char* name;
        double stepSeconds;
        double maxValue;
    };
    const Case cases[] = {
        {"20_ms",         0.02,      1.0},
        {         "100_ms",            0.1,      31.0   },
        { "1000_ms", 1.0, std::ldexp(1.0,    50) - 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMessageGenerator gen;
        registerSatellites(&gen, eph, alm);
        double sum = 0.0;
        for (int k = 0; k < 300; ++k) {
            const Tow u(std::int16_t{1843}, 319500.0 + k * c.stepSeconds);
            const Tow v(std::int16_t{1843}, 319500.0 + (k + 1) * c.stepSeconds);
            const double value = navDataValue(&gen, 5, u, v);
            ASSERT_GE(value, 0.0);
            ASSERT_LE(value, c.maxValue);
            ASSERT_EQ(value, std::floor(value));
            sum += value;
        }
        EXPECT_GT(sum, 0.0);
    }
}

}  // namespace
}  // namespace pelmor
