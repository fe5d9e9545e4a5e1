// Ephemerides made from almanac entries, moving them to new reference times, and the round trip
// almanac -> ephemerides -> CSV -> store.
// SPDX-License-Identifier: MIT
#include "scenario/almanac_ephemeris.h"

#include "scenario/ephemeris_csv.h"
#include "scenario/yuma_reader.h"
#include "scenario_test_files.h"
#include "signal/nav_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace pelmor {
namespace {

constexpr double MU = 3.986005e14;
constexpr double OMEGA_E = 7.2921151467e-5;

const std::string ALMANAC_2086 =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";

AlmanacRecord almanacEntry(int svId, int health)
{
    AlmanacRecord a{};
    a.svId = static_cast<std::uint8_t>(svId);
    a.week = 2086;
    a.toa = 503808;
    a.header.week = 2086;
    a.header.seconds = 503808;
    a.header.prn = a.svId;
    a.e = 0.009250164032F;
    a.i0 = 0.9785563052;
    a.OmegaDot = -0.7771752296E-8F;
    a.sqrtA = 5153.594238;
    a.Omega0 = -0.5806106047;
    a.omega = 0.758720904;
    a.M0 = 2.779790776;
    a.af0 = -0.2508163452E-3F;
    a.af1 = -0.1091393642E-10F;
    a.health = static_cast<std::uint8_t>(health);
    return a;
}

TEST(EphemerisFromAlmanac, OneRecordPerEntry)
{
    AlmanacStore alm;
    alm.set(almanacEntry(1, 0));
    alm.set(almanacEntry(5, 255));
    EphemerisStore eph;
    EphemerisRecord stale{};
    stale.header.prn = 9;
    stale.header.week = 2000;
    ASSERT_TRUE(eph.add(stale));
    ephemerisFromAlmanac(alm, &eph);
    for (int prn = 1; prn <= 32; ++prn) {
        EXPECT_EQ(eph.get(prn) != nullptr, prn == 1 || prn == 5) << prn;
    }
    const EphemerisRecord* e1 = eph.get(1);
    const EphemerisRecord* e5 = eph.get(5);
    ASSERT_NE(e1, nullptr);
    ASSERT_NE(e5, nullptr);
    EXPECT_EQ(e1->flags, 0);
    EXPECT_EQ(e5->flags >> 2, 63);  // health 255: signal bits 31 and the summary bit
    EXPECT_EQ(e5->flags & 3, 0);
    for (const EphemerisRecord* e : {e1, e5}) {
        EXPECT_EQ(e->header.week, 2086);
        EXPECT_EQ(e->header.seconds, 503808U);
        EXPECT_EQ(e->toc, 503808U);
        EXPECT_EQ(e->toe, 503808U);
        EXPECT_EQ(e->IODC, 0);
        EXPECT_EQ(e->IODE, 0);
        EXPECT_EQ(e->Tgd, 0.0F);
        EXPECT_EQ(e->af2, 0.0F);
        EXPECT_EQ(e->af0, -0.2508163452E-3F);
        EXPECT_EQ(e->af1, -0.1091393642E-10F);
        EXPECT_EQ(e->e, static_cast<double>(0.009250164032F));
        EXPECT_EQ(e->sqrtA, 5153.594238);
        EXPECT_EQ(e->M0, 2.779790776);
        EXPECT_EQ(e->OmegaDot, -0.7771752296E-8F);
        EXPECT_EQ(e->DeltaN, 0.0F);
        EXPECT_EQ(e->IDOT, 0.0F);
        EXPECT_EQ(e->Crs + e->Crc + e->Cuc + e->Cus + e->Cic + e->Cis, 0.0F);
        EXPECT_EQ(e->URA, 0);
        EXPECT_EQ(e->fitFlag, 0);
    }
    EXPECT_EQ(e5->header.prn, 5);
}

TEST(EphemerisFromAlmanac, HealthKeepsBadNavigationDataUnhealthy)
{
    // {almanac health, subframe-1 health}: up to 63 the low six bits; above, a navigation-data
    // bit beyond the six sets the summary bit instead of vanishing.
    const int cases[][2] = {
        {0,   0 },
        {1,   1 },
        {31,  31},
        {32,  32},
        {63,  63},
        {64,  32},
        {65,  33},
        {128, 32},
        {159, 63},
        {224, 32},
        {255, 63},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sixBitHealth(static_cast<std::uint32_t>(c[0])), c[1]) << c[0];
    }
    AlmanacStore alm;
    alm.set(almanacEntry(7, 64));
    EphemerisStore eph;
    ephemerisFromAlmanac(alm, &eph);
    ASSERT_NE(eph.get(7), nullptr);
    EXPECT_EQ(eph.get(7)->flags >> 2, 32);
}

