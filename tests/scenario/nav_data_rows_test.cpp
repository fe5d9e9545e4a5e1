// The "Data" column end to end: the bits of consecutive measurement rows, put together, are the
// navigation-message stream the generator broadcasts for the run's ephemerides and almanac.
// SPDX-License-Identifier: MIT
#include "navdata/almanac_store.h"
#include "navdata/ephemeris_store.h"
#include "scenario/almanac_ephemeris.h"
#include "scenario/scenario_run.h"
#include "scenario/yuma_reader.h"
#include "signal/nav_bits.h"
#include "signal/nav_data.h"
#include "signal/nav_message_generator.h"
#include "signal/nav_words.h"
#include "time/tow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelmor {
namespace {

namespace fs = std::filesystem;

const std::string ALMANAC =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";
constexpr std::int16_t WEEK = 2086;
constexpr double START = 504000.0;
constexpr int SECONDS = 12;

// The bit that a row at `ms` milliseconds of week begins with: round(50 u), halves up.
long bitAt(long ms)
{
    return (ms + 10) / 20;
}

// Per PRN the bits of every row of a static run of `seconds` at intervalMs, first row first,
// placed as a reader places them: a row at u, the next at v, holds bits round(50 u) to
// round(50 v) - 1, its data value written out as that many bits, most significant first.
std::vector<std::vector<int>> rowBits(const std::string& dir, int intervalMs, int seconds)
{
    const std::string settings = dir + "/settings.txt";
    std::ofstream(settings) << "Static = 1\nLatitude_in_deg = 37.4275\nLongitude_in_deg = "
                               "-122.1697\nAltitude_in_m = 30\nGPS_Week = 2086\n"
                               "GPS_Start_Time_in_sec = 504000\nMask_in_deg = 5\n"
                               "Duration_in_sec = "
                            << seconds << "\noutputRngDataIntvlMs = " << intervalMs
                            << "\nAlmanac_File = " << ALMANAC << "\ncsvFile = " << dir
                            << "/m.csv\n";
    runScenario(settings);
    std::vector<std::vector<int>> bits(33);
    int overfull = 0;
    std::ifstream in(dir + "/m.csv");
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream s(line);
        std::string field;
        while (std::getline(s, field, ',')) {
            f.push_back(field);
        }
        const long ms = std::stol(f[0]);
        const long count = bitAt(ms + intervalMs) - bitAt(ms);
        for (std::size_t at = 1; at + 6 < f.size(); at += 7) {
            if (f[at].empty()) {
                continue;
            }
            const int prn = std::stoi(f[at]);
            const double value = std::stod(f[at + 6]);
            // A value of more bits than the rule gives its row.
            overfull += value >= std::ldexp(1.0, static_cast<int>(count)) ? 1 : 0;
            for (long b = count - 1; b >= 0; --b) {
                bits[prn].push_back(static_cast<int>(
                    std::fmod(std::floor(value / std::ldexp(1.0, static_cast<int>(b))), 2.0)));
            }
        }
    }
    EXPECT_EQ(overfull, 0);
    return bits;
}

// The words of a bit stream that begins at a subframe start, after the first (whose parity
// needs the word before it), that fail their parity check.
int parityFailures(const std::vector<int>& bits)
{
    int failures = 0;
    std::uint32_t previous = 0;
    for (std::size_t w = 0; (w + 1) * 30 <= bits.size(); ++w) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 30; ++j) {
            word = (word << 1) | static_cast<std::uint32_t>(bits[30 * w + j]);
        }
        if (w > 0) {
            const std::uint32_t d29Star = (previous >> 1) & 1u;
            const std::uint32_t d30Star = previous & 1u;
            const std::uint32_t sent = word >> 6;
            const std::uint32_t data = d30Star != 0 ? sent ^ 0xFFFFFFu : sent;
            failures += wordParity(BitField(data, 24), d29Star, d30Star) != word ? 1 : 0;
        }
        previous = word;
    }
    return failures;
}

