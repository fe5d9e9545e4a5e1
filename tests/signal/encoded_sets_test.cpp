// Encoding of ephemerides and almanac entries, and the current/previous rules of the sets.
// SPDX-License-Identifier: MIT
#include "signal/encoded_sets.h"

#include "time/tow.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelmor {
namespace {

constexpr double GPS_PI = 3.1415926535898;

EphemerisRecord ephemeris(std::uint8_t prn, std::uint32_t seconds)
{
    EphemerisRecord r{};
    r.header.week = 1500;
    r.header.seconds = seconds;
    r.header.prn = prn;
    r.toc = seconds;
    r.toe = seconds;
    r.e = 0.01;
    r.sqrtA = 5153.7;
    return r;
}

AlmanacRecord almanac(std::uint8_t prn, std::uint32_t toa)
{
    AlmanacRecord r{};
    r.header.week = 1500;
    r.header.seconds = toa;
    r.header.prn = prn;
    r.svId = prn;
    r.week = 1500;
    r.toa = toa;
    r.i0 = 0.3 * GPS_PI;
    return r;
}

TEST(EncodedEphemeris, KnownAnswers)
{
    EphemerisRecord r = ephemeris(3, 7200);
    r.Tgd = -1.1641532182693481e-08f;
    r.M0 = GPS_PI;           // +2^31 lands on the pattern of -2^31
    r.Omega0 = -GPS_PI / 2;  // -2^30
    r.Cuc = 1.0e-6f;         // no division by pi for the harmonic terms
    const std::unique_ptr<EncodedEphemeris> e(EphemerisSet::encode(r));
    EXPECT_EQ(e->e, 85899346u);
    EXPECT_EQ(e->sqrtA, 2702023066u);
    EXPECT_EQ(e->toc, 450u);
    EXPECT_EQ(e->toe, 450u);
    EXPECT_EQ(e->Tgd, -25);
    EXPECT_EQ(static_cast<std::uint32_t>(e->M0), 0x80000000u);
    EXPECT_EQ(e->Omega0, -(1 << 30));
    EXPECT_EQ(e->Cuc, 537);  // 1e-6 * 2^29 = 536.87
    EXPECT_EQ(e->header.prn, 3);
    EXPECT_EQ(e->header.seconds, 7200u);
}

TEST(EncodedEphemeris, AngleBeyondOneTurnWraps)
{
    // An un-wrapped M0 of 3 pi goes through 64 bits and lands on the angle of pi.
    EphemerisRecord r = ephemeris(1, 0);
    r.M0 = 3.0 * GPS_PI;
    const std::unique_ptr<EncodedEphemeris> e(EphemerisSet::encode(r));
    EXPECT_EQ(static_cast<std::uint32_t>(e->M0), 0x80000000u);
}

TEST(EncodedAlmanac, KnownAnswers)
{
    AlmanacRecord r = almanac(9, 61440);
    r.af0 = 1e-4f;
    r.health = 0xC5;
    const std::unique_ptr<EncodedAlmanac> a(AlmanacSet::encode(r));
    EXPECT_EQ(a->deltaI, 0);
    EXPECT_EQ(a->toa, 15u);
    EXPECT_EQ(a->af0, 105);
    EXPECT_EQ(a->WNa, 476);
    EXPECT_EQ(a->svId, 9u);
    EXPECT_EQ(a->health, 0xC5u);

    r.week = -1500;
    const std::unique_ptr<EncodedAlmanac> negative(AlmanacSet::encode(r));
    EXPECT_EQ(negative->WNa, -476);
}

TEST(EphemerisSet, RefusesBadPrnAndSameReferenceSeconds)
{
    EphemerisSet set;
    for (std::uint8_t prn : {std::uint8_t{0}, std::uint8_t{33}}) {
        const std::unique_ptr<EncodedEphemeris> e(EphemerisSet::encode(ephemeris(prn, 0)));
        EXPECT_FALSE(set.set(e.get()));
        EXPECT_EQ(set.get(prn), nullptr);
    }
    const std::unique_ptr<EncodedEphemeris> first(EphemerisSet::encode(ephemeris(5, 7200)));
    const std::unique_ptr<EncodedEphemeris> second(EphemerisSet::encode(ephemeris(5, 14400)));
    EXPECT_EQ(set.get(5), nullptr);
    EXPECT_TRUE(set.set(first.get()));
    EXPECT_FALSE(set.set(first.get()));  // same reference seconds
    EXPECT_TRUE(set.set(second.get()));
    ASSERT_NE(set.get(5), nullptr);
    EXPECT_EQ(set.get(5)->header.seconds, 14400u);

    // Same seconds in another week is the same entry.
    EphemerisRecord otherWeek = ephemeris(5, 14400);
    otherWeek.header.week = 1501;
    const std::unique_ptr<EncodedEphemeris> third(EphemerisSet::encode(otherWeek));
    EXPECT_FALSE(set.set(third.get()));
}

TEST(EphemerisSet, EntryInForce)
{
    EphemerisSet set;
    const std::unique_ptr<EncodedEphemeris> first(EphemerisSet::encode(ephemeris(7, 7200)));
    const std::unique_ptr<EncodedEphemeris> second(EphemerisSet::encode(ephemeris(7, 14400)));
    ASSERT_TRUE(set.set(first.get()));
    EXPECT_EQ(set.getAt(7, Tow(std::int16_t{1500}, 7000)), nullptr);
    ASSERT_TRUE(set.set(second.get()));
    EXPECT_EQ(set.getAt(7, Tow(std::int16_t{1500}, 20000))->header.seconds, 14400u);
    EXPECT_EQ(set.getAt(7, Tow(std::int16_t{1500}, 10000))->header.seconds, 7200u);
    EXPECT_EQ(set.getAt(7, Tow(std::int16_t{1500}, 7000)), nullptr);
    EXPECT_EQ(set.getAt(0, Tow(std::int16_t{1500}, 20000)), nullptr);
    EXPECT_EQ(set.getAt(8, Tow(std::int16_t{1500}, 20000)), nullptr);
}

// A refused record leaves both entries as they were: the previous one is still in force before
// the current one's reference time.
TEST(EphemerisSet, RefusalKeepsThePreviousEntry)
{
    EphemerisSet set;
    const std::unique_ptr<EncodedEphemeris> first(EphemerisSet::encode(ephemeris(7, 7200)));
    const std::unique_ptr<EncodedEphemeris> second(EphemerisSet::encode(ephemeris(7, 14400)));
    ASSERT_TRUE(set.set(first.get()));
    ASSERT_TRUE(set.set(second.get()));
    EXPECT_FALSE(set.set(second.get()));
    ASSERT_NE(set.getAt(7, Tow(std::int16_t{1500}, 10000)), nullptr);
    EXPECT_EQ(set.getAt(7, Tow(std::int16_t{1500}, 10000))->header.seconds, 7200u);
    EXPECT_EQ(set.get(7)->header.seconds, 14400u);
}

TEST(AlmanacSet, NeverReturnsThePreviousEntry)
{
    AlmanacSet set;
    EXPECT_EQ(set.get(4), nullptr);
    EXPECT_EQ(set.get(0), nullptr);
    EXPECT_EQ(set.get(33), nullptr);
    const std::unique_ptr<EncodedAlmanac> a(AlmanacSet::encode(almanac(4, 61440)));
    const std::unique_ptr<EncodedAlmanac> b(AlmanacSet::encode(almanac(4, 65536)));
    EXPECT_TRUE(set.set(a.get()));
    EXPECT_FALSE(set.set(a.get()));
    EXPECT_TRUE(set.set(b.get()));
    EXPECT_EQ(set.get(4)->toa, 16u);
}

}  // namespace
}  // namespace pelmor
