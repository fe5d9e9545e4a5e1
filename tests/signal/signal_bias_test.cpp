// Tests of the signal-bias tables and the long-term correction lists.
// SPDX-License-Identifier: MIT
#include "signal/signal_bias.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pelmor {
namespace {

void expectClearedSample(const BiasSample& s)
{
    EXPECT_EQ(s.sourceId, 0u);
    for (float v :
         {s.valueA, s.rateA, s.spareA, s.timeOffsetA, s.valueB, s.spareB, s.timeOffsetB}) {
        EXPECT_EQ(v, -9999.0f);
    }
    EXPECT_EQ(s.countB, 0);
    EXPECT_EQ(s.timeA.week, -9999);
    EXPECT_EQ(s.timeB.week, -9999);
    EXPECT_EQ(s.timeA.seconds, -9999.0);
    EXPECT_EQ(s.timeB.seconds, -9999.0);
    EXPECT_FALSE(s.isSet());
}

BiasSample sampleAt(std::int16_t week, std::uint32_t source)
{
    BiasSample s;
    s.sourceId = source;
    s.timeA = {week, 10.0};
    s.valueA = static_cast<float>(source);
    return s;
}

TEST(SignalBiasTable, NewTableDefaults)
{
    const SignalBiasTable t(true);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.getCapacity(), 5u);
    EXPECT_EQ(t.getId(), 65535);
    ASSERT_EQ(t.entries.size(), 5u);
    for (const SignalBiasEntry& e : t.entries) {
        EXPECT_FALSE(e.isSet());
        EXPECT_EQ(e.id, -9999);
        EXPECT_EQ(e.sampleCount, 0);
        EXPECT_EQ(e.flag, 0);
        for (float v : e.values) {
            EXPECT_EQ(v, -9999.0f);
        }
        ASSERT_EQ(e.samples.size(), 3u);
        for (const BiasSample& s : e.samples) {
            expectClearedSample(s);
        }
    }
}

TEST(SignalBiasTable, AddMarksValidUnsetEntriesOnce)
{
    SignalBiasTable t(true);
    t.add(7);
    EXPECT_EQ(t.count, 0);
    EXPECT_FALSE(t.isSetAt(7));
    t.add(2);
    t.add(2);
    EXPECT_EQ(t.count, 1);
    EXPECT_TRUE(t.isSetAt(2));
    EXPECT_EQ(t.entries[2].id, 2);
    EXPECT_FALSE(t.isSetAt(3));
}

TEST(SignalBiasTable, CopiesAreDeep)
{
    SignalBiasTable t(true);
    t.add(4);
    t.entries[4].samples[1] = sampleAt(2000, 9);
    t.setId(12);

    SignalBiasTable copy(t);
    EXPECT_TRUE(copy.isSetAt(4));
    EXPECT_EQ(copy.count, 1);
    EXPECT_TRUE(copy.idEquals(12));
    EXPECT_EQ(copy.entries[4].samples[1].sourceId, 9u);

    copy.entries[4].samples[1].sourceId = 3;
    copy.add(0);
    EXPECT_EQ(t.entries[4].samples[1].sourceId, 9u);
    EXPECT_FALSE(t.isSetAt(0));

    SignalBiasTable assigned(true);
    assigned.add(1);
    assigned = t;
    EXPECT_FALSE(assigned.isSetAt(1));
    EXPECT_TRUE(assigned.isSetAt(4));
    const SignalBiasTable& alias = assigned;  // to itself, through a reference clang does not flag
    assigned = alias;
    EXPECT_TRUE(assigned.isSetAt(4));
}

TEST(SignalBiasTable, ClearResetsEntriesIdAndCount)
{
    SignalBiasTable t(true);
    t.add(1);
    t.setId(3);
    t.entries[1].samples[0] = sampleAt(100, 1);
    t.clear();
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.getId(), 65535);
    EXPECT_FALSE(t.isSetAt(1));
    expectClearedSample(t.entries[1].samples[0]);
}

// A table built without arrays has nothing to index: every look-up must refuse.
TEST(SignalBiasTable, TableWithoutArraysRefusesEverything)
{
    SignalBiasTable t(false);
    EXPECT_EQ(t.getCapacity(), 5u);
    EXPECT_TRUE(t.entries.empty());
    EXPECT_FALSE(t.isValidIndex(0));
    t.add(0);
    EXPECT_EQ(t.count, 0);
    EXPECT_FALSE(t.isSetAt(0));
    SignalBiasEntry out(true);
    out.id = 77;
    t.getEntry(0, out);
    EXPECT_EQ(out.id, 77);
    const SignalBiasTable copy = t;
    EXPECT_TRUE(copy.entries.empty());
}

// A capacity above the entries held must never reach an index.
TEST(SignalBiasTable, CapacityAboveTheEntriesIsNotUsedForIndexing)
{
    SignalBiasTable t(true);
    t.setCapacity(40);
    EXPECT_EQ(t.getCapacity(), 40u);
    EXPECT_FALSE(t.isValidIndex(5));
    t.add(20);
    EXPECT_EQ(t.count, 0);
    EXPECT_FALSE(t.isSetAt(20));
    t.setCapacity(2);
    EXPECT_FALSE(t.isValidIndex(2));
    EXPECT_TRUE(t.isValidIndex(1));
}

