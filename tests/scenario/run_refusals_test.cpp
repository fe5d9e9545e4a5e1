// What the run refuses before it writes: outputs that are the settings file, inputs that cannot
// be read, an ephemeris file without rows, ionosphere coefficients the message cannot carry and
// static times the run's time values cannot hold.
// SPDX-License-Identifier: MIT
#include "scenario/pelmor_exception.h"
#include "scenario/run_files.h"
#include "scenario/scenario_run.h"
#include "scenario/scenario_settings.h"
#include "scenario_test_files.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelmor {
namespace {

namespace fs = std::filesystem;
using testing_files::readAll;

const std::string ALMANAC_2086 =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";

// A short static run near the almanac's reference time, without outputs.
const std::string STATIC_RUN =
    "Static = 1\n"
    "Latitude_in_deg = 37.4275\n"
    "Longitude_in_deg = -122.1697\n"
    "Altitude_in_m = 30\n"
    "GPS_Week = 2086\n"
    "GPS_Start_Time_in_sec = 504000\n"
    "Duration_in_sec = 3\n"
    "outputRngDataIntvlMs = 1000\n"
    "Almanac_File = "
    + ALMANAC_2086 + "\n";

// Reading this regular file fails (the process's memory at address 0): a read error as a
// failing disk gives it.
const std::string READ_ERROR_FILE = "/proc/self/mem";

PelmorException refusalOf(const std::string& settingsFile)
{
    try {
        runScenario(settingsFile);
    } catch (const PelmorException& e) {
        return e;
    }
    return PelmorException(0, "no exception");
}

class RunRefusals : public test_support::RunFolder
{
protected:
    fs::path cwd_ = fs::current_path();

    void TearDown() override
    {
        fs::current_path(cwd_);
        RunFolder::TearDown();
    }
};

// ---- An output named as the settings file itself -------------------------------------------

TEST_F(RunRefusals, OutputThatIsTheSettingsFile)
{
    // The run reads self.txt; each case names it again, in another spelling, as an output.
    fs::current_path(dir_);
    fs::create_directories(dir_ / "sub");
    fs::create_symlink(dir_ / "self.txt", dir_ / "link.txt");
    struct Case
    {
        const char* name;
        const char* key;
        std::string value;
        std::string settingsPath;  // how the run is given the settings file
    };
    const std::string self = path("self.txt");
    const Case cases[] = {
        {"relative_name",           "csvFile",    "self.txt",        self               },
        {"dot_slash",               "AGPSFile",   "./self.txt",      self               },
        {"through_a_subfolder",     "ephcsvFile", "sub/../self.txt", self               },
        {"absolute",                "csvFile",    self,              "self.txt"         },
        {"symlink_to_it",           "AGPSFile",   path("link.txt"),  self               },
        {"settings_through_a_link", "csvFile",    self,              path("link.txt")   },
        {"hard_link",               "ephcsvFile", path("hard.txt"),  self               },
        {"settings_by_dot_slash",   "csvFile",    "self.txt",        "./sub/../self.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            STATIC_RUN + "csvFile = " + path("m.csv") + "\n" + c.key + " = " + c.value + "\n";
        write("self.txt", text);
        fs::remove(dir_ / "hard.txt");
        fs::create_hard_link(dir_ / "self.txt", dir_ / "hard.txt");
        const PelmorException e = refusalOf(c.settingsPath);
        EXPECT_EQ(e.getCode(), 8);
        EXPECT_EQ(e.getText(),
                  std::string(c.key) + " is the same file as the settings file: " + c.value);
        EXPECT_EQ(readAll(self), text);
        EXPECT_FALSE(fs::exists(path("m.csv")));  // refused before any output was opened
    }
}

// ---- Inputs that open but cannot be read ---------------------------------------------------

TEST_F(RunRefusals, InputThatCannotBeRead)
{
    const std::string folder = path("folder");
    fs::create_directories(folder);
    const std::string moving =
        "Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 3\n"
        "outputRngDataIntvlMs = 1000\nAlmanac_File = "
        + ALMANAC_2086 + "\n";
    struct Case
    {
        const char* name;
        const char* key;  // null: the run is given the unreadable path as its settings file
        std::string unreadable;
        bool isStatic;
        bool outputsOpened;  // a failed read, not a refused path: the outputs exist, empty
    };
    const Case cases[] = {
        {"settings_folder",          nullptr,            folder,          true,  false},
        {"almanac_folder",           "Almanac_File",     folder,          true,  false},
        {"ephemeris_folder",         "Ephemeris_File",   folder,          true,  false},
        {"trajectory_folder_static", "Source_NMEA_file", folder,          true,  false},
        {"trajectory_folder",        "Source_NMEA_file", folder,          false, false},
        {"settings_read_error",      nullptr,            READ_ERROR_FILE, true,  false},
        {"almanac_read_error",       "Almanac_File",     READ_ERROR_FILE, true,  true },
        {"ephemeris_read_error",     "Ephemeris_File",   READ_ERROR_FILE, true,  true },
        {"trajectory_read_error",    "Source_NMEA_file", READ_ERROR_FILE, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path("m.csv"));
        fs::remove(path("a.csv"));
        const std::string settings =
            c.key == nullptr ? c.unreadable
                             : write("s.txt", (c.isStatic ? STATIC_RUN : moving) + c.key + " = "
                                                  + c.unreadable + "\ncsvFile = " + path("m.csv")
                                                  + "\nAGPSFile = " + path("a.csv") + "\n");
        const PelmorException e = refusalOf(settings);
        EXPECT_EQ(e.getCode(), 8);
        EXPECT_EQ(e.getText(), "Could not read " + c.unreadable);
        if (c.outputsOpened) {
            EXPECT_EQ(readAll(path("m.csv")), "");
            EXPECT_EQ(readAll(path("a.csv")), "");
        } else {
            EXPECT_FALSE(fs::exists(path("m.csv")));
            EXPECT_FALSE(fs::exists(path("a.csv")));
        }
    }
}

TEST_F(RunRefusals, EphemerisFileWithoutRows)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty",        ""                  },
        {"headers_only",
         "3,37.4,-122.1,30,\"03-Jan-2020 20:00:00\",3,\"T\",\"V\"\n"
         "Sat ID,Sat Status,C/A or P on L2\n"},
        {"blank_lines",  "\n  \r\n\n"        },
        {"bom_only",     "\xEF\xBB\xBF"      },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string eph = write("eph.csv", c.text);
        const PelmorException e =
            refusalOf(write("s.txt", STATIC_RUN + "Ephemeris_File = " + eph + "\n"));
        EXPECT_EQ(e.getCode(), 5);
        EXPECT_EQ(e.getText(), "Ephemeris_File holds no ephemeris");
    }
}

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

