// The measurement and AGPS rows against the same rows written with fprintf: random messages with
// repeated, missing and out-of-range PRNs, extreme values, and long runs of rows in which values
// repeat, change or come back (the text of repeating values is reused).
// SPDX-License-Identifier: MIT
#include "navmath/constants.h"
#include "records/csv_helpers.h"
#include "scenario/measurement_csv.h"
#include "scenario_test_files.h"
#include "time/numeric_cast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace pelmor {
namespace {

// The rows as fprintf writes them, one call per PRN group.
void printfMeasurementRow(const RangeMeasMessage& message, std::FILE* file)
{
    const double s = message.dataTime.getRcvrTime().secondsOfWeek();
    std::fprintf(file, "%ld,", static_cast<long>(roundHalfAway(s * 1000.0)));
    for (int prn = 1; prn <= 32; ++prn) {
        const RangeObservation* o = nullptr;
        for (int k = 0; o == nullptr && k < message.numObs; ++k) {
            o = message.obs[k].prn == prn ? &message.obs[k] : nullptr;
        }
        if (o == nullptr) {
            std::fputs(",,,,,,,", file);
            continue;
        }
        std::fprintf(file, "%d,%10.5f,%10.5f,%3.2f,%3.2f,%3.2f,%.0f,", static_cast<int>(o->prn),
                     o->pr, o->freq, static_cast<double>(o->cn0), o->phase_amb_accuracy,
                     o->phase_ambiguity, o->freq_dot);
    }
    std::fputs("\n", file);
}

void printfAgpsRow(const RangeMeasMessage& message, std::FILE* file, const ScenarioSettings* st)
{
    const double s = message.dataTime.getRcvrTime().secondsOfWeek();
    std::fprintf(file, "%ld,", static_cast<long>(roundHalfAway(std::trunc(s))));
    for (int prn = 1; prn <= 32; ++prn) {
        const RangeObservation* o = nullptr;
        for (int k = 0; o == nullptr && k < message.numObs; ++k) {
            o = message.obs[k].prn == prn ? &message.obs[k] : nullptr;
        }
        if (o == nullptr) {
            continue;
        }
        const double tau = s - o->pr / LIGHT_SPEED;
        const double codePhase = 1022.0 - std::floor(std::fmod(tau, 0.001) * 1023000.0);
        const std::int32_t wholeMs = truncateToInt<std::int32_t>(std::floor(tau * 1000.0));
        const std::int32_t bit = truncateToInt<std::int32_t>(std::floor(tau * 1000.0 / 20.0));
        std::fprintf(file, "%d,%10.5f,%10.5f,%3.2f,%3.2f,%3.2f,%d,%d,%.2f,%.2f,",
                     static_cast<int>(o->prn), o->freq, o->freq_dot,
                     st != nullptr ? st->dopplerWindow : 0.0, codePhase,
                     static_cast<double>(wholeMs % 20), static_cast<int>(modInt(bit % 1500, 4)),
                     st != nullptr ? st->codePhaseWindow : 0,
                     modDouble(o->phase_amb_accuracy, 360.0), modDouble(o->phase_ambiguity, 360.0));
    }
    std::fputs("\n", file);
}

using testing_files::contentOf;
using testing_files::File;

// Row values: mostly of the sizes a run writes, sometimes extreme.
class Values
{
public:
    explicit Values(unsigned seed) : rng_(seed) {}

