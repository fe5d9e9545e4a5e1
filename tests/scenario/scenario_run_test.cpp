// Whole runs: row counts and spacing, ephemeris blocks, the contents of the rows, moving
// receivers, continuity of the range model and reproducible files.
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
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelmor {
namespace {

namespace fs = std::filesystem;

const std::string ALMANAC_2086 =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";
constexpr double L1_LAMBDA = 0.19029367279836487;

using Row = std::vector<std::string>;

using testing_files::csvRows;

class ScenarioRunTest : public test_support::RunFolder
{
protected:
    // A static run at week 2086 near the almanac's toa; extra lines override or add keys.
    void run(const std::string& extra, const std::string& base = "") const
    {
        const std::string settings = path("settings.txt");
        std::ofstream(settings) << (base.empty() ? std::string("Static = 1\n"
                                                               "Latitude_in_deg = 37.4275\n"
                                                               "Longitude_in_deg = -122.1697\n"
                                                               "Altitude_in_m = 30\n"
                                                               "GPS_Week = 2086\n"
                                                               "GPS_Start_Time_in_sec = 504000\n"
                                                               "Mask_in_deg = 5\n")
                                                 : base)
                                << "Almanac_File = " << ALMANAC_2086 << "\n"
                                << "csvFile = " << path("m.csv") << "\n"
                                << "AGPSFile = " << path("a.csv") << "\n"
                                << "ephcsvFile = " << path("e.csv") << "\n"
                                << "scenariotitle = T\nVersion = V\n"
                                << extra;
        runScenario(settings);
    }

    std::vector<Row> measurementRows() const { return csvRows(path("m.csv"), 2); }
    std::vector<Row> agpsRows() const { return csvRows(path("a.csv"), 2); }
    int ephemerisBlocks() const
    {
        int blocks = 0;
        for (const Row& r : csvRows(path("e.csv"))) {
            blocks += (!r.empty() && r[0] == "1") ? 1 : 0;  // every block lists PRN 1 first
        }
        return blocks;
    }
};

TEST_F(ScenarioRunTest, RowCounts)
{
    struct Case
    {
        const char* name;
        int duration;
        int intervalMs;
        std::size_t measurementRows;
        std::size_t agpsRows;
    };
    // Runs of 1 s and shorter, which wrote no measurement row, are refused (TooShortStaticRuns).
    const Case cases[] = {
        {"ten_seconds_at_1s",   10, 1000, 11, 10},
        {"two_epochs_at_1s",    2,  1000, 3,  2 },
        {"two_epochs_at_100ms", 2,  100,  21, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("Duration_in_sec = " + std::to_string(c.duration)
            + "\noutputRngDataIntvlMs = " + std::to_string(c.intervalMs) + "\n");
        const std::vector<Row> rows = measurementRows();
        ASSERT_EQ(rows.size(), c.measurementRows);
        EXPECT_EQ(agpsRows().size(), c.agpsRows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(std::atol(rows[i][0].c_str()),
                      504000000L + static_cast<long>(i) * c.intervalMs);
        }
    }
}

TEST_F(ScenarioRunTest, TooShortStaticRuns)
{
    // Each ended as a success: 1 s with one AGPS row and no measurement row, 0 and -5 s with
    // headers only (the preamble said -5).
    for (const char* duration : {"1", "0", "-5"}) {
        SCOPED_TRACE(duration);
        try {
            run(std::string("Duration_in_sec = ") + duration + "\noutputRngDataIntvlMs = 1000\n");
            ADD_FAILURE() << "no exception";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 8);
            EXPECT_EQ(e.getText(),
                      "Duration_in_sec must be at least 2 s, the shortest static run that writes "
                      "measurement rows");
        }
        for (const char* f : {"m.csv", "a.csv", "e.csv"}) {
            EXPECT_FALSE(fs::exists(path(f))) << f;
        }
    }
}

TEST_F(ScenarioRunTest, HeadersCarryTheStartOfTheTrack)
{
    // Every output begins with the same preamble line: position, the start week and the start
    // seconds truncated toward zero, duration, title and version. A static start of 504000.75 s
    // is written as 20:00:00, and -0.5 s as the start of the week, not 1 s before it. A
    // trajectory's first fix at 20:00:00.75 UTC (18 leap seconds) with its last fix 6 s later
    // gives 20:00:18 and a duration of 6.
    std::ofstream nmea(path("track.nmea"));
    for (int i = 0; i < 4; ++i) {
        nmea << "$GPGGA,20000" << i * 2
             << ".75,3725.6500,N,12210.1820,W,1,08,1.0,25.0,M,-2.5,M,,\n";
    }
    nmea.close();
    const auto expectPreamble = [this](const char* name, const std::string& settings,
                                       const std::string& preamble) {
        SCOPED_TRACE(name);
        run("outputRngDataIntvlMs = 1000\n", settings + "Mask_in_deg = 5\n");
        for (const char* f : {"e.csv", "m.csv", "a.csv"}) {
            SCOPED_TRACE(f);
            std::ifstream in(path(f));
            std::string line;
            ASSERT_TRUE(std::getline(in, line));
            EXPECT_EQ(line, preamble);
        }
    };
    expectPreamble("static",
                   "Static = 1\nGPS_Week = 2086\nLatitude_in_deg = 37.4275\n"
                   "Longitude_in_deg = -122.1697\nAltitude_in_m = 30\n"
                   "GPS_Start_Time_in_sec = 504000.75\nDuration_in_sec = 3\n",
                   "3,37.4275,-122.1697,   30,\"03-Jan-2020 20:00:00\",3,\"T\",\"V\"");
    expectPreamble("static_negative_fraction",
                   "Static = 1\nGPS_Week = 2086\nLatitude_in_deg = 0\nLongitude_in_deg = 0\n"
                   "Altitude_in_m = 0\nGPS_Start_Time_in_sec = -0.5\nDuration_in_sec = 2\n",
                   "3,  0,  0,    0,\"29-Dec-2019 00:00:00\",2,\"T\",\"V\"");
    expectPreamble("trajectory",
                   "Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 3\n"
                   "Source_NMEA_file = "
                       + path("track.nmea") + "\n",
                   "3,37.4275,-122.1697, 22.5,\"03-Jan-2020 20:00:18\",6,\"T\",\"V\"");
}

TEST_F(ScenarioRunTest, LastRowOfAFractionalStartIsKept)
{
    // The rows run up to and including the last epoch plus one step, and there is one AGPS row
    // per epoch, whatever the fraction of the start second: no row may be lost or gained to the
    // rounding of the epoch times (the last two cases cross 2^19 s, where the double i + start
    // changes its rounding).
    struct Case
    {
        const char* start;
        long firstMs;
        int intervalMs;
    };
    const Case cases[] = {
        {"504000.3",    504000300L, 100 },
        {"504000.7",    504000700L, 100 },
        {"504000.05",   504000050L, 50  },
        {"504000.123",  504000123L, 1000},
        {"503999.9999", 504000000L, 250 },
        {"524280.7",    524280700L, 100 },
        {"524280.001",  524280001L, 1000},
 // The start is taken to its millisecond, halves up: rows were 99 and 101 ms apart.
        {"504000.0005", 504000001L, 100 },
        {"504000.0004", 504000000L, 100 },
        {"504000.9996", 504001000L, 20  },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        run(std::string("GPS_Start_Time_in_sec = ") + c.start
            + "\nDuration_in_sec = 10\noutputRngDataIntvlMs = " + std::to_string(c.intervalMs)
            + "\n");
        const std::vector<Row> rows = measurementRows();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(10000 / c.intervalMs + 1));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(std::atol(rows[i][0].c_str()),
                      c.firstMs + static_cast<long>(i) * c.intervalMs);
        }
        // One AGPS row per epoch, stamped with the whole second of the epoch, which begins at
        // the start taken to its millisecond.
        const std::vector<Row> agps = agpsRows();
        ASSERT_EQ(agps.size(), 10u);
        for (std::size_t i = 0; i < agps.size(); ++i) {
            EXPECT_EQ(std::atol(agps[i][0].c_str()), c.firstMs / 1000 + static_cast<long>(i));
        }
    }
}

