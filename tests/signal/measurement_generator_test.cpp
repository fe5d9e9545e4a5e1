// Tests of the measurement generator: receiver state, satellite table, delays and observations.
// SPDX-License-Identifier: MIT
#include "signal/measurement_generator.h"

#include "measurement_test_support.h"
#include "nav_test_support.h"
#include "navmath/ephemeris_state.h"
#include "navmath/error_models.h"
#include "navmath/geodesy.h"
#include "signal/signal_overrides.h"
#include "signal/xsvs.h"
#include "troposphere/tropo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace pelmor {
namespace {

using navtest::readYuma;
using testing_support::DEG;
using testing_support::ephemerisFromAlmanac;
using testing_support::makeSolution;

// The expected values below are worked out from these literals, in SI units: speed of light in
// m/s, Earth rotation rate in rad/s, L1 wavelength in metres. They stand apart from the
// generator's own constants, so a changed constant there shows up as a failed comparison here.
constexpr double C = 299792458.0;
constexpr double OMEGA_E = 7.2921151467e-5;
constexpr double LAMBDA_L1 = 0.19029367279836487;
// Square of the L1 to L2 frequency ratio: (77/60)^2 = 5929/3600 = 1.64694. An ionospheric delay
// given for L1 is multiplied by it to get the delay on L2, so 10 m on L1 becomes 16.47 m.
constexpr double GAMMA_L2 = 1.6469444444444445;

// Almanac of GPS week 1843 (2015-05-06), toa 319488 s; PRN 8 is absent, all others healthy.
constexpr int ALMANAC_WEEK = 1843;
// Seconds of the week. GeneratorEpoch::epoch() counts its offsets from this instant.
constexpr std::uint32_t ALMANAC_TOA = 319488;
// Receiver position in degrees and metres. Calls that want radians get LAT * DEG and LON * DEG;
// makeSolution takes the degrees as they stand.
const double LAT = 37.5;
const double LON = -122.25;
const double HEIGHT = 10.0;

std::string almanacPath()
{
    return std::string(TEST_DATA_DIR) + "/almanac/yuma_wk1843_toa319488_2015-05-06.txt";
}

// Fixture with an almanac store and an ephemeris store filled from the same almanac records, so
// both sources describe the same orbits and a test can drop either one by passing nullptr.
// GoogleTest builds a new fixture for each test, so changes to the stores do not carry over.
class GeneratorEpoch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        records = readYuma(almanacPath(), static_cast<std::int16_t>(ALMANAC_WEEK));
        // 31 rather than 32 because PRN 8 is absent. Tests use records[0] as PRN 1 and records[1]
        // as PRN 2, so another data file would need the same order at its start. A fatal failure
        // in SetUp keeps the test body from running.
        ASSERT_EQ(records.size(), 31u);
        for (const AlmanacRecord& a : records) {
            almanac.set(a);
            ASSERT_TRUE(ephemerides.add(ephemerisFromAlmanac(a)));
        }
    }

    // The default of 1800 s gives second 321288 of the week (319488 + 1800), well inside the 7200
    // s age limit that EphemerisAgeLimits pins down.
    Tow epoch(double offset = 1800.0) const
    {
        return Tow(static_cast<std::int16_t>(ALMANAC_WEEK), ALMANAC_TOA + offset);
    }

    SolutionMessage solution(double offset = 1800.0) const
    {
        return makeSolution(LAT, LON, HEIGHT, epoch(offset));
    }

    // Klobuchar coefficients of the IS-GPS-200 example.
    static IonoRecord exampleIonoRecord()
    {
        // Value-initialised so that the header fields not set here are zero. The memcpy calls rely
        // on alpha and beta being arrays of four doubles; a change of element type in IonoRecord
        // would break them without a compile error.
        IonoRecord rec{};
        rec.header.week = ALMANAC_WEEK;
        const double alpha[4] = {3.82e-8, 1.49e-8, -1.79e-7, 0.0};
        const double beta[4] = {1.43e5, 0.0, -3.28e5, 1.13e5};
        std::memcpy(rec.alpha, alpha, sizeof(alpha));
        std::memcpy(rec.beta, beta, sizeof(beta));
        return rec;
    }

    // Reads the configuration, changes the mask and writes it back, so settings made earlier in a
    // test survive. A mask of -90 degrees lets satellites below the horizon in, which leaves
    // health, age and data as the reasons for a missing satellite.
    void setMask(MeasurementGenerator& g, double mask) const
    {
        SimulatorConfig c = g.getConfig();
        c.elevationMask = mask;
        g.setConfig(c);
    }

    std::vector<AlmanacRecord> records;
    AlmanacStore almanac;
    EphemerisStore ephemerides;
    // Stays empty in these tests, which makes the ionospheric delay zero; tests that want a delay
    // fill a store of their own.
    IonoStore noIono;
};

TEST(MeasurementGenerator, NewGeneratorIsEmpty)
{
    MeasurementGenerator g;
    const SatelliteTable* t = g.getSatelliteTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 0);
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int prn = 0; prn < 256; ++prn) {
        EXPECT_EQ(t->findByPrn(static_cast<std::uint8_t>(prn)), nullptr);
    }
    for (std::uint32_t s = 0; s < 3; ++s) {
        EXPECT_FALSE(g.hasMessage(s));
        // A message can be fetched even while hasMessage denies it: callers get a valid pointer to
        // an empty message, not null.
        ASSERT_NE(g.getMessage(s), nullptr);
        EXPECT_EQ(g.getMessage(s)->numObs, 0);
    }
    const SimulatorConfig c = g.getConfig();
    EXPECT_EQ(c.signalMask, 1u);
    EXPECT_EQ(c.nominalCn0, 50.0);
    EXPECT_EQ(c.elevationMask, 0.0);
    EXPECT_EQ(c.diffStep, 1.0);
    EXPECT_EQ(c.tropoModel, "NONE");
    EXPECT_EQ(c.boltzmann, 1.38e-23);
    EXPECT_EQ(c.reserveHighPrnSlots, 0);
}

