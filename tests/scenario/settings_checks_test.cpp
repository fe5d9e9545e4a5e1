// The checks of a scenario's settings before a run: numbers that are not finite, the ionosphere
// coefficients against their navigation-message fields, and the static start and end times.
// SPDX-License-Identifier: MIT
#include "scenario/settings_checks.h"

#include "scenario/pelmor_exception.h"
#include "scenario/scenario_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace pelmor {
namespace {

// ---- Ionosphere coefficients beyond their page-18 fields ------------------------------------

struct IonoFieldCase
{
    const char* key;
    int index;
    int scaleExp;  // the field is 8 signed bits in units of 2^scaleExp
};

const IonoFieldCase IONO_FIELDS[] = {
    {"iono_params_alpha", 0, -30},
    {"iono_params_alpha", 1, -27},
    {"iono_params_alpha", 2, -24},
    {"iono_params_alpha", 3, -24},
    {"iono_params_beta",  0, 11 },
    {"iono_params_beta",  1, 14 },
    {"iono_params_beta",  2, 16 },
    {"iono_params_beta",  3, 16 },
};

// What the settings checks say about s: code 0 when they accept it.
PelmorException refusalOf(const ScenarioSettings& s)
{
    try {
        checkScenarioSettings(s);
    } catch (const PelmorException& e) {
        return e;
    }
    return PelmorException(0, "no exception");
}

ScenarioSettings staticSettings()
{
    ScenarioSettings s;
    s.Static = true;
    s.GPS_Week = 2086;
    s.GPS_Start_Time_in_sec = 504000.0;
    s.Duration_in_sec = 3;
    s.outputRngDataIntvlMs = 1000;
    return s;
}

TEST(IonoCoefficientRange, EdgesOfEachField)
{
    // The encoder rounds halves away from zero: 127.5 units would be sent as 128, which wraps to
    // -128; -128.5 as -129. The next doubles toward zero still round into the field.
    for (const IonoFieldCase& f : IONO_FIELDS) {
        const double unit = std::ldexp(1.0, f.scaleExp);
        // clang-format off
        const struct
        {
            const char* name;
            double value;
            bool refused;
        } values[] = {
            {"largest_kept",       std::nextafter(127.5, 0.0) * unit,  false},
            {"smallest_refused",   127.5 * unit,                       true },
            {"most_negative_kept", std::nextafter(-128.5, 0.0) * unit, false},
            {"negative_refused",   -128.5 * unit,                      true },
            {"far_beyond",         1e6 * unit,                         true },
        };
        // clang-format on
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(f.key) + "[" + std::to_string(f.index) + "] " + v.name);
            ScenarioSettings s = staticSettings();
            double* coeffs = std::string(f.key) == "iono_params_alpha" ? s.iono_params_alpha
                                                                       : s.iono_params_beta;
            coeffs[f.index] = v.value;
            const PelmorException e = refusalOf(s);
            if (!v.refused) {
                EXPECT_EQ(e.getCode(), 0) << e.getText();
                continue;
            }
            EXPECT_EQ(e.getCode(), 8);
            EXPECT_EQ(e.getText(), std::string(f.key) + "[" + std::to_string(f.index)
                                       + "] does not fit its navigation-message field (-128 to "
                                         "127 times 2^"
                                       + std::to_string(f.scaleExp) + ")");
        }
    }
}

TEST(FiniteNumbers, SettingsFilledInByACaller)
{
    // The reader refuses such values; settings made in code reach the run without it.
    ScenarioSettings s = staticSettings();
    s.lla[0] = std::nan("");
    EXPECT_EQ(refusalOf(s).getText(), "Latitude_in_deg is not a finite number");
    s = staticSettings();
    s.dopplerWindow = -HUGE_VAL;
    EXPECT_EQ(refusalOf(s).getText(), "dopplerWindow is not a finite number");
}

// ---- Static start and end times beyond the run's time values --------------------------------

