// Tests of Tow, TowInt and TowFloat.
// SPDX-License-Identifier: MIT
#include "time/tow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace pelmor {
namespace {

// The Tow is built while the table is initialised, so the constructors under test have finished
// before the loop looks at any row.
struct NormCase
{
    const char* name;
    Tow tow;
    int week;
    std::int32_t sec;
    double frac;
};

TEST(Tow, Normalisation)
{
    // Rounding to 1e-12 comes before carrying or borrowing. 0.9999999999996 rounds to 1.0, which
    // carries into second 1. -5e-13 rounds away from zero to -1e-12, so second 10 becomes 9 with
    // fraction 1 - 1e-12. Whole weeks are then moved out of the seconds: -604801 is -2 * 604800 +
    // 604799, which takes week 10 to week 8, second 604799.
    const NormCase cases[] = {
        {"fraction_rounds_up_and_carries", Tow(2000, 0.9999999999996),           2000,                          1,            0.0                                         },
        {"half_resolution_rounds_up",      Tow(2000, 0L,                         5e-13),                        2000,         0,                                            1e-12},
        {"negative_half_borrows",                                Tow(2000,                  10L,     -5e-13),              2000,               9,                                          1 - 1e-12},
        {"negative_seconds_previous_week",                       Tow(1000,                               -0.25),                          999,                         604799, 0.75},
        {"sec_604800_next_week",                            Tow(10,                                    604800L),                                         11,                                     0,      0.0                                },
        {"sec_minus_604801",                             Tow(10,                                     -604801L),                                              8,                                         604799,   0.0},
        {"from_gps_seconds_1e9",                             Tow(1e9),                                     1653,                                          265600,                                   0.0    },
        {"seconds_many_weeks",                                Tow(0,                     3 * 604800.0 + 1.5),           3, 1,0.5                                 },
        {"towint_carry",                                Tow(TowInt(5,                           -1)),          4,         604799,           0.0                                        },
        {"towfloat_negative",                                Tow(TowFloat(100,                      -1.5)), 99,   604798,             0.5       },
    };
    for (const NormCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tow.getWeek(), c.week);
        EXPECT_EQ(c.tow.getSec(), c.sec);
        // The tolerance is a thousandth of the 1e-12 resolution, so a fraction that is one step
        // off still fails.
        EXPECT_NEAR(c.tow.getFrac(), c.frac, 1e-15);
        EXPECT_GE(c.tow.getFrac(), 0.0);
        // The range is half open: a fraction of exactly 1.0 has to appear as another second
        // instead.
        EXPECT_LT(c.tow.getFrac(), 1.0);
    }
}

TEST(Tow, FractionIsAMultipleOfTheResolution)
{
    const Tow t(2000, 5L, 0.12345678901234);
    // The input is 123456789012.34 steps of 1e-12; the nearest whole number of steps is
    // 123456789012.
    EXPECT_DOUBLE_EQ(t.getFrac(), 0.123456789012);
}

TEST(Tow, DefaultIsNotSetAndLaterThanAnySetTime)
{
    const Tow unset;
    EXPECT_FALSE(unset.isValid());
    // 32767 is the largest 16-bit signed week. It marks the unset state and also makes an unset
    // time sort after set ones, without a special case for the caller.
    EXPECT_EQ(unset.getWeek(), 32767);
    EXPECT_EQ(unset.getSec(), 0);
    EXPECT_EQ(unset.getFrac(), 0.0);
    const Tow t(2000, 0L);
    EXPECT_TRUE(t.isValid());
    EXPECT_TRUE(unset > t);
    EXPECT_TRUE(t < unset);
}

TEST(Tow, Comparisons)
{
    const Tow a(2000, 10L, 0.5);
    // One step of the resolution apart, the smallest difference two fractions can keep.
    const Tow b(2000, 10L, 0.5 + 1e-12);
    const Tow c(2000, 11L, 0.0);
    const Tow d(2001, 0L, 0.0);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == b);
    // Each link is decided by a different field: a < b by the fraction, b < c by the seconds
    // although c has the smaller fraction, and c < d by the week although d has the smaller
    // seconds.
    EXPECT_TRUE(a < b && b < c && c < d);
    EXPECT_TRUE(a <= a && a >= a && a == a);
    EXPECT_TRUE(d > a && d >= c && !(a > d) && !(c <= a));
}