    double pick(double typicalSpan)
    {
        const unsigned kind = rng_() % 40;
        switch (kind) {
            case 0:
                return std::numeric_limits<double>::quiet_NaN();
            case 1:
                return -std::numeric_limits<double>::infinity();
            case 2:
                return -0.0;
            case 3:
                return std::ldexp(static_cast<double>(rng_() % 1000),
                                  static_cast<int>(rng_() % 900) - 450);
            case 4:
                return static_cast<double>(static_cast<std::int64_t>(rng_() % 2000001) - 1000000)
                           / 1000.0
                       + 0.0005;
            case 5:
                return static_cast<double>(rng_() % 64) / 8.0;
            default:
                return std::uniform_real_distribution<double>(-typicalSpan, typicalSpan)(rng_);
        }
    }
    unsigned next() { return static_cast<unsigned>(rng_()); }

private:
    std::mt19937_64 rng_;
};

void randomObservation(Values& v, RangeObservation& o)
{
    o.prn = static_cast<std::uint8_t>(v.next() % 40);  // 0 and 33 to 39 are not written
    o.pr = 2.0e7 + v.pick(6.0e6);
    o.freq = v.pick(5000.0);
    o.freq_dot = (v.next() % 3 == 0) ? v.pick(1.0e15) : static_cast<double>(v.next() % 32);
    o.cn0 = static_cast<float>(-156.0 + v.pick(10.0));
    o.phase_amb_accuracy = v.pick(360.0);
    o.phase_ambiguity = v.pick(90.0);
}

TEST(RowFormat, RandomRowsEqualPrintf)
{
    Values v(20200103);
    std::vector<RangeObservation> obs(40);
    RangeMeasMessage m(obs.data(), obs.size());
    ScenarioSettings settings;
    settings.dopplerWindow = 500.0;
    settings.codePhaseWindow = 20;
    File fast(std::tmpfile());
    File slow(std::tmpfile());
    File fastAgps(std::tmpfile());
    File slowAgps(std::tmpfile());
    ASSERT_TRUE(fast && slow && fastAgps && slowAgps);
    for (int row = 0; row < 20000; ++row) {
        m.numObs = static_cast<std::uint8_t>(v.next() % 41);
        for (int k = 0; k < m.numObs; ++k) {
            randomObservation(v, obs[static_cast<std::size_t>(k)]);
        }
        m.dataTime.set(0, Tow(std::int16_t{2086}, 504000.0 + row * 0.001 + (v.next() % 7) * 0.0005),
                       0.0);
        writeMeasurementRow(m, fast.get(), nullptr);
        printfMeasurementRow(m, slow.get());
        const ScenarioSettings* s = (row % 2 == 0) ? &settings : nullptr;
        writeAgpsRow(m, fastAgps.get(), s);
        printfAgpsRow(m, slowAgps.get(), s);
    }
    const std::string a = contentOf(fast.get());
    const std::string b = contentOf(slow.get());
    ASSERT_GT(b.size(), 1000000u);
    EXPECT_TRUE(a == b) << "first difference at byte "
                        << std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    const std::string c = contentOf(fastAgps.get());
    const std::string d = contentOf(slowAgps.get());
    EXPECT_TRUE(c == d) << "first difference at byte "
                        << std::mismatch(c.begin(), c.end(), d.begin(), d.end()).first - c.begin();
}

// Rows as a run writes them: the same satellites for many rows, each value changing now and then,
// satellites setting and rising, a value coming back to an earlier one.
TEST(RowFormat, RepeatingValuesEqualPrintf)
{
    Values v(7);
    std::vector<RangeObservation> obs(12);
    for (std::size_t k = 0; k < obs.size(); ++k) {
        randomObservation(v, obs[k]);
        obs[k].prn = static_cast<std::uint8_t>(1 + 2 * k);
    }
    RangeMeasMessage m(obs.data(), obs.size());
    m.numObs = 12;
    File fast(std::tmpfile());
    File slow(std::tmpfile());
    ASSERT_TRUE(fast && slow);
    const double first = obs[0].phase_ambiguity;
    for (int row = 0; row < 30000; ++row) {
        RangeObservation& o = obs[v.next() % obs.size()];
        switch (v.next() % 8) {
            case 0:
                o.cn0 = static_cast<float>(-156.0 + v.pick(3.0));
                break;
            case 1:
                o.phase_amb_accuracy = v.pick(360.0);
                break;
            case 2:
                o.phase_ambiguity = (v.next() % 2 == 0) ? first : v.pick(90.0);
                break;
            case 3:
                o.freq_dot = static_cast<double>(v.next() % 2);
                break;
            case 4:
                o.prn = static_cast<std::uint8_t>(1 + v.next() % 32);  // may repeat another's PRN
                break;
            default:
                break;
        }
        for (RangeObservation& r : obs) {
            r.pr += 0.8;
            r.freq += 1e-4;
        }
        m.numObs = static_cast<std::uint8_t>(8 + v.next() % 5);
        m.dataTime.set(0, Tow(std::int16_t{2086}, 504000.0 + row * 0.001), 0.0);
        writeMeasurementRow(m, fast.get(), nullptr);
        printfMeasurementRow(m, slow.get());
    }
    const std::string a = contentOf(fast.get());
    const std::string b = contentOf(slow.get());
    ASSERT_GT(b.size(), 10000000u);
    EXPECT_TRUE(a == b) << "first difference at byte "
                        << std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
}

}  // namespace
}  // namespace pelmor
