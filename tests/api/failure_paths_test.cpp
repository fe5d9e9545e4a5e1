// Whole runs through pelmor_go: full disks, failures that release every file and allocation,
// and files that do not depend on what the process ran before.
// SPDX-License-Identifier: MIT
#include "pelmor.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using pelmor::test_support::openDescriptors;
using pelmor::test_support::readAll;

const std::string ALMANAC_2086 =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";

// A static receiver near the almanac's reference time.
const std::string STATIC_RUN =
    "Static = 1\n"
    "Latitude_in_deg = 37.4275\n"
    "Longitude_in_deg = -122.1697\n"
    "Altitude_in_m = 30\n"
    "GPS_Week = 2086\n"
    "GPS_Start_Time_in_sec = 504000\n"
    "Mask_in_deg = 5\n"
    "doTropo = 1\n"
    "iono_params_alpha = 0.7451e-08 -0.1490e-07 -0.5960e-07 0.1192e-06\n"
    "iono_params_beta = 0.9216e+05 -0.1147e+06 -0.1311e+06 0.7209e+06\n"
    "dopplerWindow = 500.0\n"
    "codePhaseWindow = 20\n"
    "scenariotitle = T\n"
    "Version = V\n";

// Header lines, then one row of the ephemeris CSV with an eccentricity of 1.5.
const std::string HYPERBOLIC_EPHEMERIS =
    "3,37.4275,-122.1697,   30,\"03-Jan-2020 20:00:00\",120,\"T\",\"V\"\n"
    "Sat ID,Sat Status\n"
    "1,0,0,0,0,1,0,2796202,11184810,11184810,43690,0.000000,504000,0,-1.09139364213e-11,"
    "-0.000250818440691,0.000000,0.000000,0.893749234051,0.000000,1.5,0.000000,5153.594238,"
    "504000,0,27900,0.000000,-0.184814570474,0.000000,0.311484146133,0.000000,0.241508364598,"
    "-2.47382553618e-09,0\n";

class RunFixture : public pelmor::test_support::RunFolder
{
protected:
    // Output lines naming m.csv, a.csv and e.csv in the folder, each replaceable.
    std::string outputs(const std::string& measurement = "",
                        const std::string& agps = "",
                        const std::string& ephemeris = "") const
    {
        return "csvFile = " + (measurement.empty() ? path("m.csv") : measurement)
               + "\nAGPSFile = " + (agps.empty() ? path("a.csv") : agps)
               + "\nephcsvFile = " + (ephemeris.empty() ? path("e.csv") : ephemeris) + "\n";
    }

    // Runs pelmor_go on the settings text; the printed line is swallowed.
    int go(const std::string& settings, std::string* text) const
    {
        const std::string p = write("settings.txt", settings);
        ::testing::internal::CaptureStdout();
        const int rc = pelmor_go(p.c_str());
        (void)::testing::internal::GetCapturedStdout();
        char buf[256];
        getZelErrorText(buf);
        *text = buf;
        return rc;
    }
};

struct FailureCase
{
    const char* name;
    std::string settings;
    int code;
    std::string text;
};

class FailurePaths : public RunFixture
{
protected:
    // One case of each way a run fails, from the settings file to the last epoch.
    std::vector<FailureCase> cases() const
    {
        const std::string alm = "Almanac_File = " + ALMANAC_2086 + "\n";
        const std::string shortRun = "Duration_in_sec = 3\noutputRngDataIntvlMs = 100\n";
        const std::string badYuma = write(
            "bad.yuma", "******** Week 86 almanac for PRN-01 ********\nID:  one\nHealth:  000\n");
        const std::string badEph = write("bad_eph.csv", HYPERBOLIC_EPHEMERIS);
        const std::string oneFix =
            write("one.nmea", "$GPGGA,200000.00,3725.6500,N,12210.182,W,1,08,1.0,30.0,M,0.0,M,,\n");
        std::string noPrnRow = HYPERBOLIC_EPHEMERIS;  // a usable orbit, filed as Sat ID 33
        noPrnRow.replace(noPrnRow.find("\n1,0,0,") + 1, 1, "33");
        noPrnRow.replace(noPrnRow.find(",1.5,"), 5, ",0.01,");
        const std::string noPrn = write("no_prn.csv", noPrnRow);
        // Start-up sentences of a receiver without a fix, and one fix.
        const std::string noFix = write("no_fix.nmea",
                                        "$GPGGA,195952.000,,,,,0,00,99.99,,,,,,*55\n"
                                        "$GPGGA,195953.000,,,,,0,00,99.99,,,,,,*54\n"
                                            + readAll(oneFix));
        const std::string track =
            "Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\n"
            "Simulation_Day = 3\noutputRngDataIntvlMs = 1000\n";
        const std::string run = STATIC_RUN + alm + shortRun;
        std::vector<FailureCase> c;
        c.push_back({"settings_missing", "", 8, "Error attempting to open file."});
        c.push_back({"output_not_opened", run + outputs(path("none/m.csv")), 8,
                     "Could not open output measurement file"});
        c.push_back({"measurement_disk_full", run + outputs("/dev/full"), 8,
                     "Error writing file /dev/full"});
        c.push_back(
            {"agps_disk_full", run + outputs("", "/dev/full"), 8, "Error writing file /dev/full"});
        c.push_back({"ephemeris_disk_full", run + outputs("", "", "/dev/full"), 8,
                     "Error writing file /dev/full"});
        c.push_back({"track_without_date",
                     "Static = 0\noutputRngDataIntvlMs = 1000\nSource_NMEA_file = " + oneFix + "\n"
                         + alm + outputs(),
                     8, "Simulation_Mon"});
        c.push_back(
            {"almanac_value",
             STATIC_RUN + shortRun + "Almanac_File = " + badYuma + "\n" + outputs(), 5,
             "Almanac_File " + badYuma + ", entry of line 1: line 2 holds no number for ID"});
        c.push_back({"ephemeris_value", run + "Ephemeris_File = " + badEph + "\n" + outputs(), 5,
                     "Ephemeris_File " + badEph + ": line 3 has no usable orbit"});
        c.push_back({"ephemeris_without_prn", run + "Ephemeris_File = " + noPrn + "\n" + outputs(),
                     5, "Ephemeris_File holds no ephemeris"});
        c.push_back({"no_fix_sentences",
                     track + "Source_NMEA_file = " + noFix + "\n" + alm + outputs(), 7,
                     "Not enough solution messages"});
        c.push_back({"too_few_fixes",
                     track + "Source_NMEA_file = " + oneFix + "\n" + alm + outputs(), 7,
                     "Not enough solution messages"});
        return c;
    }
};

