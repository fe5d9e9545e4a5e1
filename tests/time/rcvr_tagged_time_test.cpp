// Tests of RcvrTaggedTime.
// SPDX-License-Identifier: MIT
#include "time/rcvr_tagged_time.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pelmor {
namespace {

// Checks a time tag made of a millisecond count, a receiver time and an offset that leads to GPS
// time. The first tests cover the defaults, the sum of time and offset, and comparison; the others
// cover the 26-byte form. One method both saves and loads through a byte cursor, the flag choosing
// the direction, and a load from too few bytes must fail without touching the object.
TEST(RcvrTaggedTime, Default)
{
    const RcvrTaggedTime r;
    EXPECT_EQ(r.getRcvrMs(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_FALSE(r.getRcvrTime().isValid());
    const Tow g = r.getGpsTime();
    EXPECT_EQ(g.getWeek(), 32767);
    EXPECT_EQ(g.getSec(), 0);
}

TEST(RcvrTaggedTime, GpsTimeAddsTheOffset)
{
    // 604799.5 + 1.0 = 604800.5 s, so the sum has to pass into second 0 of the next week.
    const RcvrTaggedTime r(0, Tow(2000, 604799L, 0.5), 1.0);
    const Tow g = r.getGpsTime();
    EXPECT_EQ(g.getWeek(), 2001);
    EXPECT_EQ(g.getSec(), 0);
    EXPECT_EQ(g.getFrac(), 0.5);
}

TEST(RcvrTaggedTime, CopyAndCompare)
{
    RcvrTaggedTime a(5, Tow(10, 20L), 0.25);
    RcvrTaggedTime b;
    EXPECT_TRUE(a != b);
    b = a;
    EXPECT_TRUE(a == b);
    // Only the offset differs from a, which shows that comparison includes it.
    b.set(5, Tow(10, 20L), 0.5);
    EXPECT_TRUE(a != b);
    const RcvrTaggedTime c(a);
    EXPECT_TRUE(c == a);
}

TEST(RcvrTaggedTime, DefaultSerialisedForm)
{
    RcvrTaggedTime r;
    unsigned char buf[26];
    // Filled with a nonzero pattern, so that a byte the save leaves out shows up against the
    // expected zeros.
    std::memset(buf, 0x5A, sizeof buf);
    ByteCursor out(buf, sizeof buf);
    EXPECT_EQ(r.serialize(&out, true), 26);
    EXPECT_TRUE(out.ok());
    // Bytes 8 and 9 are week 32767 (0x7FFF), low byte first. The 16 bytes not listed are zero: the
    // seconds and the offset, 8 bytes each.
    unsigned char want[26] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(std::memcmp(buf, want, sizeof want), 0);
}

TEST(RcvrTaggedTime, LoadBuildsANormalisedTow)
{
    unsigned char buf[26] = {};
    const std::int16_t week = 100;
    const double sow = -1.5;
    const double dt = 0.125;
    // Layout: count at 0, week at 8, seconds at 10, offset at 18. Week 100 fits in the low byte,
    // so byte 9 can stay zero.
    buf[8] = static_cast<unsigned char>(week & 0xFF);
    std::memcpy(buf + 10, &sow, 8);  // host order; the test machines are little-endian
    std::memcpy(buf + 18, &dt, 8);
    RcvrTaggedTime r;
    ByteCursor in(static_cast<const void*>(buf), sizeof buf);
    EXPECT_EQ(r.serialize(&in, false), 26);
    EXPECT_EQ(r.getRcvrMs(), 0u);
    // -1.5 s in week 100 is folded on loading to 604798.5 s of week 99.
    EXPECT_EQ(r.getRcvrTime().getWeek(), 99);
    EXPECT_EQ(r.getRcvrTime().getSec(), 604798);
    EXPECT_EQ(r.getRcvrTime().getFrac(), 0.5);
    EXPECT_EQ(r.getGpsTime().getFrac(), 0.625);
}

TEST(RcvrTaggedTime, RoundTrip)
{
    RcvrTaggedTime r(123456789012345ull, Tow(2100, 604799L, 0.123456789), -0.5);
    unsigned char buf[26];
    ByteCursor out(buf, sizeof buf);
    r.serialize(&out, true);
    RcvrTaggedTime back;
    ByteCursor in(buf, sizeof buf);
    back.serialize(&in, false);
    EXPECT_EQ(back.getRcvrMs(), r.getRcvrMs());
    EXPECT_EQ(back.getRcvrTime().getWeek(), 2100);
    EXPECT_EQ(back.getRcvrTime().getSec(), 604799);
    EXPECT_NEAR(back.getRcvrTime().getFrac(), 0.123456789, 2e-10);  // travels as one double
    // 604799.123 - 0.5 = 604798.623, so the whole second drops by one.
    EXPECT_EQ(back.getGpsTime().getSec(), 604798);
}

TEST(RcvrTaggedTime, CountingChangesNothing)
{
    RcvrTaggedTime r(7, Tow(1, 2L, 0.75), 3.0);
    const RcvrTaggedTime before(r);
    // Without a cursor the call only reports the size, in either direction.
    EXPECT_EQ(r.serialize(nullptr, true), 26);
    EXPECT_EQ(r.serialize(nullptr, false), 26);
    EXPECT_TRUE(r == before);
}

TEST(RcvrTaggedTime, TruncatedBufferFailsCleanly)
{
    RcvrTaggedTime src(7, Tow(1, 2L, 0.75), 3.0);
    unsigned char buf[26];
    ByteCursor out(buf, sizeof buf);
    src.serialize(&out, true);
    // The lengths end at or inside different parts: nothing, after the count, inside the seconds,
    // after the receiver time, and one byte short of the end.
    for (std::size_t n : {0u, 8u, 12u, 18u, 25u}) {
        SCOPED_TRACE(n);
        RcvrTaggedTime r(1, Tow(5, 6L), 9.0);
        ByteCursor in(static_cast<const void*>(buf), n);
        r.serialize(&in, false);
        EXPECT_FALSE(in.ok());
        EXPECT_LE(in.position(), n);
        if (n < 18) {
            EXPECT_EQ(r.getRcvrTime(), Tow(5, 6L));  // the receiver time was not complete
        }
    }
}

// A load that ran out of bytes kept the millisecond count (and the receiver time) it had read.
TEST(RcvrTaggedTime, ShortLoadChangesNothing)
{
    RcvrTaggedTime src(7, Tow(1, 2L, 0.75), 3.0);
    unsigned char buf[26];
    ByteCursor out(buf, sizeof buf);
    src.serialize(&out, true);
    // Runs through each length from 0 to 25, so every possible cut is compared with the untouched
    // copy.
    for (std::size_t n = 0; n < sizeof buf; ++n) {
        SCOPED_TRACE(n);
        RcvrTaggedTime r(1, Tow(5, 6L), 9.0);
        const RcvrTaggedTime before(r);
        ByteCursor in(static_cast<const void*>(buf), n);
        r.serialize(&in, false);
        EXPECT_FALSE(in.ok());
        EXPECT_TRUE(r == before);
    }
}

}  // namespace
}  // namespace pelmor