TEST(Tow, Differences)
{
    EXPECT_DOUBLE_EQ(Tow(7, 10L, 0.5) - Tow(7, 9L, 0.75), 0.75);
    // The week difference counts as 604800 s, so this is 604800 - 604799.5 = 0.5.
    EXPECT_DOUBLE_EQ(Tow(8, 0L) - Tow(7, 604799L, 0.5), 0.5);
    // diff() keeps whole seconds and fraction apart and does not borrow between them: 604800 + 1 -
    // 0 = 604801, and 0.25 - 0.75 = -0.5. The two must be added to get the real difference of
    // 604800.5 s, and the fraction may be negative.
    const PreciseTime p = Tow(8, 1L, 0.25).diff(Tow(7, 0L, 0.75));
    EXPECT_EQ(p.whole, 604801);
    EXPECT_DOUBLE_EQ(p.fraction, -0.5);
}

TEST(Tow, Arithmetic)
{
    struct Case
    {
        const char* name;
        Tow result;
        int week;
        std::int32_t sec;
        double frac;
    };
    // The sums must normalise like the constructors. In precise_add the fractions make 0.5 + 0.75
    // = 1.25, giving second 1 and fraction 0.25, while the whole 604800 moves the week to 2049.
    // The literal types matter: 2L, 1 and 1.0 exercise integer and floating-point operands.
    const Case cases[] = {
        {"week_1000_minus_quarter", Tow(1000, 0L) - 0.25,                999,                            604799,       0.75  },
        {"into_next_week",          Tow(2048, 604799.5) + 1.0,           2049,                           0,            0.5   },
        {"back_over_week_start",    Tow(2049, 0.25) - 0.5,               2048,                           604799,       0.75  },
        {"three_weeks_on",          Tow(2048, 0.0) + 1814400.0,          2051,                           0,            0.0   },
        {"negative_double",         Tow(2048, 10.25) + -0.5,             2048,                           9,            0.75  },
        {"long_add",                Tow(2048, 604799L) + 2L,             2049,                           1,            0.0   },
        {"int_subtract",            Tow(2048, 0L) - 1,                   2047,                           604799,       0.0   },
        {"precise_add",             Tow(2048, 0.5) + PreciseTime(604800, 0.75),                          2049,         1,      0.25},
        {"precise_subtract",                         Tow(2048,                0.5) - PreciseTime(1.0),         2047, 604799, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.getWeek(), c.week);
        EXPECT_EQ(c.result.getSec(), c.sec);
        EXPECT_NEAR(c.result.getFrac(), c.frac, 1e-12);
    }
    Tow t(100, 5L);
    const Tow u = t + 1.0;
    EXPECT_EQ(t.getSec(), 5);  // + leaves its operand as it was
    EXPECT_EQ(u.getSec(), 6);
}

TEST(Tow, Setters)
{
    Tow t(100, 5L, 0.5);
    // invalidate() leaves seconds and fraction as they were, whereas clear() at the end of this
    // test gives back a default Tow. A later set() that supplies a week makes the time valid
    // again.
    t.invalidate();
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ(t.getSec(), 5);
    EXPECT_EQ(t.getFrac(), 0.5);
    t.set(std::int16_t{200}, 604800.5);  // an int week would also match set(sec, frac)
    EXPECT_EQ(t.getWeek(), 201);
    EXPECT_EQ(t.getSec(), 0);
    // This form has no week argument and works on the week already held: second -1 of week 201
    // becomes second 604799 of week 200.
    t.set(-1L, 0.0);
    EXPECT_EQ(t.getWeek(), 200);
    EXPECT_EQ(t.getSec(), 604799);
    // Replaces the seconds within the current week, so week 200 stays.
    t.setSeconds(7.25);
    EXPECT_EQ(t.getWeek(), 200);
    EXPECT_EQ(t.getSec(), 7);
    // Assigning a double replaces the week too, because the value is taken as seconds since the
    // GPS epoch: 3 * 604800 is the start of week 3.
    t = 604800.0 * 3;
    EXPECT_EQ(t.getWeek(), 3);
    EXPECT_DOUBLE_EQ(t.gpsSeconds(), 1814400.0);
    t.set(4, 10L, 0.5);
    EXPECT_DOUBLE_EQ(t.secondsOfWeek(), 10.5);
    EXPECT_DOUBLE_EQ(t.gpsSeconds(), 4 * 604800.0 + 10.5);
    t.clear();
    EXPECT_EQ(t, Tow());
}