EphemerisRecord fromEntry()
{
    AlmanacStore alm;
    AlmanacRecord a = almanacEntry(3, 0);
    alm.set(a);
    EphemerisStore eph;
    ephemerisFromAlmanac(alm, &eph);
    return *eph.get(3);
}

TEST(Rereference, OntoTheSixteenSecondGrid)
{
    EphemerisRecord e = fromEntry();
    e.header.week = 2087;
    rereferenceEphemeris(&e, Tow(std::int16_t{2087}, 1000.5), false);
    EXPECT_EQ(e.toc, 992U);
    EXPECT_EQ(e.toe, 992U);
    EXPECT_EQ(e.header.seconds, 992U);
    EXPECT_EQ(e.header.week, 2087);
}

TEST(Rereference, AtItsOwnToeOnlyTheIssueChanges)
{
    const EphemerisRecord before = fromEntry();
    EphemerisRecord e = before;
    rereferenceEphemeris(&e, Tow(std::int16_t{2086}, 503808.0), true);
    EXPECT_EQ(e.IODE, 1);
    EXPECT_EQ(e.IODC, 1);
    EXPECT_EQ(e.header.week, before.header.week);
    EXPECT_EQ(e.header.seconds, before.header.seconds);
    EXPECT_EQ(e.toc, before.toc);
    EXPECT_EQ(e.toe, before.toe);
    EXPECT_EQ(e.M0, before.M0);
    EXPECT_EQ(e.i0, before.i0);
    EXPECT_EQ(e.Omega0, before.Omega0);
    EXPECT_EQ(e.af0, before.af0);
    EXPECT_EQ(e.af1, before.af1);
    EXPECT_EQ(e.e, before.e);
    EXPECT_EQ(e.sqrtA, before.sqrtA);
    EXPECT_EQ(e.omega, before.omega);
}

struct IssueCase
{
    const char* name;
    int iode;
    int iodc;
    bool bump;
    int wantIode;
    int wantIodc;
};

const IssueCase ISSUE_CASES[] = {
    {"wraps_255_to_0",       255, 511,   true,  0,   256  },
    {"upper_iodc_bits_kept", 7,   0x307, true,  8,   0x308},
    {"no_bump_keeps_both",   255, 511,   false, 255, 511  },
};

TEST(Rereference, IssueOfData)
{
    for (const IssueCase& c : ISSUE_CASES) {
        SCOPED_TRACE(c.name);
        EphemerisRecord e = fromEntry();
        e.IODE = static_cast<std::uint8_t>(c.iode);
        e.IODC = static_cast<std::int16_t>(c.iodc);
        rereferenceEphemeris(&e, Tow(std::int16_t{2086}, 503900.0), c.bump);
        EXPECT_EQ(e.IODE, c.wantIode);
        EXPECT_EQ(e.IODC, c.wantIodc);
    }
}