TEST(StaticTimeRange, StartAndEndWithinWhatATimeHolds)
{
    const std::string startText =
        "GPS_Start_Time_in_sec must lie within 2^31 s of the start of "
        "GPS_Week and within GPS weeks 0 to 32766";
    const std::string endText =
        "Duration_in_sec: the end of the run (GPS_Start_Time_in_sec plus "
        "Duration_in_sec) must lie within 2^31 s of the start of GPS_Week "
        "and within GPS weeks 0 to 32766";
    struct Case
    {
        const char* name;
        bool isStatic;
        int week;
        double start;
        int duration;
        const std::string* refusal;  // null: accepted
    };
    const Case cases[] = {
  // 3e9 s saturated the whole seconds at 2^31 - 1: rows dated 2088.
        {"start_3e9",                  true,  2086,  3e9,           3,       &startText},
        {"start_minus_3e9",            true,  2086,  -3e9,          3,       &startText},
        {"start_2_pow_31",             true,  0,     2147483648.0,  2,       &startText},
 // The start fits; the shortest run from it does not.
        {"start_last_whole_second",    true,  0,     2147483647.75, 2,       &endText  },
        {"start_most_negative",        true,  4000,  -2147483648.5, 2,       nullptr   },
        {"start_beyond_most_negative", true,  4000,  -2147483649.0, 2,       &startText},
        {"start_before_week_0",        true,  0,     -0.5,          2,       &startText},
        {"start_into_week_0",          true,  1,     -604800.0,     2,       nullptr   },
        {"start_into_marker_week",     true,  32766, 604800.0,      2,       &startText},
        {"end_last_second_of_32766",   true,  32766, 604797.0,      2,       nullptr   },
        {"end_into_marker_week",       true,  32766, 604798.0,      2,       &endText  },
        {"end_in_last_whole_second",   true,  0,     2147483645.75, 2,       nullptr   },
        {"end_last_whole_second",      true,  0,     2147483000.0,  647,     nullptr   },
        {"end_2_pow_31",               true,  0,     2147483000.0,  648,     &endText  },
        {"duration_saturated",         true,  2086,  504000.0,      INT_MAX, &endText  },
 // A trajectory takes its times from the fixes; these keys are not used.
        {"trajectory_ignores_them",    false, 0,     3e9,           INT_MAX, nullptr   },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioSettings s = staticSettings();
        s.Static = c.isStatic;
        s.GPS_Week = c.week;
        s.GPS_Start_Time_in_sec = c.start;
        s.Duration_in_sec = c.duration;
        const PelmorException e = refusalOf(s);
        if (c.refusal == nullptr) {
            EXPECT_EQ(e.getCode(), 0) << e.getText();
        } else {
            EXPECT_EQ(e.getCode(), 8);
            EXPECT_EQ(e.getText(), *c.refusal);
        }
    }
}

TEST(StaticDuration, ShortestThatWritesRows)
{
    // 1 s wrote no measurement row; 0 and -5 ended with exit 0 and header-only files.
    const std::string refusal =
        "Duration_in_sec must be at least 2 s, the shortest static run that writes measurement "
        "rows";
    struct Case
    {
        const char* name;
        bool isStatic;
        int duration;
        bool refused;
    };
    const Case cases[] = {
        {"negative",              true,  -5,      true },
        {"most_negative",         true,  INT_MIN, true },
        {"zero",                  true,  0,       true },
        {"one_epoch",             true,  1,       true },
        {"two_epochs",            true,  2,       false},
        {"trajectory_ignores_it", false, 0,       false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioSettings s = staticSettings();
        s.Static = c.isStatic;
        s.Duration_in_sec = c.duration;
        const PelmorException e = refusalOf(s);
        if (c.refused) {
            EXPECT_EQ(e.getCode(), 8);
            EXPECT_EQ(e.getText(), refusal);
        } else {
            EXPECT_EQ(e.getCode(), 0) << e.getText();
        }
    }
}

}  // namespace
}  // namespace pelmor
