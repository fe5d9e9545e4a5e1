// Tests of the WGS-84 conversions, local frames and look angles.
// SPDX-License-Identifier: MIT
#include "navmath/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace pelmor {
namespace {

// Pins the numeric results of the geodetic conversions, the ECEF to NED rotation and the
// look-angle and line-of-sight routines. Conversions are compared with fixed coordinates, then
// with each other by going out through llaToECEF and back through ecefToLLA. The look-angle tests
// take a receiver and its matching rotation from geometryAt and place a satellite relative to
// them. Angles are passed in radians, with degree values multiplied by DEG first, and lengths are
// metres. Several tests preload outputs with marker values, so a value that was written can be
// told from one that was left alone.
constexpr double PI = 3.141592653589793;
constexpr double DEG = PI / 180.0;

TEST(LlaToEcef, KnownPoints)
{
    struct Case
    {
        const char* name;
        double lat, lon, h;
        double want[3];
        // Neighbouring doubles near 6.4e6 are about 9.3e-10 apart, so 1e-9 allows one step of
        // rounding. The other cases go through rounded sines and cosines: cos(PI / 2) is about
        // 6e-17 rather than 0, which leaves x near 4e-10 at the pole.
        double tol;
    };
    const Case cases[] = {
        {"equator_prime_meridian", 0.0,    0.0,        0.0, {6378137.0, 0.0, 0.0},                                        1e-9},
        {"north_pole",             PI / 2, 0.0,        0.0, {0.0, 0.0, 6356752.314245179},                                1e-6},
        {"lat45_lon_minus120",
         0.7853981633974483,               -120 * DEG,
         100.0,                                             {-2258830.794763524, -3912409.7022316125, 4487419.119544039},
         1e-6                                                                                                                 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double xyz[3];
        llaToECEF(c.lat, c.lon, c.h, xyz);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(xyz[i], c.want[i], c.tol) << i;
        }
    }
}

TEST(LlaToEcef, RotatedByEarthTurn)
{
    double xyz[3];
    // In 3600 s the Earth turns about 3600 * 7.292e-5 = 0.2625 rad, so the point on the x axis
    // moves toward +y while z stays 0.
    llaToECEFRotated(3600.0, 0.0, 0.0, 0.0, xyz);
    EXPECT_NEAR(xyz[0], 6159622.458179234, 1e-6);
    EXPECT_NEAR(xyz[1], 1655198.7081504788, 1e-6);
    EXPECT_DOUBLE_EQ(xyz[2], 0.0);
    double lat = 1.0;
    double lon = 1.0;
    double h = 1.0;
    // The same time must be passed to undo the turn; without it the longitude would come back as
    // about 0.2625 instead of 0.
    ecefToLLARotated(3600.0, xyz, &lat, &lon, &h);
    EXPECT_NEAR(lat, 0.0, 1e-12);
    EXPECT_NEAR(lon, 0.0, 1e-12);
    EXPECT_NEAR(h, 0.0, 1e-6);
}

TEST(EcefToLla, SpecialPoints)
{
    double lat = 1.0;
    double lon = 1.0;
    double h = 1.0;
    const double onEquator[3] = {6378137.0, 0.0, 0.0};
    ecefToLLA(onEquator, &lat, &lon, &h);
    EXPECT_DOUBLE_EQ(lat, 0.0);
    EXPECT_DOUBLE_EQ(lon, 0.0);
    EXPECT_NEAR(h, 0.0, 1e-9);
    // The polar axis is reported as 0, 0, 0, not the pole.
    const double onAxis[3] = {0.0, 0.0, 6356752.0};
    ecefToLLA(onAxis, &lat, &lon, &h);
    // Exact comparisons, because the axis gives fixed zeros and not a computed position that could
    // carry rounding.
    EXPECT_EQ(lat, 0.0);
    EXPECT_EQ(lon, 0.0);
    EXPECT_EQ(h, 0.0);
    const double origin[3] = {0.0, 0.0, 0.0};
    ecefToLLA(origin, &lat, &lon, &h);
    EXPECT_EQ(h, 0.0);
}

TEST(EcefToLla, RoundTrip)
{
    const double heights[] = {-100.0, 0.0, 500.0, 8848.0, 20000.0};
    for (double h : heights) {
        // Latitudes run -89, -78, up to 87 and longitudes -179, -142, up to 154. The grid thus
        // stays off the polar axis, where ecefToLLA gives zeros, and off the 180 degree seam,
        // where an equal longitude could return with the other sign.
        for (double latDeg = -89.0; latDeg <= 89.0; latDeg += 11.0) {
            for (double lonDeg = -179.0; lonDeg < 180.0; lonDeg += 37.0) {
                double xyz[3];
                llaToECEF(latDeg * DEG, lonDeg * DEG, h, xyz);
                double lat = 0.0;
                double lon = 0.0;
                double hh = 0.0;
                ecefToLLA(xyz, &lat, &lon, &hh);
                // An error of 1e-12 rad is about 6 micrometres on the ground. ASSERT stops at the
                // first bad point, so one defect does not report up to 850 grid points.
                ASSERT_NEAR(lat, latDeg * DEG, 1e-12) << latDeg << " " << lonDeg << " " << h;
                ASSERT_NEAR(lon, lonDeg * DEG, 1e-12);
                ASSERT_NEAR(hh, h, 1e-5);
            }
        }
    }
}

TEST(EcefToLla, OneBowringStepAtOrbitHeight)
{
    // One step of Bowring's method leaves errors of this size at GPS orbit height.
    double xyz[3];
    llaToECEF(45.0 * DEG, 10.0 * DEG, 2.0e7, xyz);
    double lat = 0.0;
    double lon = 0.0;
    double h = 0.0;
    ecefToLLA(xyz, &lat, &lon, &h);
    // At this radius 2e-8 rad is about half a metre, in line with the height tolerance. Longitude
    // keeps the tight 1e-12 because it follows from x and y alone and needs no latitude step.
    EXPECT_NEAR(lat, 45.0 * DEG, 2e-8);
    EXPECT_NEAR(lon, 10.0 * DEG, 1e-12);
    EXPECT_NEAR(h, 2.0e7, 0.5);
}

TEST(NedMatrix, ThreeFormsAgree)
{
    double flat[9];
    double square[3][3];
    double transposed[9];
    ecefToNEDMatrix(flat, 0.3, -1.2);
    ecefToNEDMatrix3x3(square, 0.3, -1.2);
    nedToECEFMatrix(transposed, 0.3, -1.2);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The forms must match to the bit, not just closely. Element (1, 2), for example, is
            // flat[5] in row-major order and transposed[7] in the inverse matrix.
            EXPECT_EQ(flat[3 * i + j], square[i][j]);
            EXPECT_EQ(transposed[3 * j + i], square[i][j]);
        }
    }
    // Rows north, east, down at latitude 0, longitude 0: N = +z, E = +y, D = -x.
    ecefToNEDMatrix3x3(square, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(square[0][2], 1.0);
    EXPECT_DOUBLE_EQ(square[1][1], 1.0);
    EXPECT_DOUBLE_EQ(square[2][0], -1.0);
}

