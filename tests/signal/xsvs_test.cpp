// Tests of the external satellite-state sets: models, geometry, biases, copies and history.
// SPDX-License-Identifier: MIT
#include "signal/xsvs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pelmor {
namespace {

constexpr double C = 299792458.0;
constexpr double OMEGA_E = 7.2921151467e-5;
const Tow T0(2000, 345600.0);

// A set of n records with PRNs 1..n, t0 set, each satellite standing still at (2e7, 0, 0) with
// no clock.
XSVS makeSet(int n)
{
    XSVS s;
    s.t0 = T0;
    s.tag.set(0, T0, 0.0);
    s.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        XsvsSatelliteRecord& r = s.records()[i];
        r.prn = static_cast<std::uint8_t>(i + 1);
        r.coef[0][2] = 2e7;
        r.auxId = 100u + static_cast<std::uint32_t>(i);
        r.auxWord = 200u + static_cast<std::uint32_t>(i);
    }
    return s;
}

TEST(XsvsSet, NewSetDefaults)
{
    const XSVS s;
    EXPECT_EQ(s.count(), 0);
    EXPECT_TRUE(s.ownsRecords());
    EXPECT_EQ(s.records(), nullptr);
    EXPECT_EQ(s.validity, 1.5);
    EXPECT_EQ(s.maxCorrectionAge, 3600.0);
    EXPECT_EQ(s.applyCorrections, 0);
    EXPECT_FALSE(s.t0.isValid());
    EXPECT_FALSE(s.isValidAt(T0));
    EXPECT_FALSE(s.isValidAt(Tow()));
    EXPECT_EQ(s.findElement(1), nullptr);
    EXPECT_EQ(s.getAuxId(1), 0u);

    const XsvsSatelliteRecord r;
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.coef[3][2], 0.0);
    EXPECT_EQ(r.biases.entries.size(), 5u);
    EXPECT_EQ(r.corrections.records.size(), 3u);
}

TEST(XsvsSet, ValidityWindowAroundT0)
{
    XSVS s = makeSet(1);
    s.t0 = T0;
    const struct
    {
        const char* name;
        double offset;
        bool valid;
    } cases[] = {
        {"at_t0",        0.0,  true },
        {"1_5_s_after",  1.5,  true },
        {"1_5_s_before", -1.5, true },
        {"1_6_s_after",  1.6,  false},
        {"1_6_s_before", -1.6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.isValidAt(T0 + c.offset), c.valid);
    }
    EXPECT_EQ(s.setValidity(2.0), 1.5);
    EXPECT_TRUE(s.isValidAt(T0 + 1.6));
}

TEST(XsvsModel, FitPassesThroughTheThreeSamples)
{
    XSVS s;
    s.t0 = T0;
    s.resize(1);
    XsvsSatelliteRecord& r = s.records()[0];
    const double samples[3][4] = {
        {10, 1, 0, 1e-3},
        {20, 1, 0, 2e-3},
        {40, 1, 0, 4e-3}
    };
    r.fitPolynomial(samples);

    const struct
    {
        const char* name;
        double offset;
        double value;
        double rate;
    } cases[] = {
        {"one_second_before", -1.0, 10.0, 5.0 },
        {"at_t0",             0.0,  20.0, 15.0},
        {"one_second_after",  1.0,  40.0, 25.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double value[4];
        double rate[4];
        s.evaluatePolynomial(T0 + c.offset, r.coef, value, rate);
        EXPECT_DOUBLE_EQ(value[0], c.value);
        EXPECT_DOUBLE_EQ(rate[0], c.rate);
        EXPECT_DOUBLE_EQ(value[1], 1.0);
        EXPECT_DOUBLE_EQ(rate[1], 0.0);
        EXPECT_DOUBLE_EQ(value[3], c.value * 1e-4);
    }
}

TEST(XsvsModel, ReceiverAtRefPosTurnsNothing)
{
    XSVS s = makeSet(1);
    s.records()[0].coef[1][1] = 3000.0;  // y moves at 3 km/s
    s.refPos[0] = 6378137.0;
    double plain[3];
    double turned[3];
    double vel[3];
    ASSERT_TRUE(s.getSatPosition(T0, 1, plain, nullptr, nullptr, nullptr));
    ASSERT_TRUE(s.getSatPosition(T0, s.refPos, 1, turned, vel, nullptr, nullptr));
    // A zero angle's rotation multiplies by exactly 1 and 0: equal to the bit.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(turned[i], plain[i]);
    }
    EXPECT_EQ(vel[1], 3000.0);
    EXPECT_FALSE(s.getSatPosition(T0, 2, plain, nullptr, nullptr, nullptr));
}

