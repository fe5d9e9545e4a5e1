// Whole runs along paths no other test takes: an ephemeris output that cannot be opened, runs
// across the end of a GPS week (static, and along an NMEA track), and a long run's own
// multi-block ephemeris CSV read back by a second run.
// SPDX-License-Identifier: MIT
#include "scenario/scenario_run.h"
#include "scenario_test_files.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelmor {
namespace {

namespace fs = std::filesystem;
using test_support::readAll;

const std::string ALMANAC_2086 =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";
constexpr double L1_LAMBDA = 0.19029367279836487;
constexpr long WEEK_MS = 604800000L;

// A static receiver; the week, start and duration are the caller's.
const std::string STATIC_RECEIVER =
    "Static = 1\nLatitude_in_deg = 37.4275\n"
    "Longitude_in_deg = -122.1697\nAltitude_in_m = 30\n";
const std::string COMMON =
    "Mask_in_deg = 5\nscenariotitle = T\nVersion = V\nAlmanac_File = " + ALMANAC_2086 + "\n";

using Row = std::vector<std::string>;

std::vector<std::string> lines(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

Row split(const std::string& line)
{
    return testing_files::splitCsvLine(line);
}

// The rows of a CSV the run wrote, past its preamble and title lines.
std::vector<Row> dataRows(const std::string& path)
{
    std::vector<Row> rows;
    const std::vector<std::string> all = lines(path);
    for (std::size_t i = 2; i < all.size(); ++i) {
        rows.push_back(split(all[i]));
    }
    return rows;
}

long timeOf(const Row& r)
{
    return std::atol(r[0].c_str());
}

// Column of PRN group g (0 to 31) of a measurement row: PRN, range, Doppler, power, azimuth,
// elevation, data.
std::size_t group(int g)
{
    return 1 + 7 * static_cast<std::size_t>(g);
}

double number(const Row& r, std::size_t at)
{
    return std::atof(r[at].c_str());
}

// Every consecutive pair of rows of a satellite, the row of its rise included (the re-anchored
// model carries that row's range from the epoch by the epoch's Doppler, and the next rows go on
// from it): the range changes as its Doppler says over the step, and the Doppler changes little.
// Returns the number of pairs checked; riseRows, when given, counts the pairs that begin at a
// satellite's first row after the run's first.
int expectContinuous(const std::vector<Row>& rows,
                     double step,
                     double rangeTolerance,
                     double dopplerTolerance,
                     int* riseRows = nullptr)
{
    int pairs = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        for (int g = 0; g < 32; ++g) {
            const std::size_t at = group(g);
            if (rows[i][at].empty() || rows[i - 1][at].empty()) {
                continue;
            }
            if (riseRows != nullptr && i >= 2 && rows[i - 2][at].empty()) {
                ++*riseRows;
            }
            const double dr = number(rows[i], at + 1) - number(rows[i - 1], at + 1);
            const double f0 = number(rows[i - 1], at + 2);
            const double f1 = number(rows[i], at + 2);
            EXPECT_NEAR(dr, -0.5 * (f0 + f1) * L1_LAMBDA * step, rangeTolerance)
                << "PRN " << g + 1 << " at " << rows[i][0];
            EXPECT_NEAR(f1, f0, dopplerTolerance) << "PRN " << g + 1 << " at " << rows[i][0];
            ++pairs;
        }
    }
    return pairs;
}

// Satellites in both rows.
int commonSatellites(const Row& a, const Row& b)
{
    int n = 0;
    for (int g = 0; g < 32; ++g) {
        n += (!a[group(g)].empty() && !b[group(g)].empty()) ? 1 : 0;
    }
    return n;
}

// Rows of `later` from the instant `from` on against the rows of `earlier` at the same
// instants: the same satellites, ranges within 1 mm, Doppler within 1 mHz, and the same text of
// power, azimuth and elevation. (The data column carries the navigation message, whose
// issue of data and UTC page depend on the run.) Returns the rows compared.
int expectSameMeasurements(const std::vector<Row>& earlier,
                           const std::vector<Row>& later,
                           long from)
{
    std::map<long, const Row*> byTime;
    for (const Row& r : earlier) {
        byTime[timeOf(r)] = &r;
    }
    int compared = 0;
    for (const Row& b : later) {
        if (timeOf(b) < from) {
            continue;
        }
        const auto it = byTime.find(timeOf(b));
        if (it == byTime.end()) {
            ADD_FAILURE() << "no row at " << b[0];
            continue;
        }
        const Row& a = *it->second;
        ++compared;
        for (int g = 0; g < 32; ++g) {
            const std::size_t at = group(g);
            SCOPED_TRACE("PRN " + std::to_string(g + 1) + " at " + b[0]);
            EXPECT_EQ(a[at], b[at]);
            if (a[at].empty() || b[at].empty()) {
                continue;
            }
            EXPECT_NEAR(number(a, at + 1), number(b, at + 1), 1e-3);
            EXPECT_NEAR(number(a, at + 2), number(b, at + 2), 1e-3);
            EXPECT_EQ(a[at + 3], b[at + 3]);
            EXPECT_EQ(a[at + 4], b[at + 4]);
            EXPECT_EQ(a[at + 5], b[at + 5]);
        }
    }
    return compared;
}

// NMEA checksum: exclusive or of the characters between "$" and "*", two hexadecimal digits.
std::string ggaSentence(const std::string& body)
{
    unsigned char sum = 0;
    for (char c : body) {
        sum = static_cast<unsigned char>(sum ^ static_cast<unsigned char>(c));
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", static_cast<unsigned>(sum));
    return "$" + body + tail;
}

class RunPaths : public test_support::RunFolder
{
protected:
    // Output lines for m<tag>.csv, a<tag>.csv and e<tag>.csv in the folder.
    std::string outputs(const std::string& tag) const
    {
        return "csvFile = " + path("m" + tag + ".csv") + "\nAGPSFile = " + path("a" + tag + ".csv")
               + "\nephcsvFile = " + path("e" + tag + ".csv") + "\n";
    }

    // Runs the settings text; returns what the run wrote on the standard error stream.
    std::string run(const std::string& settings) const
    {
        const std::string p = path("settings.txt");
        std::ofstream(p, std::ios::binary) << settings;
        ::testing::internal::CaptureStderr();
        runScenario(p);
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(RunPaths, UnopenableEphemerisOutputIsReportedAndTheRunGoesOn)
{
    // Past an ephemeris refresh (at 3600 s), whose block finds no file to go to.
    const std::string base = STATIC_RECEIVER + COMMON
                             + "GPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\n"
                               "Duration_in_sec = 3700\noutputRngDataIntvlMs = 1000\n"
                               "csvFile = "
                             + path("m.csv") + "\nAGPSFile = " + path("a.csv") + "\n";
    EXPECT_EQ(run(base), "");
    const std::string measurements = readAll(path("m.csv"));
    const std::string agps = readAll(path("a.csv"));
    ASSERT_EQ(lines(path("m.csv")).size(), 2u + 3701u);
    ASSERT_EQ(lines(path("a.csv")).size(), 2u + 3700u);

    fs::create_directories(path("folder"));
    for (const std::string& bad : {path("no-such-folder/e.csv"), path("folder")}) {
        SCOPED_TRACE(bad);
        fs::remove(path("m.csv"));
        fs::remove(path("a.csv"));
        EXPECT_EQ(run(base + "ephcsvFile = " + bad + "\n"),
                  "Could not open the ephemeris output file\n");
        EXPECT_TRUE(readAll(path("m.csv")) == measurements) << "m.csv differs";
        EXPECT_TRUE(readAll(path("a.csv")) == agps) << "a.csv differs";
    }
    EXPECT_FALSE(fs::exists(path("no-such-folder")));
    EXPECT_TRUE(fs::is_empty(path("folder")));
}

TEST_F(RunPaths, StaticRunAcrossTheEndOfAWeek)
{
    // From half an hour before the end of week 2086 (Saturday 4 January 2020, 23:30 GPS time)
    // for 3700 s, rows every 500 ms: the times of week wrap to 0 after 1800 s, and the
    // ephemerides are refreshed at 3600 s, in week 2087.
    run(STATIC_RECEIVER + COMMON
        + "GPS_Week = 2086\nGPS_Start_Time_in_sec = 603000\nDuration_in_sec = 3700\n"
          "outputRngDataIntvlMs = 500\n"
        + outputs("A"));
    EXPECT_EQ(split(lines(path("mA.csv"))[0])[4], "\"04-Jan-2020 23:30:00\"");

    const std::vector<Row> rows = dataRows(path("mA.csv"));
    ASSERT_EQ(rows.size(), 7401u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(timeOf(rows[i]), (603000000L + 500L * static_cast<long>(i)) % WEEK_MS) << i;
    }
    const std::vector<Row> agps = dataRows(path("aA.csv"));
    ASSERT_EQ(agps.size(), 3700u);
    for (std::size_t i = 0; i < agps.size(); ++i) {
        ASSERT_EQ(timeOf(agps[i]), (603000L + static_cast<long>(i)) % 604800L) << i;
    }

    // Ranges and Dopplers run on smoothly through the week's end: a satellite computed a week
    // off would jump by thousands of kilometres.
    int rises = 0;
    EXPECT_GT(expectContinuous(rows, 0.5, 0.1, 1.0, &rises), 40000);
    EXPECT_GE(rises, 3);  // satellites rising during the run
    ASSERT_EQ(rows[3599][0], "604799500");
    EXPECT_GE(commonSatellites(rows[3599], rows[3600]), 6);

    // Two ephemeris blocks: at the start and 3600 s later in the new week, each with its
    // reference time on the 16 s grid (Toc and Toe) and the next issue of data.
    const std::vector<Row> eph = dataRows(path("eA.csv"));
    ASSERT_EQ(eph.size(), 62u);
    for (std::size_t i = 0; i < eph.size(); ++i) {
        const bool second = i >= 31;
        EXPECT_EQ(eph[i][12], second ? "1792" : "602992") << i;
        EXPECT_EQ(eph[i][23], second ? "1792" : "602992") << i;
        EXPECT_EQ(eph[i][5], second ? "2" : "1") << i;
    }

    // The week did advance: a run started in week 2087 at the refresh instant gets the same
    // ephemerides (but their issue of data) and, once its range model has two epochs behind
    // it, the same measurements.
    run(STATIC_RECEIVER + COMMON
        + "GPS_Week = 2087\nGPS_Start_Time_in_sec = 1800\nDuration_in_sec = 100\n"
          "outputRngDataIntvlMs = 500\n"
        + outputs("B"));
    const std::vector<Row> ephB = dataRows(path("eB.csv"));
    ASSERT_EQ(ephB.size(), 31u);
    for (std::size_t i = 0; i < ephB.size(); ++i) {
        Row a = eph[31 + i];
        Row b = ephB[i];
        EXPECT_EQ(b[5], "1");
        a[5] = b[5] = "";
        EXPECT_EQ(a, b) << i;
    }
    EXPECT_EQ(expectSameMeasurements(rows, dataRows(path("mB.csv")), 1802000L), 197);
}

TEST_F(RunPaths, TrajectoryAcrossTheEndOfAWeek)
{
    // 91 fixes 1 s apart, driving north at 20 m/s, from 23:59:00 UTC on Saturday 4 January 2020
    // to 00:00:30 on Sunday: with 18 leap seconds the GPS week 2086 ends at 23:59:42 UTC, and
    // the UTC date changes 18 s later.
    std::string track;
    for (int i = 0; i < 91; ++i) {
        const int t = (23 * 3600 + 59 * 60 + i) % 86400;
        char body[120];
        std::snprintf(body, sizeof body,
                      "GPGGA,%02d%02d%02d.00,37%09.6f,N,12210.1820,W,1,08,1.0,30.0,M,0.0,M,,",
                      t / 3600, t / 60 % 60, t % 60, 25.65 + i * 20.0 / 1852.0);
        track += ggaSentence(body) + "\n";
    }
    ASSERT_EQ(track.substr(0, track.find('\n')),
              "$GPGGA,235900.00,3725.650000,N,12210.1820,W,1,08,1.0,30.0,M,0.0,M,,*72");
    std::ofstream(path("track.nmea")) << track;
    run("Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 4\n"
        "outputRngDataIntvlMs = 200\nSource_NMEA_file = "
        + path("track.nmea") + "\n" + COMMON + outputs(""));

    // The preamble: GPS time of the first fix and the duration, weeks included.
    const Row preamble = split(lines(path("m.csv"))[0]);
    EXPECT_EQ(preamble[4], "\"04-Jan-2020 23:59:18\"");
    EXPECT_EQ(preamble[5], "90");

    // Rows every 200 ms from the first fix to the last fix plus one fix step; one AGPS row per
    // fix, at its time.
    const std::vector<Row> rows = dataRows(path("m.csv"));
    ASSERT_EQ(rows.size(), 456u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(timeOf(rows[i]), (604758000L + 200L * static_cast<long>(i)) % WEEK_MS) << i;
    }
    const std::vector<Row> agps = dataRows(path("a.csv"));
    ASSERT_EQ(agps.size(), 91u);
    for (std::size_t i = 0; i < agps.size(); ++i) {
        ASSERT_EQ(timeOf(agps[i]), (604758L + static_cast<long>(i)) % 604800L) << i;
    }

    // The Doppler includes the receiver's 20 m/s (up to 105 Hz); ranges follow it within a
    // decimetre at every step, across the week's end too: the track's velocities, from splines
    // over the fixes' times, are right on both sides of it.
    EXPECT_GT(expectContinuous(rows, 0.2, 0.1, 0.5), 3000);
    ASSERT_EQ(rows[209][0], "604799800");
    EXPECT_GE(commonSatellites(rows[209], rows[210]), 6);
}

TEST_F(RunPaths, UnevenTrackRowsMatchAStaticRun)
{
    // A still receiver whose fixes are a second apart but for one gap of a minute: after the
    // first fix (20:00:00 UTC, then every second from 20:01:00 to 20:02:00), or in the middle
    // (every second to 20:00:30 and from 20:01:30). The rows once reached the first step past
    // every fix: with the gap first up to 180 s, those after 60 s from the model of the gap
    // carried a minute on (870 m and 227 Hz off). A fix's rows now reach no further than its own
    // step and the next fix, so each span's rows come from a model that spans them.
    struct Case
    {
        const char* name;
        int gapFrom;  // s; no fix after it and before gapFrom + 60
    };
    const Case cases[] = {
        {"gap_after_the_first_fix", 0 },
        {"gap_in_the_middle",       30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string track;
        for (int s = 0; s <= 120; ++s) {
            if (s > c.gapFrom && s < c.gapFrom + 60) {
                continue;
            }
            char body[100];
            std::snprintf(body, sizeof body,
                          "GPGGA,20%02d%02d.00,3725.6500,N,12210.1820,W,1,08,1.0,30.0,M,0.0,M,,",
                          s / 60, s % 60);
            track += ggaSentence(body) + "\n";
        }
        std::ofstream(path("track.nmea")) << track;
        run("Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 3\n"
            "outputRngDataIntvlMs = 1000\nSource_NMEA_file = "
            + path("track.nmea") + "\n" + COMMON + outputs("T"));
        // The same place, standing still, with epochs every second over the same span (GPS time
        // is UTC plus 18 s).
        run(STATIC_RECEIVER + COMMON
            + "GPS_Week = 2086\nGPS_Start_Time_in_sec = 504018\nDuration_in_sec = 121\n"
              "outputRngDataIntvlMs = 1000\n"
            + outputs("S"));
        EXPECT_EQ(split(lines(path("mT.csv"))[0])[5], "120");

        // Rows every second up to the last fix plus its step of 1 s, none beyond.
        const std::vector<Row> onTrack = dataRows(path("mT.csv"));
        const std::vector<Row> still = dataRows(path("mS.csv"));
        ASSERT_EQ(still.size(), 122u);
        ASSERT_EQ(onTrack.size(), 122u);
        int compared = 0;
        for (std::size_t i = 0; i < onTrack.size(); ++i) {
            const Row& a = still[i];
            const Row& b = onTrack[i];
            ASSERT_EQ(timeOf(b), 504018000L + 1000L * static_cast<long>(i));
            ASSERT_EQ(timeOf(a), timeOf(b));
            for (int g = 0; g < 32; ++g) {
                const std::size_t at = group(g);
                SCOPED_TRACE("PRN " + std::to_string(g + 1) + " at " + b[0]);
                ASSERT_EQ(a[at], b[at]);
                if (a[at].empty()) {
                    continue;
                }
                EXPECT_NEAR(number(b, at + 1), number(a, at + 1), 1.0);  // m
                EXPECT_NEAR(number(b, at + 2), number(a, at + 2), 1.0);  // Hz
                ++compared;
            }
        }
        EXPECT_GT(compared, 122 * 6);
    }
}

TEST_F(RunPaths, MultiBlockEphemerisFileReadBack)
{
    // A static run of 7300 s writes three ephemeris blocks (at 0, 3600 and 7200 s).
    run(STATIC_RECEIVER + COMMON
        + "GPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\nDuration_in_sec = 7300\n"
          "outputRngDataIntvlMs = 1000\n"
        + outputs("1"));
    const std::vector<std::string> written = lines(path("e1.csv"));
    ASSERT_EQ(written.size(), 2u + 3u * 31u);
    const char* const toe[] = {"504000", "507600", "511200"};
    for (std::size_t i = 2; i < written.size(); ++i) {
        EXPECT_EQ(split(written[i])[23], toe[(i - 2) / 31]) << i;
    }

    // Read back by a run from the last block's instant: the file is accepted whole (both header
    // lines, three blocks), and of each PRN's three ephemerides the last is the current one;
    // the second run writes it again as its single block, character for character.
    run(STATIC_RECEIVER + COMMON
        + "GPS_Week = 2086\nGPS_Start_Time_in_sec = 511200\nDuration_in_sec = 100\n"
          "outputRngDataIntvlMs = 1000\nEphemeris_File = "
        + path("e1.csv") + "\n" + outputs("2"));
    const std::vector<std::string> again = lines(path("e2.csv"));
    ASSERT_EQ(again.size(), 2u + 31u);
    EXPECT_EQ(std::vector<std::string>(again.begin() + 2, again.end()),
              std::vector<std::string>(written.end() - 31, written.end()));

    // So both runs compute the same satellites from that instant on: once the second run's range
    // model has two epochs behind it, its rows agree with the first run's rows of the same
    // instants, and its AGPS rows give the same satellites with the same Doppler.
    EXPECT_EQ(
        expectSameMeasurements(dataRows(path("m1.csv")), dataRows(path("m2.csv")), 511202000L), 99);
    std::map<long, Row> firstAgps;
    for (const Row& r : dataRows(path("a1.csv"))) {
        firstAgps[timeOf(r)] = r;
    }
    const std::vector<Row> agps = dataRows(path("a2.csv"));
    ASSERT_EQ(agps.size(), 100u);
    for (const Row& b : agps) {
        const Row& a = firstAgps[timeOf(b)];
        ASSERT_EQ(a.size(), b.size()) << b[0];
        for (std::size_t at = 1; at + 10 <= b.size(); at += 10) {
            EXPECT_EQ(a[at], b[at]) << b[0];
            EXPECT_NEAR(number(a, at + 1), number(b, at + 1), 1e-3) << b[0];
        }
    }
}

}  // namespace
}  // namespace pelmor
