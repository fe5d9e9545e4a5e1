// Tests of the UNB4 model, its zenith delays and the Niell mapping functions.
// SPDX-License-Identifier: MIT
#include "troposphere/unb4.h"

#include "troposphere/tropo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pelmor {
namespace {

// Checks UNB4 from its parts up to the whole: the Niell mapping functions, the latitude lookup
// they share with the met table, the zenith delays, and the slant delay built from them. The
// helpers hydrostatic and wet wrap the methods that write through pointers, so a test can use a
// mapping value inside an expression. Parts are compared with reference values first, and
// Tropo_unb4 is then compared with the product of those parts. Symmetry tests cover season,
// hemisphere and height, where exact equality shows that an input has no effect at all.
double hydrostatic(double day, double lat, double height, double elevation)
{
    Tropo t{TROPO_UNB4};
    double m = 0.0;
    t.niellHydrostaticMapping(day, lat, height, elevation, &m, nullptr);
    return m;
}

// Takes neither day nor height, because the wet mapping depends on latitude and elevation alone.
// The null pointer tells the method that no derivative is wanted.
double wet(double lat, double elevation)
{
    Tropo t{TROPO_UNB4};
    double m = 0.0;
    t.niellWetMapping(lat, elevation, &m, nullptr);
    return m;
}

// Niell (1996) mapping values: RTKLIB test/utest/t_atmos.c utest4 (fractional day of year,
// tolerance 1e-8), values computed independently from the Niell coefficient tables (latitude 45,
// sea level, day 28) and GNSSTk TropModel_NB.exp (4 decimals).
struct NiellCase
{
    const char* name;
    // May be fractional: the season is a continuous function of the day, and 365.99998843 is an
    // instant just before the year ends.
    double dayOfYear;
    double latitude;
    double height;
    double elevation;
    double wantHydrostatic;
    double wantWet;
    // Follows the precision of each source: 6e-5 is slightly more than half a step of a fourth
    // decimal, while the longer values allow 1e-8 or 1e-9.
    double tolerance;
};

// The first row and the end-of-year row differ only in the day. Their hydrostatic values are about
// 1.1e-7 apart, which a tolerance of 1e-8 can still resolve, and their wet values are identical.
const NiellCase NIELL_CASES[] = {
    {"lat35_h100_el75",        16.25,        35.0,     100.0,  75.0, 1.035184526466435,  1.035233787448654,  1e-8},
    {"lat35_h100_el3",         16.25,        35.0,     100.0,  3.0,  14.643271711748200, 16.455045694559484, 1e-8},
    {"lat35_h100_el60",        16.25,        35.0,     100.0,  60.0, 1.154226397147367,  1.154481126139610,  1e-8},
    {"lat35_h100_el90",        16.25,        35.0,     100.0,  90.0, 1.0,                1.0,                1e-8},
    {"lat35_end_of_year_el75", 365.99998843, 35.0,     100.0,  75.0, 1.035184415128022,
     1.035233787448654,                                                                                      1e-8},
    {"lat_minus80_h1000_el75", 16.25,        -80.0,    1000.0, 75.0, 1.035186155749051,  1.035230548304367,
     1e-8                                                                                                        },
    {"lat10_h0_el75",          16.25,        10.0,     0.0,    75.0, 1.035181919429758,  1.035233200318210,  1e-8},
    {"lat45_day28_el3",        28.0,         45.0,     0.0,    3.0,  14.6990392784,      16.4167006437,      1e-9},
    {"lat45_day28_el5",        28.0,         45.0,     0.0,    5.0,  10.1517617450,      10.7508842104,      1e-9},
    {"lat45_day28_el10",       28.0,         45.0,     0.0,    10.0, 5.5557631906,       5.6571273447,       1e-9},
    {"lat45_day28_el15",       28.0,         45.0,     0.0,    15.0, 3.8014927253,       3.8332953717,       1e-9},
    {"lat45_day28_el30",       28.0,         45.0,     0.0,    30.0, 1.9928073754,       1.9965440711,       1e-9},
    {"lat45_day28_el60",       28.0,         45.0,     0.0,    60.0, 1.1542346187,       1.1544777305,       1e-9},
    {"lat30_4_day103_el3",     103.0,        30.38439, 218.41, 3.0,  14.6028,            16.4727,            6e-5},
    {"lat30_4_day103_el6",     103.0,        30.38439, 218.41, 6.0,  8.7175,             9.1384,             6e-5},
    {"lat30_4_day103_el10_5",  103.0,        30.38439, 218.41, 10.5, 5.3055,             5.4013,             6e-5},
    {"lat30_4_day103_el45",    103.0,        30.38439, 218.41, 45.0, 1.4125,             1.4134,             6e-5},
};

TEST(NiellMapping, PublishedValues)
{
    for (const NiellCase& c : NIELL_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(hydrostatic(c.dayOfYear, c.latitude, c.height, c.elevation), c.wantHydrostatic,
                    c.tolerance);
        EXPECT_NEAR(wet(c.latitude, c.elevation), c.wantWet, c.tolerance);
    }
}

TEST(NiellMapping, ZenithIsExactlyOneWithoutHeightTerm)
{
    for (double lat : {-60.0, 0.0, 37.0, 80.0}) {
        SCOPED_TRACE(lat);
        // The mapping is normalised to 1 straight up, and the height correction vanishes there
        // too, so even 2500 m must leave exactly 1.
        EXPECT_EQ(hydrostatic(100.0, lat, 2500.0, 90.0), 1.0);
        EXPECT_EQ(wet(lat, 90.0), 1.0);
    }
}

TEST(NiellMapping, DerivativesMatchCentralDifferences)
{
    Tropo t{TROPO_UNB4};
    const double step = 1e-4;  // degrees
    // The methods take elevation in degrees but return the slope per radian, so the difference
    // quotient needs its step in radians. Dividing by the step in degrees would make it about 57
    // times too small.
    const double stepRad = step * 0.0174532925199433;
    for (double lat : {-50.0, 20.0, 45.0, 70.0}) {
        // Each elevation leaves room for a step to either side, so no sample reaches the horizon
        // or passes the zenith.
        for (double el : {3.0, 7.5, 20.0, 55.0, 85.0}) {
            SCOPED_TRACE("lat " + std::to_string(lat) + " el " + std::to_string(el));
            double m = 0.0;
            double dm = 0.0;
            double up = 0.0;
            double down = 0.0;
            // Height 0: the returned derivative leaves out the height term.
            t.niellHydrostaticMapping(200.0, lat, 0.0, el, &m, &dm);
            t.niellHydrostaticMapping(200.0, lat, 0.0, el + step, &up, nullptr);
            t.niellHydrostaticMapping(200.0, lat, 0.0, el - step, &down, nullptr);
            // The relative part of the tolerance follows the steep slopes near 3 degrees; the 1e-9
            // keeps it from shrinking to nothing where the curve is almost flat, near 85.
            EXPECT_NEAR(dm, (up - down) / (2.0 * stepRad), 1e-6 * std::fabs(dm) + 1e-9);

            t.niellWetMapping(lat, el, &m, &dm);
            t.niellWetMapping(lat, el + step, &up, nullptr);
            t.niellWetMapping(lat, el - step, &down, nullptr);
            EXPECT_NEAR(dm, (up - down) / (2.0 * stepRad), 1e-6 * std::fabs(dm) + 1e-9);
        }
    }
}

TEST(NiellMapping, DerivativeLeavesOutHeightTerm)
{
    Tropo t{TROPO_UNB4};
    double atSea = 0.0;
    double atHeight = 0.0;
    double m0 = 0.0;
    double m1 = 0.0;
    t.niellHydrostaticMapping(50.0, 40.0, 0.0, 10.0, &m0, &atSea);
    t.niellHydrostaticMapping(50.0, 40.0, 3000.0, 10.0, &m1, &atHeight);
    // Equal to the last bit although the mapping itself grows with height, as the next line
    // checks. A caller who needs the exact slope at 3000 m has to add the height part.
    EXPECT_EQ(atSea, atHeight);
    EXPECT_GT(m1, m0);
}

TEST(NiellMapping, SouthernHydrostaticSeasonIsHalfAYearShifted)
{
    for (double day : {1.0, 28.0, 100.5, 200.0, 365.0}) {
        SCOPED_TRACE(day);
        // The shift is half of 365.25 days, so day 28 in the south matches day 210.625 in the
        // north. Day 365 becomes 547.625, which works because the season is periodic and the day
        // is not limited to one year.
        EXPECT_DOUBLE_EQ(hydrostatic(day, -45.0, 300.0, 12.0),
                         hydrostatic(day + 182.625, 45.0, 300.0, 12.0));
    }
    // Without a season there is nothing to shift, so only the absolute latitude counts and both
    // hemispheres agree exactly.
    EXPECT_EQ(wet(-45.0, 12.0), wet(45.0, 12.0));
}

TEST(NiellMapping, NoSeasonAtFifteenDegreesAndBelow)
{
    // The season's amplitude is exactly zero there, so the day drops out to the last bit.
    for (double lat : {0.0, 9.0, -15.0, 15.0}) {
        SCOPED_TRACE(lat);
        EXPECT_EQ(hydrostatic(1.0, lat, 0.0, 10.0), hydrostatic(190.0, lat, 0.0, 10.0));
    }
}

TEST(NiellMapping, SeventyFiveDegreesAndAboveKeepTheSeason)
{
    for (double lat : {80.0, 90.0, -89.0}) {
        SCOPED_TRACE(lat);
        // The comparison latitude keeps its sign: -89 takes the table values of 75 degrees but
        // still the southern season. Comparing it with +75 would mix in the half-year shift.
        EXPECT_EQ(hydrostatic(40.0, lat, 0.0, 10.0),
                  hydrostatic(40.0, lat < 0 ? -75.0 : 75.0, 0.0, 10.0));
        EXPECT_EQ(wet(lat, 10.0), wet(75.0, 10.0));
    }
    // Holding the latitude at the last row must not switch off the season; these days are about
    // half a year apart.
    EXPECT_NE(hydrostatic(28.0, 80.0, 0.0, 10.0), hydrostatic(210.0, 80.0, 0.0, 10.0));
}

TEST(LatitudeLookup, TableLatitudesGiveTheirRowsExactly)
{
    for (std::size_t i = 0; i < TROPO_TABLE_ROWS; ++i) {
        const double lat = TROPO_TABLE_LATITUDES[i];
        SCOPED_TRACE(lat);
        // Whole rows are compared for equality, so at a table latitude the interpolation must
        // return the row without rounding error.
        EXPECT_EQ(interpolateByLatitude(UNB4_MET_TABLE, lat), UNB4_MET_TABLE[i]);
        // The negated latitude checks that the lookup uses the absolute value.
        EXPECT_EQ(interpolateByLatitude(NIELL_HYDROSTATIC_TABLE, -lat), NIELL_HYDROSTATIC_TABLE[i]);
        EXPECT_EQ(interpolateByLatitude(NIELL_WET_TABLE, lat), NIELL_WET_TABLE[i]);
    }
}

TEST(LatitudeLookup, InterpolatesLinearlyAndClampsOutside)
{
    // 37.5 lies halfway between the rows for 30 and 45 degrees, so each column must be the mean of
    // rows 1 and 2; the minus sign must make no difference.
    const auto mid = interpolateByLatitude(UNB4_MET_TABLE, -37.5);
    for (std::size_t k = 0; k < UNB4_MET_COLUMNS; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(mid[k], 0.5 * (UNB4_MET_TABLE[1][k] + UNB4_MET_TABLE[2][k]), 1e-12);
    }
    EXPECT_EQ(interpolateByLatitude(NIELL_WET_TABLE, 3.0), NIELL_WET_TABLE[0]);
    EXPECT_EQ(interpolateByLatitude(NIELL_WET_TABLE, 88.0), NIELL_WET_TABLE[4]);
    // NaN has to come out as NaN. Clamping it to an end row would turn a bad latitude into a
    // plausible delay.
    EXPECT_TRUE(std::isnan(interpolateByLatitude(NIELL_WET_TABLE, NAN)[0]));
}

TEST(Unb4ZenithDelays, FortyFiveDegreesDay28AtSeaLevel)
{
    // Met values of the 45-degree row at day 28 (seasonal factor 1).
    Tropo t{TROPO_UNB4};
    double zhd = 0.0;
    double zwd = 0.0;
    // Latitude goes in as radians here, whereas Tropo_unb4 takes degrees.
    t.unbZenithDelays(1018.0, 284.65, 4.42, 0.0065, 2.11, 0.0, 45.0 * 0.0174532925199433, &zhd,
                      &zwd);
    // The hydrostatic delay is the DO-229 dry value at the same place (GNSSTk TropModel_MOPS.exp).
    EXPECT_NEAR(zhd, 2.317816, 5e-6);
    EXPECT_NEAR(zwd, 0.0596, 5e-5);
    // Ties the parts to the whole: 2.3178 + 0.0596 = 2.3774, since both mappings are 1 at the
    // zenith.
    EXPECT_NEAR(t.Tropo_unb4(45.0, 0.0, 28, 90.0), zhd + zwd, 1e-12);
}

TEST(Unb4Delay, FiveDegreesIsZenithDelaysTimesMappings)
{
    Tropo t{TROPO_UNB4};
    double zhd = 0.0;
    double zwd = 0.0;
    t.unbZenithDelays(1018.0, 284.65, 4.42, 0.0065, 2.11, 0.0, 45.0 * 0.0174532925199433, &zhd,
                      &zwd);
    const double mh = hydrostatic(28.0, 45.0, 0.0, 5.0);
    const double mw = wet(45.0, 5.0);
    EXPECT_NEAR(mh, 10.152, 5e-4);
    EXPECT_NEAR(mw, 10.751, 5e-4);
    // In numbers: 2.3178 * 10.152 + 0.0596 * 10.751 = 23.53 + 0.64 = 24.17. Each delay must be
    // paired with its own mapping.
    EXPECT_NEAR(t.Tropo_unb4(45.0, 0.0, 28, 5.0), zhd * mh + zwd * mw, 1e-10);
}

TEST(Unb4Delay, SouthernMetValuesFollowNorthernSeasons)
{
    // Zenith: both mappings are 1, so only the met table and its season remain.
    Tropo t{TROPO_UNB4};
    for (int day : {1, 28, 120, 211, 365}) {
        SCOPED_TRACE(day);
        // Both hemispheres use the same day without a shift, unlike the hydrostatic mapping, whose
        // southern season runs half a year apart. Elevation 90 keeps that mapping out of the
        // comparison.
        EXPECT_EQ(t.Tropo_unb4(-45.0, 400.0, day, 90.0), t.Tropo_unb4(45.0, 400.0, day, 90.0));
    }
    // Shows that the day does matter at this latitude, so the equalities above are not trivial.
    EXPECT_NE(t.Tropo_unb4(45.0, 400.0, 28, 90.0), t.Tropo_unb4(45.0, 400.0, 211, 90.0));
}

TEST(Unb4Delay, NoSeasonAtFifteenDegreesAndBelow)
{
    Tropo t{TROPO_UNB4};
    // The season's amplitude is exactly zero there, so the day drops out to the last bit.
    for (double lat : {0.0, -12.0, 15.0}) {
        SCOPED_TRACE(lat);
        // 30 degrees brings the mappings in as well, so neither they nor the met table may depend
        // on the day here.
        EXPECT_EQ(t.Tropo_unb4(lat, 500.0, 1, 30.0), t.Tropo_unb4(lat, 500.0, 200, 30.0));
    }
}

TEST(Unb4Delay, HeightLowersTheDelay)
{
    Tropo t{TROPO_UNB4};
    const double sea = t.Tropo_unb4(30.0, 0.0, 150, 40.0);
    const double high = t.Tropo_unb4(30.0, 2000.0, 150, 40.0);
    EXPECT_LT(high, sea);
    // A loose lower bound: 2000 m takes away part of the air above the receiver, but a loss of 30
    // percent or more would point to a wrong height correction.
    EXPECT_GT(high, 0.7 * sea);
}

}  // namespace
}  // namespace pelmor