TEST_F(FailurePaths, EachFailureCodeNamesItsCauseAndLeavesNoFileOpen)
{
    for (const FailureCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const int before = openDescriptors();
        std::string text;
        int rc = 0;
        if (c.settings.empty()) {
            ::testing::internal::CaptureStdout();
            rc = pelmor_go(path("no-such-settings.txt").c_str());
            (void)::testing::internal::GetCapturedStdout();
            char buf[256];
            getZelErrorText(buf);
            text = buf;
        } else {
            rc = go(c.settings, &text);
        }
        EXPECT_EQ(rc, c.code);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        EXPECT_EQ(openDescriptors(), before);
    }
}

TEST_F(FailurePaths, FullDiskEndsTheRunEarly)
{
    // An hour of 1-ms rows would take long to compute; the failed write is seen at the first
    // epoch after the buffer is flushed. The AGPS rows go to a FIFO, which is written at its
    // place, so what came before the end can be counted; the ephemeris output's new file is gone.
    const std::string fifo = path("a.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::size_t agpsBytes = 0;
    std::thread reader([&] { agpsBytes = readAll(fifo).size(); });
    std::string text;
    EXPECT_EQ(
        go(STATIC_RUN + "Almanac_File = " + ALMANAC_2086 + "\n"
               + "Duration_in_sec = 3600\noutputRngDataIntvlMs = 1\n" + outputs("/dev/full", fifo),
           &text),
        8);
    // Had the run failed before it opened the FIFO, the reader would wait for ever.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
    }
    reader.join();
    EXPECT_EQ(text, "Error writing file /dev/full");
    EXPECT_GT(agpsBytes, 0u);
    EXPECT_LT(agpsBytes, 100000u);
    EXPECT_FALSE(fs::exists(path("e.csv")));
}

class Reproducible : public RunFixture
{};

TEST_F(Reproducible, AfterFailedRunsAsInAFreshProcess)
{
    const std::string base = STATIC_RUN + "Almanac_File = " + ALMANAC_2086 + "\n";
    const std::string run = base + "Duration_in_sec = 20\noutputRngDataIntvlMs = 50\n";
    const std::vector<std::string> names = {"m.csv", "a.csv", "e.csv"};

    // A fresh process.
    const std::string fresh = write(
        "fresh.txt", run + outputs(path("fresh_m.csv"), path("fresh_a.csv"), path("fresh_e.csv")));
    const std::string command = std::string("\"") + PELMOR_RUN_EXE + "\" \"" + fresh + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);

    // This process: a run, failures of every kind, and the run again.
    std::string text;
    ASSERT_EQ(go(run + outputs(), &text), 0) << text;
    std::vector<std::string> first;
    for (const std::string& n : names) {
        first.push_back(readAll(path(n)));
    }
    const std::string badEph = write("bad_eph.csv", HYPERBOLIC_EPHEMERIS);
    EXPECT_EQ(go(run + outputs("/dev/full"), &text), 8);
    EXPECT_EQ(go(run + "Ephemeris_File = " + badEph + "\n" + outputs(), &text), 5);
    EXPECT_EQ(
        go(base + "Duration_in_sec = 30\noutputRngDataIntvlMs = 1\n" + outputs("", "/dev/full"),
           &text),
        8);
    ASSERT_EQ(go(run + outputs(), &text), 0) << text;

    for (std::size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        const std::string again = readAll(path(names[k]));
        EXPECT_GT(again.size(), 1000u);
        EXPECT_TRUE(again == first[k]) << "differs from the process's first run";
        EXPECT_TRUE(again == readAll(path("fresh_" + names[k]))) << "differs from a fresh process";
    }
}

}  // namespace
