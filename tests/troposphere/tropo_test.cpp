// Tests of the Tropo model selection, local date handling and the model known answers.
// SPDX-License-Identifier: MIT
#include "troposphere/tropo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace pelmor {
namespace {

// Checks Tropo from three sides: construction by name or code, the delays its models return, and
// the text left in message. thrownText runs a construction and turns its outcome into a string, so
// a failed expectation shows what was thrown instead. Model methods are called directly to compare
// their formulas with known values; getDelay is then compared with those same methods, which
// isolates its own work of choosing the model and deriving the local date. A Tropo keeps its
// message from call to call, so the message tests depend on the order of their calls.
std::string thrownText(const std::function<void()>& make)
{
    try {
        make();
    } catch (const char* text) {
        // A thrown string literal arrives here as a const char* and is copied into the returned
        // std::string. An exception class would fall through to the catch-all and give a marker
        // that matches no expected text.
        return text;
    } catch (...) {
        return "<other exception>";
    }
    return "<no exception>";
}

// Both constructors must end in the same model value. The message has to start empty, because a
// text present before the first call would read as a warning.
TEST(TropoConstruction, NamesGiveTheirCodes)
{
    const struct
    {
        const char* name;
        std::int32_t code;
    } cases[] = {
        {"NONE",      TROPO_NONE     },
        {"WAAS",      TROPO_WAAS     },
        {"ALTSHULER", TROPO_ALTSHULER},
        {"NATO",      TROPO_NATO     },
        {"UNB4",      TROPO_UNB4     },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tropo byName{std::string(c.name)};
        EXPECT_EQ(byName.model, c.code);
        EXPECT_TRUE(byName.message.empty());
        const Tropo byCode{static_cast<int>(c.code)};
        EXPECT_EQ(byCode.model, c.code);
    }
}

TEST(TropoConstruction, UnknownNamesThrowPlainText)
{
    // Names match exactly: no case folding ("nato", "Waas"), no trimming (" NATO", "NATO ",
    // "NONE\n") and no default model for an empty name.
    const char* const names[] = {"", "nato", "Waas", " NATO", "NATO ", "UNB3", "NONE\n"};
    for (const char* name : names) {
        SCOPED_TRACE(std::string("name '") + name + "'");
        EXPECT_EQ(thrownText([name] { Tropo t{std::string(name)}; }), "Tropo: unknown model");
    }
}

TEST(TropoConstruction, CodesOutsideZeroToFourThrowPlainText)
{
    // -1 and 5 lie one step outside the accepted codes, so they catch an off-by-one in either
    // bound.
    for (int code : {-1, 5, 1000}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(thrownText([code] { Tropo t{code}; }), "Tropo: unknown model");
    }
}

TEST(TropoConstruction, ThrownTextIsACharacterPointer)
{
    // The export's catch-all relies on this being no exception class.
    EXPECT_THROW(Tropo{7}, const char*);
}

TEST(TropoDelay, NoneModelIsZeroForAnyInput)
{
    Tropo t{std::string("NONE")};
    // Arguments are week, seconds of week, latitude, longitude, height and elevation. Latitude 95
    // and longitude 400 are out of range on purpose: this model must not reject them.
    EXPECT_EQ(t.getDelay(65535, -1.0, 95.0, 400.0, -1e6, -90.0), 0.0);
    // NaN compares unequal to everything and survives a multiplication by zero, so this holds only
    // if no input enters the result.
    EXPECT_EQ(t.getDelay(2300, NAN, NAN, NAN, NAN, NAN), 0.0);
    EXPECT_TRUE(t.message.empty());
}

// Known answers. The WAAS rows at 30.38 deg are published DO-229 values (GNSSTk
// TropModel_MOPS.exp, 4 decimals).
struct KnownAnswer
{
    const char* name;
    // Taking the Tropo as an argument lets one loop drive methods with different argument orders:
    // Tropo_waas wants height, latitude, day, elevation; Tropo_unb4 wants latitude, height, day,
    // elevation; Tropo_nato wants height, elevation.
    std::function<double(Tropo&)> delay;
    double want;
    // Absolute, in the unit of want: 5e-5 is half a step of the fourth decimal, 5e-3 half a step
    // of the second.
    double tolerance;
};

// Some rows work in pairs. Day 211 at 45 south is 28 + 183, so it must repeat the 2.3794 of day 28
// at 45 north. The two rows near 9 km pin the layer boundary: 9000 m still belongs below (0.732),
// while 9000.001 m gives about 0.7374, so the delay steps up by some 5 mm there.
const KnownAnswer KNOWN_ANSWERS[] = {
    {"waas_45n_day28_zenith",      [](Tropo& t) { return t.Tropo_waas(0.0, 45.0, 28.0, 90.0); },            2.3794,
     5e-5                                                                                                                    },
    {"waas_45s_day211_zenith",     [](Tropo& t) { return t.Tropo_waas(0.0, -45.0, 211.0, 90.0); },
     2.3794,                                                                                                           5e-5  },
    {"waas_ref_point_el6",         [](Tropo& t) { return t.Tropo_waas(218.412, 30.3843937, 103.0, 6.0); },
     21.4058,                                                                                                          1.5e-4},
    {"waas_ref_point_el10_5",
     [](Tropo& t) { return t.Tropo_waas(218.412, 30.3843937, 103.0, 10.5); },                               12.9701,   1.5e-4},
    {"waas_ref_point_el15",        [](Tropo& t) { return t.Tropo_waas(218.412, 30.3843937, 103.0, 15.0); },
     9.2661,                                                                                                           1.5e-4},
    {"waas_ref_point_el30",        [](Tropo& t) { return t.Tropo_waas(218.412, 30.3843937, 103.0, 30.0); },
     4.8482,                                                                                                           1.5e-4},
    {"waas_ref_point_el45",        [](Tropo& t) { return t.Tropo_waas(218.412, 30.3843937, 103.0, 45.0); },
     3.4350,                                                                                                           1.5e-4},
    {"waas_ref_point_el60",        [](Tropo& t) { return t.Tropo_waas(218.412, 30.3843937, 103.0, 60.0); },
     2.8066,                                                                                                           1.5e-4},
    {"waas_ref_point_zenith",
     [](Tropo& t) { return t.Tropo_waas(218.412, 30.3843937, 103.0, 90.0); },                               2.4314,    1.5e-4},
    {"nato_sea_level_zenith",      [](Tropo& t) { return t.Tropo_nato(0.0, 90.0); },                        2.4644,    5e-5  },
    {"nato_sea_level_horizon",     [](Tropo& t) { return t.Tropo_nato(0.0, 0.0); },                         78.41,     5e-3  },
    {"nato_9km_zenith",            [](Tropo& t) { return t.Tropo_nato(9000.0, 90.0); },                     0.732,     1e-12 },
 // The top layer starts at 105 / 0.1424 mm, not at the 732 mm the layers below end with.
    {"nato_just_above_9km_zenith", [](Tropo& t) { return t.Tropo_nato(9000.001, 90.0); },                   0.7373595,
     1e-6                                                                                                                    },
    {"unb4_45n_day28_zenith",      [](Tropo& t) { return t.Tropo_unb4(45.0, 0.0, 28, 90.0); },              2.3774,
     5e-5                                                                                                                    },
    {"unb4_45n_day28_el5",         [](Tropo& t) { return t.Tropo_unb4(45.0, 0.0, 28, 5.0); },               24.17,     5e-3  },
};

TEST(TropoDelay, KnownAnswers)
{
    for (const KnownAnswer& c : KNOWN_ANSWERS) {
        SCOPED_TRACE(c.name);
        // Each row calls its model method directly, and the selected model must not influence that
        // result; TROPO_NONE would otherwise show up as zeros.
        Tropo t{TROPO_NONE};
        EXPECT_NEAR(c.delay(t), c.want, c.tolerance);
    }
}

// Altshuler's formula worked in /usr/bin/python3 from its published coefficients (elevation,
// height and refractivity factors, seasonal surface refractivity), independently of this code.
TEST(TropoDelay, AltshulerKnownAnswers)
{
    struct Case
    {
        const char* name;
        // The fields follow the argument order of Tropo_altshuler, which puts elevation first and
        // ends with the month, 1 to 12.
        double elevation;
        double height;
        double latitude;
        int month;
        double want;
    };
    const Case cases[] = {
        {"zenith_equator_january", 90.0, 0.0,    0.0,   1,  1.7794828766144297},
        {"el30_45n_june",          30.0, 0.0,    45.0,  6,  4.724129034354017 },
        {"el10_1km_30s_december",  10.0, 1000.0, -30.0, 12, 12.32717141011084 },
        {"el5_2km_60n_august",     5.0,  2000.0, 60.0,  8,  18.21673352256938 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tropo t{TROPO_ALTSHULER};
        EXPECT_NEAR(t.Tropo_altshuler(c.elevation, c.height, c.latitude, c.month), c.want, 1e-9);
        EXPECT_TRUE(t.message.empty());
    }
    // Through getDelay: 31 March 2022 23:30 GPS (week 2203, 430200 s) at longitude 15 is already
    // April locally, season 4.5: 5.400755555537807 m (March would give 5.339776434191927 m).
    Tropo t{std::string("ALTSHULER")};
    // 430200 s is 4 days plus 84600 s, which is 23:30; one hour for longitude 15 moves it to 00:30
    // on the next day. Getting the March value would mean the month was taken before the zone was
    // added.
    EXPECT_NEAR(t.getDelay(2203, 430200.0, 48.0, 15.0, 300.0, 25.0), 5.400755555537807, 1e-9);
}

TEST(TropoDelay, NatoMappingAtHorizonIsTheRatioOfItsConstants)
{
    Tropo t{TROPO_NATO};
    // Height and zenith delay cancel in the quotient, leaving the mapping alone. 0.00143 / 0.0455
    // is about 0.03143, so the horizon delay is some 31.8 times the zenith one: 2.4644 becomes
    // 78.41.
    EXPECT_NEAR(t.Tropo_nato(0.0, 90.0) / t.Tropo_nato(0.0, 0.0), 0.00143 / 0.0455, 1e-15);
}

TEST(TropoDelay, WaasSouthernSeasonRunsHalfAYearLate)
{
    Tropo t{TROPO_WAAS};
    for (double day : {1.0, 100.0, 183.0}) {
        SCOPED_TRACE(day);
        // Day 1 in the north pairs with day 184 in the south. The two season phases come from
        // different arithmetic, hence a comparison within a few units in the last place, not exact
        // equality.
        EXPECT_DOUBLE_EQ(t.Tropo_waas(300.0, -52.0, day + 183.0, 20.0),
                         t.Tropo_waas(300.0, 52.0, day, 20.0));
    }
}

TEST(TropoDelay, WaasHasNoSeasonAtFifteenDegreesAndBelow)
{
    Tropo t{TROPO_WAAS};
    // The season's amplitude is exactly zero there, so the day drops out to the last bit.
    for (double lat : {0.0, 10.0, -15.0, 15.0}) {
        SCOPED_TRACE(lat);
        EXPECT_EQ(t.Tropo_waas(100.0, lat, 1.0, 30.0), t.Tropo_waas(100.0, lat, 200.0, 30.0));
    }
    // Counter-check just above the limit: at 16 degrees the season must show, or the equalities
    // above would also pass for a model that ignores the day.
    EXPECT_NE(t.Tropo_waas(100.0, 16.0, 1.0, 30.0), t.Tropo_waas(100.0, 16.0, 200.0, 30.0));
}

TEST(TropoMessage, WaasWarnsBelowFiveDegreesAndStillComputes)
{
    Tropo t{std::string("WAAS")};
    // Exactly 5 degrees is still inside the model's range, so the limit is a strict "less than".
    t.Tropo_waas(0.0, 45.0, 28.0, 5.0);
    EXPECT_TRUE(t.message.empty());

    const double low = t.Tropo_waas(0.0, 45.0, 28.0, 4.5);
    // The elevation is printed with six decimals, and the whole text is compared, so any change of
    // wording or number format fails here.
    EXPECT_EQ(t.message,
              "Warning: 4.500000 (degree) < tropospheric WAAS model minimum applicable "
              "elevation of 5 degrees");
    // The delay grows as the path gets lower; a larger value than at 5 degrees shows that the
    // warning neither stops the calculation nor clamps the elevation.
    EXPECT_GT(low, t.Tropo_waas(0.0, 45.0, 28.0, 5.0));
}

TEST(TropoMessage, AltshulerSoftErrorsGiveZero)
{
    Tropo t{std::string("ALTSHULER")};
    // The month is valid here, so the zero result and the text can come only from the elevation.
    EXPECT_EQ(t.Tropo_altshuler(0.0, 100.0, 45.0, 6), 0.0);
    EXPECT_EQ(t.message, "Tropo_altshuler: elev = 0");

    // The elevation test comes before the month test.
    EXPECT_EQ(t.Tropo_altshuler(0.0, 100.0, 45.0, 13), 0.0);
    EXPECT_EQ(t.message, "Tropo_altshuler: elev = 0");

    for (int month : {0, 13, -1}) {
        SCOPED_TRACE(month);
        // Clearing first matters: without it the text from the previous month would satisfy the
        // check even if this call wrote nothing.
        t.message.clear();
        EXPECT_EQ(t.Tropo_altshuler(30.0, 100.0, 45.0, month), 0.0);
        EXPECT_EQ(t.message, "Tropo_altshuler: invalid month");
    }
}

TEST(TropoMessage, AltshulerSeasonsGroupThreeMonths)
{
    Tropo t{TROPO_ALTSHULER};
    const auto at = [&t](int month) {
        return t.Tropo_altshuler(20.0, 500.0, 40.0, month);
    };
    EXPECT_EQ(at(10), at(12));  // December takes the season value 10.5
    EXPECT_EQ(at(1), at(3));
    // September and October sit on either side of a group boundary, as do December and January
    // below; the equal pairs above lie inside one group.
    EXPECT_NE(at(9), at(10));
    EXPECT_NE(at(12), at(1));
    EXPECT_GT(at(12), 0.0);
    EXPECT_TRUE(t.message.empty());
}

// A caller who wants to know whether a particular call warned must clear message before it,
// because a call without a warning leaves the old text in place.
TEST(TropoMessage, NewTextReplacesOldAndNothingClearsIt)
{
    Tropo t{TROPO_WAAS};
    t.Tropo_waas(0.0, 45.0, 28.0, 1.0);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(t.message.rfind("Warning: 1.000000 (degree)", 0), 0u);
    t.Tropo_altshuler(10.0, 0.0, 45.0, 13);
    EXPECT_EQ(t.message, "Tropo_altshuler: invalid month");
    // 45 degrees gives no warning, so the text of the Altshuler call must remain.
    t.Tropo_waas(0.0, 45.0, 28.0, 45.0);
    EXPECT_EQ(t.message, "Tropo_altshuler: invalid month");
}

// Local dates at the receiver: GPS time taken as UTC, zone = longitude / 15 rounded to whole
// hours with halves away from zero. Week and seconds computed independently of this library.
struct LocalDateCase
{
    const char* name;
    std::uint16_t week;
    // 430200 is 23:30 on the fifth day of the GPS week and 433800 is 00:30 on the sixth, so one
    // hour of zone is enough to change the date, and here the year.
    double sow;
    // Worked zones: 7.5 / 15 = 0.5 rounds to +1, 7.4 / 15 = 0.493 rounds to 0, and -7.5 / 15 =
    // -0.5 rounds to -1.
    double longitude;
    // Counted as in a year of 365 days: 29 February and 1 March both give 60, and 31 December
    // gives 365 in leap years too.
    int wantDayOfYear;
    int wantMonth;
};

const LocalDateCase LOCAL_DATE_CASES[] = {
    {"dec31_2330_zone_plus_one_is_new_year", 2451, 430200.0, 15.0,  1,   1 },
    {"half_hour_zone_rounds_up",             2451, 430200.0, 7.5,   1,   1 },
    {"below_half_rounds_to_zero",            2451, 430200.0, 7.4,   365, 12},
    {"west_half_rounds_away_from_zero",      2451, 433800.0, -7.5,  365, 12},
    {"jan1_0030_no_zone",                    2451, 433800.0, 0.0,   1,   1 },
    {"march_first_leap_year",                2303, 475200.0, 0.0,   60,  3 },
    {"march_first_common_year",              2355, 561600.0, 0.0,   60,  3 },
    {"february_29",                          2303, 388800.0, 0.0,   60,  2 },
    {"dec31_leap_year_is_365",               2347, 216000.0, 0.0,   365, 12},
    {"day_28",                               2351, 216000.0, -20.0, 28,  1 },
};

TEST(TropoDelay, LocalDateFromZoneRounding)
{
    // At 45 degrees the models have a season, so a wrong day changes the delay; at 15 degrees or
    // below the day would drop out of WAAS and UNB4 and hide the error.
    const double lat = 45.0;
    const double height = 150.0;
    const double elevation = 25.0;
    // getDelay calls the model with the day or month it derives: equal to the last bit.
    for (const LocalDateCase& c : LOCAL_DATE_CASES) {
        SCOPED_TRACE(c.name);
        Tropo waas{TROPO_WAAS};
        EXPECT_EQ(waas.getDelay(c.week, c.sow, lat, c.longitude, height, elevation),
                  waas.Tropo_waas(height, lat, c.wantDayOfYear, elevation));
        Tropo unb4{TROPO_UNB4};
        EXPECT_EQ(unb4.getDelay(c.week, c.sow, lat, c.longitude, height, elevation),
                  unb4.Tropo_unb4(lat, height, c.wantDayOfYear, elevation));
        Tropo alt{TROPO_ALTSHULER};
        // January and March share one season value, so this comparison tells December from the
        // early months but cannot tell neighbouring months of a group apart. The day checks above
        // cover that.
        EXPECT_EQ(alt.getDelay(c.week, c.sow, lat, c.longitude, height, elevation),
                  alt.Tropo_altshuler(elevation, height, lat, c.wantMonth));
    }
}

TEST(TropoDelay, NatoUsesOnlyHeightAndElevation)
{
    Tropo t{std::string("NATO")};
    // Week, seconds, latitude and longitude all differ between the two calls while height and
    // elevation stay the same.
    EXPECT_EQ(t.getDelay(2300, 1000.0, 10.0, 20.0, 500.0, 30.0),
              t.getDelay(2400, 500000.0, -70.0, -120.0, 500.0, 30.0));
    EXPECT_EQ(t.getDelay(2300, 1000.0, 10.0, 20.0, 500.0, 30.0), t.Tropo_nato(500.0, 30.0));
}

}  // namespace
}  // namespace pelmor
