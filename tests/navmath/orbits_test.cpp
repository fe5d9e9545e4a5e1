// Tests of the series orbits of almanacs and ephemerides.
// SPDX-License-Identifier: MIT
#include "navmath/orbits.h"

#include "navmath/ephemeris_state.h"
#include "navmath/geodesy.h"
#include "sample_ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelmor {
namespace {

// Speed of light in m/s; it turns clock terms in seconds into the metres that satClockCorrection
// returns.
constexpr double C = 299792458.0;

// PRN 1 of brdc1180.21n at toe 324000 (2021-04-28 18:00 GPST).
using testfiles::brdcPrn1Ephemeris;

// Values stay in double as printed in the almanac; almanacOf narrows some of them to float when it
// fills a record.
struct YumaEntry
{
    int prn;
    double e, toa, i0, omegaDot, sqrtA, omega0, omega, m0, af0, af1;
};

// Entries of almanac/yuma_wk2086_toa503808_2020-01-03.txt (week 38 + 2048 = 2086).
const YumaEntry YUMA_2086[] = {
    {1,  0.9250164032E-002, 503808.0, 0.9785563052, -0.7771752296E-008, 5153.594238,
     -0.5806106047E+000, 0.758720904,  0.2779790776E+001,  -0.2508163452E-003, -0.1091393642E-010},
    {2,  0.1965904236E-001, 503808.0, 0.9575719273, -0.7920329914E-008, 5153.558105,
     -0.6539035027E+000, -1.681170289, 0.3070212738E+001,  -0.3786087036E-003, -0.7275957614E-011},
    {32, 0.3396034241E-002, 503808.0, 0.9563555285, -0.7828897534E-008, 5153.613770,
     0.1499550110E+001,  -2.550577495, -0.5398672361E+000, 0.1745223999E-003,  0.1091393642E-010 },
};

// Builds a healthy almanac record from the table. The week goes into both header.week and week, so
// passing 32767 makes an almanac with no week set. A PRN outside the table gives an all-zero
// record, not a failure.
AlmanacRecord almanacOf(int prn, std::int16_t week = 2086)
{
    for (const YumaEntry& y : YUMA_2086) {
        if (y.prn == prn) {
            AlmanacRecord a{};
            a.header.week = week;
            a.header.seconds = static_cast<std::uint32_t>(y.toa);
            a.header.prn = static_cast<std::uint8_t>(prn);
            a.svId = static_cast<std::uint8_t>(prn);
            a.week = week;
            a.toa = static_cast<std::uint32_t>(y.toa);
            a.e = static_cast<float>(y.e);
            a.i0 = y.i0;
            a.OmegaDot = static_cast<float>(y.omegaDot);
            a.sqrtA = y.sqrtA;
            a.Omega0 = y.omega0;
            a.omega = y.omega;
            a.M0 = y.m0;
            a.af0 = static_cast<float>(y.af0);
            a.af1 = static_cast<float>(y.af1);
            a.health = 0;
            return a;
        }
    }
    return AlmanacRecord{};
}

TEST(AnomalySeries, KnownValues)
{
    // Two different checks. The first pins the series' own value to rounding level, so a changed
    // coefficient shows up. The second compares it with the true root of Kepler's equation, which
    // lies about 1.3e-13 away here.
    EXPECT_NEAR(eccentricAnomalySeries(0.01, 1.0), 1.008460118383626, 1e-15);
    EXPECT_NEAR(eccentricAnomalySeries(0.01, 1.0), 1.0084601183837583, 4e-11);
    // On a circular orbit all anomalies coincide, so the mean anomaly must come back unchanged to
    // the bit.
    EXPECT_EQ(eccentricAnomalySeries(0.0, 0.8), 0.8);
    double coef[5];
    double trig[5];
    EXPECT_EQ(trueAnomalySeries(0.0, 0.8, coef, trig), 0.8);
    // The last two arguments are outputs: coef[0] receives the eccentricity, trig[0] and trig[1]
    // the cosine and sine of the mean anomaly.
    trueAnomalySeries(0.015, 0.8, coef, trig);
    EXPECT_EQ(coef[0], 0.015);
    // The compiler may fold the test's cosine and sine at build time, rounded its own way.
    EXPECT_NEAR(trig[0], std::cos(0.8), 1e-15);
    EXPECT_NEAR(trig[1], std::sin(0.8), 1e-15);
}

// Kepler's equation solved by Newton steps to rounding level.
double keplerExact(double M, double e)
{
    // The mean anomaly is a close start, as the root differs from it by at most e. The divisor
    // stays at 0.98 or more for e up to 0.02, so the fixed count of steps needs no convergence
    // test.
    double E = M;
    for (int i = 0; i < 20; ++i) {
        E -= (E - e * std::sin(E) - M) / (1.0 - e * std::cos(E));
    }
    return E;
}

TEST(AnomalySeries, AccurateForGpsEccentricities)
{
    for (const double e : {0.0, 0.005, 0.01, 0.015, 0.02}) {
        for (double M = -3.1; M < 3.2; M += 0.1) {
            const double E = keplerExact(M, e);
            ASSERT_NEAR(eccentricAnomalySeries(e, M), E, 4e-11) << e << " " << M;
            // atan2 keeps the quadrant, which an arc cosine would lose for negative anomalies.
            const double nu = std::atan2(std::sqrt(1.0 - e * e) * std::sin(E), std::cos(E) - e);
            double coef[5];
            double trig[5];
            // At the orbit radius of about 26,560 km, 6e-9 rad is some 0.16 m along the track.
            // That is why the position test further down allows 0.5 m rather than millimetres.
            ASSERT_NEAR(trueAnomalySeries(e, M, coef, trig), nu, 6e-9) << e << " " << M;
        }
    }
}

TEST(SatClockCorrection, AtReferenceTime)
{
    EphemerisRecord r = brdcPrn1Ephemeris();
    // The relativistic clock term is proportional to the eccentricity, so zero removes it. With no
    // time elapsed since the reference time either, only af0 - Tgd is left in the correction and
    // af1 in the drift.
    r.e = 0.0;
    double drift = 0.0;
    const double corr = satClockCorrection(324000.0, &drift, &r);
    EXPECT_NEAR(corr, (static_cast<double>(r.af0) - static_cast<double>(r.Tgd)) * C, 1e-9);
    EXPECT_NEAR(drift, static_cast<double>(r.af1) * C, 1e-12);
    double drift2 = 0.0;
    // The wrapper calls the same routine: equal to the last bit.
    EXPECT_EQ(satClockCorrectionWrapped(324000.0, &drift2, &r), corr);
    EXPECT_EQ(drift2, drift);
}

TEST(SatClockCorrection, AgreesWithEphemerisState)
{
    const EphemerisRecord r = brdcPrn1Ephemeris();
    // Ten epochs from 320000 to 329999, on both sides of toe, so the drift and relativistic terms
    // take part. The routines differ in unit: satClockCorrection gives metres, ephemerisSatClock
    // seconds.
    for (double t = 320000.0; t < 330000.0; t += 1111.0) {
        double drift = 0.0;
        const double corr = satClockCorrection(t, &drift, &r);
        double bias = 0.0;
        double d = 0.0;
        ephemerisSatClock(r, t, &bias, &d);
        EXPECT_NEAR(corr, bias * C, 1e-6);
        EXPECT_NEAR(drift, d * C, 1e-12);
    }
}

TEST(SatPosVelFromEphemeris, PositionAndVelocityAgreeWithIteratedOrbit)
{
    const EphemerisRecord r = brdcPrn1Ephemeris();
    // Five epochs, from one hour before toe to one hour after.
    for (double t = 320400.0; t <= 327600.0; t += 1800.0) {
        double pos[3];
        double vel[3];
        // Sentinel values: with a zero second interval the routine must leave the last output
        // alone. A zero first interval makes the output before it a velocity in m/s.
        double untouched[3] = {1.0, 2.0, 3.0};
        satPosVelFromEphemeris(t, 0.0, 0.0, 0.0, pos, vel, untouched, &r);
        EXPECT_EQ(untouched[0], 1.0);
        EXPECT_EQ(untouched[2], 3.0);
        double p[3];
        double v[3];
        ephemerisToSatState(r, t, 0.0, p, v, nullptr, nullptr);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(pos[k], p[k], 0.5) << t;
            EXPECT_NEAR(vel[k], v[k], 1e-3) << t;
        }
    }
}

