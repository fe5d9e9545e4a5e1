// The per-satellite range model: the fit, its evaluation, re-anchoring, and a real satellite.
// SPDX-License-Identifier: MIT
#include "scenario/range_model.h"

#include "navdata/iono_store.h"
#include "navmath/geodesy.h"
#include "records/solution_message.h"
#include "scenario/almanac_ephemeris.h"
#include "scenario/yuma_reader.h"
#include "signal/measurement_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pelmor {
namespace {

constexpr double LAMBDA = L1_WAVELENGTH;

RangeObservation obsOf(int prn, double pr, double phase, double freq)
{
    RangeObservation o;
    o.prn = static_cast<std::uint8_t>(prn);
    o.pr = pr;
    o.carrierPhase = phase;
    o.freq = freq;
    return o;
}

// An observation on the carrier range c(t) = c0 + v t + a t^2 / 2 at t [s].
RangeObservation onParabola(int prn, double c0, double v, double a, double t)
{
    const double c = c0 + v * t + a * t * t / 2.0;
    const double rate = v + a * t;
    return obsOf(prn, c, -c / LAMBDA, -rate / LAMBDA);
}

const Tow T0(std::int16_t{2086}, 500000.0);

TEST(RangeModel, DefaultRecord)
{
    const RangeHistory r;
    EXPECT_EQ(r.prn, 0);
    EXPECT_EQ(r.tow.getWeek(), 0);
    EXPECT_EQ(r.tow.secondsOfWeek(), 0.0);
    EXPECT_EQ(r.accel, 0.0);
    EXPECT_EQ(r.reserved, 0);
}

TEST(RangeModel, FirstInstantEqualsTheEpochsValues)
{
    const RangeObservation o0 = onParabola(4, 2.2e7, -600.0, 0.15, 0.0);
    RangeHistory anchor = firstRangeAnchor(o0, T0);
    RangeHistory fit;
    const Tow e1 = T0 + 1.0;
    const ModelledRange r =
        rangeAtInstant(&anchor, &fit, e1, onParabola(4, 2.2e7, -600.0, 0.15, 1.0), T0, 1000);
    EXPECT_DOUBLE_EQ(r.range, o0.pr);
    EXPECT_NEAR(r.doppler, o0.freq, 1e-9);
    EXPECT_EQ(fit.tow, e1);
}

TEST(RangeModel, ParabolaIsReproducedBetweenEpochs)
{
    const RangeHistory anchor = firstRangeAnchor(onParabola(4, 2.2e7, -600.0, 0.15, 0.0), T0);
    const RangeObservation o1 = onParabola(4, 2.2e7, -600.0, 0.15, 1.0);
    const RangeHistory fit = fitRangeHistory(anchor, T0 + 1.0, o1);
    EXPECT_NEAR(fit.accel, 0.15, 1e-6);
    EXPECT_NEAR(fit.jerk, 0.0, 1e-6);
    for (double t : {0.25, 0.5, 0.9, 1.0, 1.1}) {
        SCOPED_TRACE(t);
        const ModelledRange r = evaluateRangeHistory(anchor, fit, o1, T0 + t);
        const RangeObservation want = onParabola(4, 2.2e7, -600.0, 0.15, t);
        EXPECT_NEAR(r.range, want.pr, 1e-6);
        EXPECT_NEAR(r.doppler, want.freq, 1e-6);
    }
    // The fit ends with the epoch's range and the model's phase and Doppler there.
    EXPECT_EQ(fit.range, o1.pr);
    EXPECT_NEAR(fit.carrierPhase, o1.carrierPhase, 1e-6);
    EXPECT_NEAR(fit.dopplerMs, 0.001 * o1.freq, 1e-9);
    EXPECT_DOUBLE_EQ(fit.rangeRateMs, -fit.dopplerMs * LAMBDA);
}

struct LinearCase
{
    const char* name;
    double misfit;  // metres off the line at the epoch
    bool linear;
};

// The misfit d at the end gives e1 = d and e2 = -d: linear while 2 |d| <= 1 mm.
const LinearCase LINEAR_CASES[] = {
    {"on_the_line",     0.0,     true },
    {"just_within",     0.00049, true },
    {"just_beyond",     0.00051, false},
    {"beyond_negative", -0.001,  false},
};

TEST(RangeModel, LinearWithinOneMillimetre)
{
    for (const LinearCase& c : LINEAR_CASES) {
        SCOPED_TRACE(c.name);
        const RangeHistory anchor = firstRangeAnchor(onParabola(1, 2.0e7, 100.0, 0.0, 0.0), T0);
        RangeObservation o1 = onParabola(1, 2.0e7, 100.0, 0.0, 1.0);
        o1.carrierPhase -= c.misfit / LAMBDA;
        const RangeHistory fit = fitRangeHistory(anchor, T0 + 1.0, o1);
        EXPECT_EQ(fit.accel == 0.0 && fit.jerk == 0.0, c.linear);
    }
}

TEST(RangeModel, UnsetAnchorIsExtrapolatedBackToALine)
{
    const RangeObservation o = onParabola(6, 2.1e7, 300.0, 0.5, 2.0);
    const RangeHistory fit = fitRangeHistory(RangeHistory(), T0, o);
    EXPECT_EQ(fit.accel, 0.0);
    EXPECT_EQ(fit.jerk, 0.0);
    EXPECT_EQ(fit.carrierRate[0], fit.carrierRate[1]);
    EXPECT_EQ(fit.prn, 6);
}

TEST(RangeModel, SpanFlooredToTenMicroseconds)
{
    // Ends 1 m apart with zero rates: e1 = 1, e2 = -1, so accel = 6 / dt^2 and jerk = -12 / dt^3.
    const RangeHistory anchor = firstRangeAnchor(obsOf(2, 2.0e7, 0.0, 0.0), T0);
    const Tow t = T0 + 1.000004;
    const RangeObservation o = obsOf(2, 2.0e7 + 1.0, -1.0 / LAMBDA, 0.0);
    const RangeHistory fit = fitRangeHistory(anchor, t, o);
    EXPECT_DOUBLE_EQ(fit.accel, 6.0);
    EXPECT_DOUBLE_EQ(fit.jerk, -12.0);
    // The evaluation takes the unrounded span: at the epoch itself it gives the epoch's range.
    EXPECT_NEAR(evaluateRangeHistory(anchor, fit, o, t).range, o.pr, 1e-7);
}

TEST(RangeModel, SpanShortOfAStepByRoundingKeepsTheStep)
{
    // Seconds of week as doubles put 475219.0 - 475218.9 at 0.0999999999767 s. Floored plainly
    // that is 0.09999 s, and a satellite on a line at -645 m/s then misses the line by 6 mm, so
    // the fit bends into a cubic whose Doppler strays by about 0.5 Hz in mid-span (5 Hz over
    // 0.01 s). The margin keeps such spans at their step; a span 10 ns short of one is short
    // indeed and still floors.
    struct Case
    {
        const char* name;
        Tow from;
        Tow to;
        bool bent;
    };
    const Tow whole(std::int16_t{2086}, 475219L, 0.0);
    const Tow tenthBefore(std::int16_t{2086}, 475218L, 0.9);
    const Tow hundredthBefore(std::int16_t{2086}, 475218L, 0.99);
    // clang-format off
    const Case cases[] = {
        {"tenth_after_a_fraction",     tenthBefore,     whole,           false},
        {"hundredth_after_a_fraction", hundredthBefore, whole,           false},
        {"ten_ns_short_of_a_tenth",    T0,              T0 + 0.09999999, true },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double dt = c.to - c.from;
        const RangeHistory anchor =
            firstRangeAnchor(onParabola(5, 2.4e7, -645.0, 0.0, 0.0), c.from);
        const RangeObservation o1 = onParabola(5, 2.4e7, -645.0, 0.0, dt);
        const RangeHistory fit = fitRangeHistory(anchor, c.to, o1);
        const ModelledRange mid = evaluateRangeHistory(anchor, fit, o1, c.from + dt / 2.0);
        EXPECT_EQ(std::fabs(mid.doppler - o1.freq) > 0.1, c.bent) << mid.doppler - o1.freq;
        if (!c.bent) {
            EXPECT_NEAR(mid.doppler, o1.freq, 0.001);
            EXPECT_NEAR(mid.range, onParabola(5, 2.4e7, -645.0, 0.0, dt / 2.0).pr, 1e-4);
        }
    }
}

TEST(RangeModel, ShortSpansFollowTheirCurvature)
{
    // A still receiver's range acceleration (0.03 m/s^2) misfits a line by a dt^2 / 6 over a span
    // dt: 0.5 mm over 1 s is carried as a line, as before. Over 0.1 s or 0.01 s the misfit is far
    // below 1 mm too, but a line there would hand the anchor's Doppler on unchanged, epoch after
    // epoch; the limit scales with dt^3, so the fit follows the curvature and ends on the
    // epoch's Doppler.
    struct Case
    {
        const char* name;
        double span;
        double accel;
        bool linear;
    };
    for (const Case& c : {
             Case{"second_barely_curved", 1.0,  0.003, true },
             Case{"tenth",                0.1,  0.03,  false},
             Case{"hundredth",            0.01, 0.03,  false},
    }) {
        SCOPED_TRACE(c.name);
        const RangeHistory anchor =
            firstRangeAnchor(onParabola(5, 2.4e7, -645.0, c.accel, 0.0), T0);
        const RangeObservation o1 = onParabola(5, 2.4e7, -645.0, c.accel, c.span);
        const RangeHistory fit = fitRangeHistory(anchor, T0 + c.span, o1);
        EXPECT_EQ(fit.accel == 0.0 && fit.jerk == 0.0, c.linear);
        if (!c.linear) {
            EXPECT_NEAR(fit.accel, c.accel, 0.01 * c.accel);
            EXPECT_NEAR(fit.dopplerMs, 0.001 * o1.freq, 1e-7);  // 1e-4 Hz
        }
    }
}

struct AgeCase
{
    const char* name;
    int intervalMs;
    double age;  // s from the anchor to the epoch
    int anchorPrn;
    bool fits;
};

const AgeCase AGE_CASES[] = {
    {"interval_100_allows_199_s", 100, 199.0, 3, true },
    {"interval_100_limit_200_s",  100, 200.0, 3, false},
    {"interval_1_allows_1_5_s",   1,   1.5,   3, true },
    {"interval_1_limit_2_s",      1,   2.0,   3, false},
    {"anchor_of_another_prn",     100, 1.0,   4, false},
    {"anchor_never_set",          100, 1.0,   0, false},
    {"same_time_as_anchor",       100, 0.0,   3, false},
    {"span_floored_to_zero",      100, 5e-6,  3, false},
};

TEST(RangeModel, FitOrReanchor)
{
    for (const AgeCase& c : AGE_CASES) {
        SCOPED_TRACE(c.name);
        RangeHistory anchor = firstRangeAnchor(onParabola(3, 2.2e7, -500.0, 0.0, 0.0), T0);
        anchor.prn = c.anchorPrn;
        RangeHistory fit;
        const Tow epoch = T0 + c.age;
        const RangeObservation o = onParabola(3, 2.2e7, -500.0, 0.0, c.age);
        const Tow u = epoch + 0.1;
        const ModelledRange r = rangeAtInstant(&anchor, &fit, epoch, o, u, c.intervalMs);
        if (c.fits) {
            EXPECT_EQ(fit.tow, epoch);
            EXPECT_NEAR(r.range, 2.2e7 - 500.0 * (c.age + 0.1), 1e-6);
            continue;
        }
        // Restarted one second before the epoch; this instant carries the epoch's range moved
        // to it by the epoch's Doppler (0.1 s at -500 m/s), and the epoch's own Doppler.
        EXPECT_NEAR(r.range, o.pr - 500.0 * 0.1, 1e-6);
        EXPECT_DOUBLE_EQ(r.range, o.pr - o.freq * LAMBDA * (u - epoch));
        EXPECT_EQ(r.doppler, o.freq);
        EXPECT_EQ(anchor.prn, 3);
        EXPECT_EQ(anchor.tow, epoch - 1.0);
        EXPECT_EQ(fit.tow, anchor.tow);
        EXPECT_NEAR(anchor.range, o.pr + 500.0, 1e-6);
        EXPECT_NEAR(anchor.carrierPhase, o.carrierPhase - o.freq, 1e-6);
        EXPECT_DOUBLE_EQ(anchor.dopplerMs, 0.001 * o.freq);
        // The next instant of the same epoch fits over the one-second span, on the motion.
        const ModelledRange next = rangeAtInstant(&anchor, &fit, epoch, o, u + 0.1, c.intervalMs);
        EXPECT_EQ(fit.tow, epoch);
        EXPECT_NEAR(next.range, o.pr - 500.0 * 0.2, 1e-6);
        EXPECT_TRUE(std::isfinite(fit.accel) && std::isfinite(fit.jerk));
    }
}

TEST(RangeModel, TwoEpochsAtOneTimeStayFinite)
{
    // A trajectory repeating a fix time: the span is zero, the model restarts.
    RangeHistory anchor = firstRangeAnchor(onParabola(8, 2.3e7, 200.0, 0.1, 0.0), T0);
    RangeHistory fit;
    const RangeObservation o = onParabola(8, 2.3e7, 200.0, 0.1, 0.0);
    const ModelledRange r = rangeAtInstant(&anchor, &fit, T0, o, T0, 1000);
    EXPECT_TRUE(std::isfinite(r.range) && std::isfinite(r.doppler));
    anchor = fit;  // hand-over
    const RangeObservation o1 = onParabola(8, 2.3e7, 200.0, 0.1, 1.0);
    const ModelledRange r1 = rangeAtInstant(&anchor, &fit, T0 + 1.0, o1, T0 + 0.5, 1000);
    EXPECT_TRUE(std::isfinite(r1.range) && std::isfinite(r1.doppler));
    EXPECT_NEAR(r1.range, onParabola(8, 2.3e7, 200.0, 0.1, 0.5).pr, 0.1);
}

// --- A real satellite seen from a static receiver ---------------------------------------------

constexpr double MU = 3.986005e14;
constexpr double OMEGA_E = 7.2921151467e-5;

// Keplerian position (IS-GPS-200 Table 20-IV, no harmonic terms) at t s since the GPS epoch.
void satellitePosition(const EphemerisRecord& e, double t, double xyz[3])
{
    const double tk = t - (e.header.week * 604800.0 + e.toe);
    const double A = e.sqrtA * e.sqrtA;
    const double M = e.M0 + std::sqrt(MU / (A * A * A)) * tk;
    double E = M;
    for (int k = 0; k < 50; ++k) {
        E = M + e.e * std::sin(E);
    }
    const double nu = std::atan2(std::sqrt(1.0 - e.e * e.e) * std::sin(E), std::cos(E) - e.e);
    const double u = nu + e.omega;
    const double r = A * (1.0 - e.e * std::cos(E));
    const double node = e.Omega0 + (e.OmegaDot - OMEGA_E) * tk - OMEGA_E * e.toe;
    const double x = r * std::cos(u);
    const double y = r * std::sin(u);
    xyz[0] = x * std::cos(node) - y * std::cos(e.i0) * std::sin(node);
    xyz[1] = x * std::sin(node) + y * std::cos(e.i0) * std::cos(node);
    xyz[2] = y * std::sin(e.i0);
}

struct Sky
{
    EphemerisStore eph;
    double rx[3];
    double up[3];