// The same stream straight from a generator set up as the run sets up its own.
std::vector<int> generatorBits(NavMessageGenerator& gen, int prn, double from, double to)
{
    std::vector<int> out;
    for (double t = from; t < to; t += 6.0) {
        const Tow a(WEEK, t);
        const Tow b(WEEK, t + 6.0);
        gen.buildSubframe(static_cast<std::uint32_t>(prn), a);
        gen.buildSubframe(static_cast<std::uint32_t>(prn), b);
        NavBitBuffer buffer;
        const bool ok = gen.getNavBits(prn, a, b, &buffer);
        EXPECT_TRUE(ok) << prn << " " << t;
        for (int j = 0; j < buffer.count; ++j) {
            out.push_back(buffer.bits[j]);
        }
    }
    return out;
}

TEST(NavDataRows, RowsCarryTheGeneratorsStream)
{
    // A folder of this test process's own: other builds and runs of the suite (the leak checks,
    // the sanitizer build) may run this test at the same time.
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("pelmor_nav_data_rows_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    AlmanacStore almanac;
    ASSERT_EQ(readYumaAlmanac(WEEK, ALMANAC.c_str(), &almanac), 1);
    EphemerisStore ephemerides;
    ephemerisFromAlmanac(almanac, &ephemerides);
    const Tow start(WEEK, START);
    for (int prn = 1; prn <= 32; ++prn) {
        if (EphemerisRecord* e = ephemerides.get(prn)) {
            rereferenceEphemeris(e, start, true);
        }
    }
    for (int intervalMs : {20, 1000}) {
        SCOPED_TRACE(intervalMs);
        // Reading the bits consumes the subframes: a generator of its own for each run.
        NavMessageGenerator gen;
        setNavUtcParameters(&gen.navParams, start);
        IonoRecord noIono{};
        noIono.header.week = EMPTY_RECORD_WEEK;
        gen.setIonoParams(noIono);
        registerSatellites(&gen, ephemerides, almanac);

        const std::vector<std::vector<int>> rows = rowBits(dir.string(), intervalMs, SECONDS);
        int checked = 0;
        for (int prn = 1; prn <= 32; ++prn) {
            // Rows run from the start to the last epoch plus one step: 12 s of bits, and one row
            // more that begins at the end.
            if (rows[prn].size() < 600) {
                continue;
            }
            const std::vector<int> want = generatorBits(gen, prn, START, START + SECONDS);
            ASSERT_EQ(want.size(), 600u);
            const std::vector<int> got(rows[prn].begin(), rows[prn].begin() + 600);
            EXPECT_EQ(got, want) << "PRN " << prn;
            // Both subframes open with the TLM preamble 10001011.
            const std::vector<int> preamble = {1, 0, 0, 0, 1, 0, 1, 1};
            EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 8), preamble);
            EXPECT_EQ(std::vector<int>(got.begin() + 300, got.begin() + 308), preamble);
            ++checked;
        }
        EXPECT_GE(checked, 5);
    }
    fs::remove_all(dir);
}

TEST(NavDataRows, BitsLieInTheRowsTheRuleNames)
{
    // Rows at 1, 2, 10 and 30 ms begin at half-bit instants too (10 ms past a bit start), where
    // the rounding of the instants' fractions once tipped about one bit in 20 into the next row:
    // placed by the rule, the stream then failed the parity of about a quarter of its words.
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("pelmor_nav_data_rule_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    constexpr int RUN_SECONDS = 30;
    constexpr std::size_t BITS = 50 * RUN_SECONDS;

    const std::vector<std::vector<int>> oneBitRows = rowBits(dir.string(), 20, RUN_SECONDS);
    for (int intervalMs : {1, 2, 10, 30}) {
        SCOPED_TRACE(intervalMs);
        const std::vector<std::vector<int>> rows = rowBits(dir.string(), intervalMs, RUN_SECONDS);
        int checked = 0;
        for (int prn = 1; prn <= 32; ++prn) {
            if (oneBitRows[prn].size() < BITS) {
                continue;
            }
            ASSERT_GE(rows[prn].size(), BITS) << "PRN " << prn;
            const std::vector<int> want(oneBitRows[prn].begin(), oneBitRows[prn].begin() + BITS);
            const std::vector<int> got(rows[prn].begin(), rows[prn].begin() + BITS);
            EXPECT_EQ(got, want) << "PRN " << prn;
            EXPECT_EQ(parityFailures(got), 0) << "PRN " << prn;
            ++checked;
        }
        EXPECT_GE(checked, 5);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pelmor