// getMessage and hasMessage used to index past the three messages for any other signal.
TEST(MeasurementGenerator, SignalsBeyondTheThreeMessagesAreRefused)
{
    MeasurementGenerator g;
    // 3 is the first index past the messages. 31 and 32 lie on either side of the width of a
    // 32-bit mask, where a shift by 32 would be undefined, and 0xFFFFFFFF would turn into -1 if it
    // were converted to a signed index.
    for (std::uint32_t s : {3u, 31u, 32u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(g.getMessage(s), nullptr);
        EXPECT_FALSE(g.hasMessage(s));
    }
}

// The values set here all differ from the defaults checked in NewGeneratorIsEmpty, so a field that
// setConfig failed to take over would show its default and fail.
TEST(MeasurementGenerator, SetConfigIsReadBack)
{
    MeasurementGenerator g;
    SimulatorConfig c;
    c.signalMask = 5;
    c.nominalCn0 = 44.0;
    c.elevationMask = 10.0;
    c.diffStep = 0.5;
    c.tropoModel = "NATO";
    c.reserveHighPrnSlots = 1;
    g.setConfig(c);
    const SimulatorConfig r = g.getConfig();
    EXPECT_EQ(r.signalMask, 5u);
    EXPECT_EQ(r.nominalCn0, 44.0);
    EXPECT_EQ(r.elevationMask, 10.0);
    EXPECT_EQ(r.diffStep, 0.5);
    EXPECT_EQ(r.tropoModel, "NATO");
    EXPECT_EQ(r.reserveHighPrnSlots, 1);
}

TEST_F(GeneratorEpoch, DefaultConfigurationFillsTheTableInPrnOrder)
{
    MeasurementGenerator g;
    const SolutionMessage sol = solution();
    g.generate(sol, &ephemerides, &almanac, &noIono);
    const SatelliteTable& t = *g.getSatelliteTable();
    // The bounds keep the loop below from passing on an empty table, and also show that the
    // horizon removed part of the 31 satellites.
    ASSERT_GT(t.count, 4);
    ASSERT_LT(t.count, 20);
    for (int i = 0; i < t.count; ++i) {
        const SatelliteRecord& r = t.records[i];
        SCOPED_TRACE(static_cast<int>(r.prn));
        if (i > 0) {
            EXPECT_LT(t.records[i - 1].prn, r.prn);
        }
        EXPECT_EQ(r.measurable, 1);
        EXPECT_GE(r.elevation, 0.0);
        // A GPS satellite is roughly 20200 km away at the zenith and under 26000 km away at the
        // horizon, so these limits in metres catch a wrong unit or a wrong frame.
        EXPECT_GT(r.range, 1.9e7);
        EXPECT_LT(r.range, 2.6e7);
        EXPECT_EQ(r.rangeBias, 0.0);
        EXPECT_EQ(r.ionoDelay, 0.0);
        EXPECT_EQ(r.carriers[CARRIER_L1].cn0, 50.0);
        // With no override the L2 value is the nominal 50 minus 3 dB, while L1 and L5 take the
        // nominal value itself.
        EXPECT_EQ(r.carriers[CARRIER_L2].cn0, 47.0);
        EXPECT_EQ(r.carriers[CARRIER_L5].cn0, 50.0);
        for (const CarrierState& c : r.carriers) {
            EXPECT_EQ(c.phaseOffset, 0.0);
            EXPECT_EQ(c.sigma, 0.0);
        }
    }

    // A PRN that is not in the table is below the horizon (its look from a zero mask run).
    MeasurementGenerator all;
    // A second generator with the mask at -90 degrees lists all 31 satellites with their
    // elevations. It serves as the reference for which PRNs the default mask had to keep.
    setMask(all, -90.0);
    all.generate(sol, &ephemerides, &almanac, &noIono);
    const SatelliteTable& everything = *all.getSatelliteTable();
    EXPECT_EQ(everything.count, 31);
    for (int i = 0; i < everything.count; ++i) {
        const SatelliteRecord& r = everything.records[i];
        // Compares two booleans, so it fails in both directions: a visible satellite missing from
        // the table and a hidden one present in it. Elevation zero counts as visible.
        EXPECT_EQ(t.findByPrn(r.prn) != nullptr, r.elevation >= 0.0) << static_cast<int>(r.prn);
    }
}

TEST_F(GeneratorEpoch, MessagesBorrowTheGeneratorsStorage)
{
    // Declared outside the inner block on purpose: the generator is destroyed at the end of that
    // block, and the checks after it read the copy's observations. A shallow copy would be left
    // with a dangling pointer.
    RangeMeasMessage copy;
    {
        MeasurementGenerator g;
        for (std::uint32_t s = 0; s < 3; ++s) {
            EXPECT_EQ(g.getMessage(s)->ownsObs, 0);
        }
        g.generate(solution(), &ephemerides, nullptr, &noIono);
        // A second epoch, so that the ownership flag is checked after the messages have been
        // refilled and not just after their first use.
        g.generate(solution(1801.0), &ephemerides, nullptr, &noIono);
        const RangeMeasMessage& m = *g.getMessage(0);
        ASSERT_GT(m.numObs, 0);
        EXPECT_EQ(m.ownsObs, 0);
        // The driver's copy owns its own observations and outlives the generator.
        copy = m;
        EXPECT_NE(copy.obs, m.obs);
    }
    ASSERT_GT(copy.numObs, 0);
    EXPECT_EQ(copy.ownsObs, 1);
    EXPECT_EQ(copy.obs[0].state, 610);
}

TEST_F(GeneratorEpoch, NoSatelliteDataGivesAnEmptyEpoch)
{
    MeasurementGenerator g;
    // Solution valid, but all three stores null. The generator has to cope with each missing store
    // and still finish the epoch.
    g.generate(solution(), nullptr, nullptr, nullptr);
    EXPECT_EQ(g.getSatelliteTable()->count, 0);
    // The enabled message is still counted, with no observations.
    EXPECT_TRUE(g.hasMessage(0));
    EXPECT_EQ(g.getMessage(0)->numObs, 0);
}

// Bit s of signalMask enables message s. The default of 1 sets bit 0 alone, so messages 1 and 2
// stay without observations.
TEST_F(GeneratorEpoch, DefaultSignalMaskFillsOnlyMessageZero)
{
    MeasurementGenerator g;
    const SolutionMessage sol = solution();
    g.generate(sol, &ephemerides, &almanac, &noIono);
    const SatelliteTable& t = *g.getSatelliteTable();
    EXPECT_TRUE(g.hasMessage(0));
    EXPECT_FALSE(g.hasMessage(1));
    EXPECT_FALSE(g.hasMessage(2));

    const RangeMeasMessage& m0 = *g.getMessage(0);
    // The counts agree because the satellites here all have an ephemeris and are fewer than the 32
    // observations a message holds. Observation k then comes from table record k, on channel k.
    ASSERT_EQ(m0.numObs, t.count);
    for (int k = 0; k < m0.numObs; ++k) {
        const RangeObservation& o = m0.obs[k];
        EXPECT_EQ(o.channel, k);
        EXPECT_EQ(o.prn, t.records[k].prn);
        EXPECT_EQ(o.state, 610);
        EXPECT_EQ(o.syncFlags, 159);
        // Message 0 reports 3 dB above the L1 value of the table: 50 + 3 = 53.
        EXPECT_FLOAT_EQ(o.cn0, 53.0f);
    }
    for (std::uint32_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const RangeMeasMessage& m = *g.getMessage(s);
        // The code type and the two time tags are written to the disabled messages as well, so a
        // reader can identify them although they hold no observations.
        EXPECT_EQ(m.codeType, s);
        EXPECT_TRUE(m.dataTime == sol.dataTime);
        EXPECT_TRUE(m.timeTag == sol.timeTag);
        if (s > 0) {
            EXPECT_EQ(m.numObs, 0);
        }
    }
}

TEST_F(GeneratorEpoch, SignalMaskFiveFillsMessagesZeroAndTwo)
{
    MeasurementGenerator g;
    SimulatorConfig c = g.getConfig();
    // 5 is binary 101: messages 0 and 2 enabled, message 1 off between them. This catches code
    // that treats the mask as a count or stops at the first cleared bit.
    c.signalMask = 5;
    g.setConfig(c);
    g.generate(solution(), &ephemerides, &almanac, &noIono);
    const int n = g.getSatelliteTable()->count;
    EXPECT_TRUE(g.hasMessage(0));
    EXPECT_FALSE(g.hasMessage(1));
    EXPECT_TRUE(g.hasMessage(2));
    EXPECT_EQ(g.getMessage(0)->numObs, n);
    EXPECT_EQ(g.getMessage(1)->numObs, 0);
    EXPECT_EQ(g.getMessage(2)->numObs, n);
}

TEST_F(GeneratorEpoch, CarrierToNoiseOfTheThreeSignals)
{
    MeasurementGenerator g;
    SimulatorConfig c = g.getConfig();
    c.signalMask = 7;
    g.setConfig(c);
    g.generate(solution(), &ephemerides, &almanac, &noIono);
    // From the nominal 50: signal 0 adds 3 dB to the L1 value, signal 1 takes the L1 value as it
    // is, and signal 2 takes the L2 value, which is 3 dB lower.
    const float want[3] = {53.0f, 50.0f, 47.0f};
    for (std::uint32_t s = 0; s < 3; ++s) {
        const RangeMeasMessage& m = *g.getMessage(s);
        ASSERT_GT(m.numObs, 0);
        for (int k = 0; k < m.numObs; ++k) {
            EXPECT_FLOAT_EQ(m.obs[k].cn0, want[s]) << "signal " << s;
        }
    }
}

TEST_F(GeneratorEpoch, AlmanacOnlySatelliteIsInTheTableButInNoMessage)
{
    MeasurementGenerator g;
    SimulatorConfig c = g.getConfig();
    c.signalMask = 7;
    g.setConfig(c);
    g.generate(solution(), &ephemerides, &almanac, &noIono);
    // A reference into the generator, not a copy. The PRN and the two angles are saved to locals
    // below because the next generate call rewrites the table.
    const SatelliteTable& first = *g.getSatelliteTable();
    ASSERT_GT(first.count, 0);
    const std::uint8_t prn = first.records[0].prn;
    const double elevation = first.records[0].elevation;
    const double azimuth = first.records[0].azimuth;

    // The same ephemerides except for the chosen PRN, which leaves the almanac as its one source
    // of position.
    EphemerisStore without;
    for (const AlmanacRecord& a : records) {
        if (a.svId != prn) {
            without.add(ephemerisFromAlmanac(a));
        }
    }
    g.generate(solution(), &without, &almanac, &noIono);
    const SatelliteRecord* r = g.getSatelliteTable()->findByPrn(prn);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->measurable, 0);
    // Same Kepler orbit; the almanac path has no travel-time rotation (a few metres).
    EXPECT_NEAR(r->elevation, elevation, 1e-3);
    EXPECT_NEAR(r->azimuth, azimuth, 1e-3);
    for (std::uint32_t s = 0; s < 3; ++s) {
        const RangeMeasMessage& m = *g.getMessage(s);
        // The table still counts the almanac-only satellite, so each message holds one observation
        // fewer than the table has records.
        EXPECT_EQ(m.numObs, first.count - 1);
        for (int k = 0; k < m.numObs; ++k) {
            EXPECT_NE(m.obs[k].prn, prn);
        }
    }
}

