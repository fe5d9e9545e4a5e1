// Tests of UtcDateTime and its leap-second table.
// SPDX-License-Identifier: MIT
#include "time/utc_date_time.h"

#include "published_leap_seconds.h"
#include "support/threads_at_once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <limits>
#include <string>

namespace pelmor {
namespace {

// The members follow the argument order of UtcDateTime, month before day before year, so the
// braced rows below read {month, day, year, hour, minute, second}. Swapping members would silently
// change what those rows mean.
struct Date
{
    std::uint16_t month, day, year, hour, minute;
    double second;
};

Date fieldsOf(const UtcDateTime& t)
{
    Date d{};
    t.get(d.month, d.day, d.year, d.hour, d.minute, d.second);
    return d;
}

// Seconds get a tolerance of 1e-9 because arithmetic on them may round; the integer fields must
// match exactly.
void expectDate(const UtcDateTime& t, const Date& want)
{
    const Date d = fieldsOf(t);
    EXPECT_EQ(d.year, want.year);
    EXPECT_EQ(d.month, want.month);
    EXPECT_EQ(d.day, want.day);
    EXPECT_EQ(d.hour, want.hour);
    EXPECT_EQ(d.minute, want.minute);
    EXPECT_NEAR(d.second, want.second, 1e-9);
}

// The last argument is the offset from UTC in hours; zero means the fields are taken as UTC.
UtcDateTime at(const Date& d)
{
    return UtcDateTime(d.month, d.day, d.year, d.hour, d.minute, d.second, 0.0);
}

TEST(UtcDateTimeTable, BuiltFromTheSharedList)
{
    // Keep this object ahead of the direct reads of leapTable below: reading a static member runs
    // no code that could fill the table first.
    const UtcDateTime first;
    ASSERT_EQ(UtcDateTime::leapSecondCount(), 18);
    const auto& e = UtcDateTime::leapTable.entries;
    // GPS seconds of each UTC instant plus the leap seconds before it.
    EXPECT_EQ(e[0].gpsSeconds, 46828800.0);
    // The midnight that starts 2009 is 914803200 s without leap seconds. The 14 earlier leaps are
    // added, but not the one taking effect at that instant.
    EXPECT_EQ(e[14].gpsSeconds, 914803214.0);
    EXPECT_EQ(e[15].gpsSeconds, 1025136015.0);  // 2012-07-01
    EXPECT_EQ(e[16].gpsSeconds, 1119744016.0);  // 2015-07-01
    EXPECT_EQ(e[17].gpsSeconds, 1167264017.0);  // 2017-01-01
    // The strict comparison rules out duplicates as well as wrong order.
    for (int i = 1; i < 18; ++i) {
        EXPECT_LT(e[i - 1].dayNumber, e[i].dayNumber);
    }
    UtcDateTime dup;
    dup.parse("1/1/2009 0:0:0");
    EXPECT_TRUE(UtcDateTime::hasLeapSecondOn(dup));
    // Inserting a date already held returns false and leaves the count at 18.
    EXPECT_FALSE(UtcDateTime::insertLeapSecond(dup));
    EXPECT_EQ(UtcDateTime::leapSecondCount(), 18);
}

// Every built-in date against the published list: its table entry (the GPS seconds of the leap
// instant, with the leaps before it), the count one millisecond before and at the leap, and the
// GPS time of the leap instant.
TEST(UtcDateTimeTable, EveryBuiltInLeapIsThePublishedOne)
{
    const UtcDateTime first;
    // An ASSERT, because i indexes the table in step with the published list below; with unequal
    // lengths the rows would no longer pair up.
    ASSERT_EQ(UtcDateTime::leapSecondCount(),
              static_cast<int>(std::size(testleaps::PUBLISHED_LEAPS)));
    int i = 0;
    for (const testleaps::PublishedLeap& l : testleaps::PUBLISHED_LEAPS) {
        SCOPED_TRACE(std::to_string(l.year) + "-" + std::to_string(l.month));
        // gpsMinusUtc() already counts the leap itself, hence the - 1. For 2009 it is 15, so the
        // entry is 914803200 + 15 - 1 = 914803214.
        EXPECT_EQ(UtcDateTime::leapTable.entries[i].gpsSeconds, l.utcSeconds + l.gpsMinusUtc() - 1);
        ++i;

        Date before{};
        testleaps::dayBefore(l, &before.year, &before.month, &before.day);
        before.hour = 23;
        before.minute = 59;
        before.second = 59.999;
        EXPECT_EQ(at(before).leapSecondsAt(), l.gpsMinusUtc() - 1);
        const UtcDateTime leap = at({l.month, l.day, l.year, 0, 0, 0.0});
        EXPECT_EQ(leap.leapSecondsAt(), l.gpsMinusUtc());
        std::uint16_t week = 0;
        double tow = 0.0;
        leap.toGps(week, tow);
        // Week and seconds are joined into one total of whole seconds, small enough for a double
        // to hold exactly, so no tolerance is needed. The total is one more than the table entry,
        // as the new leap now counts.
        EXPECT_EQ(week * 604800.0 + tow, l.utcSeconds + l.gpsMinusUtc());
    }
}

// Leap seconds on both sides of each leap from 2009 on (IERS Bulletin C).
TEST(UtcDateTimeTable, LeapSecondsAroundEachLeap)
{
    struct Case
    {
        const char* name;
        Date date;
        int leaps;
    };
    // The rows come in pairs, the last ordinary second before a leap and the midnight after it.
    // That midnight already has the higher count.
    const Case cases[] = {
        {"before_1981", {6, 30, 1981, 23, 59, 59.0},  0 },
        {"from_1981",   {7, 1, 1981, 0, 0, 0.0},      1 },
        {"before_2009", {12, 31, 2008, 23, 59, 59.0}, 14},
        {"from_2009",   {1, 1, 2009, 0, 0, 0.0},      15},
        {"before_2012", {6, 30, 2012, 23, 59, 59.0},  15},
        {"from_2012",   {7, 1, 2012, 0, 0, 0.0},      16},
        {"before_2015", {6, 30, 2015, 23, 59, 59.0},  16},
        {"from_2015",   {7, 1, 2015, 0, 0, 0.0},      17},
        {"before_2017", {12, 31, 2016, 23, 59, 59.0}, 17},
        {"from_2017",   {1, 1, 2017, 0, 0, 0.0},      18},
        {"year_2020",   {1, 1, 2020, 0, 0, 0.0},      18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(c.date).leapSecondsAt(), c.leaps);
    }
}

TEST(UtcDateTimeTable, SetFromGps)
{
    struct Case
    {
        const char* name;
        std::uint16_t week;
        double tow;
        Date want;
    };
    // UTC here has no second 60, so the inserted second shows as 23:59:59 again. In week 1512,
    // seconds 345613 and 345614 give the same fields and 345615 is midnight; converting such a
    // time back to GPS cannot tell the two apart. In year_2020, 259218.5 - 18 = 259200.5, which is
    // half a second into the day.
    const Case cases[] = {
        {"leap_2009_after",  1512, 345615.0, {1, 1, 2009, 0, 0, 0.0}     },
        {"leap_2009_during", 1512, 345614.0, {12, 31, 2008, 23, 59, 59.0}},
        {"leap_2009_before", 1512, 345613.0, {12, 31, 2008, 23, 59, 59.0}},
        {"leap_2017_after",  1930, 18.0,     {1, 1, 2017, 0, 0, 0.0}     },
        {"leap_2017_during", 1930, 17.0,     {12, 31, 2016, 23, 59, 59.0}},
        {"leap_2017_before", 1930, 16.0,     {12, 31, 2016, 23, 59, 59.0}},
 // Reference pair: 2020-01-01 00:00:00 GPST is week 2086, 259200 s; UTC is 18 s behind.
        {"year_2020",        2086, 259218.5, {1, 1, 2020, 0, 0, 0.5}     },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UtcDateTime t;
        t.setFromGps(c.week, c.tow);
        expectDate(t, c.want);
    }
}

TEST(UtcDateTimeTable, ToGps)
{
    std::uint16_t week = 0;
    double tow = 0.0;
    at({1, 1, 2009, 0, 0, 0.0}).toGps(week, tow);
    EXPECT_EQ(week, 1512);
    // 345600 s into the week plus 15 leap seconds, the new one included.
    EXPECT_EQ(tow, 345615.0);
    at({1, 1, 2017, 0, 0, 0.0}).toGps(week, tow);
    EXPECT_EQ(week, 1930);
    // This midnight falls on a week boundary, so the seconds of the week are just the 18 leap
    // seconds.
    EXPECT_EQ(tow, 18.0);
}

TEST(UtcDateTimeTable, NextLeapSecondAfter)
{
    EXPECT_EQ(UtcDateTime::nextLeapSecondAfter(0.0), 46828800.0);
    EXPECT_EQ(UtcDateTime::nextLeapSecondAfter(914803213.0), 914803214.0);
    // The search is strict: asking at a leap's own time gives the next one.
    EXPECT_EQ(UtcDateTime::nextLeapSecondAfter(914803214.0), 1025136015.0);
    EXPECT_EQ(UtcDateTime::nextLeapSecondAfter(1167264016.0), 1167264017.0);
    // At or after the last entry the result is that last entry and not a later time. A caller must
    // compare the result with its argument to learn whether a leap still lies ahead.
    EXPECT_EQ(UtcDateTime::nextLeapSecondAfter(1167264017.0), 1167264017.0);
    EXPECT_EQ(UtcDateTime::nextLeapSecondAfter(2e9), 1167264017.0);
}

// Threads that meet the table at its first use (the test runs in a process of its own) all find
// it whole, and one inserting a date it holds changes nothing for the others.
TEST(UtcDateTimeTable, FirstUseOnManyThreadsAtOnce)
{
    // Atomic because eight threads may add to it. The lambda holds it by reference, so the helper
    // must not return before its threads have finished.
    std::atomic<int> wrong{0};
    test_support::runOnThreadsAtOnce(8, [&](int i) {
        // Only the earliest calls can meet an unbuilt table; the further rounds let the readers
        // overlap with the inserts made by thread 0.
        for (int k = 0; k < 50; ++k) {
            UtcDateTime t;
            t.setFromGps(1512, 345615.0);  // 2009-01-01 00:00:00 UTC
            // 15 is the count from this very instant on, so a table seen before its first 15
            // entries were in place would give a smaller number.
            if (t.leapSecondsAt() != 15 || fieldsOf(t).year != 2009) {
                ++wrong;
            }
            // A copy of the table's entry, whole seconds that a double holds exactly.
            if (UtcDateTime::nextLeapSecondAfter(914803213.0) != 914803214.0) {
                ++wrong;
            }
            // Thread 0 alone tries the insert; the date is in the table, so a true result counts
            // as an error.
            if (i == 0 && UtcDateTime::insertLeapSecond(at({1, 1, 2009, 0, 0, 0.0}))) {
                ++wrong;
            }
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(UtcDateTime::leapSecondCount(), 18);
}

TEST(UtcDateTime, AddSecondsAcrossEnds)
{
    struct Case
    {
        const char* name;
        Date from;
        double s;
        Date want;
    };
    // These amounts are calendar seconds, with days of 86400 s. In into_next_year one second leads
    // from 23:59:59 to midnight although a leap second lies between them, so GPS time advances by
    // two. 1900 has no 29 February, being divisible by 100 but not by 400.
    const Case cases[] = {
        {"into_leap_day",      {3, 1, 2000, 0, 0, 0.0},      -1.0,     {2, 29, 2000, 23, 59, 59.0} },
        {"into_previous_year", {1, 1, 2000, 0, 0, 0.0},      -1.0,     {12, 31, 1999, 23, 59, 59.0}},
        {"no_leap_day_1900",   {3, 1, 1900, 0, 0, 0.0},      -1.0,     {2, 28, 1900, 23, 59, 59.0} },
        {"over_leap_day",      {2, 28, 2004, 12, 0, 0.0},    86400.0,  {2, 29, 2004, 12, 0, 0.0}   },
        {"into_march",         {2, 29, 2004, 23, 59, 59.5},  0.5,      {3, 1, 2004, 0, 0, 0.0}     },
        {"into_next_year",     {12, 31, 2016, 23, 59, 59.0}, 1.0,      {1, 1, 2017, 0, 0, 0.0}     },
        {"end_of_april",       {4, 30, 2021, 18, 0, 0.0},    21600.25, {5, 1, 2021, 0, 0, 0.25}    },
        {"many_days_back",
         {1, 10, 2021, 6, 30, 15.0},
         -9 * 86400.0 - 3600.0,
         {1, 1, 2021, 5, 30, 15.0}                                                                 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UtcDateTime t = at(c.from);
        t.addSeconds(c.s);
        expectDate(t, c.want);
        // The same signed amount is taken off again, so each row crosses its boundary in both
        // directions.
        t.subtractSeconds(c.s);
        expectDate(t, c.from);
    }
}

// A non-finite amount used to loop for ever.
TEST(UtcDateTime, AddNonFiniteSecondsChangesNothing)
{
    UtcDateTime t = at({5, 6, 2020, 7, 8, 9.0});
    t.addSeconds(std::numeric_limits<double>::infinity());
    t.addSeconds(std::numeric_limits<double>::quiet_NaN());
    expectDate(t, {5, 6, 2020, 7, 8, 9.0});
}

// An amount so large that adding a day no longer changed it looped for ever; amounts beyond
// what the 16-bit year can count change nothing, like non-finite ones.
TEST(UtcDateTime, AddHugeSecondsChangesNothing)
{
    // Near 1e22 neighbouring doubles are 2097152 apart, so adding 86400 is lost in rounding. 3e12
    // has no such trouble, but it is about 95000 years, more than a 16-bit year can hold.
    for (double s : {1e22, -1e22, 1e300, 3e12}) {
        SCOPED_TRACE(s);
        UtcDateTime t = at({5, 6, 2020, 7, 8, 9.0});
        t.addSeconds(s);
        expectDate(t, {5, 6, 2020, 7, 8, 9.0});
    }
    UtcDateTime t = at({1, 1, 2000, 0, 0, 0.0});
    t.addSeconds(1000 * 365.0 * 86400.0);  // a thousand years still counts
    // A thousand years of 365 days leave out 243 leap days, so the sum ends that many days before
    // 3000 begins.
    EXPECT_EQ(fieldsOf(t).year, 2999);
}

TEST(UtcDateTime, Validity)
{
    struct Case
    {
        const char* name;
        Date date;
        bool valid;
    };
    // The second must lie in [0, 60): 59.9 passes and 60.0 does not, so 23:59:60 cannot be entered
    // as a valid time.
    const Case cases[] = {
        {"leap_day_2000",   {2, 29, 2000, 0, 0, 0.0},   true },
        {"leap_day_1900",   {2, 29, 1900, 0, 0, 0.0},   false},
        {"second_60",       {1, 1, 2000, 0, 0, 60.0},   false},
        {"second_59_9",     {1, 1, 2000, 23, 59, 59.9}, true },
        {"year_1899",       {1, 1, 1899, 0, 0, 0.0},    false},
        {"month_13",        {13, 1, 2000, 0, 0, 0.0},   false},
        {"april_31",        {4, 31, 2000, 0, 0, 0.0},   false},
        {"hour_24",         {1, 1, 2000, 24, 0, 0.0},   false},
        {"minute_60",       {1, 1, 2000, 0, 60, 0.0},   false},
        {"negative_second", {1, 1, 2000, 0, 0, -0.5},   false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UtcDateTime t;
        EXPECT_EQ(t.set(c.date.month, c.date.day, c.date.year, c.date.hour, c.date.minute,
                        c.date.second, 0.0),
                  c.valid);
        // A false result does not mean the object is unchanged: it now holds the bad fields, and
        // its previous time is gone.
        if (!c.valid) {
            expectDate(t, c.date);  // rejected values are kept
        }
    }
    EXPECT_FALSE(UtcDateTime().isValid());
}

TEST(UtcDateTime, SetWithOffset)
{
    UtcDateTime t;
    // The offset is subtracted to reach UTC: 02:00 at +2 h is 00:00. At +1 h, 00:30 on 1 January
    // falls back to 23:30 in the previous year.
    EXPECT_TRUE(t.set(1, 1, 2009, 2, 0, 0.0, 2.0));
    expectDate(t, {1, 1, 2009, 0, 0, 0.0});
    EXPECT_TRUE(t.set(1, 1, 2009, 2, 0, 0.0, 0.0));
    expectDate(t, {1, 1, 2009, 2, 0, 0.0});
    expectDate(UtcDateTime(1, 1, 2009, 0, 30, 0.0, 1.0), {12, 31, 2008, 23, 30, 0.0});

    Date local{};
    // getLocal() goes the other way and adds the offset, 02:00 - 5 h = 21:00 the day before. It
    // writes to its arguments, and t keeps its UTC fields.
    t.getLocal(-5.0, local.month, local.day, local.year, local.hour, local.minute, local.second);
    EXPECT_EQ(local.day, 31);
    EXPECT_EQ(local.hour, 21);
    expectDate(t, {1, 1, 2009, 2, 0, 0.0});
}

TEST(UtcDateTime, ParseAndCompare)
{
    UtcDateTime a;
    EXPECT_TRUE(a.parse("12/31/1998 23:59:59.25"));
    expectDate(a, {12, 31, 1998, 23, 59, 59.25});
    UtcDateTime partial;
    // A date without a time returns false but still stores the date. The second is then -1.0,
    // outside the valid range, so the result cannot pass for midnight.
    EXPECT_FALSE(partial.parse("7/1/1981"));
    expectDate(partial, {7, 1, 1981, 0, 0, -1.0});

    const UtcDateTime b = at({1, 1, 1999, 0, 0, 0.0});
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b);
    const UtcDateTime c(a);
    EXPECT_TRUE(c == a && c <= a && c >= a && !(c < a) && !(c > a));
    // From 23:59:59.25 to midnight is 0.75 s, expressed here as a fraction of a day.
    EXPECT_NEAR(b.daysSince(a), 0.75 / 86400.0, 1e-10);  // day numbers near 5e4 hold ~1e-11
    // Day numbers are Modified Julian Dates, whole at midnight; 1 January 1999 is 51179.
    EXPECT_DOUBLE_EQ(b.dayNumber(), 51179.0);
    // 23 * 3600 + 59 * 60 + 59.25 = 86399.25.
    EXPECT_DOUBLE_EQ(a.secondsOfDay(), 86399.25);
    UtcDateTime d;
    d = b;
    EXPECT_TRUE(d == b);
}

}  // namespace
}  // namespace pelmor