// Out-of-range whole-second amounts used to overflow 32-bit arithmetic; they now saturate.
TEST(Tow, HugeAmountsStayDefined)
{
    Tow t(100, 0L);
    t += 1e300;
    t -= 1e300;
    Tow n(100, 0.0);
    n += std::numeric_limits<double>::quiet_NaN();
    Tow l(100, 0L);
    // Only the range of the seconds is checked, as the resulting week depends on the width of
    // long, which differs between platforms.
    l += std::numeric_limits<long>::max();
    EXPECT_GE(l.getSec(), 0);
    EXPECT_LT(l.getSec(), 604800);
}

// NaN or infinite seconds gave a Tow that was valid and compared unequal to itself.
TEST(Tow, NonFiniteSecondsAreNotSet)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The helpers start from a valid time, so an unset result can only come from the amount passed
    // in.
    const auto plus = [](double s) {
        return Tow(2000, 7L) + s;
    };
    const auto minus = [](double s) {
        return Tow(2000, 7L) - s;
    };
    // The object holds a good time before the call, which shows that a non-finite value replaces
    // it instead of being ignored.
    const auto setTo = [](double s) {
        Tow t(2000, 7L);
        t.set(std::int16_t{2001}, s);
        return t;
    };
    const auto secondsSetTo = [](double s) {
        Tow t(2000, 7L);
        t.setSeconds(s);
        return t;
    };
    const auto assigned = [](double s) {
        Tow t(2000, 7L);
        t = s;
        return t;
    };
    struct Case
    {
        const char* name;
        Tow tow;
    };
    // The rows take a non-finite value in through constructors, conversion from TowFloat,
    // arithmetic, setters and assignment. A new way of giving seconds to a Tow needs a row here.
    const Case cases[] = {
        {"week_and_nan_seconds", Tow(2000,              nan)},
        {"week_and_infinite_seconds",                      Tow(2000,                 -inf)},
        {"nan_fraction",                 Tow(2000,                      5L, nan)},
        {"infinite_gps_seconds",Tow(inf)},
        {"towfloat_nan",                      Tow(TowFloat(100,                      nan))},
        {"towfloat_infinite",                      Tow(TowFloat(100,                                   inf))},
        {"plus_nan",                 plus(nan)                },
        {"plus_infinity",plus(inf)},
        {"minus_infinity",             minus(inf)        },
        {"plus_nan_fraction",        Tow(2000,                                    7L) + PreciseTime(1, nan)},
        {"set_week_and_nan",       setTo(nan)     },
        {"set_seconds_infinite",    secondsSetTo(inf)         },
        {"assigned_nan",                  assigned(nan)                                      },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.tow.isValid());
        // A NaN left in the fraction would make this false, as NaN differs from itself.
        EXPECT_TRUE(c.tow == c.tow);
        // Stricter than isValid(): seconds and fraction must be back at their defaults as well as
        // the week.
        EXPECT_EQ(c.tow, Tow());
    }
}

TEST(Tow, SerialisedForm)
{
    Tow t(0x1234, 0x00056789L, 0.5);
    unsigned char buf[14];
    ByteCursor out(buf, sizeof buf);
    EXPECT_EQ(t.serialize(&out, true), 14);
    // Two bytes of week, four of seconds and eight of fraction, low byte first. 0x1234 gives 34
    // 12, 0x00056789 gives 89 67 05 00, and 0.5 is 0x3FE0000000000000, so the record ends in E0
    // 3F.
    const unsigned char want[14] = {0x34, 0x12, 0x89, 0x67, 0x05, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F};
    EXPECT_EQ(std::memcmp(buf, want, sizeof want), 0);

    Tow back;
    ByteCursor in(static_cast<const void*>(buf), sizeof buf);
    EXPECT_EQ(back.serialize(&in, false), 14);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(back, t);
    EXPECT_EQ(t.serialize(nullptr, true), 14);

    Tow shortRead(1, 2L);
    // One byte short of the 14, which cuts the fraction; the object keeps its 0.0 and does not
    // take the stored 0.5.
    ByteCursor shortIn(static_cast<const void*>(buf), 13);
    shortRead.serialize(&shortIn, false);
    EXPECT_FALSE(shortIn.ok());
    EXPECT_EQ(shortRead.getFrac(), 0.0);
}