TEST(SatPosVelFromEphemeris, DisplacementOverOneSecond)
{
    const EphemerisRecord r = brdcPrn1Ephemeris();
    for (double t = 320400.0; t <= 327600.0; t += 900.0) {
        double pos[3];
        double d1[3];
        double d2[3];
        // Nonzero intervals change the meaning of the two outputs: they become the displacement
        // over the last 1 s and 2 s, in metres, not a velocity.
        satPosVelFromEphemeris(t, 0.0, 1.0, 2.0, pos, d1, d2, &r);
        double before1[3];
        double before2[3];
        double unused[3];
        satPosVelFromEphemeris(t - 1.0, 0.0, 0.0, 0.0, before1, unused, unused, &r);
        satPosVelFromEphemeris(t - 2.0, 0.0, 0.0, 0.0, before2, unused, unused, &r);
        for (int k = 0; k < 3; ++k) {
            // The displacement runs from the earlier position to the current one, hence pos minus
            // before. The tolerance is four times wider for twice the interval.
            EXPECT_NEAR(d1[k], pos[k] - before1[k], 0.005) << t;
            EXPECT_NEAR(d2[k], pos[k] - before2[k], 0.02) << t;
        }
    }
}

TEST(SatPosVelFromEphemeris, TravelTimeTurnsAboutZ)
{
    const EphemerisRecord r = brdcPrn1Ephemeris();
    double p0[3];
    double p1[3];
    double v[3];
    satPosVelFromEphemeris(325000.0, 0.0, 0.0, 0.0, p0, v, v, &r);
    satPosVelFromEphemeris(325000.0, 0.08, 0.0, 0.0, p1, v, v, &r);
    // The travel time only turns the position about the pole. If it also moved the satellite along
    // its orbit, z would change.
    EXPECT_DOUBLE_EQ(p1[2], p0[2]);
    const double angle = std::atan2(p1[1], p1[0]) - std::atan2(p0[1], p0[0]);
    // The turn is about -5.8e-6 rad for 0.08 s: the Earth's rotation during the signal's flight,
    // plus the small motion of the node.
    EXPECT_NEAR(angle, (static_cast<double>(r.OmegaDot) - 7.2921151467e-5) * 0.08, 1e-13);
}