TEST_F(ScenarioRunTest, EphemerisBlockEveryHourFromTheAlmanac)
{
    run("Duration_in_sec = 7201\noutputRngDataIntvlMs = 100000\n");
    EXPECT_EQ(ephemerisBlocks(), 3);  // at 0 s, 3600 s and 7200 s
}

TEST_F(ScenarioRunTest, OneEphemerisBlockWithAnEphemerisFile)
{
    run("Duration_in_sec = 2\noutputRngDataIntvlMs = 1000\n");
    fs::copy_file(path("e.csv"), path("input.csv"));
    run("Duration_in_sec = 3700\noutputRngDataIntvlMs = 100000\nEphemeris_File = "
        + path("input.csv") + "\n");
    EXPECT_EQ(ephemerisBlocks(), 1);
    EXPECT_FALSE(measurementRows().empty());
}

// The first ephemeris of each PRN in a day's broadcast file, as an ephemeris file in which every
// value is in full.
void writeBroadcastEphemerisFile(const std::string& path)
{
    const std::vector<EphemerisRecord> records =
        testfiles::readRinexNav(std::string(TEST_DATA_DIR) + "/rinex/brdc1180.21n");
    ASSERT_EQ(records.size(), 105U);
    testing_files::File f(std::fopen(path.c_str(), "w"));
    ASSERT_NE(f, nullptr);
    const double position[3] = {0.0, 0.0, 0.0};
    writeEphemerisHeader(position, f.get(), "broadcast", 2155, 324000, 0, "test");
    bool written[33] = {};
    std::vector<EphemerisRecord> first;
    for (const EphemerisRecord& r : records) {
        if (!written[r.header.prn]) {
            written[r.header.prn] = true;
            first.push_back(r);
        }
    }
    testing_files::writeEphemerisRowsInFull(f.get(), first);
}

