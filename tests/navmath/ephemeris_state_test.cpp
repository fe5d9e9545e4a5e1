// Tests of the broadcast-ephemeris satellite state and the Kepler solver.
// SPDX-License-Identifier: MIT
#include "navmath/ephemeris_state.h"

#include "sample_ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelmor {
namespace {

// PRN 1 of brdc1180.21n, toe 324000 (2021-04-28 18:00 GPST), as read into the record's widths.
EphemerisRecord prn1()
{
    EphemerisRecord r = testfiles::brdcPrn1Ephemeris();
    r.header.seconds = 324000;
    r.IODC = 65;
    r.IODE = 65;
    return r;
}

// A record with a circular orbit and only the clock terms set, to see the folded times.
EphemerisRecord clockOnly(double af0, double af1, double tgd)
{
    EphemerisRecord r{};
    r.sqrtA = 5153.6;
    r.af0 = static_cast<float>(af0);
    r.af1 = static_cast<float>(af1);
    r.Tgd = static_cast<float>(tgd);
    return r;
}

TEST(SolveKepler, KnownSolution)
{
    double E = 0.0;
    solveKepler(1.0, 0.01, &E);
    EXPECT_NEAR(E, 1.0084601183837583, 1e-9);
    EXPECT_NEAR(E - 0.01 * std::sin(E), 1.0, 1e-9);
    solveKepler(0.7, 0.0, &E);
    EXPECT_EQ(E, 0.7);
}

// The iteration stops on the first step of at most 1e-8 rad: for e = 0.01, M = 1 that is the fourth
// iterate, about 7e-12 rad short of the exact root. A tighter or looser rule moves it by far more
// than rounding.
TEST(SolveKepler, StopsOnFirstSmallStep)
{
    double E = 0.0;
    solveKepler(1.0, 0.01, &E);
    EXPECT_DOUBLE_EQ(E, 1.008460118376876);
    double iterate = 1.0;
    for (int step = 0; step < 4; ++step) {
        iterate = 1.0 + 0.01 * std::sin(iterate);
    }
    EXPECT_DOUBLE_EQ(E, iterate);
}

// An eccentricity at or above 1 (possible from an ephemeris file) used to keep the iteration
// running without end; it now stops after a bounded number of steps.
TEST(SolveKepler, BadEccentricityStops)
{
    const double eccentricities[] = {1.0, 1.5, 10.0, -3.0, 1e300, INFINITY, NAN};
    for (double e : eccentricities) {
        SCOPED_TRACE(e);
        double E = 123.0;
        solveKepler(2.0, e, &E);
        if (std::isfinite(e)) {
            // The last iterate written: E = M + e sin(previous E), so within |e| of M.
            EXPECT_TRUE(std::isfinite(E));
            EXPECT_LE(std::fabs(E - 2.0), std::fabs(e));
        } else {
            // An infinite or NaN eccentricity makes a NaN step, which ends the iteration.
            EXPECT_TRUE(std::isnan(E));
        }
    }
    // e = 1 still contracts near the root (|cos E| < 1 there): the result solves Kepler's
    // equation, E - sin E = 2 gives E = 2.5541959528...
    double E1 = 0.0;
    solveKepler(2.0, 1.0, &E1);
    EXPECT_NEAR(E1 - std::sin(E1), 2.0, 1e-7);
    double E = 0.0;
    solveKepler(NAN, 0.01, &E);
    EXPECT_TRUE(std::isnan(E));
}

TEST(EphemerisState, FoldsTimeOnceAtHalfWeek)
{
    // With toc = toe = 0 and only af1 set, the bias is af1 times the folded clock time.
    const EphemerisRecord r = clockOnly(0.0, 1e-9, 0.0);
    struct Case
    {
        const char* name;
        double t;
        double wantDt;
    };
    const Case cases[] = {
        {"half_week_not_folded", 302400.0,  302400.0 },
        {"just_past_half_week",  302400.5,  -302399.5},
        {"start_of_week",        0.0,       0.0      },
        {"end_of_week",          604799.0,  -1.0     },
        {"before_toe",           -302400.5, 302399.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double bias = 0.0;
        double drift = 0.0;
        ephemerisSatClock(r, c.t, &bias, &drift);
        EXPECT_NEAR(bias, static_cast<double>(r.af1) * c.wantDt, 1e-18);
        EXPECT_DOUBLE_EQ(drift, static_cast<double>(r.af1));
    }
}

TEST(EphemerisState, ClockAtReferenceIsAf0MinusTgd)
{
    const EphemerisRecord r = clockOnly(1.5e-4, 2e-11, 5e-9);
    double bias = 0.0;
    double drift = 0.0;
    ephemerisSatClock(r, 0.0, &bias, &drift);
    EXPECT_DOUBLE_EQ(bias, static_cast<double>(r.af0) - static_cast<double>(r.Tgd));
    EXPECT_DOUBLE_EQ(drift, static_cast<double>(r.af1));
}

TEST(EphemerisState, ClockOnlyCallMatchesFullCall)
{
    const EphemerisRecord r = prn1();
    double pos[3];
    double vel[3];
    double bias = 0.0;
    double drift = 0.0;
    // One routine behind all three entry points: equal to the last bit.
    ephemerisToSatState(r, 325000.0, 0.07, pos, vel, &bias, &drift);
    double bias2 = 0.0;
    double drift2 = 0.0;
    ephemerisSatClock(r, 325000.0, &bias2, &drift2);
    EXPECT_EQ(bias, bias2);
    EXPECT_EQ(drift, drift2);

    double pos2[3];
    double vel2[3];
    double bias3 = 0.0;
    ephemerisSatPosVel(r, 325000.0, 0.07, pos2, &bias3, vel2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(pos[k], pos2[k]);
        EXPECT_EQ(vel[k], vel2[k]);
    }
    EXPECT_EQ(bias, bias3);
}

TEST(EphemerisState, NullPositionLeavesVelocityUntouched)
{
    const EphemerisRecord r = prn1();
    double vel[3] = {7.0, 8.0, 9.0};
    double bias = 0.0;
    ephemerisToSatState(r, 324100.0, 0.0, nullptr, vel, &bias, nullptr);
    EXPECT_EQ(vel[0], 7.0);
    EXPECT_EQ(vel[1], 8.0);
    EXPECT_EQ(vel[2], 9.0);
    EXPECT_NE(bias, 0.0);
}

TEST(EphemerisState, TravelTimeTurnsAboutZ)
{
    const EphemerisRecord r = prn1();
    double p0[3];
    double p1[3];
    const double tau = 0.075;
    ephemerisToSatState(r, 326000.0, 0.0, p0, nullptr, nullptr, nullptr);
    ephemerisToSatState(r, 326000.0, tau, p1, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(p1[2], p0[2]);
    EXPECT_NEAR(std::hypot(p1[0], p1[1]), std::hypot(p0[0], p0[1]), 1e-6);
    const double angle = std::atan2(p1[1], p1[0]) - std::atan2(p0[1], p0[0]);
    const double want = (static_cast<double>(r.OmegaDot) - 7.2921151467e-5) * tau;
    EXPECT_NEAR(angle, want, 1e-13);
}

TEST(EphemerisState, KnownPositionAtToe)
{
    // Broadcast position of this record at toe, computed independently with the IS-GPS-200 user
    // algorithm.
    const EphemerisRecord r = prn1();
    double pos[3];
    ephemerisToSatState(r, 324000.0, 0.0, pos, nullptr, nullptr, nullptr);
    EXPECT_NEAR(pos[0], 13287681.2, 0.06);
    EXPECT_NEAR(pos[1], -15491925.3, 0.06);
    EXPECT_NEAR(pos[2], 16545690.2, 0.06);
}

TEST(EphemerisState, OrbitRadiusAndSpeedArePlausible)
{
    const EphemerisRecord r = prn1();
    double pos[3];
    double vel[3];
    ephemerisToSatState(r, 324000.0, 0.0, pos, vel, nullptr, nullptr);
    const double radius = std::sqrt(pos[0] * pos[0] + pos[1] * pos[1] + pos[2] * pos[2]);
    EXPECT_NEAR(radius, r.sqrtA * r.sqrtA, r.e * r.sqrtA * r.sqrtA + 1000.0);
    const double speed = std::sqrt(vel[0] * vel[0] + vel[1] * vel[1] + vel[2] * vel[2]);
    EXPECT_GT(speed, 2500.0);  // Earth-fixed speed of a GPS satellite: about 3 to 4 km/s
    EXPECT_LT(speed, 4500.0);
}

TEST(EphemerisStateBadInput, NeverHangsOnBadOrbit)
{
    struct Case
    {
        const char* name;
        double e;
        double sqrtA;
        bool finite;
    };
    const Case cases[] = {
        {"e_one",          1.0,  5153.6,  false},
        {"e_above_one",    1.7,  5153.6,  false},
        {"e_negative",     -0.5, 5153.6,  true },
        {"sqrtA_zero",     0.01, 0.0,     false},
        {"sqrtA_negative", 0.01, -5153.6, true },
        {"e_nan",          NAN,  5153.6,  false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EphemerisRecord r = prn1();
        r.e = c.e;
        r.sqrtA = c.sqrtA;
        // Sentinels show that every output is written.
        double pos[3] = {-1.0, -1.0, -1.0};
        double vel[3] = {-1.0, -1.0, -1.0};
        double bias = -1.0;
        double drift = -1.0;
        ephemerisToSatState(r, 325000.0, 0.07, pos, vel, &bias, &drift);
        // The clock drift does not depend on the orbit: af1 + 2 af2 dt.
        const double dt = 325000.0 - r.toc;
        EXPECT_DOUBLE_EQ(drift, static_cast<double>(r.af1) + 2.0 * r.af2 * dt);
        bool allFinite = std::isfinite(bias);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NE(pos[j], -1.0) << j;
            EXPECT_NE(vel[j], -1.0) << j;
            allFinite = allFinite && std::isfinite(pos[j]) && std::isfinite(vel[j]);
        }
        // Below e = 1 and with a non-zero sqrtA the state is finite; an eccentricity at or above
        // 1, a zero sqrtA or a NaN give non-finite values rather than a hang.
        EXPECT_EQ(allFinite, c.finite);
    }
}

TEST(ComputePseudorange, GeometricRangeMinusClock)
{
    {
        // A satellite that stands still in the Earth-fixed frame: circular, equatorial, node at
        // 0, mean motion cancelled by Delta n and the node rate equal to the Earth's, all at
        // toe = 0. It sits at (A, 0, 0) whatever the transmit and travel times, so the range
        // can be worked by hand (/usr/bin/python3): A = 5153.6^2 = 26559592.96 m, the distance
        // to the receiver 23064538.99588644 m, minus c * 2^-13 s: 23027943.23685324 m.
        EphemerisRecord still{};
        still.sqrtA = 5153.6;
        still.DeltaN = static_cast<float>(-19964981.84321739 / (5153.6 * 5153.6 * 5153.6));
        still.OmegaDot = static_cast<float>(7.2921151467e-5);
        still.af0 = 1.220703125e-4f;  // 2^-13 s
        const double receiver[3] = {4027894.0, 307045.0, 4919474.0};
        double los[3];
        double sat[3];
        double bias = 0.0;
        const double rho = computePseudorange(0.08, receiver, 2.3e7, still, los, sat, &bias, 0.0);
        EXPECT_NEAR(rho, 23027943.23685324, 1e-4);
        EXPECT_NEAR(sat[0], 26559592.96, 1e-4);
        EXPECT_NEAR(sat[1], 0.0, 1e-4);
        EXPECT_NEAR(sat[2], 0.0, 1e-4);
        EXPECT_EQ(bias, 1.220703125e-4);
        EXPECT_NEAR(los[0], 0.9768978675020789, 1e-12);
        EXPECT_NEAR(los[1], -0.013312427361100148, 1e-12);
        EXPECT_NEAR(los[2], -0.21329166825651222, 1e-12);
    }
    const EphemerisRecord r = prn1();
    const double receiver[3] = {4027894.0, 307045.0, 4919474.0};
    double los[3];
    double sat[3];
    double bias = 0.0;
    const double rho = computePseudorange(325000.0, receiver, 2.2e7, r, los, sat, &bias, 0.0);
    const double d[3] = {sat[0] - receiver[0], sat[1] - receiver[1], sat[2] - receiver[2]};
    const double R = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    EXPECT_NEAR(rho, R - 299792458.0 * bias, 1e-6);
    EXPECT_NEAR(los[0] * los[0] + los[1] * los[1] + los[2] * los[2], 1.0, 1e-12);
    // Null outputs use internal storage; the result is unchanged.
    EXPECT_EQ(computePseudorange(325000.0, receiver, 2.2e7, r, los, nullptr, nullptr, 0.0), rho);
}

}  // namespace
}  // namespace pelmor
