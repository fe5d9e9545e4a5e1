// What the run refuses before it writes: outputs that are the settings file, inputs that cannot
// be read, an ephemeris file without rows or of no use at the run's start, ionosphere
// coefficients the message cannot carry and static times the run's time values cannot hold; and
// the earlier outputs that every refusal leaves as they were.
// SPDX-License-Identifier: MIT
#include "scenario/pelmor_exception.h"
#include "scenario/scenario_run.h"
#include "scenario/scenario_settings.h"
#include "scenario_test_files.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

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
    };
    // No output is created: a failed read left both empty, opened before the inputs were read.
    const Case cases[] = {
        {"settings_folder",          nullptr,            folder,          true },
        {"almanac_folder",           "Almanac_File",     folder,          true },
        {"ephemeris_folder",         "Ephemeris_File",   folder,          true },
        {"trajectory_folder_static", "Source_NMEA_file", folder,          true },
        {"trajectory_folder",        "Source_NMEA_file", folder,          false},
        {"settings_read_error",      nullptr,            READ_ERROR_FILE, true },
        {"almanac_read_error",       "Almanac_File",     READ_ERROR_FILE, true },
        {"ephemeris_read_error",     "Ephemeris_File",   READ_ERROR_FILE, true },
        {"trajectory_read_error",    "Source_NMEA_file", READ_ERROR_FILE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string settings =
            c.key == nullptr ? c.unreadable
                             : write("s.txt", (c.isStatic ? STATIC_RUN : moving) + c.key + " = "
                                                  + c.unreadable + "\ncsvFile = " + path("m.csv")
                                                  + "\nAGPSFile = " + path("a.csv") + "\n");
        const PelmorException e = refusalOf(settings);
        EXPECT_EQ(e.getCode(), 8);
        EXPECT_EQ(e.getText(), "Could not read " + c.unreadable);
        EXPECT_FALSE(fs::exists(path("m.csv")));
        EXPECT_FALSE(fs::exists(path("a.csv")));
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

// ---- Earlier results survive a refused run --------------------------------------------------

TEST_F(RunRefusals, RefusedRunLeavesEarlierOutputsAsTheyWere)
{
    // Each of these emptied all three outputs of the run before: they were opened, and so
    // truncated, before the inputs were read.
    const std::string outputs = "csvFile = " + path("m.csv") + "\nAGPSFile = " + path("a.csv")
                                + "\nephcsvFile = " + path("e.csv") + "\n";
    ASSERT_EQ(refusalOf(write("s.txt", STATIC_RUN + outputs)).getCode(), 0);
    const std::vector<std::string> names = {"m.csv", "a.csv", "e.csv"};
    std::vector<std::string> earlier;
    for (const std::string& n : names) {
        earlier.push_back(readAll(path(n)));
        ASSERT_GT(earlier.back().size(), 100u) << n;
    }

    const std::string badYuma =
        write("bad.yuma", "******** Week 86 almanac for PRN-01 ********\nID:  one\nHealth:  000\n");
    const std::string noEntries = write("none.yuma", "no almanac here\n");
    const std::string badEph = write(
        "bad_eph.csv",
        "1,0,0,0,0,1,0,2796202,11184810,11184810,43690,0.000000,504000,0,-1.09139364213e-11,"
        "-0.000250818440691,0.000000,0.000000,0.893749234051,0.000000,1.5,0.000000,5153.594238,"
        "504000,0,27900,0.000000,-0.184814570474,0.000000,0.311484146133,0.000000,0.241508364598,"
        "-2.47382553618e-09,0\n");
    const std::string emptyEph = write("empty_eph.csv", "");
    // The example's ephemerides (toe 504000), six hours before nothing: of no use a day later.
    const std::string dayBefore = write(
        "day_before.csv",
        "1,0,0,0,0,1,0,2796202,11184810,11184810,43690,0.000000,504000,0,-1.09139364213e-11,"
        "-0.000250818440691,0.000000,0.000000,0.893749234051,0.000000,0.005,0.000000,5153.594238,"
        "504000,0,27900,0.000000,-0.184814570474,0.000000,0.311484146133,0.000000,0.241508364598,"
        "-2.47382553618e-09,0\n");
    const std::string oneFix =
        write("one.nmea", "$GPGGA,200000.00,3725.6500,N,12210.182,W,1,08,1.0,30.0,M,0.0,M,,\n");
    const std::string moving =
        "Static = 0\noutputRngDataIntvlMs = 1000\nAlmanac_File = " + ALMANAC_2086 + "\n";
    const std::string dated =
        moving + "Simulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 3\n";
    struct Case
    {
        const char* name;
        std::string settings;  // the outputs follow, then `after`
        std::string after;
        int code;
        std::string text;  // found in the failure text
    };
    const std::string nmea = "Source_NMEA_file = ";
    // clang-format off
    const Case cases[] = {
        {"settings_number",      STATIC_RUN + "Latitude_in_deg = 37,4275\n", "", 8,
                                 "Latitude_in_deg: \"37,4275\" is not a decimal number"},
        {"settings_nul_byte",    STATIC_RUN + std::string("scenariotitle = a\0b\n", 20), "", 8,
                                 "holds a NUL byte"},
        {"static_run_too_short", STATIC_RUN + "Duration_in_sec = 1\n", "", 8,
                                 "Duration_in_sec must be at least 2 s"},
        {"almanac_value",        STATIC_RUN + "Almanac_File = " + badYuma + "\n", "", 5,
                                 "Almanac_File"},
        {"almanac_no_entries",   STATIC_RUN + "Almanac_File = " + noEntries + "\n", "", 5,
                                 "Almanac_File"},
        {"ephemeris_empty",      STATIC_RUN + "Ephemeris_File = " + emptyEph + "\n", "", 5,
                                 "Ephemeris_File holds no ephemeris"},
        {"ephemeris_not_at_start", STATIC_RUN + "GPS_Start_Time_in_sec = 590400\nEphemeris_File = "
                                 + dayBefore + "\n", "", 5,
                                 "Ephemeris_File " + dayBefore + " holds no ephemeris for the run's "
                                 "start (toe 504000 to 504000 of week 2086)"},
        {"ephemeris_unreadable", STATIC_RUN + "Ephemeris_File = " + READ_ERROR_FILE + "\n", "", 8,
                                 "Could not read " + READ_ERROR_FILE},
        {"ephemeris_value",      STATIC_RUN + "Ephemeris_File = " + badEph + "\n", "", 5,
                                 "Ephemeris_File"},
        {"track_of_one_fix",     dated + nmea + oneFix + "\n", "", 7,
                                 "Not enough solution messages"},
        {"track_unreadable",     dated + nmea + READ_ERROR_FILE + "\n", "", 8,
                                 "Could not read " + READ_ERROR_FILE},
        {"track_without_date",   moving + nmea + oneFix + "\n", "", 8,
                                 "Simulation_Mon"},
        // An output that cannot be opened leaves the others as they were too.
        {"agps_cannot_open",     STATIC_RUN, "AGPSFile = " + path("none/a.csv") + "\n", 8,
                                 "Could not open output AGPS File"},
        {"csv_cannot_open",      STATIC_RUN, "csvFile = " + path("none/m.csv") + "\n", 8,
                                 "Could not open output measurement file"},
        {"track_cannot_open",    STATIC_RUN, nmea + path("none.nmea") + "\n", 8,
                                 "Could not open input trajectory file"},
    };
    // clang-format on
    const std::vector<std::string> folder = test_support::namesIn(dir_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PelmorException e = refusalOf(write("s.txt", c.settings + outputs + c.after));
        EXPECT_EQ(test_support::namesIn(dir_), folder);  // no new file left behind
        EXPECT_EQ(e.getCode(), c.code);
        EXPECT_NE(e.getText().find(c.text), std::string::npos) << e.getText();
        for (std::size_t k = 0; k < names.size(); ++k) {
            EXPECT_TRUE(readAll(path(names[k])) == earlier[k]) << names[k] << " changed";
        }
        EXPECT_FALSE(fs::exists(path("none")));
    }
}

TEST_F(RunRefusals, OutputThroughALinkToNoFileIsTriedWithoutATrace)
{
    // The trial of the output created the link's target and removed it again; now a refused run
    // creates nothing, keeps the link, and the next run writes through it.
    fs::create_symlink(path("target.csv"), path("link.csv"));
    const std::string outputs = "csvFile = " + path("link.csv") + "\n";
    const PelmorException e = refusalOf(
        write("s.txt", STATIC_RUN + outputs + "Ephemeris_File = " + write("empty.csv", "") + "\n"));
    EXPECT_EQ(e.getCode(), 5);
    EXPECT_FALSE(fs::exists(path("target.csv")));
    EXPECT_TRUE(fs::is_symlink(path("link.csv")));
    EXPECT_EQ(test_support::namesIn(dir_),
              (std::vector<std::string>{"empty.csv", "link.csv", "s.txt"}));

    ASSERT_EQ(refusalOf(write("s.txt", STATIC_RUN + outputs)).getCode(), 0);
    EXPECT_GT(readAll(path("target.csv")).size(), 100u);
    EXPECT_TRUE(fs::is_symlink(path("link.csv")));
}

// ---- Ionosphere coefficients beyond their page-18 fields ------------------------------------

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