    Sky()
    {
        AlmanacStore alm;
        const std::string path =
            std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";
        EXPECT_EQ(readYumaAlmanac(2086, path.c_str(), &alm), 1);
        ephemerisFromAlmanac(alm, &eph);
        // 50 N, 17 E on the WGS-84 ellipsoid.
        const double lat = 50.0 * M_PI / 180.0;
        const double lon = 17.0 * M_PI / 180.0;
        const double n =
            6378137.0 / std::sqrt(1.0 - 0.00669437999014 * std::sin(lat) * std::sin(lat));
        rx[0] = n * std::cos(lat) * std::cos(lon);
        rx[1] = n * std::cos(lat) * std::sin(lon);
        rx[2] = n * (1.0 - 0.00669437999014) * std::sin(lat);
        up[0] = std::cos(lat) * std::cos(lon);
        up[1] = std::cos(lat) * std::sin(lon);
        up[2] = std::sin(lat);
    }

    double range(int prn, double t) const
    {
        double s[3];
        satellitePosition(*eph.get(prn), t, s);
        return std::hypot(s[0] - rx[0], s[1] - rx[1], s[2] - rx[2]);
    }
    double rate(int prn, double t) const
    {
        return (range(prn, t + 0.01) - range(prn, t - 0.01)) / 0.02;
    }
    double sinElevation(int prn, double t) const
    {
        double s[3];
        satellitePosition(*eph.get(prn), t, s);
        const double d[3] = {s[0] - rx[0], s[1] - rx[1], s[2] - rx[2]};
        return (d[0] * up[0] + d[1] * up[1] + d[2] * up[2]) / range(prn, t);
    }
    RangeObservation observe(int prn, double t) const
    {
        return obsOf(prn, range(prn, t), -range(prn, t) / LAMBDA, -rate(prn, t) / LAMBDA);
    }
};

struct Row
{
    double u;  // s since the GPS epoch
    int prn;
    ModelledRange value;
};

// The epoch loop's use of the model: epochs 1 s apart, rows every intervalMs from the first
// epoch up to the last epoch plus one step; prn is observed from epoch firstSeen on.
std::vector<Row> runModel(const Sky& sky, int prn, int firstSeen, int epochs, int intervalMs)
{
    RangeHistory anchors[32];
    RangeHistory fits[32];
    std::vector<Row> rows;
    const Tow start(std::int16_t{2086}, 300000.0);
    Tow out = start;
    const double step = intervalMs * 0.001;
    for (int i = 0; i < epochs; ++i) {
        const Tow e = start + static_cast<double>(i);
        const bool seen = i >= firstSeen;
        const RangeObservation o = sky.observe(prn, e.gpsSeconds());
        if (i == 0) {
            if (seen) {
                anchors[prn - 1] = firstRangeAnchor(o, e);
            }
            continue;
        }
        for (; out <= e + 1.0; out += step) {
            if (seen) {
                const ModelledRange r =
                    rangeAtInstant(&anchors[prn - 1], &fits[prn - 1], e, o, out, intervalMs);
                rows.push_back({out.gpsSeconds(), prn, r});
            }
        }
        if (seen) {
            anchors[prn - 1] = fits[prn - 1];
        }
    }
    return rows;
}

// The satellite of the almanac that rises fastest (lowest positive elevation, range falling).
int risingSatellite(const Sky& sky, double t)
{
    int best = 0;
    double lowest = 1.0;
    for (int prn = 1; prn <= 32; ++prn) {
        if (sky.eph.get(prn) == nullptr) {
            continue;
        }
        const double se = sky.sinElevation(prn, t);
        if (se > 0.0 && se < lowest && sky.rate(prn, t) < -300.0) {
            lowest = se;
            best = prn;
        }
    }
    return best;
}

TEST(RangeModel, RealSatelliteBetweenEpochs)
{
    const Sky sky;
    const double start = 2086 * 604800.0 + 300000.0;
    const int prn = risingSatellite(sky, start);
    ASSERT_NE(prn, 0);
    const std::vector<Row> rows = runModel(sky, prn, 0, 6, 100);
    ASSERT_EQ(rows.size(), 61U);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.u - start);
        EXPECT_NEAR(r.value.range, sky.range(prn, r.u), 0.02);
        EXPECT_NEAR(r.value.doppler, -sky.rate(prn, r.u) / LAMBDA, 0.05);
    }
}

