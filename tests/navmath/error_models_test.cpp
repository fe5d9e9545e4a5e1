// Tests of the ionosphere, simple troposphere, GPS-UTC offset, combination and jitter models.
// SPDX-License-Identifier: MIT
#include "navmath/error_models.h"

#include "navmath/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelmor {
namespace {

// Angles in the tables are in degrees and are multiplied by DEG on the way into the models, which
// take radians. C turns a delay in seconds into metres: 5e-9 s is about 1.499 m.
constexpr double PI = 3.141592653589793;
constexpr double DEG = PI / 180.0;
constexpr double C = 299792458.0;

// The parameters are references to arrays of exactly four, so a braced list or a table member of
// another type or length will not bind as intended. The week is set to 2000 because a record with
// week 32767 counts as empty and would give a zero delay.
IonoRecord ionoRecord(const double (&alpha)[4], const double (&beta)[4])
{
    IonoRecord r{};
    r.header.week = 2000;
    for (int i = 0; i < 4; ++i) {
        r.alpha[i] = alpha[i];
        r.beta[i] = beta[i];
    }
    return r;
}

// Unit vector from the satellite to the receiver for an azimuth and elevation [rad].
void satToReceiver(double az, double el, double los[3])
{
    // The components are north, east, down. A satellite above the horizon has the receiver below
    // it, so the third component is plus sin(el), and both horizontal parts point away from the
    // satellite's azimuth. Azimuth 210 and elevation 20 degrees give about (0.814, 0.470, 0.342).
    los[0] = -std::cos(el) * std::cos(az);
    los[1] = -std::cos(el) * std::sin(az);
    los[2] = std::sin(el);
}

// Obliquity factor of the broadcast model, with the elevation converted from radians to
// semicircles. At 90 degrees d is 0.53 - 0.5 = 0.03 and the factor 1.000432; at 20 degrees it is
// about 2.176. Times 5 ns and C it gives the night-time delay the tests below expect.
double slantFactor(double elevation)
{
    const double d = 0.53 - elevation / PI;
    return 1.0 + 16.0 * d * d * d;
}

TEST(Klobuchar, EmptyRecordGivesZero)
{
    IonoRecord r = ionoRecord({1e-8, 1e-8, 1e-8, 1e-8}, {1e5, 1e5, 1e5, 1e5});
    // The coefficients stay non-zero, so the zero result can come only from the week marker and
    // not from an empty polynomial.
    r.header.week = 32767;
    const double los[3] = {0.0, 0.0, 1.0};
    EXPECT_EQ(klobucharIonoDelay(los, 0.5, 0.5, 50400.0, &r), 0.0);
}

TEST(Klobuchar, ZeroCoefficientsAtZenith)
{
    const IonoRecord r = ionoRecord({0, 0, 0, 0}, {0, 0, 0, 0});
    const double los[3] = {0.0, 0.0, 1.0};
    // With a zero amplitude only the constant 5 ns term is left, so position and time have no
    // influence: 1.000432 * 5e-9 * C = 1.4996098 m.
    EXPECT_NEAR(klobucharIonoDelay(los, 0.7, -1.2, 12345.0, &r), 1.49960984170928, 1e-12);
}

// One row of the parameterised test: angles in degrees, tow in seconds, want and tol in metres.
// The tolerance belongs to the row because the reference values carry different numbers of digits.
struct KlobucharCase
{
    const char* name;
    double alpha[4];
    double beta[4];
    double latDeg, lonDeg, azDeg, elDeg, tow, want, tol;
    // GoogleTest finds this function by argument-dependent lookup and prints the row's name in
    // messages instead of a dump of its bytes.
    friend void PrintTo(const KlobucharCase& c, std::ostream* os) { *os << c.name; }  // NOLINT
};

// RTKLIB t_atmos.c utest1 and libswiftnav check_ionosphere.c.
const double RTK_A[4] = {0.2e-7, -0.8e-8, -0.5e-7, 0.1e-6};
const double RTK_B[4] = {0.2e6, 0.2e6, -0.1e6, -0.1e7};

// Some rows differ in one respect only. The first two describe the same place, since 260 degrees
// east is -100, so they check that longitude wraps. rtk_1, rtk_4 and rtk_5 share one geometry and
// change only the time of week, to 3600, 46800 and 79200 s into the day.
const KlobucharCase KLOBUCHAR_CASES[] = {
    {"standard_case",
     {3.82e-8, 1.49e-8, -1.79e-7, 0},
     {1.43e5, 0, -3.28e5, 1.13e5},
     40,    -100,
     210,            20,
     593100,                     23.784147584979348,
     1e-9                                                },
    {"east_longitude",
     {0.3820e-7, 0.1490e-7, -0.1790e-6, 0},
     {0.1430e6, 0, -0.3280e6, 0.1130e6},
     40,    260,
     210,            20,
     593100,                     23.7841476,
     1e-6                                                },
    {"swift_canberra",
     {0.1583e-7, -0.7451e-8, -0.5960e-7, 0.1192e-6},
     {0.1290e6, -0.2130e6, 0.6554e5, 0.3277e6},
     -35.3,
     149.1,       0,
     15,                 479820,
     7.2024476,                                      1e-6},
    {"rtk_1",
     {RTK_A[0], RTK_A[1], RTK_A[2], RTK_A[3]},
     {RTK_B[0], RTK_B[1], RTK_B[2], RTK_B[3]},
     35,    140,
     60,             75,
     176400,                     6.73590532099438,
     1e-8                                                },
    {"rtk_2",
     {RTK_A[0], RTK_A[1], RTK_A[2], RTK_A[3]},
     {RTK_B[0], RTK_B[1], RTK_B[2], RTK_B[3]},
     -80,
     -170,
     60,             75,
     176400,                     3.56895382197387,
     1e-8                                                },
    {"rtk_3",
     {RTK_A[0], RTK_A[1], RTK_A[2], RTK_A[3]},
     {RTK_B[0], RTK_B[1], RTK_B[2], RTK_B[3]},
     10,    30,
     60,             75,
     176400,                     3.80716435655161,
     1e-8                                                },
    {"rtk_4",
     {RTK_A[0], RTK_A[1], RTK_A[2], RTK_A[3]},
     {RTK_B[0], RTK_B[1], RTK_B[2], RTK_B[3]},
     35,    140,
     60,             75,
     219600,                     5.21796954585452,
     1e-8                                                },
    {"rtk_5",
     {RTK_A[0], RTK_A[1], RTK_A[2], RTK_A[3]},
     {RTK_B[0], RTK_B[1], RTK_B[2], RTK_B[3]},
     35,    140,
     60,             75,
     252000,                     5.90190539264777,
     1e-8                                                },
    {"rtk_6",
     {RTK_A[0], RTK_A[1], RTK_A[2], RTK_A[3]},
     {RTK_B[0], RTK_B[1], RTK_B[2], RTK_B[3]},
     35,    140,
     190,            3,
     176400,                     21.6345415123632,
     1e-8                                                },
    {"rtk_7",
     {RTK_A[0], RTK_A[1], RTK_A[2], RTK_A[3]},
     {RTK_B[0], RTK_B[1], RTK_B[2], RTK_B[3]},
     35,    140,
     350,            60,
     176400,                     7.33844278822561,
     1e-8                                                },
};

// The fixture holds no state; it exists to tie the test body to the list of rows.
class KlobucharKnown : public ::testing::TestWithParam<KlobucharCase>
{};

TEST_P(KlobucharKnown, Delay)
{
    const KlobucharCase& c = GetParam();
    const IonoRecord r = ionoRecord(c.alpha, c.beta);
    double los[3];
    satToReceiver(c.azDeg * DEG, c.elDeg * DEG, los);
    EXPECT_NEAR(klobucharIonoDelay(los, c.latDeg * DEG, c.lonDeg * DEG, c.tow, &r), c.want, c.tol);
}

// The last argument names each instance after its row, as in Delay/rtk_1, instead of by index. Row
// names must therefore be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ionosphere,
                         KlobucharKnown,
                         ::testing::ValuesIn(KLOBUCHAR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Klobuchar, ZenithHasNoAzimuth)
{
    // Straight overhead the pierce point is taken above the receiver whatever the azimuth; the
    // azimuth-0 convention of the reference (6.58339711400694 m) differs by a few millimetres.
    const IonoRecord r = ionoRecord(RTK_A, RTK_B);
    double los[3];
    satToReceiver(0.0, 90 * DEG, los);
    const double zenith = klobucharIonoDelay(los, 35 * DEG, 140 * DEG, 176400.0, &r);
    EXPECT_NEAR(zenith, 6.58339711400694, 5e-3);
    for (double azDeg : {45.0, 123.0, 300.0}) {
        satToReceiver(azDeg * DEG, 90 * DEG, los);
        // The cosine of 90 * DEG is not exactly zero in double precision, so the horizontal parts
        // keep a tiny residue that still follows the azimuth. Exact equality demands that this
        // residue has no effect on the delay.
        EXPECT_EQ(klobucharIonoDelay(los, 35 * DEG, 140 * DEG, 176400.0, &r), zenith);
    }
}

TEST(Klobuchar, RadianInputsCase)
{
    // libswiftnav case 3: latitude, longitude, azimuth and elevation in radians.
    const IonoRecord r =
        ionoRecord({1.304e-8, 0, -5.96e-8, 5.96e-8}, {1.106e5, -65540, -2.621e5, 3.932e5});
    double los[3];
    satToReceiver(2.62049, 0.2939, los);
    EXPECT_NEAR(klobucharIonoDelay(los, 0.70605, -0.076233, 345600.0, &r), 3.4928944, 1e-6);
}

TEST(Klobuchar, FromEcefGeometry)
{
    // GNSSTk KlobucharIonoNavData_T.cpp: receiver and satellite given in ECEF.
    struct Case
    {
        const char* name;
        double rx[3];
        double sv[3];
        double alpha[4];
        double beta[4];
        double tow, want;
    };
    const Case cases[] = {
        {"week_2100",
         {-1575232.0141, -4707872.2332, 3993198.4383},
         {18217581.007, -14220522.580, 12707796.859},
         {1.11758709e-08, -2.37159346e-09, -6.03921316e-09, 3.84468251e-09},
         {1.16736000e+05, -7.30126485e+04, -1.32803702e+04, 3.38181850e+04},
         135.0,    7.9994064218713107906},
        {"local_midnight",
         {-740290.055522, -5457071.691343, 3207245.635068},
         {-20606679.6114, -12462848.0260, 11325426.4074},
         {1.0244548320770264e-08, 7.450580596923828e-09, -5.960464477539063e-08,
          -5.960464477539063e-08},
         {88064, 0, -196608, -65536},
         430200.0, 5.4106367748768136039},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double lat = 0.0;
        double lon = 0.0;
        double h = 0.0;
        // The steps depend on each other: latitude and longitude come first, the rotation to
        // north-east-down is built from them, and the look angles need that rotation. Only losNed
        // is used afterwards; the other outputs just fill the parameter list.
        ecefToLLA(c.rx, &lat, &lon, &h);
        double R[3][3];
        ecefToNEDMatrix3x3(R, lat, lon);
        std::uint16_t visible = 0;
        double angles[2];
        double losNed[3];
        double los[3];
        double range = 0.0;
        computeLookAngles(c.sv, c.rx, R, 0.0, &visible, angles, losNed, los, &range);
        // The delay model wants the direction from satellite to receiver, as satToReceiver builds
        // it, so the line of sight is reversed here. Without the sign change the satellite would
        // appear below the horizon.
        const double toReceiver[3] = {-losNed[0], -losNed[1], -losNed[2]};
        const IonoRecord r = ionoRecord(c.alpha, c.beta);
        EXPECT_NEAR(klobucharIonoDelay(toReceiver, lat, lon, c.tow, &r), c.want, 1e-6);
    }
}

TEST(Klobuchar, NightTimeValue)
{
    const IonoRecord r = ionoRecord({3.82e-8, 1.49e-8, -1.79e-7, 0}, {1.43e5, 0, -3.28e5, 1.13e5});
    double los[3];
    satToReceiver(210 * DEG, 20 * DEG, los);
    // Twelve hours from the standard case: far from 14:00 local time.
    EXPECT_NEAR(klobucharIonoDelay(los, 40 * DEG, -100 * DEG, 593100.0 - 43200.0, &r),
                C * slantFactor(20 * DEG) * 5e-9, 1e-9);
}

TEST(Klobuchar, LocalTimeFoldsByWholeDays)
{
    const IonoRecord r = ionoRecord({3.82e-8, 1.49e-8, -1.79e-7, 0}, {1.43e5, 0, -3.28e5, 1.13e5});
    double los[3];
    satToReceiver(210 * DEG, 20 * DEG, los);
    // This time lies on the daytime part of the curve, where the delay changes with local time, so
    // an error in the folding would show. At night the value is constant and the test would prove
    // nothing. The offset of -1 day also makes the input time negative.
    const double base = klobucharIonoDelay(los, 40 * DEG, -100 * DEG, 52000.0, &r);
    for (double days : {1.0, 3.0, 6.0, -1.0}) {
        EXPECT_NEAR(klobucharIonoDelay(los, 40 * DEG, -100 * DEG, 52000.0 + 86400.0 * days, &r),
                    base, 1e-9);
    }
}

// The two floors of the broadcast model, each in a case where it changes the answer. Known
// answers from the IS-GPS-200 formula (20.3.3.5.2.5), worked in /usr/bin/python3 independently
// of this code; the same script reproduces the standard case above to the last digit.
// Geometry of that case: latitude 40, longitude -100, azimuth 210, elevation 20 degrees.
TEST(Klobuchar, PeriodAndAmplitudeFloors)
{
    struct Case
    {
        const char* name;
        double alpha[4];
        double beta[4];
        double tow;
        double want;
    };
    // Only beta[0] is set in the first two rows, so the period is 30000 s whatever the geomagnetic
    // latitude. For tow 84400 the local time at the pierce point is about 59360 s, 8960 s after
    // 14:00. The phase is 2 pi * 8960 / 72000 = 0.78, on the daytime curve; with 30000 s it would
    // be 1.88, past the limit of 1.57.
    const Case cases[] = {
  // PER = 30000 s is raised to 72000 s. Unfloored the first time would be night-time
  // (3.2617792176468527 m), the second 15.13850202598061 m.
        {"period_floor_day_edge",
         {3.82e-8, 1.49e-8, -1.79e-7, 0},
         {3.0e4, 0, 0, 0},
         84400.0, 17.838123207731265},
        {"period_floor_afternoon",
         {3.82e-8, 1.49e-8, -1.79e-7, 0},
         {3.0e4, 0, 0, 0},
         80000.0, 22.192441334479007},
 // AMP = -4.75e-8 s at this place is raised to 0: the night-time value, not the
  // -27.68384267816976 m the negative amplitude would give.
        {"amplitude_floor_near_14h",
         {1.0e-8, 0, -1.0e-6, 0},
         {1.43e5, 0, -3.28e5, 1.13e5},
         74400.0, 3.2617792176468527},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IonoRecord r = ionoRecord(c.alpha, c.beta);
        double los[3];
        satToReceiver(210 * DEG, 20 * DEG, los);
        EXPECT_NEAR(klobucharIonoDelay(los, 40 * DEG, -100 * DEG, c.tow, &r), c.want, 1e-9);
    }
}

// Elevations at or near the pole of the Earth-angle formula (about -19.8 deg) used to divide by
// zero or to fold an enormous local time one day at a time without end.
TEST(KlobucharBadInput, ElevationAtTheSingularPoint)
{
    const IonoRecord r = ionoRecord({3.82e-8, 1.49e-8, -1.79e-7, 0}, {1.43e5, 0, -3.28e5, 1.13e5});
    // The Earth-angle formula divides by the elevation in semicircles plus 0.11, so its
    // denominator vanishes at -0.11. The shorter value of pi is written out here instead of the
    // constant PI, because the last digits decide how closely the sweep hits that point.
    const double pole = std::sin(-0.11 * 3.1415926535898);
    for (int k = -40; k <= 40; ++k) {
        // Doubles of this size are about 5.6e-17 apart, so each step moves by one or two
        // representable values and the sweep covers 4e-15 on both sides of the pole.
        const double down = pole + k * 1e-16;
        // Recomputed for each step to keep the vector at unit length.
        const double horizontal = std::sqrt(1.0 - down * down);
        const double los[3] = {-horizontal * std::cos(0.3), -horizontal * std::sin(0.3), down};
        const double d = klobucharIonoDelay(los, 40 * DEG, -100 * DEG, 593100.0, &r);
        ASSERT_TRUE(std::isfinite(d)) << k;
        ASSERT_GT(d, 0.0) << k;
    }
    // A step of 0.25 is exact in binary, so the loop ends on 0.0 itself without drift.
    for (double elDeg = -90.0; elDeg <= 0.0; elDeg += 0.25) {
        double los[3];
        satToReceiver(30 * DEG, elDeg * DEG, los);
        const double d = klobucharIonoDelay(los, 40 * DEG, -100 * DEG, 593100.0, &r);
        ASSERT_TRUE(std::isfinite(d)) << elDeg;
    }
    double los[3];
    satToReceiver(30 * DEG, -45 * DEG, los);
    // The receiver's local time is about 14:05, yet at -45 degrees the expected delay has no
    // daytime part: the slant factor 1 + 16 * 0.78^3 = 8.592832 times 5 ns gives about 12.88 m.
    EXPECT_NEAR(klobucharIonoDelay(los, 40 * DEG, -100 * DEG, 593100.0, &r),
                C * slantFactor(-45 * DEG) * 5e-9, 1e-9);
}

TEST(KlobucharBadInput, NonFiniteTimeGivesNaNPromptly)
{
    const IonoRecord r = ionoRecord({3.82e-8, 1.49e-8, -1.79e-7, 0}, {1.43e5, 0, -3.28e5, 1.13e5});
    double los[3];
    satToReceiver(30 * DEG, 30 * DEG, los);
    EXPECT_TRUE(std::isnan(klobucharIonoDelay(los, 0.5, 0.5, INFINITY, &r)));
    EXPECT_TRUE(std::isnan(klobucharIonoDelay(los, 0.5, NAN, 1000.0, &r)));
    // At 1e300 a day is far smaller than the gap between neighbouring doubles, so subtracting days
    // one by one would never change the value. The folding has to finish in bounded time and still
    // give a finite result.
    EXPECT_TRUE(std::isfinite(klobucharIonoDelay(los, 0.5, 0.5, 1e300, &r)));
}

TEST(ErrorModelsBadInput, ZeroLineOfSightStaysFinite)
{
    const IonoRecord r = ionoRecord({3.82e-8, 1.49e-8, -1.79e-7, 0}, {1.43e5, 0, -3.28e5, 1.13e5});
    const double zero[3] = {0.0, 0.0, 0.0};
    EXPECT_TRUE(std::isfinite(klobucharIonoDelay(zero, 0.7, -1.7, 593100.0, &r)));
    // A zero vector has no vertical part, so dividing by the sine of the elevation would fail; the
    // result is the upper limit of the model, exactly 83.6 m.
    EXPECT_EQ(tropoDelaySimple(zero, 0.0), 83.6);
}

TEST(TropoDelaySimple, KnownValues)
{
    struct Case
    {
        const char* name;
        double elDeg, height, want;
    };
    // The zenith value is divided by the sine of the elevation: 2.208 / 0.5 = 4.416. At 1 degree
    // that would be about 126.5, so the limit of 83.6 applies. A height of 1000 m scales the delay
    // by about 0.865, while a negative height gives the same value as zero height.
    const Case cases[] = {
        {"zenith",          90.0, 0.0,    2.208             },
        {"thirty_degrees",  30.0, 0.0,    4.416             },
        {"thirty_at_1000m", 30.0, 1000.0, 3.8202152635403164},
        {"one_degree",      1.0,  0.0,    83.6              },
        {"negative_height", 30.0, -50.0,  4.416             },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sign is opposite to satToReceiver: this vector points from the receiver to the
        // satellite, so its down component is negative for a positive elevation.
        const double los[3] = {std::cos(c.elDeg * DEG), 0.0, -std::sin(c.elDeg * DEG)};
        EXPECT_NEAR(tropoDelaySimple(los, c.height), c.want, 1e-12);
    }
}

TEST(GpsUtcOffset, PolynomialFromReferenceTime)
{
    UtcRecord u{};
    u.header.week = 1356;
    u.A0 = 1e-9;
    u.A1 = 2e-15;
    u.dtLS = 14;
    u.WNt = 1356;
    u.tot = 61440;
    const WeekTow t{1357, 0.0};
    // The time since reference crosses a week: 604800 - 61440 = 543360 s. The sum is 14 + 1e-9 +
    // 2e-15 * 543360 = 14.00000000208672 s.
    EXPECT_NEAR(gpsUTCOffset(&u, &t), 14.00000000208672, 1e-14);
    // The same record, now marked empty, must give exactly zero, leap seconds included.
    u.header.week = 32767;
    EXPECT_EQ(gpsUTCOffset(&u, &t), 0.0);
}

TEST(IonoFreeCombination, KnownValues)
{
    // Unequal inputs fix the order of the arguments, since the two weights differ in sign and
    // size. Equal inputs, as on the next line, must come back unchanged because the weights sum to
    // one.
    EXPECT_NEAR(ionoFreeCombination(1.0, 1.5), 0.22713610991842031, 1e-15);
    EXPECT_NEAR(ionoFreeCombination(2.5e7, 2.5e7), 2.5e7, 1e-7);
}

TEST(TrackingJitter, KnownValues)
{
    EXPECT_NEAR(dllThermalJitter(1.0, 50.0, 45.0, 1.0), 1.1669123035768267, 1e-13);
    EXPECT_NEAR(pllThermalJitter(15.0, 50.0, 45.0, 0.19029367279836487), 0.0006598750557391072,
                1e-16);
}

// The published values to one unit in their last place [m]: the grouping of the products decides
// the final digit, and pow (C/N0 from dB-Hz) may round its last bit differently elsewhere.
TEST(TrackingJitter, KnownValuesToTheLastPlace)
{
    struct Case
    {
        const char* name;
        double got, want, tolerance;
    };
    // clang-format off
    const Case cases[] = {
        {"dll_1hz_45dbhz",  dllThermalJitter(1.0, 50.0, 45.0, 1.0),
         1.1669123035768267,    2.3e-16},
        {"pll_15hz_45dbhz", pllThermalJitter(15.0, 50.0, 45.0, 0.19029367279836487),
         0.0006598750557391072, 1.1e-19},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got, c.want, c.tolerance);
    }
}

TEST(PlaceholderModels, ReturnZero)
{
    EXPECT_EQ(zeroDelay(), 0.0);
    EXPECT_EQ(zeroIonoDelay(), 0.0);
    EXPECT_EQ(zeroCorrection(), 0.0);
}

}  // namespace
}  // namespace pelmor
