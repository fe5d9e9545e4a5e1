// The library in a host whose locale writes a decimal comma (a GUI toolkit sets the user's
// locale): every run writes the "C" locale's files byte for byte. The comma locales are made by
// localedef into the build folder (make_locales.cmake) and found through LOCPATH.
// SPDX-License-Identifier: MIT
#include "pelmor.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>

// glibc's setlocale keeps the LOCPATH list it splits (argz) past the process's end, which
// LeakSanitizer reports in the sanitizer build: not the library's, and only in this binary.
extern "C" __attribute__((visibility("default"))) const char*
__lsan_default_suppressions()  // NOLINT
{
    return "leak:__argz_add_sep\n";
}

namespace {

using pelmor::test_support::readAll;

const std::string DATA = TEST_DATA_DIR;
const std::string EXAMPLE = EXAMPLE_DIR;
const char* const OUTPUT_FILES[] = {"measurements.csv", "agps.csv", "ephemerides.csv"};

class HostLocale : public pelmor::test_support::RunFolder,
                   public ::testing::WithParamInterface<const char*>
{
protected:
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
        RunFolder::TearDown();
    }

    std::string outputs(const std::string& folder) const
    {
        return "csvFile = " + path(folder + "/measurements.csv")
               + "\nAGPSFile = " + path(folder + "/agps.csv")
               + "\nephcsvFile = " + path(folder + "/ephemerides.csv") + "\n";
    }

    // The three runs into folder: the bundled example, a car track, and a run from the
    // example's ephemeris file; with whole and fractional numbers in every reader.
    void runAll(const std::string& folder)
    {
        for (const char* run : {"/example", "/track", "/ephemeris"}) {
            std::filesystem::create_directories(path(folder + run));
        }
        std::istringstream example(readAll(EXAMPLE + "/settings.txt"));
        std::string text;
        for (std::string line; std::getline(example, line);) {
            if (line.find("File") == std::string::npos) {
                text += line + "\n";
            }
        }
        text += "Almanac_File = " + EXAMPLE + "/almanac_wk2086.yuma\n";
        run(folder + "/example", text);
        run(folder + "/track",
            "Static = 0\nSimulation_Year = 2016\nSimulation_Mon = 4\nSimulation_Day = 11\n"
            "Source_NMEA_file = "
                + DATA
                + "/nmea/car_spb_2016-04-11_gga_rmc_gsv.nmea\n"
                  "outputRngDataIntvlMs = 200\nMask_in_deg = 5\ndoTropo = 1\n"
                  "iono_params_alpha = 0.7451e-08 -0.1490e-07 -0.5960e-07 0.1192e-06\n"
                  "iono_params_beta = 0.9216e+05 -0.1147e+06 -0.1311e+06 0.7209e+06\n"
                  "dopplerWindow = 300.5\ncodePhaseWindow = 10\nAlmanac_File = "
                + DATA + "/almanac/yuma_wk1843_toa319488_2015-05-06.txt\n");
        run(folder + "/ephemeris",
            "Static = 1\nLatitude_in_deg = -33.87\nLongitude_in_deg = 151.21\n"
            "Altitude_in_m = 1058.25\nGPS_Week = 2086\nGPS_Start_Time_in_sec = 504000.5\n"
            "Duration_in_sec = 300\noutputRngDataIntvlMs = 100\nMask_in_deg = 7.5\ndoTropo = 1\n"
            "Almanac_File = "
                + EXAMPLE + "/almanac_wk2086.yuma\nEphemeris_File = "
                + path(folder + "/example/ephemerides.csv") + "\n");
    }

    void run(const std::string& folder, const std::string& settings)
    {
        const std::string name = write(folder + "/settings.txt", settings + outputs(folder));
        ::testing::internal::CaptureStdout();
        const int rc = pelmor_go(name.c_str());
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 0) << folder << ": " << printed;
    }
};

TEST_P(HostLocale, RunsWriteTheCLocalesBytes)
{
    runAll("c");
    // The host's C and C++ locales both: the library must use neither.
    ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr)
        << GetParam()
        << " not found: LOCPATH=" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "");
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    std::locale::global(std::locale(GetParam()));
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    ASSERT_STREQ(text, "0,5");
    runAll("comma");
    for (const char* run : {"/example", "/track", "/ephemeris"}) {
        for (const char* file : OUTPUT_FILES) {
            SCOPED_TRACE(std::string(run) + "/" + file);
            const std::string want = readAll(path("c") + run + "/" + file);
            EXPECT_FALSE(want.empty());
            EXPECT_TRUE(readAll(path("comma") + run + "/" + file) == want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CommaLocales,
                         HostLocale,
                         ::testing::Values("de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, 5);
                         });

}  // namespace