TEST(RangeModel, RisingSatelliteIsContinuousAfterItsReanchor)
{
    // Seen from epoch 3: re-anchored at its first instant (epoch 3 + 0.1 s), which carries the
    // epoch's range moved to the instant by the epoch's Doppler and the epoch's Doppler; every
    // row, the first included, follows the motion.
    const Sky sky;
    const double start = 2086 * 604800.0 + 300000.0;
    const int prn = risingSatellite(sky, start);
    ASSERT_NE(prn, 0);
    const std::vector<Row> rows = runModel(sky, prn, 3, 7, 100);
    ASSERT_FALSE(rows.empty());
    const double rate = sky.rate(prn, start + 3.0);
    EXPECT_NEAR(rows[0].u - start, 3.1, 1e-6);
    // This observation is the test's own, made apart from the one the model was given: equal
    // to within 1 um and 1 uHz, not to the bit.
    const RangeObservation atEpoch = sky.observe(prn, start + 3.0);
    EXPECT_NEAR(rows[0].value.range, atEpoch.pr - atEpoch.freq * LAMBDA * 0.1, 1e-6);
    EXPECT_NEAR(rows[0].value.range, atEpoch.pr + rate * 0.1, 1e-6);
    EXPECT_NEAR(rows[0].value.doppler, atEpoch.freq, 1e-6);
    EXPECT_NEAR(rows[0].value.range, sky.range(prn, start + 3.1), 0.01);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(r.u - start);
        // Within the re-anchor epoch the model is the epoch's line (error a t^2 / 2, under 1 s);
        // from the next epoch on the cubic.
        const bool firstEpoch = r.u <= start + 4.0 + 1e-9;
        EXPECT_NEAR(r.value.range, sky.range(prn, r.u), firstEpoch ? 0.2 : 0.02);
        EXPECT_NEAR(r.value.doppler, -sky.rate(prn, r.u) / LAMBDA, firstEpoch ? 1.5 : 0.05);
        // No step between consecutive rows beyond the motion.
        const double moved = r.value.range - rows[k - 1].value.range;
        EXPECT_NEAR(moved, sky.range(prn, r.u) - sky.range(prn, rows[k - 1].u), 0.2);
    }
}

