// Whole runs from ephemeris files of several records per PRN: a day of broadcast ephemerides, a
// run's own ephemeris output and files across a week end.
// SPDX-License-Identifier: MIT
#include "scenario/scenario_run.h"

// The test-only RINEX reader of the navmath tests.
#include "navmath/orbit_files.h"
#include "scenario/ephemeris_csv.h"
#include "scenario/pelmor_exception.h"
#include "scenario_test_files.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pelmor {
namespace {

namespace fs = std::filesystem;
using testing_files::readAll;
using Row = std::vector<std::string>;

const std::string ALMANAC_2086 =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";
const std::string BRDC = std::string(TEST_DATA_DIR) + "/rinex/brdc1180.21n";

// Measurement rows past the two header lines.
std::vector<Row> rowsOf(const std::string& path)
{
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n >= 2) {
            rows.push_back(testing_files::splitCsvLine(line));
        }
    }
    return rows;
}

// Column of PRN p's group (1 + 7 (p - 1)): PRN, range, Doppler, power, azimuth, elevation, data.
std::size_t groupOf(int prn)
{
    return 1 + 7 * static_cast<std::size_t>(prn - 1);
}

class EphemerisFileRuns : public test_support::RunFolder
{
protected:
    // A static run; its three outputs go to PREFIX_m.csv, PREFIX_a.csv and PREFIX_e.csv.
    void run(const std::string& prefix,
             int week,
             double start,
             int duration,
             int intervalMs,
             const std::string& ephemerisFile = "") const
    {
        const std::string settings = path(prefix + "_settings.txt");
        std::ofstream out(settings);
        out.precision(17);
        out << "Static = 1\nLatitude_in_deg = -33.87\nLongitude_in_deg = 151.21\n"
            << "Altitude_in_m = 58\nMask_in_deg = 5\ndoTropo = 0\n"
            << "GPS_Week = " << week << "\nGPS_Start_Time_in_sec = " << start
            << "\nDuration_in_sec = " << duration << "\noutputRngDataIntvlMs = " << intervalMs
            << "\nAlmanac_File = " << ALMANAC_2086 << "\ncsvFile = " << path(prefix + "_m.csv")
            << "\nAGPSFile = " << path(prefix + "_a.csv")
            << "\nephcsvFile = " << path(prefix + "_e.csv") << "\n";
        if (!ephemerisFile.empty()) {
            out << "Ephemeris_File = " << ephemerisFile << "\n";
        }
        out.close();
        runScenario(settings);
    }

    // An ephemeris file of the records, every value in full.
    std::string writeRecords(const std::string& name,
                             const std::vector<EphemerisRecord>& records) const
    {
        const std::string p = path(name);
        testing_files::File f(std::fopen(p.c_str(), "w"));
        const double position[3] = {0.0, 0.0, 0.0};
        writeEphemerisHeader(position, f.get(), "records", 2155, 0, 0, "test");
        testing_files::writeEphemerisRowsInFull(f.get(), records);
        return p;
    }

    // Largest range difference over the rows of equal time and PRN of two measurement files, and
    // the number of ranges compared.
    static double worstRangeDifference(const std::string& a, const std::string& b, int* compared)
    {
        const std::vector<Row> ra = rowsOf(a);
        const std::vector<Row> rb = rowsOf(b);
        double worst = 0.0;
        *compared = 0;
        for (const Row& x : ra) {
            const auto y = std::find_if(rb.begin(), rb.end(),
                                        [&](const Row& r) { return !r.empty() && r[0] == x[0]; });
            if (y == rb.end()) {
                continue;
            }
            for (int prn = 1; prn <= 32; ++prn) {
                const std::size_t at = groupOf(prn);
                if (x[at].empty() || (*y)[at].empty()) {
                    continue;
                }
                ++*compared;
                worst = std::max(worst, std::fabs(std::atof(x[at + 1].c_str())
                                                  - std::atof((*y)[at + 1].c_str())));
            }
        }
        return worst;
    }
};

// The records of brdc1180.21n (toc 17:59:44 to 23:59:44 of week 2155) that are in force at some
// epoch from start to end: per PRN the last one not after the start (else the first, by its fit
// interval) and every later one up to the end.
std::vector<EphemerisRecord> inForceDuring(const std::vector<EphemerisRecord>& all,
                                           double start,
                                           double end)
{
    std::vector<EphemerisRecord> kept;
    for (int prn = 1; prn <= 32; ++prn) {
        std::vector<EphemerisRecord> own;
        for (const EphemerisRecord& r : all) {
            if (r.header.prn == prn) {
                own.push_back(r);
            }
        }
        std::stable_sort(own.begin(), own.end(),
                         [](const auto& a, const auto& b) { return a.toc < b.toc; });
        for (std::size_t k = 0; k < own.size(); ++k) {
            const bool endsAfterStart = k + 1 == own.size() || own[k + 1].toc > start;
            const bool beginsBeforeEnd = own[k].toc <= end || (k == 0 && own[k].toe < end + 7200);
            if (endsAfterStart && beginsBeforeEnd) {
                kept.push_back(own[k]);
            }
        }
    }
    return kept;
}