// The set-up checks alone: no output is named, the almanac is the only file opened.
PelmorException setUpRefusal(const ScenarioSettings& s)
{
    try {
        RunFiles files;
        openRunFiles(s, files, "");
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
    s.Almanac_File = ALMANAC_2086;
    return s;
}

TEST(IonoCoefficientRange, EdgesOfEachField)
{
    // The encoder rounds halves away from zero: 127.5 units would be sent as 128, which wraps to
    // -128; -128.5 as -129. The next doubles toward zero still round into the field.
    for (const IonoFieldCase& f : IONO_FIELDS) {
        const double unit = std::ldexp(1.0, f.scaleExp);
        const struct
        {
            const char* name;
            double value;
            bool refused;
        } values[] = {
            {"largest_kept", std::nextafter(127.5, 0.0) * unit,          false},
            {"smallest_refused",              127.5 * unit,                 true           },
            {"most_negative_kept",              std::nextafter(-128.5,               0.0) * unit,false},
            {"negative_refused",         -128.5 * unit,                             true                                          },
            {"far_beyond",          1e6 * unit,  true},
        };
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(f.key) + "[" + std::to_string(f.index) + "] " + v.name);
            ScenarioSettings s = staticSettings();
            double* coeffs = std::string(f.key) == "iono_params_alpha" ? s.iono_params_alpha
                                                                       : s.iono_params_beta;
            coeffs[f.index] = v.value;
            const PelmorException e = setUpRefusal(s);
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

TEST_F(RunRefusals, IonoCoefficientBeyondItsFieldWritesNothing)
{
    // 2e-7 s is 214.7 units of 2^-30 s: the page would carry -41 (-3.8e-8 s).
    const PelmorException e = refusalOf(write(
        "s.txt", STATIC_RUN + "iono_params_alpha = 2e-7 0 0 0\ncsvFile = " + path("m.csv") + "\n"));
    EXPECT_EQ(e.getCode(), 8);
    EXPECT_EQ(e.getText(),
              "iono_params_alpha[0] does not fit its navigation-message field (-128 to 127 times "
              "2^-30)");
    EXPECT_FALSE(fs::exists(path("m.csv")));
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
        {"start_2_pow_31",             true,  0,     2147483648.0,  0,       &startText},
        {"start_last_whole_second",    true,  0,     2147483647.75, 0,       nullptr   },
        {"start_most_negative",        true,  4000,  -2147483648.5, 0,       nullptr   },
        {"start_beyond_most_negative", true,  4000,  -2147483649.0, 0,       &startText},
        {"start_before_week_0",        true,  0,     -0.5,          0,       &startText},
        {"start_into_week_0",          true,  1,     -604800.0,     0,       nullptr   },
        {"start_into_marker_week",     true,  32766, 604800.0,      0,       &startText},
        {"end_last_second_of_32766",   true,  32766, 604798.0,      1,       nullptr   },
        {"end_into_marker_week",       true,  32766, 604799.0,      1,       &endText  },
        {"end_last_whole_second",      true,  0,     2147483000.0,  647,     nullptr   },
        {"end_2_pow_31",               true,  0,     2147483000.0,  648,     &endText  },
        {"duration_saturated",         true,  2086,  504000.0,      INT_MAX, &endText  },
        {"no_epochs_no_end",           true,  32766, 604799.0,      -5,      nullptr   },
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
        const PelmorException e = setUpRefusal(s);
        if (c.refusal == nullptr) {
            EXPECT_EQ(e.getCode(), 0) << e.getText();
        } else {
            EXPECT_EQ(e.getCode(), 8);
            EXPECT_EQ(e.getText(), *c.refusal);
        }
    }
}

TEST_F(RunRefusals, StartBeyondTheTimeValuesWritesNothing)
{
    const PelmorException e = refusalOf(write(
        "s.txt", STATIC_RUN + "GPS_Start_Time_in_sec = 3e9\ncsvFile = " + path("m.csv") + "\n"));
    EXPECT_EQ(e.getCode(), 8);
    EXPECT_EQ(e.getText().rfind("GPS_Start_Time_in_sec ", 0), 0u);
    EXPECT_FALSE(fs::exists(path("m.csv")));
}

}  // namespace
}  // namespace pelmor
