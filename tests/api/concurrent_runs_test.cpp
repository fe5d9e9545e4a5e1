// Scenarios run at once on several threads of one process: each writes the files it writes alone,
// the failure text stays whole, and a thread reads its own failure, else the latest one.
// SPDX-License-Identifier: MIT
#include "pelmor.h"
#include "support/run_folder.h"
#include "support/threads_at_once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmor::test_support::readAll;

const std::string DATA = TEST_DATA_DIR;
const char* const OUTPUT_FILES[] = {"measurements.csv", "agps.csv", "ephemerides.csv"};

// Static and track runs at different spacings, dates and leap-second counts (16, 17 and 18 s,
// with and without a leap announced), so every part of the navigation data takes its own values.
struct Scenario
{
    const char* name;
    const char* almanac;   // in the test data's almanac folder
    const char* track;     // in its nmea folder, or null
    const char* settings;  // without the input and output files
};

constexpr const char* YUMA_2020 = "yuma_wk2086_toa503808_2020-01-03.txt";
constexpr const char* YUMA_2015 = "yuma_wk1843_toa319488_2015-05-06.txt";

const Scenario SCENARIOS[] = {
    {"static_2020_100ms",   YUMA_2020, nullptr,
     "Static = 1\nLatitude_in_deg = 37.4275\nLongitude_in_deg = -122.1697\nAltitude_in_m = 30\n"
     "GPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\nDuration_in_sec = 120\n"
     "outputRngDataIntvlMs = 100\nMask_in_deg = 5\ndoTropo = 1\n"
     "iono_params_alpha = 0.7451e-08 -0.1490e-07 -0.5960e-07 0.1192e-06\n"
     "iono_params_beta = 0.9216e+05 -0.1147e+06 -0.1311e+06 0.7209e+06\n"},
    {"static_2015_20ms",    YUMA_2015, nullptr,
     "Static = 1\nLatitude_in_deg = 59.94\nLongitude_in_deg = 30.31\nAltitude_in_m = 10\n"
     "GPS_Week = 1843\nGPS_Start_Time_in_sec = 320000\nDuration_in_sec = 30\n"
     "outputRngDataIntvlMs = 20\nMask_in_deg = 10\ndoTropo = 0\n"        },
    {"car_track_200ms",     YUMA_2015, "car_spb_2016-04-11_gga_rmc_gsv.nmea",
     "Static = 0\nSimulation_Year = 2016\nSimulation_Mon = 4\nSimulation_Day = 11\n"
     "outputRngDataIntvlMs = 200\nMask_in_deg = 5\ndoTropo = 1\n"        },
    {"midnight_track_50ms", YUMA_2020, "gga_only_midnight_crossing.nmea",
     "Static = 0\nSimulation_Year = 2019\nSimulation_Mon = 3\nSimulation_Day = 8\n"
     "outputRngDataIntvlMs = 50\nMask_in_deg = 0\ndoTropo = 0\n"         },
};
constexpr int SCENARIO_COUNT = static_cast<int>(std::size(SCENARIOS));

class ConcurrentRuns : public pelmor::test_support::RunFolder
{
protected:
    // The settings file of a scenario whose outputs go to folder (made here).
    std::string settingsIn(const std::string& folder, const Scenario& s) const
    {
        std::filesystem::create_directories(path(folder));
        std::string text = s.settings;
        text += "Almanac_File = " + DATA + "/almanac/" + s.almanac + "\n";
        if (s.track != nullptr) {
            text += "Source_NMEA_file = " + DATA + "/nmea/" + s.track + "\n";
        }
        text += "csvFile = " + path(folder + "/measurements.csv") + "\n";
        text += "AGPSFile = " + path(folder + "/agps.csv") + "\n";
        text += "ephcsvFile = " + path(folder + "/ephemerides.csv") + "\n";
        return write(folder + "/settings.txt", text);
    }
};

// The first line where two texts differ, or 0 when they are equal.
std::size_t firstDifferentLine(const std::string& a, const std::string& b)
{
    if (a == b) {
        return 0;
    }
    std::size_t line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
        line += a[i] == '\n' ? 1 : 0;
    }
    return line;
}