TEST(Rereference, OneWeekOnMovesTheNodeBackByAWeekOfEarthRotation)
{
    const EphemerisRecord before = fromEntry();
    EphemerisRecord e = before;
    e.IDOT = 1.0e-10F;
    e.af2 = 0.0F;
    rereferenceEphemeris(&e, Tow(std::int16_t{2087}, 503808.0), false);
    const double dte = 604800.0;
    const double n = std::sqrt(MU / std::pow(before.sqrtA, 6.0));
    EXPECT_EQ(e.header.week, 2087);
    EXPECT_NEAR(e.M0, before.M0 + n * dte, 1e-12);
    EXPECT_NEAR(e.i0, before.i0 + 1.0e-10F * dte, 1e-15);
    EXPECT_NEAR(e.Omega0, before.Omega0 + before.OmegaDot * dte - dte * OMEGA_E, 1e-12);
    EXPECT_NEAR(e.af0, before.af0 + before.af1 * dte, 1e-12);
}

TEST(Rereference, EarlierTimeMovesBackwards)
{
    const EphemerisRecord before = fromEntry();
    EphemerisRecord e = before;
    e.IDOT = 1.0e-10F;
    rereferenceEphemeris(&e, Tow(std::int16_t{2086}, 403808.0), false);
    EXPECT_LT(e.M0, before.M0);
    EXPECT_LT(e.i0, before.i0);
    EXPECT_GT(e.Omega0, before.Omega0);  // OmegaDot < 0: going back raises the node
    EXPECT_NEAR(e.Omega0, before.Omega0 - before.OmegaDot * 100000.0, 1e-12);
}

TEST(Rereference, ClockDriftRateTermAsBroadcast)
{
    // af1 gains af2 * dtc (not 2 * af2 * dtc); on the almanac path af2 is 0.
    EphemerisRecord e = fromEntry();
    e.af2 = 1.0e-16F;
    const double af1 = e.af1;
    rereferenceEphemeris(&e, Tow(std::int16_t{2086}, 503808.0 + 1600.0), false);
    EXPECT_NEAR(e.af1, af1 + 1.0e-16 * 1600.0, 1e-17);
}

// Position from the Keplerian elements alone (IS-GPS-200 Table 20-IV without harmonic terms),
// t in seconds since the GPS epoch.
void keplerPosition(const EphemerisRecord& e, double t, double xyz[3])
{
    const double toe = e.header.week * 604800.0 + e.toe;
    const double tk = t - toe;
    const double A = e.sqrtA * e.sqrtA;
    const double n = std::sqrt(MU / (A * A * A)) + e.DeltaN;
    const double M = e.M0 + n * tk;
    double E = M;
    for (int k = 0; k < 50; ++k) {
        E = M + e.e * std::sin(E);
    }
    const double nu = std::atan2(std::sqrt(1.0 - e.e * e.e) * std::sin(E), std::cos(E) - e.e);
    const double u = nu + e.omega;
    const double r = A * (1.0 - e.e * std::cos(E));
    const double i = e.i0 + e.IDOT * tk;
    const double node = e.Omega0 + (e.OmegaDot - OMEGA_E) * tk - OMEGA_E * e.toe;
    const double x = r * std::cos(u);
    const double y = r * std::sin(u);
    xyz[0] = x * std::cos(node) - y * std::cos(i) * std::sin(node);
    xyz[1] = x * std::sin(node) + y * std::cos(i) * std::cos(node);
    xyz[2] = y * std::sin(i);
}