TEST(XsvsModel, TravelTimeDifferenceTurnsAboutZ)
{
    for (double rotationRate : {0.0, 1e-5}) {
        SCOPED_TRACE(rotationRate);
        XSVS s = makeSet(1);
        XsvsSatelliteRecord& r = s.records()[0];
        r.coef[0][2] = 7000000.0;
        r.coef[1][0] = 0.0;
        r.rotationRate = rotationRate;
        const double receiver[3] = {6400000.0, 0.0, 0.0};  // refPos is the origin
        double pos[3];
        double clock = -1.0;
        ASSERT_TRUE(s.getSatPosition(T0, receiver, 1, pos, nullptr, &clock, nullptr));
        const double d = (600000.0 - 7000000.0) / C;
        const double a = (OMEGA_E - rotationRate) * d;
        EXPECT_NEAR(pos[0], 7000000.0 * std::cos(a), 1e-6);
        EXPECT_NEAR(pos[1], -7000000.0 * std::sin(a), 1e-9);
        EXPECT_EQ(pos[2], 0.0);
        EXPECT_EQ(clock, 0.0);
    }
}

TEST(XsvsSet, PrnListTakesAtMostTheRoomGiven)
{
    const XSVS s = makeSet(5);
    std::uint8_t prns[10] = {};
    int n = 2;
    s.getPrnList(&n, prns);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(prns[1], 2);
    EXPECT_EQ(prns[2], 0);
    n = 10;
    s.getPrnList(&n, prns);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(prns[4], 5);
    EXPECT_EQ(s.getAuxId(3), 102u);
    EXPECT_EQ(s.getAuxWord(5), 204u);
}

TEST(XsvsGeometry, UnusableSatelliteAndInvalidTimeGiveFalse)
{
    XSVS s = makeSet(2);
    s.records()[1].status = 1;
    const double rx[3] = {6378137.0, 0.0, 0.0};
    double unit[3];
    double rho = 0.0;
    const double range = 2e7 - 6378137.0;
    EXPECT_TRUE(s.computeGeometry(T0, rx, range, 1, unit, &rho, nullptr, nullptr));
    EXPECT_FALSE(s.computeGeometry(T0, rx, range, 2, unit, &rho, nullptr, nullptr));
    EXPECT_FALSE(s.computeGeometry(T0, rx, range, 3, unit, &rho, nullptr, nullptr));
    EXPECT_FALSE(s.computeGeometry(T0 + 10.0, rx, range, 1, unit, &rho, nullptr, nullptr));
}

TEST(XsvsGeometry, UnitVectorRangeAndClock)
{
    XSVS s = makeSet(1);
    XsvsSatelliteRecord& r = s.records()[0];
    r.coef[0][2] = 0.0;
    r.coef[2][2] = 2e7;   // above the pole: no turn about z changes it
    r.coef[3][2] = 1e-4;  // clock [s]
    r.auxFloat = 1.25f;
    r.auxCode = 9;
    const double rx[3] = {0.0, 0.0, 6356752.0};
    double unit[3];
    double rho = 0.0;
    double clock = 0.0;
    XsvsGeometry g;
    const double range = 2e7 - 6356752.0;
    ASSERT_TRUE(s.computeGeometry(T0, rx, range, 1, unit, &rho, &clock, &g));
    EXPECT_NEAR(rho, range, 1e-6);
    EXPECT_NEAR(unit[2], 1.0, 1e-15);
    EXPECT_EQ(clock, 1e-4);
    EXPECT_EQ(g.auxFloat, 1.25f);
    EXPECT_EQ(g.auxCode, 9);
    EXPECT_EQ(g.correctionsApplied, 0);
    EXPECT_NEAR(g.transmitTime - T0, -range / C - 1e-4, 1e-12);
    EXPECT_EQ(g.satPos[2], 2e7);
}