TEST(SatPosVelFromAlmanac, KnownPositions)
{
    // Almanac positions computed independently (agreement well under 1 m).
    struct Case
    {
        int prn;
        double t;
        double want[3];
    };
    // The times cover toa itself, 7200 s after it, and 259200, which is 244608 s or about 2.8 days
    // before it.
    const Case cases[] = {
        {1,  503808.0, {-20700661.1, -14595771.1, -8725147.7}},
        {1,  511008.0, {-5706907.1, -14120104.4, -21991487.9}},
        {1,  259200.0, {9888538.4, -19617212.2, -14891819.2} },
        {2,  503808.0, {-37151.0, 16075849.8, 21792030.9}    },
        {2,  259200.0, {-21822777.1, 13971776.6, -4922605.9} },
        {32, 503808.0, {21006726.1, -16092712.0, -1030562.0} },
        {32, 259200.0, {14834983.3, 11206532.8, -18956338.4} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PRN " << c.prn << " t " << c.t);
        const AlmanacRecord a = almanacOf(c.prn);
        double pos[3];
        satPosVelFromAlmanac(2086, c.t, pos, nullptr, &a);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(pos[k], c.want[k], 1.0);
        }
    }
}

TEST(SatPosVelFromAlmanac, VelocityMatchesCentralDifference)
{
    const AlmanacRecord a = almanacOf(2);
    for (double t = 400000.0; t < 600000.0; t += 20000.0) {
        double pos[3];
        double vel[3];
        double plus[3];
        double minus[3];
        satPosVelFromAlmanac(2086, t, pos, vel, &a);
        // The two positions are one second apart, so their difference is already in m/s and needs
        // no division.
        satPosVelFromAlmanac(2086, t + 0.5, plus, nullptr, &a);
        satPosVelFromAlmanac(2086, t - 0.5, minus, nullptr, &a);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(vel[k], plus[k] - minus[k], 1e-3) << t;
        }
    }
}