TEST_F(GeneratorEpoch, UnhealthySatellitesAreLeftOut)
{
    MeasurementGenerator g;
    setMask(g, -90.0);
    const std::uint8_t prn = 1;

    EphemerisStore sick;
    EphemerisRecord e = ephemerisFromAlmanac(records[0]);
    ASSERT_EQ(e.header.prn, prn);
    e.flags = 0x04;  // lowest health bit
    sick.add(e);
    // Limiting the list to PRN 1 makes the table count a plain yes or no: 1 if the satellite was
    // accepted, 0 if it was refused.
    g.setPrnList(1, &prn);
    g.generate(solution(), &sick, nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 0);

    AlmanacStore sickAlmanac;
    AlmanacRecord a = records[0];
    a.health = 63;
    sickAlmanac.set(a);
    // Both sources now report the satellite as unhealthy, so falling back from the ephemeris to
    // the almanac must not bring it into the table.
    g.generate(solution(), &sick, &sickAlmanac, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 0);

    // Bits 0 and 1 of the flags are not health.
    e.flags = 0x03;
    EphemerisStore fine;
    fine.add(e);
    g.generate(solution(), &fine, nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 1);
}

// One epoch on either side of the age limit. The rule shown by the cases is strict and symmetric:
// accepted while the distance from toe is below 7200 s, refused at exactly 7200 s, before toe as
// well as after it.
struct AgeCase
{
    const char* name;
    double offset;  // epoch minus toe [s]
    bool accepted;
};

// Half seconds are exact in a double, so the offsets themselves carry no rounding that could tip a
// case. An offset of 7199.5 s gives second 326687.5 of the week, still in the same week as toe.
const AgeCase AGE_CASES[] = {
    {"half_second_short_of_limit",        7199.5,  true },
    {"exactly_at_limit",                  7200.0,  false},
    {"half_second_before_limit_backward", -7199.5, true },
    {"exactly_at_limit_backward",         -7200.0, false},
    {"half_second_beyond_limit_backward", -7200.5, false},
    {"at_toe",                            0.0,     true },
};

TEST_F(GeneratorEpoch, EphemerisAgeLimits)
{
    MeasurementGenerator g;
    // Over these offsets the satellite moves far across the sky. With the mask at -90 degrees its
    // elevation cannot remove it, so the count depends on the age alone.
    setMask(g, -90.0);
    const std::uint8_t prn = 2;
    g.setPrnList(1, &prn);
    for (const AgeCase& c : AGE_CASES) {
        SCOPED_TRACE(c.name);
        g.generate(solution(c.offset), &ephemerides, nullptr, &noIono);
        EXPECT_EQ(g.getSatelliteTable()->count, c.accepted ? 1 : 0);
    }
}

// An ephemeris carries toe without a week number, so the week has to be inferred from the header
// time. A wrong guess puts toe 604800 s away and the age limit then refuses the satellite, which
// is how this test sees the chosen week.
TEST_F(GeneratorEpoch, ToeWeekFollowsTheHeaderAcrossTheWeekEnd)
{
    MeasurementGenerator g;
    setMask(g, -90.0);
    const std::uint8_t prn = 2;
    g.setPrnList(1, &prn);
    const std::int16_t w = ALMANAC_WEEK;

    // Header late in week w, toe early: toe is in week w + 1.
    EphemerisRecord e = ephemerisFromAlmanac(records[1]);
    // 604000 - 1000 = 603000 s, more than half a week, so toe belongs to week w + 1. An epoch at
    // second 1100 of that week has an age of 100 s.
    e.header.seconds = 604000;
    e.toe = 1000;
    e.toc = 1000;
    EphemerisStore late;
    late.add(e);
    g.generate(makeSolution(LAT, LON, HEIGHT, Tow(static_cast<std::int16_t>(w + 1), 1100L)), &late,
               nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 1);
    // The same second of week w lies 604700 s before toe, so the ephemeris is refused.
    g.generate(makeSolution(LAT, LON, HEIGHT, Tow(w, 1100L)), &late, nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 0);

    // Header early in week w, toe late: toe is in week w - 1.
    e.header.seconds = 1000;
    // The mirrored case: 1000 - 604000 = -603000 s places toe in week w - 1, and the epoch at
    // second 604500 of that week is 500 s after it.
    e.toe = 604000;
    e.toc = 604000;
    EphemerisStore early;
    early.add(e);
    g.generate(makeSolution(LAT, LON, HEIGHT, Tow(static_cast<std::int16_t>(w - 1), 604500L)),
               &early, nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 1);
}

// One header and toe pair seen from one epoch. The cases come in pairs that differ in the epoch's
// week: one epoch 100 s after the expected toe, which must be accepted, and one a whole week off,
// which must be refused. Header 302401 with toe 0, for example, puts toe in the next week, so
// second 100 of that week is accepted and second 100 of the header's week is not.
struct ToeFoldCase
{
    const char* name;
    std::uint32_t headerSeconds;
    std::uint32_t toe;
    int epochWeekOffset;  // epoch week minus the header week
    long epochSeconds;
    bool accepted;
};

// Header seconds minus toe: above 302400 s the toe is in the next week, at or below -302400 s
// in the previous one; 302400 s itself stays in the header's week.
const ToeFoldCase TOE_FOLD_CASES[] = {
    {"plus_half_week_stays",            302400, 0,      0,  100,    true },
    {"plus_half_week_not_next_week",    302400, 0,      1,  100,    false},
    {"above_half_week_goes_forward",    302401, 0,      1,  100,    true },
    {"above_half_week_not_this_week",   302401, 0,      0,  100,    false},
    {"minus_half_week_goes_back",       0,      302400, -1, 302500, true },
    {"minus_half_week_not_this_week",   0,      302400, 0,  302500, false},
    {"inside_minus_half_week_stays",    1,      302400, 0,  302500, true },
    {"inside_minus_half_week_not_back", 1,      302400, -1, 302500, false},
};

TEST_F(GeneratorEpoch, ToeWeekFoldAtTheHalfWeekBoundaries)
{
    MeasurementGenerator g;
    setMask(g, -90.0);
    const std::uint8_t prn = 2;
    g.setPrnList(1, &prn);
    for (const ToeFoldCase& c : TOE_FOLD_CASES) {
        SCOPED_TRACE(c.name);
        // A fresh copy and a fresh store per case, so that no toe from an earlier case can satisfy
        // a later one.
        EphemerisRecord e = ephemerisFromAlmanac(records[1]);
        ASSERT_EQ(e.header.prn, prn);
        e.header.seconds = c.headerSeconds;
        e.toe = c.toe;
        // toc moves along with toe. If it stayed at its old value, the clock polynomial would be
        // evaluated at a time unrelated to the shifted ephemeris.
        e.toc = c.toe;
        EphemerisStore store;
        store.add(e);
        const Tow t(static_cast<std::int16_t>(ALMANAC_WEEK + c.epochWeekOffset), c.epochSeconds);
        g.generate(makeSolution(LAT, LON, HEIGHT, t), &store, nullptr, &noIono);
        EXPECT_EQ(g.getSatelliteTable()->count, c.accepted ? 1 : 0);
    }
}