// The receiver position and the rotation must belong to the same latitude and longitude, since
// azimuth and elevation are measured against the axes in R. Height moves only the receiver.
struct Geometry
{
    double receiver[3];
    double R[3][3];
};

Geometry geometryAt(double lat, double lon, double h)
{
    Geometry g{};
    llaToECEF(lat, lon, h, g.receiver);
    ecefToNEDMatrix3x3(g.R, lat, lon);
    return g;
}

// A satellite straight overhead used to come out with a NaN elevation when rounding left the
// down component of the unit line of sight just beyond -1.
TEST(LookAngles, StraightOverheadIsVisibleAt90Degrees)
{
    // Whether rounding pushes the down component past -1 depends on the direction, so 35 latitudes
    // by 15 longitudes are tried. Receiver and satellite share latitude and longitude, which puts
    // both on one ellipsoid normal.
    for (double latDeg = -85.0; latDeg <= 85.0; latDeg += 5.0) {
        for (double lonDeg = -175.0; lonDeg < 180.0; lonDeg += 25.0) {
            const double lat = latDeg * DEG;
            const double lon = lonDeg * DEG;
            const Geometry g = geometryAt(lat, lon, 0.0);
            double sat[3];
            llaToECEF(lat, lon, 2.0e7, sat);
            // 7 is neither of the two flag values, so the later check for 1 also proves that the
            // flag was written.
            std::uint16_t visible = 7;
            double angles[2] = {-1.0, -1.0};
            double losNed[3];
            double los[3];
            double range = 0.0;
            computeLookAngles(sat, g.receiver, g.R, 89.9 * DEG, &visible, angles, losNed, los,
                              &range);
            ASSERT_FALSE(std::isnan(angles[1])) << latDeg << " " << lonDeg;
            // Near the vertical the angle error grows with the square root of the rounding error:
            // a component short of 1 by 1.1e-16 is already about 1.5e-8 rad off.
            ASSERT_NEAR(angles[1], PI / 2, 3e-8);
            ASSERT_EQ(visible, 1);
            ASSERT_NEAR(range, 2.0e7, 1e-6);
        }
    }
}