TEST(SatPosVelFromAlmanac, TimeFromToaIsNotFolded)
{
    const AlmanacRecord a = almanacOf(1);
    double inNextWeek[3];
    double sameTk[3];
    // The same instant written two ways: toa in the following week, and toa plus 604800 s in the
    // almanac's own week. Both lie a full week from toa.
    satPosVelFromAlmanac(2087, a.toa, inNextWeek, nullptr, &a);
    satPosVelFromAlmanac(2086, a.toa + 604800.0, sameTk, nullptr, &a);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(inNextWeek[k], sameTk[k], 1e-6);
    }
    // An unset almanac week takes the caller's: tk is the seconds of week minus toa.
    const AlmanacRecord unset = almanacOf(1, 32767);
    double atToa[3];
    double reference[3];
    // Week 1500 is arbitrary. Since the unset week adopts it, the elapsed time is zero and the
    // position equals that of the dated almanac at its toa.
    satPosVelFromAlmanac(1500, a.toa, atToa, nullptr, &unset);
    satPosVelFromAlmanac(2086, a.toa, reference, nullptr, &a);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(atToa[k], reference[k], 1e-6);
    }
}

TEST(AlmanacDoppler, EmptyOrUnhealthyIsZero)
{
    const double rx[3] = {4027894.0, 307045.0, 4919474.0};
    const double rv[3] = {0.0, 0.0, 0.0};
    AlmanacRecord a = almanacOf(1);
    a.health = 63;
    // The bias of 100 is deliberately not zero: a result of exactly 0.0 shows that the early
    // return leaves the bias out too.
    EXPECT_EQ(almanacDoppler(2086, 503808.0, rx, rv, &a, 100.0, 0.19), 0.0);
    // A fresh record restores health 0, so the unset header week alone causes the second zero. The
    // almanac's own week field still holds 2086.
    a = almanacOf(1);
    a.header.week = 32767;
    EXPECT_EQ(almanacDoppler(2086, 503808.0, rx, rv, &a, 100.0, 0.19), 0.0);
}

TEST(AlmanacDoppler, SignFollowsRangeRate)
{
    // The L1 wavelength, about 0.1903 m.
    const double lambda = 299792458.0 / 1575.42e6;
    const double rx[3] = {4027894.0, 307045.0, 4919474.0};
    const double rv[3] = {0.0, 0.0, 0.0};
    const AlmanacRecord a = almanacOf(32);
    for (double t = 500000.0; t < 520000.0; t += 3000.0) {
        double p1[3];
        double p0[3];
        satPosVelFromAlmanac(2086, t + 0.5, p1, nullptr, &a);
        satPosVelFromAlmanac(2086, t - 0.5, p0, nullptr, &a);
        double u[3];
        // Only the returned ranges matter; u is overwritten and ignored. With the receiver at
        // rest, their change over one second is the range rate in m/s.
        const double rangeRate = lineOfSight(rx, p1, u) - lineOfSight(rx, p0, u);
        const double bias = 12.5;
        // An approaching satellite gives a positive Doppler, from which the bias is subtracted. A
        // range rate of -380.6 m/s would give about 2000 - 12.5 = 1987.5 Hz.
        EXPECT_NEAR(almanacDoppler(2086, t, rx, rv, &a, bias, lambda), -rangeRate / lambda - bias,
                    0.05)
            << t;
    }
}

TEST(AlmanacDoppler, ReceiverAtSatelliteGivesMinusBias)
{
    const AlmanacRecord a = almanacOf(2);
    double sat[3];
    // Taking the receiver position from the same routine at the same time makes the range exactly
    // zero, so no line of sight exists. The receiver's velocity must then have no effect, and the
    // result is the negated bias, not a NaN.
    satPosVelFromAlmanac(2086, 503808.0, sat, nullptr, &a);
    const double rv[3] = {100.0, 200.0, 300.0};
    EXPECT_EQ(almanacDoppler(2086, 503808.0, sat, rv, &a, 7.0, 0.19), -7.0);
}

}  // namespace
}  // namespace pelmor
