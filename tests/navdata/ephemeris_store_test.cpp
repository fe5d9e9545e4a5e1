// Acceptance rules of the ephemeris, almanac and ionosphere stores.
// SPDX-License-Identifier: MIT
#include "navdata/ephemeris_store.h"

#include "navdata/almanac_store.h"
#include "navdata/iono_store.h"

#include <gtest/gtest.h>

namespace pelmor {
namespace {

// Checks which records the per-PRN stores keep and which one each lookup returns. eph() builds a
// zeroed record with just a PRN, a week, a second and an IODC whose low byte is also the IODE. The
// ephemeris tests feed such records to a fresh store and read them back by PRN, by time or by
// IODE; the order of the add calls matters, because the outcome depends on what the store already
// holds. The almanac and ionosphere stores are tested with set and get in the same way.
EphemerisRecord eph(int prn, int iodc, std::int16_t week, std::uint32_t seconds)
{
    EphemerisRecord r{};
    r.header.prn = static_cast<std::uint8_t>(prn);
    r.header.week = week;
    r.header.seconds = seconds;
    r.IODC = static_cast<std::int16_t>(iodc);
    r.IODE = static_cast<std::uint8_t>(iodc & 0xFF);
    return r;
}

TEST(EphemerisStore, EmptyAndOutOfRange)
{
    EphemerisStore s;
    for (int prn = 0; prn <= 33; ++prn) {
        EXPECT_EQ(s.get(prn), nullptr) << prn;
    }
    // PRNs run from 1 to 32: the neighbours on both sides are refused, and 32 shows that the last
    // slot works.
    EXPECT_FALSE(s.add(eph(0, 1, 2000, 0)));
    EXPECT_FALSE(s.add(eph(33, 1, 2000, 0)));
    EXPECT_TRUE(s.add(eph(32, 1, 2000, 0)));
    ASSERT_NE(s.get(32), nullptr);
    s.clear();
    EXPECT_EQ(s.get(32), nullptr);
}

TEST(EphemerisStore, CurrentAndPreviousRules)
{
    EphemerisStore s;
    ASSERT_TRUE(s.add(eph(5, 10, 2000, 100)));
    EXPECT_EQ(s.get(5)->IODC, 10);
    ASSERT_TRUE(s.add(eph(5, 11, 2000, 200)));
    EXPECT_EQ(s.get(5)->IODC, 11);
    EXPECT_EQ(s.getAt(5, WeekSec{2000, 150})->IODC, 10);  // between the two: the previous
    EXPECT_EQ(s.getAt(5, WeekSec{2000, 50}), nullptr);
    EXPECT_EQ(s.getAt(5, WeekSec{2000, 200})->IODC, 11);
    // An IODE of -1 asks for the current record instead of a match.
    EXPECT_EQ(s.getByIode(5, -1), s.get(5));
    EXPECT_EQ(s.getByIode(5, 10)->IODC, 10);

    // Repeated IODC (current or previous) and older records are refused whatever their time.
    EXPECT_FALSE(s.add(eph(5, 11, 2001, 0)));
    EXPECT_FALSE(s.add(eph(5, 10, 2001, 0)));
    // IODC 12 is new, but 199 is one second older than the current record's 200.
    EXPECT_FALSE(s.add(eph(5, 12, 2000, 199)));
    EXPECT_EQ(s.get(5)->IODC, 11);
}

TEST(EphemerisStore, ThreeRecordsAtOneTime)
{
    EphemerisStore s;
    ASSERT_TRUE(s.add(eph(7, 1, 2000, 0)));
    ASSERT_TRUE(s.add(eph(7, 2, 2000, 0)));
    ASSERT_TRUE(s.add(eph(7, 3, 2000, 0)));
    // The third record of equal time does not become current, yet its IODE finds it. The later
    // record at second 10 then replaces IODC 3 and leaves 2 current.
    EXPECT_EQ(s.get(7)->IODC, 2);
    EXPECT_EQ(s.getByIode(7, 3)->IODC, 3);
    ASSERT_TRUE(s.add(eph(7, 4, 2000, 10)));
    EXPECT_EQ(s.get(7)->IODC, 2);
    EXPECT_EQ(s.getByIode(7, 4)->IODC, 4);
    EXPECT_EQ(s.getByIode(7, 3), nullptr);
}

TEST(EphemerisStore, FirstRecordLeavesPreviousEmptyAndCopiesKeepBoth)
{
    EphemerisStore s;
    ASSERT_TRUE(s.add(eph(3, 1, 2000, 100)));
    EXPECT_EQ(s.getAt(3, WeekSec{2000, 99}), nullptr);  // no previous behind the current
    ASSERT_TRUE(s.add(eph(3, 2, 2000, 100)));           // an equal time is accepted
    EXPECT_EQ(s.get(3)->IODC, 2);
    const EphemerisStore copy = s;
    EXPECT_EQ(copy.get(3)->IODC, 2);
    ASSERT_NE(copy.getByIode(3, 1), nullptr);
    EXPECT_EQ(copy.getByIode(3, 1)->IODC, 1);
}

TEST(AlmanacStore, FilesBySvIdNotHeader)
{
    AlmanacStore s;
    AlmanacRecord r{};
    r.header.week = 2000;
    r.header.prn = 9;
    // set() returns nothing to test, so the loop below searches every PRN, the header's 9
    // included, for a stray record.
    for (int id : {0, 33}) {
        r.svId = static_cast<std::uint8_t>(id);
        s.set(r);
    }
    for (int prn = 0; prn <= 33; ++prn) {
        EXPECT_EQ(s.get(static_cast<std::uint8_t>(prn)), nullptr);
    }
    r.svId = 5;
    s.set(r);
    EXPECT_NE(s.get(5), nullptr);
    EXPECT_EQ(s.get(9), nullptr);
}

TEST(IonoStore, EmptyWeekIsInvalid)
{
    IonoStore s;
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.get(), nullptr);
    IonoRecord r{};
    r.header.week = EMPTY_RECORD_WEEK;
    s.set(r);
    EXPECT_EQ(s.get(), nullptr);
    r.header.week = 2086;
    s.set(r);
    EXPECT_NE(s.get(), nullptr);
}

}  // namespace
}  // namespace pelmor