// A run from real broadcast ephemerides (non-zero TGD, DeltaN and harmonic corrections) and the
// same run from the ephemeris file the first one wrote give the same measurements. The file
// had six decimals for Tgd, DeltaN, Cuc, Cus, Cic and Cis: the ranges differed by up to 203 m and
// the Dopplers by 0.21 Hz. Now they differ in the last printed digit (1e-5 m, 1e-5 Hz).
TEST_F(ScenarioRunTest, RunFromItsOwnEphemerisFileRepeatsItsMeasurements)
{
    writeBroadcastEphemerisFile(path("broadcast.csv"));
    const std::string base =
        "Static = 1\nLatitude_in_deg = -33.87\nLongitude_in_deg = 151.21\nAltitude_in_m = 58\n"
        "GPS_Week = 2155\nGPS_Start_Time_in_sec = 324000\nDuration_in_sec = 7200\n"
        "outputRngDataIntvlMs = 1000\nMask_in_deg = 10\ndoTropo = 1\n";
    run("Ephemeris_File = " + path("broadcast.csv") + "\n", base);
    const std::vector<Row> first = measurementRows();
    fs::copy_file(path("e.csv"), path("own.csv"));
    run("Ephemeris_File = " + path("own.csv") + "\n", base);
    const std::vector<Row> second = measurementRows();

    ASSERT_EQ(first.size(), 7201U);
    ASSERT_EQ(second.size(), first.size());
    double worstRange = 0.0;    // m
    double worstDoppler = 0.0;  // Hz
    int compared = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(second[i].size(), first[i].size());
        for (int g = 0; g < 32; ++g) {
            const std::size_t at = 1 + 7 * static_cast<std::size_t>(g);
            ASSERT_EQ(second[i][at], first[i][at]) << "row " << i << " PRN " << g + 1;
            if (first[i][at].empty()) {
                continue;
            }
            ++compared;
            const auto diff = [&](std::size_t k) {
                return std::fabs(std::atof(second[i][k].c_str()) - std::atof(first[i][k].c_str()));
            };
            worstRange = std::max(worstRange, diff(at + 1));
            worstDoppler = std::max(worstDoppler, diff(at + 2));
        }
    }
    EXPECT_GT(compared, 7201 * 6);
    EXPECT_LE(worstRange, 1e-4);
    EXPECT_LE(worstDoppler, 1e-3);
}