TEST(XsvsGeometry, CorrectionAppliesUpToTheMaximumAge)
{
    const struct
    {
        const char* name;
        double tagOffset;  // receiver time of the tag relative to the receive time
        bool applied;
    } cases[] = {
        {"young",             -10.0,   true },
        {"exactly_max_age",   -3600.0, true },
        {"older_than_max",    -3600.5, false},
        {"tag_in_the_future", 20.0,    true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XSVS s = makeSet(1);
        s.setCorrections(1, 3600.0);
        s.tag.set(0, T0 + c.tagOffset, 0.0);
        XsvsSatelliteRecord& r = s.records()[0];
        r.coef[0][2] = 0.0;
        r.coef[2][2] = 2e7;
        const float values[4] = {0.0f, 0.0f, 5.0f, 2.0f * static_cast<float>(C) * 1e-9f};
        const float rates[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        r.corrections.addOrUpdate({2000, 0.0}, 1, values, rates, 0.0f, 0.0f, 1);
        const double rx[3] = {0.0, 0.0, 6356752.0};
        double unit[3];
        double rho = 0.0;
        double clock = 0.0;
        XsvsGeometry g;
        ASSERT_TRUE(s.computeGeometry(T0, rx, 2e7 - 6356752.0, 1, unit, &rho, &clock, &g));
        EXPECT_EQ(g.correctionsApplied, c.applied ? 1 : 0);
        EXPECT_NEAR(g.satPos[2], c.applied ? 2e7 + 5.0 : 2e7, 1e-9);
        EXPECT_NEAR(clock, c.applied ? 2e-9 : 0.0, 1e-15);
    }
}

XSVS setWithBiases()
{
    XSVS s = makeSet(1);
    s.tag.set(0, T0, 0.0);
    SignalBiasTable& t = s.records()[0].biases;
    t.add(2);
    SignalBiasEntry& e = t.entries[2];
    e.sampleCount = 2;
    e.samples[0].sourceId = 5;  // other source
    e.samples[0].timeOffsetA = 0.0f;
    e.samples[0].valueA = 100.0f;
    e.samples[1].sourceId = 7;
    e.samples[1].timeOffsetA = 0.5f;
    e.samples[1].valueA = 3.0f;
    e.samples[1].rateA = 2.0f;
    e.samples[1].timeOffsetB = -1.0f;
    e.samples[1].valueB = 4.0f;
    e.samples[1].countB = 6;
    return s;
}

TEST(XsvsBias, AddTakesTheFirstMatchingSample)
{
    const XSVS s = setWithBiases();
    double out = 0.0;
    // dt = 1.0 s since the tag + 0.5 s offset.
    EXPECT_TRUE(s.addSignalBias(T0 + 1.0, 10.0, 1, &out, 7, 2, 2.0f));
    EXPECT_DOUBLE_EQ(out, 10.0 + 3.0 + 2.0 * 1.5);
    // Outside the tolerance, another signal, another source, another PRN: value unchanged.
    EXPECT_FALSE(s.addSignalBias(T0 + 1.0, 10.0, 1, &out, 7, 2, 1.0f));
    EXPECT_EQ(out, 10.0);
    EXPECT_FALSE(s.addSignalBias(T0, 10.0, 1, &out, 7, 3, 2.0f));
    EXPECT_FALSE(s.addSignalBias(T0, 10.0, 1, &out, 8, 2, 2.0f));
    EXPECT_FALSE(s.addSignalBias(T0, 10.0, 2, &out, 7, 2, 2.0f));
    EXPECT_EQ(out, 10.0);
}

TEST(XsvsBias, SubtractUsesSetB)
{
    const XSVS s = setWithBiases();
    double out = 0.0;
    float age = 0.0f;
    std::uint16_t n = 0;
    EXPECT_TRUE(s.subtractSignalBias(T0 + 1.5, 10.0, 1, &out, &age, &n, 3, 7, 2, 1.0f));
    EXPECT_DOUBLE_EQ(out, 6.0);
    EXPECT_FLOAT_EQ(age, 0.5f);
    EXPECT_EQ(n, 9);
    EXPECT_FALSE(s.subtractSignalBias(T0 + 5.0, 10.0, 1, &out, &age, &n, 3, 7, 2, 1.0f));
    EXPECT_EQ(out, 10.0);
    EXPECT_EQ(n, 3);
    EXPECT_FLOAT_EQ(age, 4.0f);
}

// A producer's sample count above the three samples must not walk past them.
TEST(XsvsBias, SampleCountAboveTheSamplesIsBounded)
{
    XSVS s = setWithBiases();
    SignalBiasTable& t = s.records()[0].biases;
    t.entries[2].sampleCount = 500;
    t.setCapacity(4000);
    double out = 0.0;
    EXPECT_TRUE(s.addSignalBias(T0 + 1.0, 10.0, 1, &out, 7, 2, 2.0f));
    EXPECT_FALSE(s.addSignalBias(T0 + 1.0, 10.0, 1, &out, 9, 2, 2.0f));
}

TEST(XsvsSet, CopiesAreDeep)
{
    XSVS source = makeSet(3);
    source.refPos[2] = 42.0;
    source.records()[1].biases.add(1);
    source.records()[1].corrections.count = 0;

    XSVS copy(source);
    ASSERT_EQ(copy.count(), 3);
    EXPECT_NE(copy.records(), source.records());
    EXPECT_EQ(copy.t0, source.t0);
    EXPECT_EQ(copy.refPos[2], 42.0);
    EXPECT_TRUE(copy.records()[1].biases.isSetAt(1));

    copy.records()[1].biases.add(3);
    copy.records()[0].coef[0][2] = 1.0;
    EXPECT_FALSE(source.records()[1].biases.isSetAt(3));
    EXPECT_EQ(source.records()[0].coef[0][2], 2e7);
}

TEST(XsvsSet, AssignmentKeepsSettingsAndHandlesEmptySets)
{
    XSVS target = makeSet(5);
    target.setCorrections(1, 10.0);
    target.setValidity(3.0);
    const XSVS source = makeSet(2);

    target = source;
    EXPECT_EQ(target.count(), 2);
    EXPECT_EQ(target.applyCorrections, 1);
    EXPECT_EQ(target.validity, 3.0);
    EXPECT_EQ(target.maxCorrectionAge, 10.0);

    const XSVS empty;
    target = empty;
    EXPECT_EQ(target.count(), 0);
    EXPECT_EQ(target.records(), nullptr);
    EXPECT_FALSE(target.t0.isValid());

    XSVS other;
    other = empty;
    EXPECT_EQ(other.count(), 0);
    other = source;
    other = source;
    const XSVS& alias = other;  // to itself, through a reference clang does not flag
    other = alias;
    EXPECT_EQ(other.count(), 2);
}

// Caller storage has a fixed room; a larger source must never be written past it.
TEST(XsvsSet, CallerStorageNeverPassesItsRoom)
{
    std::vector<XsvsSatelliteRecord> storage(3);
    storage[2].prn = 250;  // guard slot, outside the room given
    XSVS s(storage.data(), 2);
    EXPECT_FALSE(s.ownsRecords());
    s = makeSet(6);
    EXPECT_FALSE(s.ownsRecords());
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.records(), storage.data());
    EXPECT_EQ(storage[1].prn, 2);
    EXPECT_EQ(storage[2].prn, 250);
}

TEST(XsvsElement, HoldsAtMostFortyRecordsInItsRoom)
{
    const XSVS big = makeSet(45);
    XSVS_element e(big);
    EXPECT_FALSE(e.ownsRecords());
    EXPECT_EQ(e.room(), 40u);
    EXPECT_EQ(e.count(), 40);
    EXPECT_EQ(e.findElement(41), nullptr);
    EXPECT_NE(e.findElement(40), nullptr);

    XSVS_element copy(e);
    EXPECT_EQ(copy.count(), 40);
    EXPECT_NE(copy.records(), e.records());
    copy.records()[0].prn = 99;
    EXPECT_EQ(e.records()[0].prn, 1);

    XSVS_element small;
    small = makeSet(2);
    EXPECT_EQ(small.count(), 2);
    small = copy;
    EXPECT_EQ(small.count(), 40);
    const XSVS_element& alias = small;  // to itself, through a reference clang does not flag
    small = alias;
    EXPECT_EQ(small.records()[0].prn, 99);
}

TEST(XsvsHistory, KeepsDistinctSetsInARing)
{
    XsvsHistory h(3);
    EXPECT_EQ(h.size(), 3);
    XSVS s = makeSet(1);
    for (double offset : {0.0, 10.0, 20.0}) {
        s.t0 = T0 + offset;
        h.add(s);
    }
    EXPECT_EQ(h.next(), 0);

    // Within a millisecond of a stored t0: nothing is added.
    s.t0 = T0 + 10.0005;
    h.add(s);
    EXPECT_EQ(h.next(), 0);

    // A fourth distinct set replaces the first.
    s.t0 = T0 + 30.0;
    h.add(s);
    EXPECT_EQ(h.next(), 1);
    EXPECT_EQ(h.snapshot(0)->t0, T0 + 30.0);
    EXPECT_EQ(h.snapshot(1)->t0, T0 + 10.0);
    EXPECT_EQ(h.snapshot(3), nullptr);
}

TEST(XsvsHistory, NearestSnapshot)
{
    XsvsHistory h(4);
    EXPECT_EQ(h.nearest(T0), h.snapshot(0));  // nothing stored yet

    XSVS s = makeSet(1);
    for (double offset : {0.0, 10.0, 20.0}) {
        s.t0 = T0 + offset;
        h.add(s);
    }
    EXPECT_EQ(h.nearest(T0 + 12.0), h.snapshot(1));
    EXPECT_EQ(h.nearest(T0 + 100.0), h.snapshot(2));
    EXPECT_EQ(h.nearest(T0 + 5.0), h.snapshot(0));  // a tie goes to the earlier slot
    EXPECT_EQ(h.nearest(T0 - 50.0), h.snapshot(0));
}

// A history of no slots used to divide by zero when adding.
TEST(XsvsHistory, SizeZeroHoldsNothing)
{
    for (int n : {0, -3}) {
        SCOPED_TRACE(n);
        XsvsHistory h(n);
        EXPECT_EQ(h.size(), 0);
        h.add(makeSet(1));
        EXPECT_EQ(h.nearest(T0), nullptr);
        EXPECT_EQ(h.snapshot(0), nullptr);
    }
}

}  // namespace
}  // namespace pelmor