TEST(LookAngles, AzimuthElevationOfAKnownDirection)
{
    // Receiver at 0, 0; satellite 1000 km up and 1000 km east: azimuth 90 deg, elevation 45 deg.
    const Geometry g = geometryAt(0.0, 0.0, 0.0);
    const double sat[3] = {g.receiver[0] + 1.0e6, 1.0e6, 0.0};
    std::uint16_t visible = 0;
    double angles[2];
    double losNed[3];
    double los[3];
    double range = 0.0;
    computeLookAngles(sat, g.receiver, g.R, 0.0, &visible, angles, losNed, los, &range);
    EXPECT_NEAR(angles[0], PI / 2, 1e-12);
    EXPECT_NEAR(angles[1], PI / 4, 1e-12);
    EXPECT_EQ(visible, 1);
    EXPECT_NEAR(range, std::sqrt(2.0) * 1.0e6, 1e-6);
    EXPECT_NEAR(los[0], std::sqrt(0.5), 1e-15);
    // Up is +x at this receiver, so the same component is positive in the ECEF vector and negative
    // as NED down.
    EXPECT_NEAR(losNed[2], -std::sqrt(0.5), 1e-15);

    // Due west gives an azimuth folded into [0, 2 pi).
    const double west[3] = {g.receiver[0], -1.0e6, 0.0};
    computeLookAngles(west, g.receiver, g.R, 0.0, &visible, angles, losNed, los, &range);
    // North is 0 and east is -1, which as an arctangent is -pi / 2; adding 2 pi gives 1.5 pi.
    EXPECT_NEAR(angles[0], 1.5 * PI, 1e-12);
    EXPECT_NEAR(angles[1], 0.0, 1e-12);
    EXPECT_EQ(visible, 0);
}

TEST(LookAngles, MaskEqualToElevationIsNotVisible)
{
    const Geometry g = geometryAt(0.0, 0.0, 0.0);
    const double sat[3] = {g.receiver[0] + 1.0e6, 1.0e6, 0.0};
    std::uint16_t visible = 1;
    double angles[2];
    double losNed[3];
    double los[3];
    double range = 0.0;
    computeLookAngles(sat, g.receiver, g.R, 0.0, &visible, angles, losNed, los, &range);
    const double elevation = angles[1];
    // Feeding back the computed elevation makes both sides of the comparison the same double,
    // which PI / 4 might not be. The first call sets visible to 1, so the 0 must come from this
    // one.
    computeLookAngles(sat, g.receiver, g.R, elevation, &visible, angles, losNed, los, &range);
    EXPECT_EQ(visible, 0);
}