// The receiver time sets the transmit instants; the GPS time (receiver time plus the offset of
// the solution's time tag) judges the ephemeris age and drives the ionosphere.
TEST_F(GeneratorEpoch, ReceiverTimeDrivesTheRangesAndGpsTimeTheAgesAndIonosphere)
{
    const IonoRecord rec = exampleIonoRecord();
    IonoStore iono;
    iono.set(rec);

    MeasurementGenerator plain;
    plain.generate(solution(), &ephemerides, nullptr, &noIono);
    const RangeMeasMessage& a = *plain.getMessage(0);
    ASSERT_GT(a.numObs, 0);

    const double offset = 300.0;
    SolutionMessage shifted = solution();
    // Receiver time stays at second 321288 while GPS time becomes 321588, 300 s later. Keeping the
    // two apart lets the checks tell which of them a computation used.
    shifted.dataTime.set(0, epoch(), offset);
    MeasurementGenerator g;
    g.generate(shifted, &ephemerides, nullptr, &noIono);
    const RangeMeasMessage& b = *g.getMessage(0);
    ASSERT_EQ(b.numObs, a.numObs);
    // Without ionosphere the offset reaches no range: the same arithmetic on the same inputs.
    for (int k = 0; k < a.numObs; ++k) {
        SCOPED_TRACE(static_cast<int>(a.obs[k].prn));
        EXPECT_EQ(b.obs[k].prn, a.obs[k].prn);
        // Exact comparison, with no tolerance: if the offset leaked into the transmit time,
        // satellite motion over 300 s would change the range by far more than rounding.
        EXPECT_EQ(b.obs[k].pr, a.obs[k].pr);
        EXPECT_EQ(b.obs[k].freq, a.obs[k].freq);
    }

    g.generate(shifted, &ephemerides, nullptr, &iono);
    const SatelliteTable& t = *g.getSatelliteTable();
    ASSERT_GT(t.count, 0);
    for (int i = 0; i < t.count; ++i) {
        const SatelliteRecord& r = t.records[i];
        SCOPED_TRACE(static_cast<int>(r.prn));
        // The delay must match the model at GPS time and, in the next check, differ from the model
        // at receiver time. The second check proves that the first one can tell the two times
        // apart.
        EXPECT_DOUBLE_EQ(r.ionoDelay, klobucharIonoDelay(r.losNed, LAT * DEG, LON * DEG,
                                                         (epoch() + offset).secondsOfWeek(), &rec));
        EXPECT_NE(r.ionoDelay, klobucharIonoDelay(r.losNed, LAT * DEG, LON * DEG,
                                                  epoch().secondsOfWeek(), &rec));
    }

    // Receiver time 7000 s after toe, GPS time 7300 s: too old; and the other way round.
    setMask(g, -90.0);
    const std::uint8_t prn = 2;
    g.setPrnList(1, &prn);
    // 7000 + 300 = 7300 s, past the 7200 s limit, although the receiver time alone would pass.
    SolutionMessage late = solution(7000.0);
    late.dataTime.set(0, epoch(7000.0), offset);
    g.generate(late, &ephemerides, nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 0);
    // The reverse: the receiver time is 7300 s after toe, but the offset of -300 s brings GPS time
    // back to 7000 s and the ephemeris is accepted.
    SolutionMessage early = solution(7300.0);
    early.dataTime.set(0, epoch(7300.0), -offset);
    g.generate(early, &ephemerides, nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 1);
}

// The satellite clock drift enters the Doppler and the carrier phase alike: a change of af1
// moves both by c * daf1 / lambda. What remains between the Doppler and the rate of the phase
// does not depend on the clock: the range rate is a central difference at a fixed travel time
// around the transmit instant, which leaves out terms of the order of rangeRate^2 / c (about
// 0.01 Hz at most).
TEST_F(GeneratorEpoch, DopplerAndPhaseRateCarryTheSameSatelliteClockDrift)
{
    EphemerisStore drifting;
    double daf1 = 0.0;
    for (const AlmanacRecord& a : records) {
        EphemerisRecord e = ephemerisFromAlmanac(a);
        const float before = e.af1;
        e.af1 = before + 1.0e-9f;
        // af1 is a float, so the step really added is measured after rounding instead of taken as
        // 1e-9. The last satellite's step serves for the rest: near 1e-9 a float resolves about
        // 1.1e-16, which is some 2e-7 Hz on L1 and below the 1e-6 tolerance of the Doppler check.
        daf1 = static_cast<double>(e.af1) - static_cast<double>(before);
        drifting.add(e);
    }
    // Indexed by signal: the first two are on L1, the third is on L2.
    const double lambdas[3] = {LAMBDA_L1, LAMBDA_L1, 0.24421021342456825};

    struct Epochs
    {
        RangeMeasMessage m[3][3];  // [epoch -1, 0, +1][signal]
    };
    // Runs three epochs one second apart through a generator of its own, so the two stores are
    // observed under identical conditions and no state passes from one run to the other.
    auto observe = [&](const EphemerisStore& store) {
        Epochs out;
        MeasurementGenerator g;
        SimulatorConfig c = g.getConfig();
        c.signalMask = 7;
        g.setConfig(c);
        for (int k = 0; k < 3; ++k) {
            g.generate(solution(1799.0 + k), &store, nullptr, &noIono);
            for (std::uint32_t s = 0; s < 3; ++s) {
                // Assigning a message copies its observations, as
                // MessagesBorrowTheGeneratorsStorage checks. Keeping a pointer instead would leave
                // the three epochs showing the content of the last one.
                out.m[k][s] = *g.getMessage(s);
            }
        }
        return out;
    };
    const Epochs base = observe(ephemerides);
    const Epochs shifted = observe(drifting);

    for (std::uint32_t s = 0; s < 3; ++s) {
        const double lambda = lambdas[s];
        const int n = base.m[1][s].numObs;
        ASSERT_GT(n, 4);
        // The checks below pair observations by index. That holds if no satellite rises or sets
        // during the three epochs, hence the fatal checks on the counts here and on the PRNs
        // further down.
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(base.m[k][s].numObs, n);
            ASSERT_EQ(shifted.m[k][s].numObs, n);
        }
        for (int i = 0; i < n; ++i) {
            const std::uint8_t prn = base.m[1][s].obs[i].prn;
            SCOPED_TRACE("signal " + std::to_string(s) + " prn " + std::to_string(prn));
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(base.m[k][s].obs[i].prn, prn);
                ASSERT_EQ(shifted.m[k][s].obs[i].prn, prn);
            }
            auto phaseRate = [&](const Epochs& e) {
                // Central difference over the two seconds between the first and the last epoch, in
                // cycles per second, so it compares directly with the Doppler of the middle epoch.
                return (e.m[2][s].obs[i].carrierPhase - e.m[0][s].obs[i].carrierPhase) / 2.0;
            };
            const double freqShift = shifted.m[1][s].obs[i].freq - base.m[1][s].obs[i].freq;
            // For a step of 1e-9 the expected shift is about 1.575 Hz on L1 and 1.228 Hz on L2. It
            // is positive because a faster satellite clock shortens the measured range.
            EXPECT_NEAR(freqShift, C * daf1 / lambda, 1e-6);
            EXPECT_NEAR(phaseRate(shifted) - phaseRate(base), C * daf1 / lambda, 1e-4);
            EXPECT_NEAR(base.m[1][s].obs[i].freq, phaseRate(base), 0.015);
        }
    }
}

TEST_F(GeneratorEpoch, SatelliteExactlyAtTheMaskEntersTheTable)
{
    MeasurementGenerator g;
    g.generate(solution(), &ephemerides, nullptr, &noIono);
    ASSERT_GT(g.getSatelliteTable()->count, 0);
    // Copied by value, because the later generate calls rewrite the table while its PRN and
    // elevation are still needed.
    const SatelliteRecord r = g.getSatelliteTable()->records[0];

    g.setPrnList(1, &r.prn);
    // The mask is the very double that the first run computed. The second run repeats the same
    // arithmetic, so this hits the equality case: a satellite at the mask is kept.
    setMask(g, r.elevation);
    g.generate(solution(), &ephemerides, nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 1);

    // The next double above the elevation, the smallest increase there is, must already exclude
    // the satellite.
    setMask(g, std::nextafter(r.elevation, 90.0));
    g.generate(solution(), &ephemerides, nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 0);
}

TEST_F(GeneratorEpoch, UserPrnListSkipsPrnsOutsideOneToThirtyTwo)
{
    MeasurementGenerator g;
    setMask(g, -90.0);
    // 0, 40 and 255 are outside 1 to 32 and are skipped one by one; the valid entries behind them
    // still count, in the order given.
    const std::uint8_t list[] = {0, 40, 3, 255, 5};
    g.setPrnList(5, list);
    g.generate(solution(), &ephemerides, &almanac, &noIono);
    const SatelliteTable& t = *g.getSatelliteTable();
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.records[0].prn, 3);
    EXPECT_EQ(t.records[1].prn, 5);

    // Back to the automatic list, also for a list without bytes.
    g.setPrnList(3, nullptr);
    g.generate(solution(), &ephemerides, &almanac, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 31);
}