SolutionMessage staticReceiver(const Tow& t)
{
    SolutionMessage s;
    s.latitude = 50.0;
    s.longitude = 17.0;
    s.altitude = 400.0;
    llaToECEF(50.0 * M_PI / 180.0, 17.0 * M_PI / 180.0, 400.0, s.ant_pos_wgs);
    s.dataTime.set(0, t, 0.0);
    s.timeTag = GpsWeekTime(t.secondsOfWeek(), t.getWeek());
    return s;
}

TEST(RangeModel, AgreesWithTheGeneratorBetweenEpochs)
{
    AlmanacStore alm;
    const std::string path =
        std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";
    ASSERT_EQ(readYumaAlmanac(2086, path.c_str(), &alm), 1);
    EphemerisStore eph;
    ephemerisFromAlmanac(alm, &eph);
    const IonoStore noIono;
    MeasurementGenerator g;

    // The generator's own observations at t.
    auto observe = [&](const Tow& t) {
        g.generate(staticReceiver(t), &eph, &alm, &noIono);
        const RangeMeasMessage* m = g.getMessage(0);
        return std::vector<RangeObservation>(m->obs, m->obs + m->numObs);
    };
    auto find = [](const std::vector<RangeObservation>& obs, int prn) -> const RangeObservation* {
        for (const RangeObservation& o : obs) {
            if (o.prn == prn) {
                return &o;
            }
        }
        return nullptr;
    };

    const Tow start(std::int16_t{2086}, 503808.0 + 1800.0);
    RangeHistory anchors[32];
    RangeHistory fits[32];
    Tow out = start;
    int compared = 0;
    for (int i = 0; i < 4; ++i) {
        const Tow e = start + static_cast<double>(i);
        const std::vector<RangeObservation> epochObs = observe(e);
        ASSERT_FALSE(epochObs.empty());
        if (i == 0) {
            for (const RangeObservation& o : epochObs) {
                anchors[o.prn - 1] = firstRangeAnchor(o, e);
            }
            continue;
        }
        for (; out <= e + 1.0; out += 0.1) {
            std::vector<ModelledRange> rows;
            for (const RangeObservation& o : epochObs) {
                rows.push_back(
                    rangeAtInstant(&anchors[o.prn - 1], &fits[o.prn - 1], e, o, out, 100));
            }
            const std::vector<RangeObservation> truth = observe(out);
            for (std::size_t k = 0; k < epochObs.size(); ++k) {
                const RangeObservation* t = find(truth, epochObs[k].prn);
                ASSERT_NE(t, nullptr);
                SCOPED_TRACE(std::to_string(epochObs[k].prn) + " at "
                             + std::to_string(out - start));
                EXPECT_NEAR(rows[k].range, t->pr, 0.02);
                // The generator's freq differs from the rate of its own carrier phase by about
                // 0.01 Hz; the cubic through both ends turns that into up to about 0.12 Hz at the
                // rows extrapolated one second past the epoch.
                EXPECT_NEAR(rows[k].doppler, t->freq, 0.15);
                ++compared;
            }
        }
        for (const RangeObservation& o : epochObs) {
            anchors[o.prn - 1] = fits[o.prn - 1];
        }
    }
    EXPECT_GT(compared, 31 * 5);
}

}  // namespace
}  // namespace pelmor