TEST(LookAngles, StraightBelowAzimuth)
{
    const Geometry g = geometryAt(0.0, 0.0, 0.0);
    const double below[3] = {g.receiver[0] - 1.0e6, 0.0, 0.0};
    std::uint16_t visible = 1;
    double angles[2] = {1.25, 1.25};
    double losNed[3];
    double los[3];
    double range = 0.0;
    computeAzEl(below, g.receiver, g.R, 0.0, &visible, angles, losNed, los, &range);
    EXPECT_EQ(losNed[2], 1.0);
    EXPECT_EQ(angles[0], 1.25);  // left as the caller set it
    EXPECT_NEAR(angles[1], -PI / 2, 1e-12);
    EXPECT_EQ(visible, 0);
    computeLookAngles(below, g.receiver, g.R, 0.0, &visible, angles, losNed, los, &range);
    // Straight below, north and east are both 0 and azimuth has no meaning. computeAzEl leaves the
    // caller's value, while computeLookAngles replaces the 1.25 still held here with 0.
    EXPECT_EQ(angles[0], 0.0);
}

TEST(LookAngles, CoincidentPointsWriteOnlyRange)
{
    const Geometry g = geometryAt(0.2, 0.4, 10.0);
    std::uint16_t visible = 7;
    double angles[2] = {5.0, 6.0};
    double losNed[3] = {1.0, 2.0, 3.0};
    double los[3] = {9.0, 9.0, 9.0};
    double range = -1.0;
    // With zero distance there is no direction. Range and los become 0, but visible, angles and
    // losNed keep their old contents, so a caller has to check range before reading them.
    computeLookAngles(g.receiver, g.receiver, g.R, 0.0, &visible, angles, losNed, los, &range);
    EXPECT_EQ(range, 0.0);
    EXPECT_EQ(los[0], 0.0);
    EXPECT_EQ(los[1], 0.0);
    EXPECT_EQ(los[2], 0.0);
    EXPECT_EQ(visible, 7);
    EXPECT_EQ(angles[0], 5.0);
    EXPECT_EQ(angles[1], 6.0);
    EXPECT_EQ(losNed[2], 3.0);

    const double nanPoint[3] = {std::nan(""), 0.0, 0.0};
    // The NaN carries through the distance into range, and the flag still holds the 7 from before
    // both calls.
    computeLookAngles(nanPoint, g.receiver, g.R, 0.0, &visible, angles, losNed, los, &range);
    EXPECT_TRUE(std::isnan(range));
    EXPECT_EQ(visible, 7);
}

TEST(LineOfSight, DistanceAndUnitVector)
{
    const double a[3] = {1.0, 2.0, 3.0};
    const double b[3] = {4.0, 6.0, 3.0};
    double unit[3];
    // The vector points from the first argument to the second: b - a is (3, 4, 0), with length 5.
    EXPECT_DOUBLE_EQ(lineOfSight(a, b, unit), 5.0);
    EXPECT_DOUBLE_EQ(unit[0], 0.6);
    EXPECT_DOUBLE_EQ(unit[1], 0.8);
    EXPECT_DOUBLE_EQ(unit[2], 0.0);

    const double R[3][3] = {
        {0, 1, 0 },
        {1, 0, 0 },
        {0, 0, -1}
    };
    double local[3];
    // R swaps x and y and negates z, so the unit vector (0.6, 0.8, 0) becomes (0.8, 0.6, 0).
    EXPECT_DOUBLE_EQ(lineOfSightLocal(a, b, R, unit, local), 5.0);
    EXPECT_DOUBLE_EQ(local[0], 0.8);
    EXPECT_DOUBLE_EQ(local[1], 0.6);
}

TEST(LineOfSight, CoincidentPointsGiveZeroVector)
{
    const double a[3] = {1.0, 2.0, 3.0};
    // Nonzero start values show that the zeros are written, in place of the NaN that 0 / 0 would
    // give.
    double unit[3] = {7.0, 7.0, 7.0};
    EXPECT_EQ(lineOfSight(a, a, unit), 0.0);
    EXPECT_EQ(unit[0], 0.0);
    EXPECT_EQ(unit[1], 0.0);
    EXPECT_EQ(unit[2], 0.0);
}

}  // namespace
}  // namespace pelmor