TEST_F(GeneratorEpoch, UserPrnListIsCappedAtSixtyFour)
{
    MeasurementGenerator g;
    setMask(g, -90.0);
    std::uint8_t list[70] = {};
    // The valid PRNs sit at indices 64 to 69, just past the cap, so an empty table proves that the
    // entries after the 64th are not used.
    for (int i = 64; i < 70; ++i) {
        list[i] = static_cast<std::uint8_t>(i - 63);  // PRNs 1 to 6 behind 64 zeros
    }
    g.setPrnList(70, list);
    g.generate(solution(), &ephemerides, nullptr, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 0);

    // Moving the start by one makes index 64 of the array the last entry of the window, and that
    // entry is PRN 1. The read ends well within the 70 elements.
    g.setPrnList(64, list + 1);  // the 64th entry is PRN 1
    g.generate(solution(), &ephemerides, nullptr, &noIono);
    ASSERT_EQ(g.getSatelliteTable()->count, 1);
    EXPECT_EQ(g.getSatelliteTable()->records[0].prn, 1);
}

TEST_F(GeneratorEpoch, FullTableAndFullMessagesStayInTheirRoom)
{
    MeasurementGenerator g;
    setMask(g, -90.0);
    std::uint8_t list[64];
    for (int i = 0; i < 64; ++i) {
        // 64 entries fill the list to its cap, and a PRN given twice yields two table records;
        // duplicates are not merged.
        list[i] = static_cast<std::uint8_t>(i % 32 + 1);  // every PRN twice
    }
    g.setPrnList(64, list);
    g.generate(solution(), &ephemerides, &almanac, &noIono);
    const SatelliteTable& t = *g.getSatelliteTable();
    EXPECT_EQ(t.count, 62);  // PRN 8 has no data
    const RangeMeasMessage& m = *g.getMessage(0);
    // 62 measurable records compete for 32 observations. The message takes the first 32 records in
    // table order and drops the remainder.
    ASSERT_EQ(m.numObs, 32);
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(m.obs[k].channel, k);
        EXPECT_EQ(m.obs[k].prn, t.records[k].prn);
    }
}

TEST_F(GeneratorEpoch, TroposphereNoneAndNato)
{
    MeasurementGenerator none;
    none.generate(solution(), &ephemerides, nullptr, &noIono);
    const SatelliteTable plain = *none.getSatelliteTable();
    for (int i = 0; i < plain.count; ++i) {
        EXPECT_EQ(plain.records[i].rangeBias, 0.0);
    }

    MeasurementGenerator nato;
    SimulatorConfig c = nato.getConfig();
    c.tropoModel = "NATO";
    nato.setConfig(c);
    nato.generate(solution(), &ephemerides, nullptr, &noIono);
    const SatelliteTable& t = *nato.getSatelliteTable();
    ASSERT_EQ(t.count, plain.count);
    Tropo model(3);
    for (int i = 0; i < t.count; ++i) {
        const SatelliteRecord& r = t.records[i];
        SCOPED_TRACE(static_cast<int>(r.prn));
        // The reference model is called directly with the height in metres and the elevation in
        // degrees, the unit the table stores.
        EXPECT_DOUBLE_EQ(r.rangeBias, model.Tropo_nato(HEIGHT, r.elevation));
        // Near sea level the delay is smallest at the zenith, about 2.4 m, and grows towards the
        // horizon.
        EXPECT_GT(r.rangeBias, 2.4);
        // The delay reaches the pseudorange, not the carrier phase.
        const RangeObservation& with = nato.getMessage(0)->obs[i];
        const RangeObservation& without = none.getMessage(0)->obs[i];
        EXPECT_NEAR(with.pr - without.pr, r.rangeBias, 1e-7);
        EXPECT_DOUBLE_EQ(with.carrierPhase, without.carrierPhase);
    }
}

TEST_F(GeneratorEpoch, UnknownTroposphereModelThrowsAndKeepsTheMessages)
{
    MeasurementGenerator g;
    g.generate(solution(), &ephemerides, nullptr, &noIono);
    const int before = g.getMessage(0)->numObs;
    const double firstPr = g.getMessage(0)->obs[0].pr;
    ASSERT_GT(before, 0);

    SimulatorConfig c = g.getConfig();
    // Model names are case sensitive: "NATO" is known, "nato" is not.
    c.tropoModel = "nato";
    g.setConfig(c);
    try {
        // The epoch is 9 or more seconds away from the first one on purpose: had the messages been
        // rewritten before the throw, the first pseudorange would have changed.
        g.generate(solution(1810.0), &ephemerides, nullptr, &noIono);
        FAIL() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Tropo: unknown model");
    }
    // The failed call must leave the previous epoch's messages untouched, so the model has to be
    // resolved before any observation is written.
    EXPECT_EQ(g.getMessage(0)->numObs, before);
    EXPECT_EQ(g.getMessage(0)->obs[0].pr, firstPr);
}

TEST_F(GeneratorEpoch, IonosphereFromTheStoreOrNone)
{
    MeasurementGenerator g;
    SimulatorConfig c = g.getConfig();
    c.signalMask = 7;
    g.setConfig(c);
    g.generate(solution(), &ephemerides, nullptr, &noIono);
    for (int i = 0; i < g.getSatelliteTable()->count; ++i) {
        EXPECT_EQ(g.getSatelliteTable()->records[i].ionoDelay, 0.0);
    }

    // Coefficients of the IS-GPS-200 example (ICD test case of 23.78 m).
    const IonoRecord rec = exampleIonoRecord();
    IonoStore iono;
    iono.set(rec);
    g.generate(solution(), &ephemerides, nullptr, &iono);
    const SatelliteTable& t = *g.getSatelliteTable();
    ASSERT_GT(t.count, 0);
    for (int i = 0; i < t.count; ++i) {
        const SatelliteRecord& r = t.records[i];
        SCOPED_TRACE(static_cast<int>(r.prn));
        // Angles go in as radians and the time as GPS seconds of the week. The solution has no
        // receiver offset here, so epoch() is GPS time as well.
        const double want =
            klobucharIonoDelay(r.losNed, LAT * DEG, LON * DEG, epoch().secondsOfWeek(), &rec);
        EXPECT_DOUBLE_EQ(r.ionoDelay, want);
        // The model's night-time floor is 5 ns, about 1.5 m, and the slant factor does not go
        // below one, so a smaller value would mean a wrong unit or skipped coefficients.
        EXPECT_GT(r.ionoDelay, 1.0);
        const RangeObservation& l1 = g.getMessage(1)->obs[i];
        const RangeObservation& l2 = g.getMessage(2)->obs[i];
        // Only the ionospheric term differs between P on L1 and P on L2.
        EXPECT_NEAR(l2.pr - l1.pr, (GAMMA_L2 - 1.0) * r.ionoDelay, 1e-7);
    }
}

TEST_F(GeneratorEpoch, ReceiverClockEntersEveryObservation)
{
    MeasurementGenerator g;
    SolutionMessage sol = solution();
    g.generate(sol, &ephemerides, nullptr, &noIono);
    // A copy, since the second generate call overwrites the observation it came from. The one
    // below can stay a reference because nothing is generated after it.
    const RangeObservation plain = g.getMessage(0)->obs[0];

    // Bu is a clock bias in metres and is added to the pseudorange. Fu is its rate in m/s and
    // lowers the Doppler: 2 m/s on L1 is -2 / 0.1903 = -10.5 Hz.
    sol.Bu = 1000.0;
    sol.Fu = 2.0;
    g.generate(sol, &ephemerides, nullptr, &noIono);
    const RangeObservation& biased = g.getMessage(0)->obs[0];
    ASSERT_EQ(biased.prn, plain.prn);
    // The transmit time moves by 1000 m / c; the range then changes by under a millimetre.
    EXPECT_NEAR(biased.pr - plain.pr, 1000.0, 1e-2);
    EXPECT_NEAR(biased.freq - plain.freq, -2.0 / LAMBDA_L1, 1e-3);
}

TEST_F(GeneratorEpoch, LocktimeIsTheReceiverMillisecondCountInSeconds)
{
    MeasurementGenerator g;
    // The last argument is the receiver's millisecond count: 123456 ms must come out as 123.456 s,
    // the same for all satellites.
    g.generate(makeSolution(LAT, LON, HEIGHT, epoch(), nullptr, 123456), &ephemerides, nullptr,
               &noIono);
    const RangeMeasMessage& m = *g.getMessage(0);
    ASSERT_GT(m.numObs, 0);
    for (int k = 0; k < m.numObs; ++k) {
        EXPECT_FLOAT_EQ(m.obs[k].locktime, 123.456f);
    }
}