TEST(SignalBiasTable, GetEntryTakesTheSetSamplesInOrder)
{
    SignalBiasTable t(true);
    t.add(3);
    SignalBiasEntry& e = t.entries[3];
    e.values[0] = 1.5f;
    e.samples[0] = sampleAt(2000, 1);
    e.samples[2] = sampleAt(2001, 2);
    e.sampleCount = 2;

    SignalBiasEntry out(true);
    t.getEntry(3, out);
    EXPECT_EQ(out.id, 3);
    EXPECT_EQ(out.values[0], 1.5f);
    EXPECT_EQ(out.sampleCount, 2);
    ASSERT_EQ(out.samples.size(), 2u);
    EXPECT_EQ(out.samples[0].sourceId, 1u);
    EXPECT_EQ(out.samples[1].sourceId, 2u);

    // No samples in use: no sample array.
    e.sampleCount = 0;
    t.getEntry(3, out);
    EXPECT_TRUE(out.samples.empty());

    // A count above the three slots takes at most the slots.
    e.sampleCount = 60;
    t.getEntry(3, out);
    EXPECT_EQ(out.sampleCount, 60);
    ASSERT_EQ(out.samples.size(), 3u);
    EXPECT_EQ(out.samples[1].sourceId, 2u);
    expectClearedSample(out.samples[2]);
    EXPECT_LE(out.usableSampleCount(), out.samples.size());
}

TEST(CorrectionRecord, AgeIsTheWeekTimeDifference)
{
    CorrectionRecord r;
    EXPECT_EQ(r.age({2000, 160.5}), -9999.0f);
    const float values[4] = {1, 2, 3, 4};
    const float rates[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    r.timeOffset = 2.5f;
    r.set({2000, 100.0}, 7, values, rates, 8.0f, 9.0f);
    EXPECT_EQ(r.timeOffset, 2.5f);  // set keeps the time offset
    EXPECT_EQ(r.id, 7u);
    EXPECT_EQ(r.extra[1], 9.0f);
    EXPECT_FLOAT_EQ(r.age({2000, 160.5}), 60.5f);
    EXPECT_FLOAT_EQ(r.age({2000, 40.0}), -60.0f);

    r.set({2000, 604790.0}, 7, values, rates, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(r.age({2001, 10.0}), 20.0f);
}

TEST(CorrectionList, NewListDefaults)
{
    const CorrectionList l(true);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.getId(), 65535);
    ASSERT_EQ(l.records.size(), 3u);
    for (const CorrectionRecord& r : l.records) {
        EXPECT_EQ(r.id, 0u);
        EXPECT_EQ(r.values[3], -9999.0f);
        EXPECT_EQ(r.rates[0], -9999.0f);
        EXPECT_EQ(r.extra[0], -9999.0f);
        EXPECT_EQ(r.timeOffset, -9999.0f);
        EXPECT_EQ(r.time.week, -9999);
    }
}

TEST(CorrectionList, AddOrUpdateByTime)
{
    const float v1[4] = {1, 1, 1, 1};
    const float v2[4] = {2, 2, 2, 2};
    const float r0[4] = {0, 0, 0, 0};
    const struct
    {
        const char* name;
        WeekTow time;
        float want;
        std::uint16_t wantListId;
    } cases[] = {
        {"older_time_changes_nothing", {2000, 499.0},    1.0f, 1},
        {"equal_time_overwrites",      {2000, 500.0},    2.0f, 5},
        {"newer_time_overwrites",      {2000, 501.0},    2.0f, 5},
        {"next_week_overwrites",       {2001, 0.0},      2.0f, 5},
        {"previous_week_is_older",     {1999, 604000.0}, 1.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CorrectionList l(true);
        l.addOrUpdate({2000, 500.0}, 42, v1, r0, 0.0f, 0.0f, 1);
        l.addOrUpdate(c.time, 42, v2, r0, 0.0f, 0.0f, 5);
        EXPECT_EQ(l.count, 1);
        EXPECT_EQ(l.records[0].values[0], c.want);
        EXPECT_EQ(l.getId(), c.wantListId);
    }
}

TEST(CorrectionList, NewIdsFillInOrderAndAFourthIsRefused)
{
    const float v[4] = {0, 0, 0, 0};
    CorrectionList l(true);
    for (std::uint32_t id : {10u, 20u, 30u}) {
        l.addOrUpdate({2000, 1.0}, id, v, v, 0.0f, 0.0f, static_cast<std::uint16_t>(id));
    }
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(l.records[1].id, 20u);
    EXPECT_EQ(l.getId(), 30);
    l.addOrUpdate({2000, 1.0}, 40, v, v, 0.0f, 0.0f, 40);
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(l.getId(), 30);
    for (const CorrectionRecord& r : l.records) {
        EXPECT_NE(r.id, 40u);
    }
}

TEST(CorrectionList, CopiesAreDeepAndClearResets)
{
    const float v[4] = {3, 3, 3, 3};
    CorrectionList l(true);
    l.addOrUpdate({2000, 1.0}, 1, v, v, 0.0f, 0.0f, 9);
    CorrectionList copy(l);
    copy.records[0].values[0] = 99.0f;
    EXPECT_EQ(l.records[0].values[0], 3.0f);
    EXPECT_EQ(copy.count, 1);
    EXPECT_TRUE(copy.idEquals(9));

    CorrectionList empty(true);
    copy = empty;
    EXPECT_EQ(copy.count, 0);
    EXPECT_EQ(copy.getId(), 65535);

    l.clear();
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.getId(), 65535);
    EXPECT_EQ(l.records[0].time.week, -9999);
}

// A list built without arrays has no room: it must refuse rather than write anywhere.
TEST(CorrectionList, ListWithoutArraysRefusesAdds)
{
    const float v[4] = {0, 0, 0, 0};
    CorrectionList l(false);
    l.addOrUpdate({2000, 1.0}, 1, v, v, 0.0f, 0.0f, 3);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.getId(), 65535);
    l.count = 2;  // a producer's bad count
    EXPECT_EQ(l.usableCount(), 0u);
    l.clear();
    EXPECT_EQ(l.count, 0);
}

}  // namespace
}  // namespace pelmor
