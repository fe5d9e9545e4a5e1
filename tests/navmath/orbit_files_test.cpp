// Broadcast-ephemeris states against a day of precise orbits and clocks.
// SPDX-License-Identifier: MIT
#include "orbit_files.h"

#include "navmath/ephemeris_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pelmor {
namespace {

using testfiles::Sp3Point;

// brdc1180.21n (IGS merged broadcast, 2021-04-28 18:00-24:00) and grg21553.sp3 (GRG final orbits,
// same day): the broadcast user algorithm lands within a few metres of the precise orbits (3D RMS
// 1.77 m, maximum 5.24 m with the nearest toe, computed independently).
class BroadcastAgainstPrecise : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string dir = TEST_DATA_DIR;
        eph_ = testfiles::readRinexNav(dir + "/rinex/brdc1180.21n");
        sp3_ = testfiles::readSp3(dir + "/rinex/grg21553.sp3");
        ASSERT_EQ(eph_.size(), 105u);
        ASSERT_GT(sp3_.size(), 1000u);
    }

    // The ephemeris of the PRN whose toe is nearest to t, within 2 h.
    const EphemerisRecord* nearest(int prn, double t) const
    {
        const EphemerisRecord* best = nullptr;
        double bestGap = 7200.0;
        for (const EphemerisRecord& e : eph_) {
            const double gap = std::fabs(t - static_cast<double>(e.toe));
            if (e.header.prn == prn && gap <= bestGap) {
                best = &e;
                bestGap = gap;
            }
        }
        return best;
    }

    std::vector<EphemerisRecord> eph_;
    std::vector<Sp3Point> sp3_;
};

TEST_F(BroadcastAgainstPrecise, RinexReaderKnownRecord)
{
    // First record of the file: PRN 6, toc 2021-04-28 17:59:44, toe 323984.
    const EphemerisRecord& e = eph_.front();
    EXPECT_EQ(e.header.prn, 6);
    EXPECT_EQ(e.header.week, 2155);
    EXPECT_EQ(e.toc, 323984u);
    EXPECT_EQ(e.toe, 323984u);
    EXPECT_DOUBLE_EQ(e.sqrtA, 0.515375527000e+04);
    EXPECT_FLOAT_EQ(e.af0, 0.109337270260e-04f);
    EXPECT_EQ(e.IODC, 31);
}

TEST_F(BroadcastAgainstPrecise, KnownBroadcastPositionsAtToe)
{
    // Broadcast positions at toe 324000 (2021-04-28 18:00 GPST), computed independently with the
    // IS-GPS-200 user algorithm.
    struct Case
    {
        int prn;
        double want[3];
    };
    const Case cases[] = {
        {1,  {13287681.2, -15491925.3, 16545690.2}},
        {7,  {6999534.5, -24794638.9, -4920141.5} },
        {32, {13201767.7, 20138011.8, 11506233.2} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prn);
        const EphemerisRecord* e = nearest(c.prn, 324000.0);
        ASSERT_NE(e, nullptr);
        double pos[3];
        ephemerisToSatState(*e, 324000.0, 0.0, pos, nullptr, nullptr, nullptr);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(pos[k], c.want[k], 0.06);
        }
    }
}

TEST_F(BroadcastAgainstPrecise, PositionsWithinAFewMetres)
{
    int pairs = 0;
    double sumSq = 0.0;
    double worst = 0.0;
    for (const Sp3Point& p : sp3_) {
        const EphemerisRecord* e = nearest(p.prn, p.secondsOfWeek);
        if (e == nullptr || (e->flags >> 2) != 0) {
            continue;
        }
        double pos[3];
        ephemerisToSatState(*e, p.secondsOfWeek, 0.0, pos, nullptr, nullptr, nullptr);
        const double dx = pos[0] - p.position[0];
        const double dy = pos[1] - p.position[1];
        const double dz = pos[2] - p.position[2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        EXPECT_LT(d, 8.0) << "PRN " << p.prn << " at " << p.secondsOfWeek;
        sumSq += d * d;
        worst = std::max(worst, d);
        ++pairs;
    }
    EXPECT_GT(pairs, 1500);
    EXPECT_LT(std::sqrt(sumSq / pairs), 3.0);
    EXPECT_GT(worst, 0.5);  // the comparison really is against another orbit
}

TEST_F(BroadcastAgainstPrecise, ClockAgreesWithPreciseClock)
{
    // Precise clocks refer to the dual-frequency combination and leave out the periodic
    // relativistic term; so the L1 group delay is added back and the relativistic term, here in
    // its independent form -2 r.v / c^2, is taken off. What remains is a few ns.
    constexpr double C = 299792458.0;
    int pairs = 0;
    for (const Sp3Point& p : sp3_) {
        const EphemerisRecord* e = nearest(p.prn, p.secondsOfWeek);
        if (e == nullptr || !p.clockKnown || (e->flags >> 2) != 0) {
            continue;
        }
        double pos[3];
        double vel[3];
        double bias = 0.0;
        double drift = 0.0;
        ephemerisToSatState(*e, p.secondsOfWeek, 0.0, pos, vel, &bias, &drift);
        const double relativistic =
            -2.0 * (pos[0] * vel[0] + pos[1] * vel[1] + pos[2] * vel[2]) / (C * C);
        const double dualFrequency = bias + static_cast<double>(e->Tgd) - relativistic;
        EXPECT_NEAR(dualFrequency, p.clock, 1e-8) << "PRN " << p.prn << " at " << p.secondsOfWeek;
        EXPECT_NEAR(drift, static_cast<double>(e->af1), 1e-12);
        ++pairs;
    }
    EXPECT_GT(pairs, 1500);
}

TEST_F(BroadcastAgainstPrecise, VelocityAgreesWithCentralDifference)
{
    int checked = 0;
    for (const EphemerisRecord& e : eph_) {
        for (double dt = -3600.0; dt <= 3600.0; dt += 1800.0) {
            const double t = static_cast<double>(e.toe) + dt;
            double pos[3];
            double vel[3];
            double plus[3];
            double minus[3];
            ephemerisToSatState(e, t, 0.0, pos, vel, nullptr, nullptr);
            ephemerisToSatState(e, t + 0.5, 0.0, plus, nullptr, nullptr, nullptr);
            ephemerisToSatState(e, t - 0.5, 0.0, minus, nullptr, nullptr, nullptr);
            for (int k = 0; k < 3; ++k) {
                ASSERT_NEAR(vel[k], plus[k] - minus[k], 0.5)
                    << "PRN " << int{e.header.prn} << " axis " << k;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 105 * 5);
}

}  // namespace
}  // namespace pelmor