// The first round starts before any run in this process, so it also meets every table that a
// first run fills; the references come from the command-line host, each run in its own process.
TEST_F(ConcurrentRuns, FourScenariosWriteWhatTheyWriteAlone)
{
    constexpr int ROUNDS = 4;
    std::vector<std::vector<int>> codes(ROUNDS, std::vector<int>(SCENARIO_COUNT, -1));
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<std::string> settings;
        for (const Scenario& s : SCENARIOS) {
            settings.push_back(
                settingsIn(std::string(s.name) + "/round" + std::to_string(round), s));
        }
        pelmor::test_support::runOnThreadsAtOnce(
            SCENARIO_COUNT, [&](int i) { codes[round][i] = pelmor_go(settings[i].c_str()); });
    }

    for (int i = 0; i < SCENARIO_COUNT; ++i) {
        const Scenario& s = SCENARIOS[i];
        SCOPED_TRACE(s.name);
        const std::string alone = settingsIn(std::string(s.name) + "/alone", s);
        const std::string command = std::string("\"") + PELMOR_RUN_EXE + "\" \"" + alone + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
        for (int round = 0; round < ROUNDS; ++round) {
            EXPECT_EQ(codes[round][i], 0) << "round " << round;
        }
        for (const char* file : OUTPUT_FILES) {
            const std::string want = readAll(path(std::string(s.name) + "/alone/" + file));
            ASSERT_FALSE(want.empty()) << file;
            for (int round = 0; round < ROUNDS; ++round) {
                const std::string got = readAll(
                    path(std::string(s.name) + "/round" + std::to_string(round) + "/" + file));
                // Byte for byte: the host runs the same compiled layers on the same inputs with
                // the same maths library, so every number comes out to the bit.
                EXPECT_EQ(firstDifferentLine(got, want), 0u)
                    << file << " of round " << round << " differs from the run alone";
            }
        }
    }
}

// Two threads fail over and over while a third runs successful scenarios and a fourth reads the
// text: every read is one whole text, and a failed run's own read always finds a failure text,
// whatever runs on the other threads.
TEST_F(ConcurrentRuns, FailureTextIsTheLatestWholeOne)
{
    const std::string missingText = "Error attempting to open file.";
    const std::string noAlmanacText = " Error: Pelmor requires input an almanac file";
    const std::string missing = path("missing.txt");
    const std::string noAlmanac = write("no_almanac.txt", "outputRngDataIntvlMs = 100\n");
    const std::string good = write("good.txt",
                                   "Static = 1\nGPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\n"
                                   "Duration_in_sec = 2\noutputRngDataIntvlMs = 1000\n"
                                   "Almanac_File = "
                                       + DATA + "/almanac/" + YUMA_2020 + "\n");
    const auto known = [&](const std::string& t) {
        return t == missingText || t == noAlmanacText;
    };

    // The failing threads go on while the successes run, so that runs start on one thread
    // between a failure on another and its read.
    constexpr int RUNS = 100;
    std::atomic<bool> successesDone{false};
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::atomic<int> badCodes{0};
    std::atomic<int> lostTexts{0};  // a failed run's own read that is not a failure text
    std::atomic<int> tornTexts{0};  // a read that is none of the texts, or a wrong length
    const auto fail = [&](const std::string& settings) {
        for (int i = 0; i < RUNS || !successesDone.load(); ++i) {
            ++failures;
            if (pelmor_go(settings.c_str()) != 8) {
                ++badCodes;
            }
            char buf[256];
            const int n = getZelErrorText(buf);
            if (!known(buf) || n != static_cast<int>(std::strlen(buf))) {
                ++lostTexts;
            }
        }
    };
    const auto succeed = [&] {
        for (int i = 0; i < RUNS / 4; ++i) {
            if (pelmor_go(good.c_str()) != 0) {
                ++badCodes;
            }
        }
        successesDone = true;
    };
    const auto read = [&] {
        while (!done.load()) {
            char buf[256];
            const int n = getZelErrorText(buf);
            if ((n != 0 && !known(buf)) || n != static_cast<int>(std::strlen(buf))) {
                ++tornTexts;
            }
        }
    };

    ::testing::internal::CaptureStdout();
    std::thread reader(read);
    pelmor::test_support::runOnThreadsAtOnce(3, [&](int i) {
        if (i < 2) {
            fail(i == 0 ? missing : noAlmanac);
        } else {
            succeed();
        }
    });
    done = true;
    reader.join();
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(badCodes.load(), 0);
    EXPECT_EQ(lostTexts.load(), 0);
    EXPECT_EQ(tornTexts.load(), 0);
    // Each failure printed its line whole.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < printed.size(); ++lines) {
        const std::size_t end = printed.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = printed.substr(at, end - at);
        EXPECT_TRUE(line == "got exception: " + missingText + " with code 8"
                    || line == "got exception: " + noAlmanacText + " with code 8")
            << line;
        at = end + 1;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(failures.load()));

    // The failures of the finished threads stand: a success on this thread leaves them, a
    // failure here is the latest, and this thread's next success withdraws only its own.
    char buf[256];
    ASSERT_EQ(pelmor_go(good.c_str()), 0);
    getZelErrorText(buf);
    EXPECT_TRUE(known(buf)) << buf;
    const std::string badAlmanac = write(
        "bad_almanac.txt", "outputRngDataIntvlMs = 100\nAlmanac_File = " + path("none.txt") + "\n");
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(pelmor_go(badAlmanac.c_str()), 8);
    ::testing::internal::GetCapturedStdout();
    getZelErrorText(buf);
    EXPECT_STREQ(buf, "Could not open almanac file");
    ASSERT_EQ(pelmor_go(good.c_str()), 0);
    getZelErrorText(buf);
    EXPECT_TRUE(known(buf)) << buf;
}