TEST_F(ScenarioRunTest, RowsOfARealAlmanac)
{
    run("Duration_in_sec = 20\noutputRngDataIntvlMs = 1000\ndoTropo = 1\n"
        "iono_params_alpha = 0.7451e-08 -0.1490e-07 -0.5960e-07 0.1192e-06\n"
        "iono_params_beta = 0.9216e+05 -0.1147e+06 -0.1311e+06 0.7209e+06\n");
    const std::vector<Row> rows = measurementRows();
    ASSERT_EQ(rows.size(), 21u);
    int satellites = 0;
    for (const Row& r : rows) {
        ASSERT_EQ(r.size(), 226u);  // 225 values, each followed by a comma
        for (int g = 0; g < 32; ++g) {
            const std::size_t at = 1 + 7 * static_cast<std::size_t>(g);
            if (r[at].empty()) {
                continue;
            }
            ++satellites;
            EXPECT_EQ(std::atoi(r[at].c_str()), g + 1);
            const double range = std::atof(r[at + 1].c_str());
            const double power = std::atof(r[at + 3].c_str());
            const double elevation = std::atof(r[at + 5].c_str());
            EXPECT_GT(range, 19.0e6);
            EXPECT_LT(range, 27.0e6);
            // Power falls with the square of the range: -155.7 dBW at 20,200 km.
            EXPECT_NEAR(power, -155.7 - 20.0 * std::log10(range / 20.2e6), 0.01);
            EXPECT_GE(elevation, 5.0);
        }
    }
    EXPECT_GT(satellites, 21 * 4);
}

TEST_F(ScenarioRunTest, NavigationBitsPerRow)
{
    struct Case
    {
        int intervalMs;
        double limit;
    };
    for (const Case& c : {
             Case{20,    2.0},
             Case{    100, 32.0   },
             Case{ 1000,  std::ldexp(1.0,     50)}
    }) {
        SCOPED_TRACE(c.intervalMs);
        run("Duration_in_sec = 3\noutputRngDataIntvlMs = " + std::to_string(c.intervalMs) + "\n");
        bool nonZero = false;
        for (const Row& r : measurementRows()) {
            for (std::size_t at = 7; at < r.size(); at += 7) {
                if (r[at].empty()) {
                    continue;
                }
                const double v = std::atof(r[at].c_str());
                EXPECT_GE(v, 0.0);
                EXPECT_LT(v, c.limit);
                nonZero = nonZero || v > 0.0;
            }
        }
        EXPECT_TRUE(nonZero);
    }
}

TEST_F(ScenarioRunTest, RangeAndDopplerAreContinuousAcrossReanchors)
{
    // Long enough for satellites to rise above the mask; rows at 500 ms. The change of range
    // between every two consecutive rows of a satellite, its first row included, must match
    // its Doppler over the step (range rate = -Doppler * lambda, the mean of the two rows).
    // A rising satellite is re-anchored at its first row, half a second after the epoch: that
    // row carries the epoch's range moved to the row by the epoch's Doppler, so it lies on the
    // epoch's line with the row after it (within a millimetre; carrying the epoch's own range
    // put it up to 280 m off). Elsewhere the rows agree to a few centimetres: the largest misfit,
    // about 8 cm, is where the next epoch's cubic takes over from that line, whose curvature
    // over a second (a t^2 / 2 with a range acceleration of about 0.12 m/s^2) leaves about 6 cm,
    // and whose Doppler steps there by about 0.9 Hz (2 cm in the mean of the two rows).
    run("Duration_in_sec = 3600\noutputRngDataIntvlMs = 500\nMask_in_deg = 15\n");
    const std::vector<Row> rows = measurementRows();
    ASSERT_GT(rows.size(), 7000u);
    int rises = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        for (int g = 0; g < 32; ++g) {
            const std::size_t at = 1 + 7 * static_cast<std::size_t>(g);
            if (rows[i][at].empty() || rows[i - 1][at].empty()) {
                continue;
            }
            // fromARise: row i - 1 is the satellite's first row after a gap, its re-anchor row.
            const bool fromARise = i >= 2 && rows[i - 2][at].empty();
            rises += fromARise ? 1 : 0;
            const double dr =
                std::atof(rows[i][at + 1].c_str()) - std::atof(rows[i - 1][at + 1].c_str());
            const double f0 = std::atof(rows[i - 1][at + 2].c_str());
            const double f1 = std::atof(rows[i][at + 2].c_str());
            const double predicted = -0.5 * (f0 + f1) * L1_LAMBDA * 0.5;
            ASSERT_NEAR(dr, predicted, fromARise ? 0.001 : 0.1) << "PRN " << g + 1 << " row " << i;
            ASSERT_NEAR(f1, f0, 1.0) << "PRN " << g + 1 << " row " << i;
        }
    }
    EXPECT_GE(rises, 2);
}