TEST(Rereference, OrbitAndClockStayTheSameForARealAlmanac)
{
    AlmanacStore alm;
    ASSERT_EQ(readYumaAlmanac(2086, ALMANAC_2086.c_str(), &alm), 1);
    EphemerisStore eph;
    ephemerisFromAlmanac(alm, &eph);
    EphemerisStore moved = eph;
    const Tow to[] = {Tow(std::int16_t{2087}, 1000.5), Tow(std::int16_t{2086}, 100.0)};
    for (const Tow& t : to) {
        SCOPED_TRACE(t.gpsSeconds());
        for (int prn = 1; prn <= 32; ++prn) {
            EphemerisRecord* m = moved.get(prn);
            if (m == nullptr) {
                continue;
            }
            rereferenceEphemeris(m, t, true);
            const EphemerisRecord& o = *eph.get(prn);
            const double at = t.gpsSeconds() + 3000.0;
            double p0[3];
            double p1[3];
            keplerPosition(o, at, p0);
            keplerPosition(*m, at, p1);
            EXPECT_NEAR(std::hypot(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]), 0.0, 1e-3) << prn;
            const double clk0 = o.af0 + o.af1 * (at - (o.header.week * 604800.0 + o.toc));
            const double clk1 = m->af0 + m->af1 * (at - (m->header.week * 604800.0 + m->toc));
            EXPECT_NEAR(clk1, clk0, 2e-11) << prn;  // af0 and af1 are single precision
        }
    }
}

TEST(AlmanacToCsvRoundTrip, RealAlmanac)
{
    AlmanacStore alm;
    ASSERT_EQ(readYumaAlmanac(2086, ALMANAC_2086.c_str(), &alm), 1);
    EphemerisStore eph;
    ephemerisFromAlmanac(alm, &eph);
    // Re-referenced twice so that M0 runs beyond one turn and the IODs are not zero.
    for (int prn = 1; prn <= 32; ++prn) {
        if (EphemerisRecord* e = eph.get(prn)) {
            rereferenceEphemeris(e, Tow(std::int16_t{2087}, 3600.0), true);
            rereferenceEphemeris(e, Tow(std::int16_t{2087}, 7200.0), true);
        }
    }
    testing_files::File f(std::tmpfile());
    const double position[3] = {50.0, 17.0, 400.0};
    writeEphemerisHeader(position, f.get(), "round trip", 2087, 7200, 3600, "1.0");
    writeEphemerisBlock(eph, f.get());
    std::rewind(f.get());
    const EphemerisStore back = readEphemerisFile(f.get(), 2087, "round_trip.csv");
    const double pi = 3.1415926535898;
    int rows = 0;
    for (int prn = 1; prn <= 32; ++prn) {
        SCOPED_TRACE(prn);
        const EphemerisRecord* in = eph.get(prn);
        const EphemerisRecord* out = back.get(prn);
        ASSERT_EQ(in == nullptr, out == nullptr);
        if (in == nullptr) {
            continue;
        }
        ++rows;
        EXPECT_EQ(out->header.week, 2087);
        EXPECT_EQ(out->header.seconds, 7200U);
        EXPECT_EQ(out->toc, 7200U);
        EXPECT_EQ(out->toe, 7200U);
        EXPECT_EQ(out->flags, in->flags);
        EXPECT_EQ(out->IODC, 2);
        EXPECT_EQ(out->IODE, 2);
        const double rel = 1e-11;
        EXPECT_NEAR(out->e, in->e, rel * in->e);
        EXPECT_NEAR(out->sqrtA, in->sqrtA, rel * in->sqrtA);
        EXPECT_NEAR(out->Omega0, in->Omega0, rel * std::fabs(in->Omega0));
        EXPECT_NEAR(out->i0, in->i0, rel * in->i0);
        EXPECT_NEAR(out->omega, in->omega, rel * std::fabs(in->omega));
        EXPECT_NEAR(std::remainder(out->M0 - in->M0, 2.0 * pi), 0.0, rel * pi);
        EXPECT_NEAR(out->af0, in->af0, rel * std::fabs(in->af0) + 1e-20);
        EXPECT_NEAR(out->af1, in->af1, rel * std::fabs(in->af1) + 1e-25);
        EXPECT_FLOAT_EQ(out->OmegaDot, in->OmegaDot);
        EXPECT_GE(out->M0, -pi);
        EXPECT_LE(out->M0, pi);
    }
    EXPECT_EQ(rows, 31);
}

}  // namespace
}  // namespace pelmor