TEST(Tow, LoadKeepsFieldsAsRead)
{
    // sec 604800 on the wire is not normalised by loading.
    unsigned char buf[14] = {1, 0, 0x80, 0x3A, 0x09, 0x00};
    Tow t;
    ByteCursor in(buf, sizeof buf);
    t.serialize(&in, false);
    // 80 3A 09 00 reads as 0x00093A80, which is 604800, one more than the largest normalised
    // second. A normalising load would show week 2, second 0.
    EXPECT_EQ(t.getWeek(), 1);
    EXPECT_EQ(t.getSec(), 604800);
}

// A load that ran out of bytes kept the leading fields it had read before failing.
TEST(Tow, ShortLoadsChangeNothing)
{
    Tow tow(1, 2L, 0.75);
    TowInt towInt(3, 4);
    TowFloat towFloat(5, 6.5);
    unsigned char buf[14];
    ByteCursor out(buf, sizeof buf);
    tow.serialize(&out, true);
    // Tries each cut from 0 to 13 bytes. The telling ones are 2 to 13, where the week, and from 6
    // on the seconds too, are complete in the buffer but must still not reach the object.
    for (std::size_t n = 0; n < 14; ++n) {
        SCOPED_TRACE(n);
        // All three values differ from the stored 1, 2 and 0.75, so a single field taken over
        // would show.
        Tow t(7, 8L, 0.25);
        ByteCursor in(static_cast<const void*>(buf), n);
        t.serialize(&in, false);
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(t, Tow(7, 8L, 0.25));
    }
    ByteCursor outInt(buf, sizeof buf);
    towInt.serialize(&outInt, true);
    // A TowInt record is 6 bytes, a 2-byte week and 4-byte seconds, so 5 is the longest short
    // read.
    for (std::size_t n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        TowInt t(7, 8);
        ByteCursor in(static_cast<const void*>(buf), n);
        t.serialize(&in, false);
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(t.getWeek(), 7);
        EXPECT_EQ(t.getSec(), 8);
    }
    ByteCursor outFloat(buf, sizeof buf);
    towFloat.serialize(&outFloat, true);
    // A TowFloat record is 10 bytes, a 2-byte week and an 8-byte double.
    for (std::size_t n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        TowFloat t(7, 8.25);
        ByteCursor in(static_cast<const void*>(buf), n);
        t.serialize(&in, false);
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(t.getWeek(), 7);
        EXPECT_EQ(t.getSeconds(), 8.25);
    }
}

TEST(TowInt, FormAndRoundTrip)
{
    const TowInt unset;
    EXPECT_FALSE(unset.isValid());
    // Conversion from Tow drops the fraction and does not round: 34.9 s becomes 34.
    TowInt t(Tow(12, 34L, 0.9));
    EXPECT_EQ(t.getWeek(), 12);
    EXPECT_EQ(t.getSec(), 34);
    t.set(-3, -4);  // not normalised
    EXPECT_EQ(t.getSec(), -4);
    unsigned char buf[6];
    ByteCursor out(buf, sizeof buf);
    EXPECT_EQ(t.serialize(&out, true), 6);
    TowInt back;
    // The buffer is not const here, so this cursor could store as well; the false passed to
    // serialize() is what makes it a load.
    ByteCursor in(buf, sizeof buf);
    back.serialize(&in, false);
    EXPECT_EQ(back.getWeek(), -3);
    EXPECT_EQ(back.getSec(), -4);
    back.invalidate();
    EXPECT_FALSE(back.isValid());
    back.clear();
    EXPECT_EQ(back.getSec(), 0);
}

TEST(TowFloat, FormAndRoundTrip)
{
    TowFloat t;
    EXPECT_FALSE(t.isValid());
    // Assignment from Tow joins seconds and fraction in one double, 34 + 0.5, which is exact here.
    t = Tow(12, 34L, 0.5);
    EXPECT_EQ(t.getWeek(), 12);
    EXPECT_EQ(t.getSeconds(), 34.5);
    t.set(7, -1.0);  // not normalised
    unsigned char buf[10];
    ByteCursor out(buf, sizeof buf);
    EXPECT_EQ(t.serialize(&out, true), 10);
    TowFloat back;
    ByteCursor in(buf, sizeof buf);
    back.serialize(&in, false);
    EXPECT_EQ(back.getWeek(), 7);
    EXPECT_EQ(back.getSeconds(), -1.0);
    // The size query gives 10 with the load flag too, and needs no buffer.
    EXPECT_EQ(back.serialize(nullptr, false), 10);
}

}  // namespace
}  // namespace pelmor