TEST_F(ScenarioRunTest, TwoRunsGiveIdenticalFiles)
{
    const std::string extra = "Duration_in_sec = 30\noutputRngDataIntvlMs = 250\n";
    run(extra);
    for (const char* f : {"m.csv", "a.csv", "e.csv"}) {
        fs::copy_file(path(f), path(std::string("first_") + f));
    }
    run(extra);
    for (const char* f : {"m.csv", "a.csv", "e.csv"}) {
        std::ifstream a(path(f), std::ios::binary);
        std::ifstream b(path(std::string("first_") + f), std::ios::binary);
        const std::string sa((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
        const std::string sb((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
        EXPECT_EQ(sa, sb) << f;
    }
}

TEST_F(ScenarioRunTest, MovingReceiverFollowsTheFixes)
{
    // 60 fixes, 1 s apart, driving north at about 20 m/s near 37.4 N on 3 January 2020 around
    // 20:00 UTC (week 2086, 504018 s of week with 18 leap seconds).
    std::ofstream nmea(path("track.nmea"));
    for (int i = 0; i < 60; ++i) {
        char line[160];
        const double minutes = 25.65 + i * 20.0 / 1852.0;  // 20 m per second northward
        std::snprintf(line, sizeof line,
                      "$GPGGA,2000%02d.00,37%07.4f,N,12210.182,W,1,08,1.0,30.0,M,0.0,M,,\n", i,
                      minutes);
        nmea << line;
    }
    nmea.close();
    run("outputRngDataIntvlMs = 1000\n",
        "Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 3\n"
        "Mask_in_deg = 5\nSource_NMEA_file = "
            + path("track.nmea") + "\n");
    const std::vector<Row> rows = measurementRows();
    ASSERT_EQ(rows.size(), 61u);  // from the first fix up to the last fix plus one step
    EXPECT_EQ(std::atol(rows.front()[0].c_str()), 504018000L);
    EXPECT_EQ(std::atol(rows.back()[0].c_str()), 504078000L);
    EXPECT_EQ(agpsRows().size(), 60u);

    // The same run standing still at the first fix: Doppler differs by the receiver's motion,
    // at most 20 m/s / lambda = 105 Hz, and by more than a few hertz for some satellite.
    const std::vector<Row> moving = rows;
    run("Duration_in_sec = 60\noutputRngDataIntvlMs = 1000\n",
        "Static = 1\nLatitude_in_deg = 37.4275\nLongitude_in_deg = -122.1697\n"
        "Altitude_in_m = 30\nGPS_Week = 2086\nGPS_Start_Time_in_sec = 504018\nMask_in_deg = 5\n");
    const std::vector<Row> still = measurementRows();
    ASSERT_GE(still.size(), 30u);
    double largest = 0.0;
    for (int g = 0; g < 32; ++g) {
        const std::size_t at = 1 + 7 * static_cast<std::size_t>(g);
        if (moving[30][at].empty() || still[30][at].empty()) {
            continue;
        }
        const double d =
            std::fabs(std::atof(moving[30][at + 2].c_str()) - std::atof(still[30][at + 2].c_str()));
        EXPECT_LT(d, 110.0) << "PRN " << g + 1;
        largest = std::max(largest, d);
    }
    EXPECT_GT(largest, 20.0);
}

// Fix times in ms from 20:00:00.05 UTC: n1 fixes step1 ms apart, then n2 more step2 ms apart.
std::vector<int> fixTimes(int n1, int step1, int n2 = 0, int step2 = 0)
{
    std::vector<int> fixes;
    int t = 50;
    for (int i = 0; i < n1 + n2; ++i) {
        fixes.push_back(t);
        t += i + 1 < n1 ? step1 : step2;
    }
    return fixes;
}

TEST_F(ScenarioRunTest, AgpsRowsAtMostOncePerSecondOfATrajectory)
{
    // After a row the next AGPS time steps by the fewest whole seconds (at least one) that put
    // it after the fix, keeping its fraction. Fixes 0.1 s apart give a row at the first fix and
    // at the first fix of each later second; fixes 5 s apart give a row at every fix; fixes 5 s
    // apart and then 0.2 s apart give a row at every 5 s fix and then one per second, not a
    // burst of five rows per second while the AGPS time catches up. Measurement rows run from
    // the first fix up to the last fix plus the step that led to it (once the first step, 5 s,
    // whatever the later steps were).
    const auto check = [this](const char* name, const std::vector<int>& fixesMs, int intervalMs,
                              const std::vector<long>& wantAgpsTimes, std::size_t wantRows,
                              long lastRowMs) {
        SCOPED_TRACE(name);
        std::ofstream nmea(path("track.nmea"));
        for (const int ms : fixesMs) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "$GPGGA,2000%02d.%02d,3725.6500,N,12210.1820,W,1,08,1.0,30.0,M,0.0,M,,"
                          "\n",
                          ms / 1000, (ms % 1000) / 10);
            nmea << line;
        }
        nmea.close();
        run("outputRngDataIntvlMs = " + std::to_string(intervalMs) + "\n",
            "Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 3\n"
            "Mask_in_deg = 5\nSource_NMEA_file = "
                + path("track.nmea") + "\n");
        std::vector<long> agpsTimes;
        for (const Row& r : agpsRows()) {
            agpsTimes.push_back(std::atol(r[0].c_str()));
        }
        EXPECT_EQ(agpsTimes, wantAgpsTimes);
        const std::vector<Row> rows = measurementRows();
        ASSERT_EQ(rows.size(), wantRows);
        EXPECT_EQ(std::atol(rows.front()[0].c_str()), 504018050L);
        EXPECT_EQ(std::atol(rows.back()[0].c_str()), lastRowMs);
    };
    check("tenth_of_a_second", fixTimes(26, 100), 100, {504018L, 504019L, 504020L}, 27, 504020650L);
    check("five_seconds", fixTimes(4, 5000), 1000, {504018L, 504023L, 504028L, 504033L}, 21,
          504038050L);
    check("five_seconds_then_a_fifth", fixTimes(4, 5000, 25, 200), 1000,
          {504018L, 504023L, 504028L, 504033L, 504034L, 504035L, 504036L, 504037L, 504038L}, 21,
          504038050L);
}

TEST_F(ScenarioRunTest, AgpsTimeAfterAFixWhoseFractionComesOutShort)
{
    // 262144 s of week (Wednesday 8 January 2020, 00:49:04 GPS time) is a power of two: the
    // seconds of week of a fix past it keep half as many fraction bits, so 262144.08 s has a
    // fraction 3e-11 s smaller than 262138.08 s. Six seconds after a row its lateness then
    // comes out as 4.99999999997 s instead of 5: without the instant margin the next AGPS time
    // fell on the fix itself, and the fix 0.2 s later got a second row within the second.
    std::ofstream nmea(path("track.nmea"));
    for (const char* t : {"004840.08", "004846.08", "004846.28", "004846.48"}) {
        const std::string body =
            "GPGGA," + std::string(t) + ",3725.6500,N,12210.1820,W,1,08,1.0,30.0,M,0.0,M,,";
        unsigned sum = 0;
        for (char c : body) {
            sum ^= static_cast<unsigned char>(c);
        }
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\n", sum);
        nmea << "$" << body << tail;
    }
    nmea.close();
    run("outputRngDataIntvlMs = 1000\n",
        "Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 8\n"
        "Mask_in_deg = 5\nSource_NMEA_file = "
            + path("track.nmea") + "\n");
    std::vector<std::string> agpsTimes;
    for (const Row& r : agpsRows()) {
        agpsTimes.push_back(r[0]);
    }
    EXPECT_EQ(agpsTimes, (std::vector<std::string>{"262138", "262144"}));
}

TEST_F(ScenarioRunTest, StillReceiverOnAFastTrackKeepsItsDoppler)
{
    // A receiver standing at one position, its NMEA fixes 200, 100 or 10 ms apart. Between two
    // consecutive rows of a satellite the range must step by its Doppler (range rate = -Doppler
    // * lambda, the mean of the two rows) and the Doppler itself may change only a little. A
    // still receiver's Doppler changes by at most about 0.95 Hz/s (range acceleration up to
    // 0.18 m/s^2), under 0.02 Hz per 20 ms row. On top of that every run, epochs 1 s apart
    // included, steps at each epoch: the epoch's Doppler is the range rate with the signal
    // travel time held fixed, while its carrier phase follows the travel time too (about 2 mm/s
    // apart), and the cubic carried past the epoch ends up to 12 times that off. Here that is
    // 0.12 Hz, as a static run at 1 s epochs gives at this place and time. Hence 0.2 Hz, and
    // 1 cm for the range (the rows miss by under 3 mm). Spans that the 10 us floor cut a step
    // short (0.1 s taken as 0.09999 s) made the cubic swing: Doppler steps of 2, 4 and 41 Hz and
    // range misfits of 4 to 8 cm here. With that mended, the 1 mm line test, fit for 1 s spans,
    // still froze the Doppler for tenths of a second and then let it jump by 0.7 to 3.6 Hz.
    struct Case
    {
        const char* name;
        int fixStepMs;
        int fixes;
        int intervalMs;
    };
    for (const Case& c : {
             Case{"five_hertz",    200, 25,  20},
             Case{"ten_hertz",     100, 50,  20},
             Case{"hundred_hertz", 10,  300, 10},
    }) {
        SCOPED_TRACE(c.name);
        std::ofstream nmea(path("track.nmea"));
        for (int i = 0; i < c.fixes; ++i) {
            const int ms = i * c.fixStepMs;
            char line[160];
            std::snprintf(line, sizeof line,
                          "$GPGGA,2000%02d.%02d,3725.6500,N,12210.1820,W,1,08,1.0,30.0,M,0.0,M,,"
                          "\n",
                          ms / 1000, (ms % 1000) / 10);
            nmea << line;
        }
        nmea.close();
        run("outputRngDataIntvlMs = " + std::to_string(c.intervalMs) + "\n",
            "Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 3\n"
            "Mask_in_deg = 5\nSource_NMEA_file = "
                + path("track.nmea") + "\n");
        const std::vector<Row> rows = measurementRows();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.fixes * c.fixStepMs / c.intervalMs + 1));
        const double step = c.intervalMs * 0.001;
        int pairs = 0;
        double worstRange = 0.0;
        double worstDoppler = 0.0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            for (int g = 0; g < 32; ++g) {
                const std::size_t at = 1 + 7 * static_cast<std::size_t>(g);
                if (rows[i][at].empty() || rows[i - 1][at].empty()) {
                    continue;
                }
                ++pairs;
                const double dr =
                    std::atof(rows[i][at + 1].c_str()) - std::atof(rows[i - 1][at + 1].c_str());
                const double f0 = std::atof(rows[i - 1][at + 2].c_str());
                const double f1 = std::atof(rows[i][at + 2].c_str());
                worstRange =
                    std::max(worstRange, std::fabs(dr + 0.5 * (f0 + f1) * L1_LAMBDA * step));
                worstDoppler = std::max(worstDoppler, std::fabs(f1 - f0));
            }
        }
        EXPECT_GT(pairs, 4 * static_cast<int>(rows.size()));
        EXPECT_LT(worstRange, 0.01);
        EXPECT_LT(worstDoppler, 0.2);
    }
}