TEST_F(EphemerisFileRuns, DayOfBroadcastEphemeridesGivesTheRecordsInForce)
{
    const std::vector<EphemerisRecord> all = testfiles::readRinexNav(BRDC);
    ASSERT_EQ(all.size(), 105U);
    const std::string day = writeRecords("day.csv", all);
    const int duration = 600;
    const struct
    {
        const char* name;
        double start;  // s of week 2155 (Wednesday)
    } cases[] = {
        {"18h00", 324000.0},
        {"19h30", 329400.0},
        {"22h00", 338400.0},
        {"23h30", 343800.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("day", 2155, c.start, duration, 1000, day);
        const std::vector<EphemerisRecord> some = inForceDuring(all, c.start, c.start + duration);
        ASSERT_LT(some.size(), all.size());
        run("some", 2155, c.start, duration, 1000, writeRecords("some.csv", some));

        const std::vector<Row> rows = rowsOf(path("day_m.csv"));
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(duration + 1));
        int fewest = 32;
        for (const Row& r : rows) {
            int seen = 0;
            for (int prn = 1; prn <= 32; ++prn) {
                seen += r[groupOf(prn)].empty() ? 0 : 1;
            }
            fewest = std::min(fewest, seen);
        }
        EXPECT_GE(fewest, 4);
        for (const char* f : {"_m.csv", "_a.csv", "_e.csv"}) {
            EXPECT_TRUE(readAll(path(std::string("day") + f))
                        == readAll(path(std::string("some") + f)))
                << f;
        }
    }
    // Six hours before the first toe: no record's fit interval holds the start.
    try {
        run("noon", 2155, 302400.0, duration, 1000, day);
        ADD_FAILURE() << "a run from 12:00 was not refused";
    } catch (const PelmorException& e) {
        EXPECT_EQ(e.getCode(), 5);
        EXPECT_EQ(e.getText(), "Ephemeris_File " + day
                                   + " holds no ephemeris for the run's start (toe 323984 to "
                                     "345584 of week 2155)");
    }
}

// The run's second block (IODC 2, after the hourly refresh) was broadcast from the start: the
// navigation bits differed in 13,125 of 35,069 satellite rows.
TEST_F(EphemerisFileRuns, TwoHourAlmanacRunRepeatsFromItsOwnEphemerisOutput)
{
    // Rows 6 s apart carry 300 bits each: every bit of the run.
    run("almanac", 2086, 500000.0, 7200, 6000);
    fs::copy_file(path("almanac_e.csv"), path("own.csv"));
    run("again", 2086, 500000.0, 7200, 6000, path("own.csv"));

    EXPECT_TRUE(readAll(path("again_e.csv")) == readAll(path("almanac_e.csv")));
    const std::vector<Row> first = rowsOf(path("almanac_m.csv"));
    const std::vector<Row> second = rowsOf(path("again_m.csv"));
    ASSERT_EQ(second.size(), first.size());
    int compared = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        for (int prn = 1; prn <= 32; ++prn) {
            const std::size_t at = groupOf(prn);
            ASSERT_EQ(second[i][at], first[i][at]) << "row " << i << " PRN " << prn;
            if (!first[i][at].empty()) {
                ++compared;
                ASSERT_EQ(second[i][at + 6], first[i][at + 6]) << "row " << i << " PRN " << prn;
            }
        }
    }
    EXPECT_GT(compared, 1200 * 6);
}

// A Saturday run's ephemeris output fed to a run from the next Sunday, and the reverse: every row
// was given the run's own week, so a toe of 601,200 s lay six days away and no row held a
// satellite.
TEST_F(EphemerisFileRuns, FileAcrossTheWeekEnd)
{
    const struct
    {
        const char* name;
        int fileWeek;
        double fileStart;
        int runWeek;
        double runStart;
    } cases[] = {
        {"saturday_file_sunday_run", 2086, 601200.0, 2087, 1800.0  },
        {"sunday_file_saturday_run", 2087, 1800.0,   2086, 601200.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("source", c.fileWeek, c.fileStart, 2, 1000);
        run("fed", c.runWeek, c.runStart, 600, 1000, path("source_e.csv"));
        run("almanac", c.runWeek, c.runStart, 600, 1000);
        int compared = 0;
        EXPECT_LE(worstRangeDifference(path("almanac_m.csv"), path("fed_m.csv"), &compared), 1e-3);
        EXPECT_GT(compared, 601 * 6);
    }
}

}  // namespace
}  // namespace pelmor