// The geometric range at transmit time solved independently: light time iterated to
// convergence, the satellite turned by the Earth's rotation over the travel time.
struct TrueRange
{
    double range;
    double clock;  // satellite clock bias at transmit time [s]
    // Unit vector from the satellite to the receiver in north, east, down. Its down component is
    // positive for a satellite above the horizon.
    double losNed[3];
    double elevationDeg;
};

// Serves as the reference for PseudorangeAndDopplerAgreeWithIndependentGeometry. rx is the
// receiver in Earth-fixed metres, and the rows of r are the north, east and down axes in that
// frame, so r times a vector turns it into local components.
TrueRange trueRange(const EphemerisRecord& e,
                    const Tow& receive,
                    const double rx[3],
                    double r[3][3])
{
    TrueRange out{};
    double tau = 0.07;
    double sat[3] = {0.0, 0.0, 0.0};
    // The travel time depends on the satellite position and the position on the travel time. Each
    // pass shrinks the error by about the satellite's speed over c, near 1e-5, so ten passes from
    // the 0.07 s start go far beyond the precision of a double.
    for (int it = 0; it < 10; ++it) {
        const Tow transmit = receive - tau;
        double p[3];
        ephemerisToSatState(e, transmit.secondsOfWeek(), 0.0, p, nullptr, &out.clock, nullptr);
        // Angle the Earth turns while the signal travels. For 0.07 s it is 5.1e-6 rad, which moves
        // a satellite at 26560 km from the Earth's centre by about 136 m; leaving it out would
        // break the 5 cm comparison.
        const double a = OMEGA_E * tau;
        sat[0] = std::cos(a) * p[0] + std::sin(a) * p[1];
        sat[1] = -std::sin(a) * p[0] + std::cos(a) * p[1];
        sat[2] = p[2];
        const double d[3] = {sat[0] - rx[0], sat[1] - rx[1], sat[2] - rx[2]};
        tau = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / C;
    }
    out.range = tau * C;
    double los[3];
    for (int i = 0; i < 3; ++i) {
        los[i] = (rx[i] - sat[i]) / out.range;
    }
    for (int i = 0; i < 3; ++i) {
        out.losNed[i] = r[i][0] * los[0] + r[i][1] * los[1] + r[i][2] * los[2];
    }
    // The line of sight points down from the satellite, so the arcsine of its down component is
    // the elevation; DEG converts it to degrees.
    out.elevationDeg = std::asin(out.losNed[2]) / DEG;
    return out;
}

TEST_F(GeneratorEpoch, PseudorangeAndDopplerAgreeWithIndependentGeometry)
{
    const IonoRecord rec = exampleIonoRecord();
    IonoStore iono;
    iono.set(rec);

    const double velNed[3] = {30.0, -20.0, 0.5};
    const Tow t0 = epoch();
    const SolutionMessage sol = makeSolution(LAT, LON, HEIGHT, t0, velNed);
    double r[3][3];
    ecefToNEDMatrix3x3(r, LAT * DEG, LON * DEG);
    double velEcef[3];
    for (int i = 0; i < 3; ++i) {
        // r turns Earth-fixed vectors into north, east, down; summing over its rows applies the
        // transpose, which is the inverse of a rotation, and gives the velocity in the Earth-fixed
        // frame.
        velEcef[i] = r[0][i] * velNed[0] + r[1][i] * velNed[1] + r[2][i] * velNed[2];
    }

    MeasurementGenerator g;
    SimulatorConfig c = g.getConfig();
    c.tropoModel = "NATO";
    g.setConfig(c);
    g.generate(sol, &ephemerides, nullptr, &iono);
    const RangeMeasMessage& m = *g.getMessage(0);
    ASSERT_GT(m.numObs, 4);

    // These two flags make sure that the sign checks in the loop were really reached for both
    // directions of motion.
    bool sawApproaching = false;
    bool sawReceding = false;
    for (int k = 0; k < m.numObs; ++k) {
        const RangeObservation& o = m.obs[k];
        SCOPED_TRACE(static_cast<int>(o.prn));
        const EphemerisRecord& e = *ephemerides.get(o.prn);
        const TrueRange now = trueRange(e, t0, sol.ant_pos_wgs, r);

        Tropo nato("NATO");
        const double tropo = nato.Tropo_nato(HEIGHT, now.elevationDeg);
        const double ionoDelay =
            klobucharIonoDelay(now.losNed, LAT * DEG, LON * DEG, t0.secondsOfWeek(), &rec);
        // The satellite clock enters with a minus sign: a clock running ahead makes the signal
        // look as if it left later, which shortens the pseudorange. Troposphere and ionosphere
        // both lengthen it.
        EXPECT_NEAR(o.pr, now.range - C * now.clock + tropo + ionoDelay, 0.05);

        // Doppler from the numerical derivative of that range along the receiver's path.
        const double dt = 0.5;
        double ahead[3];
        double behind[3];
        for (int i = 0; i < 3; ++i) {
            // The receiver moves along with its own velocity over the half second, so the
            // derivative covers both satellite and receiver motion.
            ahead[i] = sol.ant_pos_wgs[i] + dt * velEcef[i];
            behind[i] = sol.ant_pos_wgs[i] - dt * velEcef[i];
        }
        const TrueRange plus = trueRange(e, t0 + dt, ahead, r);
        const TrueRange minus = trueRange(e, t0 - dt, behind, r);
        const double rangeRate = (plus.range - minus.range) / (2.0 * dt);
        const double clockDrift = (plus.clock - minus.clock) / (2.0 * dt);
        const double doppler = -(rangeRate - C * clockDrift) / LAMBDA_L1;
        // The tolerance leaves room for the terms of about 0.01 Hz that the generator's fixed
        // travel time leaves out of the range rate.
        EXPECT_NEAR(o.freq, doppler, 0.02);
        // Positive while the satellite approaches (the range shrinks).
        if (rangeRate < -10.0) {
            EXPECT_GT(o.freq, 0.0);
            sawApproaching = true;
        } else if (rangeRate > 10.0) {
            EXPECT_LT(o.freq, 0.0);
            sawReceding = true;
        }
    }
    EXPECT_TRUE(sawApproaching);
    EXPECT_TRUE(sawReceding);
}

// Builds a record whose range, ionosphere and L1 values grow with scale, while the L2, L5 and
// variance values stay fixed. Two records for one PRN can thus be told apart in the table by their
// scale.
SignalOverrideRecord overrideFor(std::uint8_t prn, double scale)
{
    SignalOverrideRecord o;
    o.prn = prn;
    o.rangeBias = 3.0 * scale;
    o.rangeBiasRate = 0.5 * scale;
    o.ionoDelay = 4.0 * scale;
    o.ionoRate = 0.25 * scale;
    o.l1PhaseOffset = 0.125 * scale;
    o.l1Power = 1e-16 * scale;
    o.l2PhaseOffset = 0.0625;
    o.l2Power = 0.0;  // none given: L1 minus 3 dB
    o.l5PhaseOffset = 0.5;
    o.l5Power = 2e-17;
    o.codeVariance = 0.04;
    o.ionoVariance = 0.01;
    return o;
}