// Thread A fails with code 8, then thread B with code 5: each reads its own text, also while the
// other fails over and over; a thread without a failure of its own reads the latest one.
TEST_F(ConcurrentRuns, EachThreadReadsItsOwnFailure)
{
    const std::string noAlmanacText = " Error: Pelmor requires input an almanac file";
    const std::string noAlmanac = write("no_almanac.txt", "outputRngDataIntvlMs = 100\n");
    // An almanac without an entry: code 5, "Almanac_File".
    const std::string badEntry = write("bad_entry.yuma", "no almanac entry here\n");
    const std::string badAlmanac =
        write("bad_almanac.txt",
              "Static = 1\nGPS_Week = 2086\nGPS_Start_Time_in_sec = "
              "504000\nDuration_in_sec = 2\noutputRngDataIntvlMs = 1000\n"
              "Almanac_File = "
                  + badEntry + "\n");

    const std::string badAlmanacText = "Almanac_File";
    char buf[256];
    // This thread's success withdraws its failure: from here on it has none of its own.
    const std::string good = write("good.txt",
                                   "Static = 1\nGPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\n"
                                   "Duration_in_sec = 2\noutputRngDataIntvlMs = 1000\n"
                                   "Almanac_File = "
                                       + DATA + "/almanac/" + YUMA_2020 + "\n");
    ASSERT_EQ(pelmor_go(good.c_str()), 0);

    // In turn: A fails, then B, then each reads.
    std::atomic<int> step{0};
    std::string readByA;
    std::string readByB;
    ::testing::internal::CaptureStdout();
    std::thread a([&] {
        EXPECT_EQ(pelmor_go(noAlmanac.c_str()), 8);
        step = 1;
        while (step.load() != 2) {
            std::this_thread::yield();
        }
        char text[256];
        getZelErrorText(text);
        readByA = text;
    });
    std::thread b([&] {
        while (step.load() != 1) {
            std::this_thread::yield();
        }
        EXPECT_EQ(pelmor_go(badAlmanac.c_str()), 5);
        step = 2;
        char text[256];
        getZelErrorText(text);
        readByB = text;
    });
    a.join();
    b.join();
    EXPECT_EQ(readByA, noAlmanacText);
    EXPECT_EQ(readByB, badAlmanacText);
    getZelErrorText(buf);
    EXPECT_EQ(buf, badAlmanacText);  // the latest

    // Both at once, over and over: every read after a thread's own failure is its own text.
    constexpr int RUNS = 100;
    std::atomic<int> wrong{0};
    pelmor::test_support::runOnThreadsAtOnce(2, [&](int i) {
        const std::string& settings = i == 0 ? noAlmanac : badAlmanac;
        const std::string& own = i == 0 ? noAlmanacText : badAlmanacText;
        for (int k = 0; k < RUNS; ++k) {
            char text[256];
            const int code = pelmor_go(settings.c_str());
            const int n = getZelErrorText(text);
            if (code != (i == 0 ? 8 : 5) || own != text || n != static_cast<int>(own.size())) {
                ++wrong;
            }
        }
    });
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
