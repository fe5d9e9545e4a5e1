// The ephemerides of a file per PRN: the week of each record, the record in force at an instant,
// repeated records, and the span named when none fits the run's start.
// SPDX-License-Identifier: MIT
#include "scenario/ephemeris_series.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pelmor {
namespace {

// A record as the reader gives it: stamped with the run's start week, toe = toc.
EphemerisRecord record(int prn, std::uint32_t toc, int iodc, std::int16_t week = 2086)
{
    EphemerisRecord r{};
    r.header.prn = static_cast<std::uint8_t>(prn);
    r.header.week = week;
    r.header.seconds = toc;
    r.toc = toc;
    r.toe = toc;
    r.IODC = static_cast<std::int16_t>(iodc);
    r.e = 0.01;
    r.sqrtA = 5153.6;
    return r;
}

TEST(EphemerisSeries, WeekOfEachRecordIsTheOneNearestTheStart)
{
    struct Case
    {
        const char* name;
        int startWeek;
        std::uint32_t startSeconds;
        std::uint32_t toc;
        int wantWeek;
    };
    const Case cases[] = {
        {"same_week",                  2086, 504000, 511200, 2086},
        {"saturday_file_sunday_start", 2087, 1800,   601200, 2086},
        {"sunday_file_saturday_start", 2086, 601200, 1792,   2087},
        {"another_week_same_seconds",  2087, 504000, 504000, 2087},
        {"just_within_half_a_week",    2087, 1800,   304199, 2087},
        {"just_beyond_half_a_week",    2087, 1800,   304201, 2086},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tow start(static_cast<std::int16_t>(c.startWeek), static_cast<long>(c.startSeconds));
        const EphemerisSeries s({record(5, c.toc, 1, 1234)}, start);
        // Far from the start, but the latest record not after an instant weeks later.
        const EphemerisRecord* r = s.inForce(5, Tow(std::int16_t{2100}, 0L));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->header.week, c.wantWeek);
        EXPECT_EQ(r->header.seconds, c.toc);
    }
}

TEST(EphemerisSeries, RecordInForce)
{
    // PRN 3: toc 504000 (IODC 1), 511200 (IODC 2), 518400 (IODC 3), given out of order.
    const EphemerisSeries s({record(3, 511200, 2), record(3, 504000, 1), record(3, 518400, 3)},
                            Tow(std::int16_t{2086}, 504000L));
    struct Case
    {
        const char* name;
        double at;     // seconds of week 2086
        int wantIodc;  // 0: none
    };
    const Case cases[] = {
        {"fit_interval_of_the_earliest_before_it",  496801.0, 1},
        {"before_the_fit_interval_of_the_earliest", 496800.0, 0},
        {"at_the_earliest",                         504000.0, 1},
        {"just_before_the_second",                  511199.5, 1},
        {"at_the_second",                           511200.0, 2},
        {"after_the_last_beyond_its_fit",           600000.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EphemerisRecord* r = s.inForce(3, Tow(std::int16_t{2086}, c.at));
        if (c.wantIodc == 0) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->IODC, c.wantIodc);
        }
    }
    EXPECT_EQ(s.inForce(4, Tow(std::int16_t{2086}, 504000L)), nullptr);
    EXPECT_EQ(s.inForce(0, Tow(std::int16_t{2086}, 504000L)), nullptr);
    EXPECT_EQ(s.inForce(33, Tow(std::int16_t{2086}, 504000L)), nullptr);
}

TEST(EphemerisSeries, RepeatedRecordKeptOnceAndAnotherOfTheSameTimeAfterIt)
{
    EphemerisRecord repeat = record(7, 504000, 1);
    repeat.af0 = 1e-4F;  // a repeat is the same data set, whatever else it says: the first stays
    EphemerisRecord upload = record(7, 504000, 9);  // a new data set of the same time
    const EphemerisSeries s(
        {record(7, 504000, 1), repeat, upload, record(0, 504000, 2), record(33, 504000, 2)},
        Tow(std::int16_t{2086}, 504000L));
    const EphemerisRecord* r = s.inForce(7, Tow(std::int16_t{2086}, 504000L));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->IODC, 9);  // file order among records of one time: the later one
    EXPECT_FALSE(s.empty());
    EXPECT_TRUE(EphemerisSeries({record(0, 504000, 2)}, Tow(std::int16_t{2086}, 504000L)).empty());
}

TEST(EphemerisSeries, FitIntervalFromTheFitFlag)
{
    EphemerisRecord sixHours = record(9, 504000, 1);
    sixHours.fitFlag = 1;
    const EphemerisSeries four({record(9, 504000, 1)}, Tow(std::int16_t{2086}, 504000L));
    const EphemerisSeries six({sixHours}, Tow(std::int16_t{2086}, 504000L));
    constexpr double AGE_LIMIT = 7200.0;
    EXPECT_TRUE(four.usableAt(Tow(std::int16_t{2086}, 511199.0), AGE_LIMIT));
    EXPECT_FALSE(four.usableAt(Tow(std::int16_t{2086}, 511200.0), AGE_LIMIT));
    EXPECT_FALSE(four.usableAt(Tow(std::int16_t{2086}, 496800.0), AGE_LIMIT));
    // Six hours of fit, but the measurements take an ephemeris only within the age limit.
    EXPECT_TRUE(six.usableAt(Tow(std::int16_t{2086}, 514799.0), 3 * 3600.0));
    EXPECT_FALSE(six.usableAt(Tow(std::int16_t{2086}, 514800.0), 3 * 3600.0));
    EXPECT_FALSE(six.usableAt(Tow(std::int16_t{2086}, 511200.0), AGE_LIMIT));
    EXPECT_EQ(six.inForce(9, Tow(std::int16_t{2086}, 493201.0))->IODC, 1);
    EXPECT_EQ(six.inForce(9, Tow(std::int16_t{2086}, 493200.0)), nullptr);
}

TEST(EphemerisSeries, UsableOnlyWhereTheRecordInForceIs)
{
    // In a gap the record in force is the older one, stale by then, though a later record's fit
    // interval holds the instant: the run would have no satellite.
    const EphemerisSeries gap({record(5, 504000, 1), record(5, 518400, 2)},
                              Tow(std::int16_t{2086}, 513000L));
    const Tow inGap(std::int16_t{2086}, 513000L);
    ASSERT_NE(gap.inForce(5, inGap), nullptr);
    EXPECT_EQ(gap.inForce(5, inGap)->IODC, 1);
    EXPECT_FALSE(gap.usableAt(inGap, 7200.0));
    EXPECT_TRUE(gap.usableAt(Tow(std::int16_t{2086}, 518400L), 7200.0));
}

TEST(EphemerisSeries, ToeSpan)
{
    const Tow start(std::int16_t{2086}, 590400L);
    EXPECT_EQ(EphemerisSeries({record(1, 504000, 1), record(2, 504000, 1)}, start).toeSpan(),
              "toe 504000 to 504000 of week 2086");
    EXPECT_EQ(EphemerisSeries({record(1, 1792, 1), record(2, 601200, 1)}, start).toeSpan(),
              "toe 601200 of week 2086 to 1792 of week 2087");
    // A toe across the week end from its toc is in the next week.
    EphemerisRecord r = record(4, 604784, 1);
    r.toe = 0;
    EXPECT_EQ(EphemerisSeries({r}, start).toeSpan(), "toe 0 to 0 of week 2087");
    EXPECT_EQ(EphemerisSeries({}, start).toeSpan(), "");
}

}  // namespace
}  // namespace pelmor