TEST_F(ScenarioRunTest, TrajectoryWithoutADateIsRefused)
{
    std::ofstream(path("track.nmea"))
        << "$GPGGA,200000.00,3725.6500,N,12210.182,W,1,08,1.0,30.0,M,0.0,M,,\n";
    try {
        run("outputRngDataIntvlMs = 1000\n",
            "Static = 0\nSource_NMEA_file = " + path("track.nmea") + "\n");
        FAIL();
    } catch (const PelmorException& e) {
        EXPECT_EQ(e.getCode(), 8);
        EXPECT_NE(e.getText().find("Simulation_Mon"), std::string::npos);
    }
}

TEST_F(ScenarioRunTest, AlmanacWithoutEntries)
{
    // Its one entry is ID 33, which is no PRN: the run went on with no satellite.
    std::ofstream(path("empty.yuma"))
        << "******** Week 38 almanac for PRN-33 ********\nID: 33\nHealth: 000\n"
           "Eccentricity: 0.0092\nTime of Applicability(s): 503808.0000\n"
           "Orbital Inclination(rad): 0.97\nRate of Right Ascen(r/s): -0.77E-008\n"
           "SQRT(A)  (m 1/2): 5153.59\nRight Ascen at Week(rad): -0.58\n"
           "Argument of Perigee(rad): 0.75\nMean Anom(rad): 2.77\nAf0(s): 0.0\n"
           "Af1(s/s): 0.0\nweek: 38\n";
    const std::string settings = path("s.txt");
    std::ofstream(settings) << "Static = 1\nGPS_Week = 2086\nDuration_in_sec = 2\n"
                               "outputRngDataIntvlMs = 1000\nAlmanac_File = "
                            << path("empty.yuma") << "\n";
    try {
        runScenario(settings);
        FAIL();
    } catch (const PelmorException& e) {
        EXPECT_EQ(e.getCode(), 5);
        EXPECT_EQ(e.getText(), "Almanac_File");
    }
}

}  // namespace
}  // namespace pelmor