TEST_F(GeneratorEpoch, OverridesReplaceDelaysAndCarrierValues)
{
    const SolutionMessage sol = solution();
    MeasurementGenerator g;
    SimulatorConfig c = g.getConfig();
    c.tropoModel = "NATO";  // not applied to overridden satellites
    c.signalMask = 7;
    g.setConfig(c);
    g.generate(sol, &ephemerides, nullptr, &noIono);
    ASSERT_GE(g.getSatelliteTable()->count, 2);
    const std::uint8_t a = g.getSatelliteTable()->records[0].prn;
    const std::uint8_t b = g.getSatelliteTable()->records[1].prn;
    const int before = g.getSatelliteTable()->count;

    // Records of PRN a and b interleaved: a, b, a.
    XUTC x;
    ASSERT_EQ(x.resize(3), 3);
    x.records()[0] = overrideFor(a, 1.0);
    x.records()[1] = overrideFor(b, 1.0);
    x.records()[2] = overrideFor(a, 2.0);
    // The tag sits 2 s before the receiver time of the solution, so rates are extrapolated over 2
    // s in the pseudorange while the table keeps the values as given.
    x.tag.set(0, sol.dataTime.getRcvrTime() - 2.0, 0.0);  // override age 2 s
    g.generate(sol, &ephemerides, nullptr, &noIono, &x);

    const SatelliteTable& t = *g.getSatelliteTable();
    // PRN a has two override records and so takes two table records, one more than before. The
    // copies stand next to each other, in the order of the override records, ahead of PRN b,
    // although the input had b between them.
    ASSERT_EQ(t.count, before + 1);
    EXPECT_EQ(t.records[0].prn, a);
    EXPECT_EQ(t.records[1].prn, a);
    EXPECT_EQ(t.records[2].prn, b);
    // Ten times the logarithm of the Boltzmann constant, -228.6. A power of 1e-16 is -160, which
    // makes the L1 value -160 + 228.6 = 68.6; with scale 2 it is 71.6.
    const double n0 = 10.0 * std::log10(1.38e-23);
    const double scales[3] = {1.0, 2.0, 1.0};
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const SatelliteRecord& r = t.records[j];
        const double k = scales[j];
        EXPECT_DOUBLE_EQ(r.rangeBias, 3.0 * k);
        EXPECT_DOUBLE_EQ(r.rangeBiasRate, 0.5 * k);
        EXPECT_DOUBLE_EQ(r.ionoDelay, 4.0 * k);
        EXPECT_DOUBLE_EQ(r.ionoRate, 0.25 * k);
        const double l1 = 10.0 * std::log10(1e-16 * k) - n0;
        EXPECT_DOUBLE_EQ(r.carriers[CARRIER_L1].cn0, l1);
        EXPECT_DOUBLE_EQ(r.carriers[CARRIER_L1].phaseOffset, 0.125 * k);
        // Code and ionosphere variances add before the root: sqrt(0.04 + 0.01) = 0.224. On L2 and
        // L5 the ionosphere variance is first multiplied by the square of the frequency factor, as
        // the delay itself scales with that factor; L2 gives sqrt(0.04 + 2.712 * 0.01) = 0.259.
        EXPECT_DOUBLE_EQ(r.carriers[CARRIER_L1].sigma, std::sqrt(0.05));
        EXPECT_DOUBLE_EQ(r.carriers[CARRIER_L2].cn0, l1 - 3.0);
        EXPECT_DOUBLE_EQ(r.carriers[CARRIER_L2].sigma,
                         std::sqrt(0.04 + GAMMA_L2 * GAMMA_L2 * 0.01));
        EXPECT_DOUBLE_EQ(r.carriers[CARRIER_L5].cn0, 10.0 * std::log10(2e-17) - n0);
        EXPECT_DOUBLE_EQ(r.carriers[CARRIER_L5].sigma,
                         std::sqrt(0.04 + 1.7932703213610053 * 1.7932703213610053 * 0.01));

        // The override age of 2 s scales the rates in the pseudorange.
        const RangeObservation& o = g.getMessage(1)->obs[j];
        const double rho = r.range + 0.0 - C * r.clockBias;
        EXPECT_NEAR(o.pr, rho + 3.0 * k + 2.0 * 0.5 * k + (4.0 * k + 2.0 * 0.25 * k), 1e-6);
        EXPECT_FLOAT_EQ(g.getMessage(0)->obs[j].cn0, static_cast<float>(l1 + 3.0));
    }
    // Satellites without overrides keep the computed values.
    if (t.count > 3) {
        EXPECT_GT(t.records[3].rangeBias, 2.4);
        EXPECT_EQ(t.records[3].carriers[CARRIER_L1].cn0, 50.0);
    }
}

// Copies for PRNs with several override records could run past the table's 64 records.
TEST_F(GeneratorEpoch, OverrideCopiesNeverOverrunTheTable)
{
    MeasurementGenerator g;
    setMask(g, -90.0);
    XUTC x;
    ASSERT_EQ(x.resize(96), 96);
    // Three records for each of the 32 PRNs, laid out in three rounds, so the records of one PRN
    // are 32 places apart and have to be gathered.
    for (int i = 0; i < 96; ++i) {
        x.records()[i] = overrideFor(static_cast<std::uint8_t>(i % 32 + 1), 1.0);
    }
    const SolutionMessage sol = solution();
    x.tag.set(0, sol.dataTime.getRcvrTime(), 0.0);
    g.generate(sol, &ephemerides, nullptr, &noIono, &x);
    const SatelliteTable& t = *g.getSatelliteTable();
    // 21 PRNs with three records make 63, and the first record of PRN 23 fills place 64. Its other
    // two records and the later PRNs are dropped.
    ASSERT_EQ(t.count, SATELLITE_TABLE_SIZE);
    // PRN 1 to 22 get three records each (PRN 8 has none), PRN 23 the last one.
    EXPECT_EQ(t.records[0].prn, 1);
    EXPECT_EQ(t.records[2].prn, 1);
    EXPECT_EQ(t.records[63].prn, 23);
    for (int j = 0; j < t.count; ++j) {
        EXPECT_DOUBLE_EQ(t.records[j].rangeBias, 3.0);
    }
    EXPECT_EQ(g.getMessage(0)->numObs, 32);
}

// An external set at t0 with static satellites; GPS PRNs near the zenith of a receiver on the
// equator at longitude 0 (up is +x there), other PRNs below its horizon.
class XsvsEpoch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rx = makeSolution(0.0, 0.0, 0.0, t0);
        set.t0 = t0;
    }

    void add(std::uint8_t prn, std::uint32_t status = 0, float iono = 0.0f)
    {
        const std::size_t i = set.count();
        // The record pointer is fetched after the resize, since growing the set may move its
        // storage.
        ASSERT_EQ(set.resize(i + 1), i + 1);
        XsvsSatelliteRecord& r = set.records()[i];
        r.prn = prn;
        r.status = status;
        r.ionoDelay = iono;
        // x, y and z in metres and the clock bias in seconds. PRN 7 gets y = 7e5, z = -2e5 and
        // 7e-6 s, which the tests repeat by hand. The remainders spread the satellites around the
        // zenith while keeping them high in the sky.
        double p[4] = {6378137.0 + 2.0e7, 1.0e5 * (prn % 8), -1.0e5 * (prn % 5), 1e-6 * prn};
        if (prn > 32) {
            p[0] = -2.0e7;  // far side of the Earth
        }
        // Three equal samples give a constant polynomial, so position and clock do not change over
        // the set and the range rate to a resting receiver is zero.
        const double samples[3][4] = {
            {p[0], p[1], p[2], p[3]},
            {p[0], p[1], p[2], p[3]},
            {p[0], p[1], p[2], p[3]},
        };
        r.fitPolynomial(samples);
    }

    const Tow t0{static_cast<std::int16_t>(2086), 259200L};
    SolutionMessage rx;
    XSVS set;
    IonoStore noIono;
};

TEST_F(XsvsEpoch, StatesComeFromTheSetInRecordOrder)
{
    add(7, 0, 1.5f);
    add(3, 1);  // not usable: in the table, in no message
    add(40);    // above PRN 32: passes whatever its elevation
    MeasurementGenerator g;
    g.generateFromXsvs(rx, &set, &noIono);
    const SatelliteTable& t = *g.getSatelliteTable();
    ASSERT_EQ(t.count, 3);
    // Record order is kept, 7 before 3: unlike the automatic list of the store-based path, the set
    // is not sorted by PRN.
    EXPECT_EQ(t.records[0].prn, 7);
    EXPECT_EQ(t.records[1].prn, 3);
    EXPECT_EQ(t.records[2].prn, 40);
    EXPECT_EQ(t.records[0].measurable, 1);
    EXPECT_EQ(t.records[1].measurable, 0);
    EXPECT_LT(t.records[2].elevation, 0.0);
    // PRN 7 is about 728 km off the vertical at 20000 km height, some 2 degrees from the zenith.
    EXPECT_GT(t.records[0].elevation, 80.0);
    // Without an ionosphere store the set's own delay is used.
    EXPECT_DOUBLE_EQ(t.records[0].ionoDelay, 1.5);

    const double sat[3] = {6378137.0 + 2.0e7, 7.0e5, -2.0e5};
    const double d[3] = {sat[0] - rx.ant_pos_wgs[0], sat[1] - rx.ant_pos_wgs[1], sat[2]};
    const double range = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The expected range is the plain distance from the set's position to the antenna, with no
    // turn of the satellite for the Earth's rotation as in trueRange.
    EXPECT_NEAR(t.records[0].range, range, 1e-6);
    EXPECT_NEAR(t.records[0].rangeRate, 0.0, 1e-6);

    const RangeMeasMessage& m = *g.getMessage(0);
    ASSERT_EQ(m.numObs, 2);
    EXPECT_EQ(m.obs[0].prn, 7);
    EXPECT_EQ(m.obs[1].prn, 40);
    // The clock of 7e-6 s takes 2098.5 m off the range and the set's own delay adds 1.5 m.
    EXPECT_NEAR(m.obs[0].pr, range - C * 7e-6 + 1.5, 1e-6);
}

