// Whole runs from ephemeris files of several records per PRN: a day of broadcast ephemerides, a
// run's own ephemeris output, files across a week end and a file weeks from its almanac's week.
// SPDX-License-Identifier: MIT
#include "scenario/scenario_run.h"

// The test-only RINEX reader of the navmath tests.
#include "navmath/orbit_files.h"
#include "scenario/almanac_ephemeris.h"
#include "scenario/ephemeris_csv.h"
#include "scenario/pelmor_exception.h"
#include "scenario/yuma_reader.h"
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
    return testing_files::csvRows(path, 2);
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

// Eight weeks on, the node of every ephemeris is about -112 semicircles; written with twelve
// significant digits it read back up to about one step off and moved ranges by up to 7.6 mm.
TEST_F(EphemerisFileRuns, AlmanacRunWeeksLaterRepeatsFromItsOwnEphemerisOutput)
{
    const int week = 2094;
    const double start = 504000.0;
    run("almanac", week, start, 60, 1000);
    fs::copy_file(path("almanac_e.csv"), path("own.csv"));
    run("again", week, start, 60, 1000, path("own.csv"));

    // The ephemerides the run made, as the run makes them.
    AlmanacStore almanac;
    ASSERT_NE(readYumaAlmanac(week, ALMANAC_2086.c_str(), &almanac), 0);
    EphemerisStore made;
    ephemerisFromAlmanac(almanac, &made);
    testing_files::File f(std::fopen(path("own.csv").c_str(), "r"));
    const std::vector<EphemerisRecord> back =
        readEphemerisRows(f.get(), static_cast<std::int16_t>(week), "own.csv");
    ASSERT_EQ(back.size(), 31U);
    const double pi = 3.1415926535898;
    // Broadcast steps: 2^-31 semicircles for the angles.
    const double sc = std::ldexp(1.0, -31);
    const double s5 = std::ldexp(1.0, -5);
    const double s19 = std::ldexp(1.0, -19);
    const double s29 = std::ldexp(1.0, -29);
    const double s31 = std::ldexp(1.0, -31);
    const double s33 = std::ldexp(1.0, -33);
    const double s43 = std::ldexp(1.0, -43);
    const double s55 = std::ldexp(1.0, -55);
    int wideNodes = 0;
    for (const EphemerisRecord& b : back) {
        SCOPED_TRACE(static_cast<int>(b.header.prn));
        EphemerisRecord* m = made.get(b.header.prn);
        ASSERT_NE(m, nullptr);
        rereferenceEphemeris(m, Tow(static_cast<std::int16_t>(week), start), true);
        wideNodes += std::fabs(m->Omega0 / pi) > 100.0 ? 1 : 0;
        EXPECT_EQ(b.header.week, m->header.week);
        EXPECT_EQ(b.header.seconds, m->header.seconds);
        EXPECT_EQ(b.toc, m->toc);
        EXPECT_EQ(b.toe, m->toe);
        EXPECT_EQ(b.IODC, m->IODC);
        EXPECT_EQ(b.flags, m->flags);
        // M0 is written within one semicircle of zero.
        const double meanAnomalyGap = std::remainder(b.M0 / pi - m->M0 / pi, 2.0);
        const struct
        {
            const char* column;
            double read;
            double made;
            double step;  // broadcast step, in the unit of the values
        } columns[] = {
            {"Tgd",        b.Tgd,           m->Tgd,           s31},
            {"Af2",        b.af2,           m->af2,           s55},
            {"Af1",        b.af1,           m->af1,           s43},
            {"Af0",        b.af0,           m->af0,           s31},
            {"Crs",        b.Crs,           m->Crs,           s5 },
            {"DeltaN",     b.DeltaN / pi,   m->DeltaN / pi,   s43},
            {"Mo",         meanAnomalyGap,  0.0,              sc },
            {"Cuc",        b.Cuc,           m->Cuc,           s29},
            {"E",          b.e,             m->e,             s33},
            {"Cus",        b.Cus,           m->Cus,           s29},
            {"ApowerHalf", b.sqrtA,         m->sqrtA,         s19},
            {"Cic",        b.Cic,           m->Cic,           s29},
            {"OmegaA0",    b.Omega0 / pi,   m->Omega0 / pi,   sc },
            {"Cis",        b.Cis,           m->Cis,           s29},
            {"Io",         b.i0 / pi,       m->i0 / pi,       sc },
            {"Crc",        b.Crc,           m->Crc,           s5 },
            {"w",          b.omega / pi,    m->omega / pi,    sc },
            {"OmegaAdot",  b.OmegaDot / pi, m->OmegaDot / pi, s43},
            {"Idot",       b.IDOT / pi,     m->IDOT / pi,     s43},
        };
        for (const auto& c : columns) {
            EXPECT_LE(std::fabs(c.read - c.made), c.step / 2.0) << c.column;
        }
    }
    EXPECT_GT(wideNodes, 20);
    int compared = 0;
    EXPECT_LE(worstRangeDifference(path("almanac_m.csv"), path("again_m.csv"), &compared), 1e-4);
    EXPECT_GT(compared, 61 * 4);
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
