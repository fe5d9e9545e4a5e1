// Tests of the satellite table: geometry of one record and the PRN look-up.
// SPDX-License-Identifier: MIT
#include "signal/satellite_table.h"

#include "navmath/geodesy.h"
#include "signal/simulator_config.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelmor {
namespace {

constexpr double EARTH_A = 6378137.0;

struct LookCase
{
    const char* name;
    double sat[3];  // ECEF [m]; the receiver is on the equator at longitude 0, height 0
    double wantAzimuth;
    double wantElevation;
};

// Receiver at (a, 0, 0): north is +z, east is +y, down is -x.
const LookCase LOOK_CASES[] = {
    {"overhead_on_x_axis", {26560000.0, 0.0, 0.0},      0.0,   90.0},
    {"due_east_horizon",   {EARTH_A, 1.0e7, 0.0},       90.0,  0.0 },
    {"due_west_horizon",   {EARTH_A, -1.0e7, 0.0},      -90.0, 0.0 },
    {"due_north_horizon",  {EARTH_A, 0.0, 1.0e7},       0.0,   0.0 },
    {"due_south_horizon",  {EARTH_A, 0.0, -1.0e7},      180.0, 0.0 },
    {"east_45_up",         {EARTH_A + 1.0e7, 1.0e7, 0}, 90.0,  45.0},
};

TEST(SatelliteRecord, AzimuthAndElevationOfSimpleGeometries)
{
    const double rx[3] = {EARTH_A, 0.0, 0.0};
    double r[3][3];
    ecefToNEDMatrix3x3(r, 0.0, 0.0);
    for (const LookCase& c : LOOK_CASES) {
        SCOPED_TRACE(c.name);
        SatelliteRecord rec{};
        rec.reset();
        for (int i = 0; i < 3; ++i) {
            rec.pos[i] = c.sat[i];
        }
        rec.computeLineOfSight(rx);
        rec.computeAzimuthElevation(r);
        EXPECT_NEAR(rec.elevation, c.wantElevation, 1e-9);
        if (c.wantElevation < 89.0) {
            EXPECT_NEAR(rec.azimuth, c.wantAzimuth, 1e-9);
        }
        // The azimuth is kept in (-180, 180], never wrapped to 0..360.
        EXPECT_GT(rec.azimuth, -180.0);
        EXPECT_LE(rec.azimuth, 180.0);
    }
}

TEST(SatelliteRecord, LineOfSightPointsFromSatelliteToReceiver)
{
    SatelliteRecord rec{};
    rec.reset();
    rec.pos[0] = 3.0;
    rec.pos[1] = 4.0;
    const double rx[3] = {0.0, 0.0, 0.0};
    rec.computeLineOfSight(rx);
    EXPECT_DOUBLE_EQ(rec.range, 5.0);
    EXPECT_DOUBLE_EQ(rec.los[0], -0.6);
    EXPECT_DOUBLE_EQ(rec.los[1], -0.8);
    EXPECT_DOUBLE_EQ(rec.los[2], 0.0);
}

TEST(SatelliteRecord, CoincidentPointsLeaveAZeroLineOfSight)
{
    SatelliteRecord rec{};
    rec.reset();
    const double rx[3] = {0.0, 0.0, 0.0};
    rec.computeLineOfSight(rx);
    EXPECT_EQ(rec.range, 0.0);
    for (double v : rec.los) {
        EXPECT_EQ(v, 0.0);
    }
}

TEST(SatelliteRecord, RangeRateOfConstantDistanceIsZero)
{
    SatelliteRecord rec{};
    rec.reset();
    const double rx[3] = {EARTH_A, 0.0, 0.0};
    const double still[3] = {0.0, 0.0, 0.0};
    rec.pos[0] = EARTH_A + 2.0e7;
    rec.computeLineOfSight(rx);
    // Both neighbours on the sphere of the same radius about the receiver.
    const double plus[3] = {EARTH_A, 2.0e7, 0.0};
    const double minus[3] = {EARTH_A, 0.0, 2.0e7};
    rec.computeRangeRate(rx, still, still, 1.0, plus, minus);
    EXPECT_DOUBLE_EQ(rec.rangeRate, 0.0);
    EXPECT_DOUBLE_EQ(rec.rangeAccel, 0.0);
}

TEST(SatelliteRecord, RangeRateOfReceiverMovingAwayWithAcceleration)
{
    // Satellite fixed on +x, receiver moving along -x: range r0 + v t + a t^2 / 2.
    SatelliteRecord rec{};
    rec.reset();
    const double rx[3] = {0.0, 0.0, 0.0};
    const double vel[3] = {-100.0, 0.0, 0.0};
    const double acc[3] = {-2.0, 0.0, 0.0};
    rec.pos[0] = 2.0e7;
    rec.computeLineOfSight(rx);
    rec.computeRangeRate(rx, vel, acc, 1.0, rec.pos, rec.pos);
    EXPECT_NEAR(rec.rangeRate, 100.0, 1e-7);
    EXPECT_NEAR(rec.rangeAccel, 2.0, 1e-6);
}

TEST(SatelliteRecord, ResetZeroesEveryField)
{
    SatelliteRecord rec;
    rec.prn = 9;
    rec.elevation = 12.0;
    rec.carriers[2].cn0 = 40.0;
    rec.reset();
    EXPECT_EQ(rec.prn, 0);
    EXPECT_EQ(rec.elevation, 0.0);
    EXPECT_EQ(rec.carriers[2].cn0, 0.0);
}

TEST(SatelliteTable, NewTableIsEmpty)
{
    const SatelliteTable t;
    EXPECT_EQ(t.count, 0);
    for (int prn = 0; prn < 256; ++prn) {
        EXPECT_EQ(t.findByPrn(static_cast<std::uint8_t>(prn)), nullptr);
    }
}

TEST(SatelliteTable, FindByPrnReturnsTheLastMatchAmongValidRecords)
{
    SatelliteTable t;
    t.records[0].prn = 5;
    t.records[1].prn = 7;
    t.records[2].prn = 5;
    t.records[3].prn = 9;  // beyond count: not meaningful
    t.count = 3;
    EXPECT_EQ(t.findByPrn(5), &t.records[2]);
    EXPECT_EQ(t.findByPrn(7), &t.records[1]);
    EXPECT_EQ(t.findByPrn(9), nullptr);
}

TEST(SatelliteTable, FindByPrnStaysInsideTheTableForAnyCount)
{
    SatelliteTable t;
    t.records[SATELLITE_TABLE_SIZE - 1].prn = 3;
    t.count = 1000;
    EXPECT_EQ(t.findByPrn(3), &t.records[SATELLITE_TABLE_SIZE - 1]);
    t.count = -4;
    EXPECT_EQ(t.findByPrn(3), nullptr);
}

TEST(SimulatorConfig, Defaults)
{
    const SimulatorConfig c;
    EXPECT_EQ(c.signalMask, 1u);
    EXPECT_EQ(c.nominalCn0, 50.0);
    EXPECT_EQ(c.elevationMask, 0.0);
    EXPECT_EQ(c.diffStep, 1.0);
    EXPECT_EQ(c.tropoModel, "NONE");
    EXPECT_EQ(c.boltzmann, 1.38e-23);
    EXPECT_EQ(c.reserveHighPrnSlots, 0);
}

TEST(ReceiverState, NewStateHasUnsetTimesAndZeros)
{
    const ReceiverState r;
    EXPECT_FALSE(r.receiverTime.isValid());
    EXPECT_FALSE(r.gpsTime.isValid());
    EXPECT_EQ(r.pos[0], 0.0);
    EXPECT_EQ(r.clockDriftRate, 0.0);
    EXPECT_EQ(r.ecefToNed[2][2], 0.0);
}

}  // namespace
}  // namespace pelmor