TEST_F(XsvsEpoch, SetOutsideItsValidityGivesAnEmptyTable)
{
    add(7);
    MeasurementGenerator g;
    // The validity reaches 1.5 s after t0 with the limit itself included: 1.6 s is refused, 1.5 s
    // is accepted in the next call. The refused call also has to leave an empty table, not the
    // records of an earlier epoch.
    g.generateFromXsvs(makeSolution(0.0, 0.0, 0.0, t0 + 1.6), &set, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 0);
    g.generateFromXsvs(makeSolution(0.0, 0.0, 0.0, t0 + 1.5), &set, &noIono);
    EXPECT_EQ(g.getSatelliteTable()->count, 1);
    g.generateFromXsvs(rx, nullptr, &noIono);  // no set, no stores: nothing
    EXPECT_EQ(g.getSatelliteTable()->count, 0);
}

TEST_F(XsvsEpoch, ReservedSlotsKeepRoomForHighPrns)
{
    for (int prn = 1; prn <= 30; ++prn) {
        add(static_cast<std::uint8_t>(prn));
    }
    add(33);
    add(34);
    add(35);
    MeasurementGenerator g;
    SimulatorConfig c = g.getConfig();
    // The value works as a switch here, not as a number of slots: with 1 set, room is kept for all
    // three high PRNs.
    c.reserveHighPrnSlots = 1;
    g.setConfig(c);
    g.generateFromXsvs(rx, &set, &noIono);
    ASSERT_EQ(g.getSatelliteTable()->count, 33);
    const RangeMeasMessage& m = *g.getMessage(0);
    // The table holds all 33 satellites, but a message has 32 places. Three go to PRNs 33 to 35,
    // which leaves 29 for GPS, so PRN 30 is the one left out.
    ASSERT_EQ(m.numObs, 32);
    for (int k = 0; k < 29; ++k) {
        EXPECT_EQ(m.obs[k].prn, k + 1);
        EXPECT_EQ(m.obs[k].channel, k);
    }
    EXPECT_EQ(m.obs[29].prn, 33);
    EXPECT_EQ(m.obs[30].prn, 34);
    EXPECT_EQ(m.obs[31].prn, 35);
    EXPECT_EQ(m.obs[31].channel, 31);
}

TEST_F(XsvsEpoch, WithoutReservedSlotsHighPrnsWaitForRoom)
{
    // The high PRNs are added first on purpose. If messages simply followed record order, they
    // would take the first two places and push out PRNs 31 and 32.
    for (int prn = 33; prn <= 34; ++prn) {
        add(static_cast<std::uint8_t>(prn));
    }
    for (int prn = 1; prn <= 32; ++prn) {
        add(static_cast<std::uint8_t>(prn));
    }
    MeasurementGenerator g;
    g.generateFromXsvs(rx, &set, &noIono);
    const RangeMeasMessage& m = *g.getMessage(0);
    ASSERT_EQ(m.numObs, 32);
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(m.obs[k].prn, k + 1);  // GPS PRNs first, the two high PRNs left out
    }
}

TEST(FillRangeMeasurement, ReceiverMovingAwayGivesNegativeDoppler)
{
    // fillRangeMeasurement can be called on a const generator without any epoch generated, so the
    // record passed in is the whole input apart from the zero clock terms.
    const MeasurementGenerator g;  // receiver clock terms all zero
    SatelliteRecord rec{};
    rec.reset();
    rec.prn = 12;
    rec.range = 2.2e7;
    rec.rangeRate = 100.0;
    rec.carriers[CARRIER_L1].cn0 = 50.0;
    rec.carriers[CARRIER_L2].cn0 = 47.0;
    // Signals 0 and 1 are both on L1, so the same expectations in cycles hold for both.
    for (std::uint32_t s = 0; s < 2; ++s) {
        RangeObservation o{};
        g.fillRangeMeasurement(rec, s, 7, 42.5, 0.0, &o);
        EXPECT_NEAR(o.freq, -525.5, 0.01);
        // A growing range gives a negative Doppler, and the carrier phase likewise falls as the
        // range grows; both are the metric value divided by the wavelength with its sign reversed.
        EXPECT_DOUBLE_EQ(o.freq, -100.0 / LAMBDA_L1);
        EXPECT_EQ(o.channel, 7);
        EXPECT_EQ(o.prn, 12);
        EXPECT_EQ(o.state, 610);
        EXPECT_EQ(o.syncFlags, 159);
        EXPECT_FLOAT_EQ(o.locktime, 42.5f);
        EXPECT_DOUBLE_EQ(o.pr, 2.2e7);
        EXPECT_DOUBLE_EQ(o.carrierPhase, -2.2e7 / LAMBDA_L1);
    }
}

TEST(FillRangeMeasurement, OverrideAgeScalesTheRates)
{
    const MeasurementGenerator g;
    SatelliteRecord rec{};
    rec.reset();
    rec.range = 2.0e7;
    rec.clockBias = 1e-6;
    rec.rangeBias = 3.0;
    rec.rangeBiasRate = 0.5;
    rec.ionoDelay = 4.0;
    rec.ionoRate = 0.25;
    rec.carriers[CARRIER_L2].phaseOffset = 0.125;
    RangeObservation o{};
    // Signal 2 is on L2 and the age is 2 s, so this call exercises the L2 ionosphere factor and
    // the extrapolation together.
    g.fillRangeMeasurement(rec, 2, 0, 0.0, 2.0, &o);
    const double rho = 2.0e7 - C * 1e-6;
    // Bias 3 m plus 2 s of 0.5 m/s, then the L1 delay of 4 m plus 2 s of 0.25 m/s, scaled to L2: 4
    // + 1.6469 * 4.5 = 11.41 m on top of rho.
    EXPECT_DOUBLE_EQ(o.pr, rho + 3.0 + 2.0 * 0.5 + GAMMA_L2 * (4.0 + 2.0 * 0.25));
    // The ionosphere delays the code but advances the carrier, hence the opposite sign of its
    // rate: -(0.5 - 0.4117) / 0.2442 = -0.361 Hz. The phase follows the same rule with both rates
    // taken over 2 s, and leaves out the constant bias and delay; the offset of 0.125 is added in
    // cycles.
    EXPECT_DOUBLE_EQ(o.freq, -(0.5 - GAMMA_L2 * 0.25) / 0.24421021342456825);
    EXPECT_DOUBLE_EQ(o.carrierPhase,
                     -(rho + 2.0 * 0.5 - GAMMA_L2 * 2.0 * 0.25) / 0.24421021342456825 + 0.125);
}

TEST(FillRangeMeasurement, UnknownSignalWritesNothing)
{
    const MeasurementGenerator g;
    SatelliteRecord rec{};
    rec.reset();
    rec.prn = 3;
    RangeObservation o{};
    // The fields get distinct values that a measurement for this record would not produce, so a
    // write to one of them changes the bytes.
    o.channel = 31;
    o.prn = 99;
    o.state = 0xA5A5;
    o.syncFlags = 0xA5;
    o.carrierPhase = -1.5;
    o.freq = 2.5;
    o.freq_dot = -3.5;
    o.pr = 4.5;
    o.sigma_pr = -5.5f;
    o.cn0 = 6.5f;
    o.locktime = -7.5f;
    o.phase_ambiguity = 8.5;
    o.phase_amb_accuracy = -9.5;
    unsigned char before[sizeof o];
    // The raw bytes are kept, padding included, so the later memcmp covers the whole object
    // without naming its fields.
    std::memcpy(before, &o, sizeof o);
    for (std::uint32_t signal : {3u, 4u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(signal);
        g.fillRangeMeasurement(rec, signal, 0, 0.0, 0.0, &o);
        EXPECT_EQ(o.prn, 99);
        EXPECT_EQ(std::memcmp(before, &o, sizeof o), 0);  // no field written
    }
    // Signal 0 is valid, so the null output pointer alone must make the call return without
    // writing. The check is that the test gets past this line.
    g.fillRangeMeasurement(rec, 0, 0, 0.0, 0.0, nullptr);
}

}  // namespace
}  // namespace pelmor
