// Tests of the calendar and GPS-time conversions.
// SPDX-License-Identifier: MIT
#include "navmath/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace pelmor {
namespace {

// Restores the full-year format whatever a test does.
class YearFormatGuard
{
public:
    // The flag is not an argument of the conversions, so it acts on later calls until it is set
    // again. The destructor writes 1, not the value found on entry, so an inner guard would also
    // end the format of an outer one.
    explicit YearFormatGuard(std::int32_t flag) { setFullYearFormat(flag); }
    ~YearFormatGuard() { setFullYearFormat(1); }
    YearFormatGuard(const YearFormatGuard&) = delete;
    YearFormatGuard& operator=(const YearFormatGuard&) = delete;
};

TEST(ModifiedJulianDay, KnownDays)
{
    // Day numbers as the civil MJD of the dates (IERS / USNO conventions).
    struct Case
    {
        const char* name;
        std::uint32_t month, day, year, want;
    };
    // The rows support each other: 51544 for 1 January 2000 plus 31 + 28 days gives 51603 for 29
    // February, and 1 March follows as 51604. The origin in 1858 gives 0, the lowest value an
    // unsigned day number can hold.
    const Case cases[] = {
        {"start_of_1972", 1,  1,  1972, 41317},
        {"gps_epoch",     1,  6,  1980, 44244},
        {"j2000_day",     1,  1,  2000, 51544},
        {"leap_day_2000", 2,  29, 2000, 51603},
        {"after_leap",    3,  1,  2000, 51604},
        {"start_of_2006", 1,  1,  2006, 53736},
        {"end_of_1980",   12, 31, 1980, 44604},
        {"mjd_origin",    11, 17, 1858, 0    },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toModifiedJulianDay(c.month, c.day, c.year), c.want);
    }
}

TEST(ModifiedJulianDay, YearsFrom1900)
{
    // With flag 0 the year counts from 1900, so 100 means 2000 and must give the same 51544 as the
    // full year in the table above.
    const YearFormatGuard guard(0);
    EXPECT_EQ(toModifiedJulianDay(1, 1, 100), 51544u);
}

// A month outside 1..12 used to index past the month table; it now carries into the year.
TEST(ModifiedJulianDay, MonthOutOfRangeCarriesIntoYear)
{
    EXPECT_EQ(toModifiedJulianDay(13, 1, 2005), toModifiedJulianDay(1, 1, 2006));
    EXPECT_EQ(toModifiedJulianDay(0, 31, 2006), toModifiedJulianDay(12, 31, 2005));
    // Month 25 is 24 months after January, so two whole years are carried.
    EXPECT_EQ(toModifiedJulianDay(25, 1, 2004), toModifiedJulianDay(1, 1, 2006));
    // Days carry as well: 32 January is 1 February, and day 0 of March is the last day of
    // February, the 29th in 2000.
    EXPECT_EQ(toModifiedJulianDay(1, 32, 2006), toModifiedJulianDay(2, 1, 2006));
    EXPECT_EQ(toModifiedJulianDay(3, 0, 2000), toModifiedJulianDay(2, 29, 2000));
}

TEST(LeapYear, GregorianRule)
{
    // Century years are leap years only when 400 divides them: 2000 is one, 1900 and 2100 are not.
    EXPECT_EQ(isLeapYear(1900), 0);
    EXPECT_EQ(isLeapYear(2000), 1);
    EXPECT_EQ(isLeapYear(2004), 1);
    EXPECT_EQ(isLeapYear(2100), 0);
    EXPECT_EQ(isLeapYear(2001), 0);
}

TEST(SiderealTime, J2000Noon)
{
    EXPECT_NEAR(greenwichSiderealTime(1, 1, 2000, 12, 0, 0.0), 280.46025284592906, 1e-9);
}

// No trigonometry in the angle, so the published digits are reproduced exactly when the terms are
// summed in their order (0 h angle, then the seconds of the day at the Earth rotation rate); the
// build evaluates them as written, without fused multiply-adds, on every compiler.
TEST(SiderealTime, J2000NoonToTheLastBit)
{
    EXPECT_EQ(greenwichSiderealTime(1, 1, 2000, 12, 0, 0.0), 280.46025284592906);
}

TEST(SiderealTime, StaysInRange)
{
    // Three hours turn the angle by about 45 degrees, so the eight samples are spread around the
    // circle. The upper bound is exclusive: a full turn must come out as 0, not 360.
    for (std::uint32_t h = 0; h < 24; h += 3) {
        const double g = greenwichSiderealTime(6, 15, 2020, h, 30, 12.5);
        EXPECT_GE(g, 0.0);
        EXPECT_LT(g, 360.0);
    }
}

// offset is local time minus UTC in hours and is subtracted; leap is GPS-UTC in seconds and is
// added. In utc_in_prev_week, 01:00 on Sunday 6 January 2008 at offset 2 is 23:00 UTC on Saturday,
// second 601200 of week 1460, and 14 leap seconds make it 601214.
struct GpsCase
{
    const char* name;
    int day, month, year, hour, minute;
    double second, offset;
    int leap;
    std::uint32_t wantWeek;
    double wantTow;
    // GoogleTest finds this function through argument-dependent lookup and prints the case name
    // instead of the bytes of the struct.
    friend void PrintTo(const GpsCase& c, std::ostream* os) { *os << c.name; }  // NOLINT
};

// Weeks start on Sunday. Month 0 of 2006 is December 2005, whose first day is a Thursday: 4 *
// 86400 = 345600 s into week 1351. Month -11 of 2007 is twelve months before January 2007, so it
// gives the same answer as start_of_2006. Hour 200 is 720000 s, and taking off one week leaves
// 115200 s in week 1.
const GpsCase GPS_CASES[] = {
    {"gps_epoch",         6,  1,   1980, 0,   0,  0.0,  0.0, 0,  0,           0.0     },
    {"start_of_2006",     1,  1,   2006, 0,   0,  0.0,  0.0, 14, 1356,        14.0    },
    {"utc_in_prev_week",  6,  1,   2008, 1,   0,  0.0,  2.0, 14, 1460,        601214.0},
    {"half_hour_zone",    6,  1,   2008, 12,  0,  0.0,  5.5, 0,  1461,        23400.0 },
    {"end_of_week",       12, 1,   1980, 23,  59, 59.5, 0.0, 0,  0,           604799.5},
    {"fraction_seconds",  7,  1,   1980, 0,   0,  0.25, 0.0, 0,  0,           86400.25},
 // Out-of-range integers carry like the calendar: no out-of-bounds read, no loop.
    {"month_13",          1,  13,  2005, 0,   0,  0.0,  0.0, 14, 1356,        14.0    },
    {"month_0",           1,  0,   2006, 0,   0,  0.0,  0.0, 0,  1351,        345600.0},
    {"day_32_of_dec",     32, 12,  2005, 0,   0,  0.0,  0.0, 14, 1356,        14.0    },
    {"day_0",             0,  1,   2006, 0,   0,  0.0,  0.0, 0,  1355,        518400.0},
    {"negative_month",    1,  -11, 2007, 0,   0,  0.0,  0.0, 14, 1356,        14.0    },
 // Before the GPS epoch the week is negative and written modulo 2^32.
    {"one_week_early",    30, 12,  1979, 0,   0,  0.0,  0.0, 0,  4294967295u, 0.0     },
    {"hour_before_epoch", 6,  1,   1980, 1,   0,  0.0,  2.0, 0,  4294967295u, 601200.0},
 // Only one fold: a time of day far out of range is not carried on.
    {"hour_200",          6,  1,   1980, 200, 0,  0.0,  0.0, 0,  1,           115200.0},
};

class ToGpsTime : public ::testing::TestWithParam<GpsCase>
{};

TEST_P(ToGpsTime, WeekAndSeconds)
{
    const GpsCase& c = GetParam();
    // No case expects these start values, so an output that is never written makes the test fail.
    std::uint32_t week = 12345;
    double tow = -1.0;
    toGPSTime(c.day, c.month, c.year, c.hour, c.minute, c.second, c.offset, c.leap, &week, &tow);
    EXPECT_EQ(week, c.wantWeek);
    EXPECT_DOUBLE_EQ(tow, c.wantTow);

    // The record form gives the same answer, with the week kept in 16 bits.
    GpsCalendarRecord r{};
    r.day = static_cast<std::uint16_t>(c.day);
    r.month = static_cast<std::uint16_t>(c.month);
    r.year = static_cast<std::uint16_t>(c.year);
    r.hour = static_cast<std::uint16_t>(c.hour);
    r.minute = static_cast<std::uint16_t>(c.minute);
    r.second = c.second;
    // The record fields are unsigned 16-bit numbers, where month -11 would turn into 65525, so
    // cases with a day or month below 1 are tested through toGPSTime() alone.
    if (c.day > 0 && c.month > 0) {
        calendarToGPSTime(&r, c.offset, c.leap);
        // A week before the epoch is cut to 16 bits in the same way: 4294967295 becomes 65535.
        EXPECT_EQ(r.week, static_cast<std::uint16_t>(c.wantWeek));
        EXPECT_DOUBLE_EQ(r.tow, c.wantTow);
    }
}

// The case name becomes part of the test name, so two rows must not share one.
INSTANTIATE_TEST_SUITE_P(Calendar, ToGpsTime, ::testing::ValuesIn(GPS_CASES), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(ToGpsTimeBadInput, ExtremeIntegersReturnPromptly)
{
    const int extremes[] = {INT32_MIN, -1, 0, INT32_MAX};
    for (int v : extremes) {
        SCOPED_TRACE(v);
        std::uint32_t week = 0;
        double tow = 0.0;
        // Extreme dates must still leave a time inside the week; which week comes out is not
        // checked.
        toGPSTime(1, 1, v, 0, 0, 0.0, 0.0, 0, &week, &tow);
        EXPECT_GE(tow, 0.0);
        EXPECT_LT(tow, 604800.0);
        toGPSTime(v, v, 2006, 0, 0, 0.0, 0.0, 0, &week, &tow);
        EXPECT_GE(tow, 0.0);
        EXPECT_LT(tow, 604800.0);
        // Here the hour, minute and leap seconds are extreme too. A single fold cannot bring such
        // a time of day back into one week, so the result only has to be finite.
        toGPSTime(v, v, v, v, v, 0.0, 0.0, v, &week, &tow);
        EXPECT_TRUE(std::isfinite(tow));
    }
}

TEST(ToGpsTimeBadInput, YearBefore1972IsProleptic)
{
    // 1 Jan 1970 is 3657 days before the GPS epoch (MJD 40587): 523 weeks and 4 days early.
    std::uint32_t week = 0;
    double tow = 0.0;
    toGPSTime(1, 1, 1970, 0, 0, 0.0, 0.0, 0, &week, &tow);
    // Week -523 begins 523 * 7 = 3661 days before the epoch, and 3661 - 3657 leaves the four days
    // found in tow.
    EXPECT_EQ(week, static_cast<std::uint32_t>(-523));
    EXPECT_DOUBLE_EQ(tow, 4 * 86400.0);
    EXPECT_EQ(toModifiedJulianDay(1, 1, 1970), 40587u);
}

// The reverse direction: leap is subtracted from tow and offset is added to reach local time. Week
// 1356 with 14.25 s and 14 leap seconds gives 00:00:00.25 on 1 January 2006.
struct CalendarCase
{
    const char* name;
    std::uint16_t week;
    double tow, offset;
    int leap;
    std::uint16_t day, month, year, hour, minute;
    double second;
};

// A tow longer than a week runs on into the date: 31104000 s is 360 days, and 6 January plus 360
// days is day 366 of 1980, 31 December. The last row uses a leap value of 86400 s to step exactly
// one day back from week 0.
const CalendarCase CALENDAR_CASES[] = {
    {"gps_epoch",       0,    0.0,        0.0, 0,     6,  1,  1980, 0, 0, 0.0 },
    {"start_of_2006",   1356, 14.25,      0.0, 14,    1,  1,  2006, 0, 0, 0.25},
    {"day_366_of_1980", 0,    31104000.0, 0.0, 0,     31, 12, 1980, 0, 0, 0.0 },
    {"leap_day_2000",   1051, 176536.5,   0.0, 13,    29, 2,  2000, 1, 2, 3.5 },
    {"local_zone",      1460, 601214.0,   2.0, 14,    6,  1,  2008, 1, 0, 0.0 },
 // Before the epoch the proleptic calendar goes on backwards.
    {"before_epoch",    0,    0.0,        0.0, 86400, 5,  1,  1980, 0, 0, 0.0 },
};

TEST(GpsTimeToCalendar, KnownDates)
{
    for (const CalendarCase& c : CALENDAR_CASES) {
        SCOPED_TRACE(c.name);
        GpsCalendarRecord r{};
        r.week = c.week;
        r.tow = c.tow;
        gpsTimeToCalendar(&r, c.offset, c.leap);
        EXPECT_EQ(r.day, c.day);
        EXPECT_EQ(r.month, c.month);
        EXPECT_EQ(r.year, c.year);
        EXPECT_EQ(r.hour, c.hour);
        EXPECT_EQ(r.minute, c.minute);
        EXPECT_DOUBLE_EQ(r.second, c.second);
    }
}

TEST(GpsTimeToCalendar, YearsFrom1900)
{
    const YearFormatGuard guard(0);
    GpsCalendarRecord r{};
    r.week = 1356;
    r.tow = 14.25;
    gpsTimeToCalendar(&r, 0.0, 14);
    // The year is written in the format that is set, 2006 as 106. calendarToGPSTime() reads it
    // back by the same flag, so both calls must run under the guard.
    EXPECT_EQ(r.year, 106);
    calendarToGPSTime(&r, 0.0, 14);
    EXPECT_EQ(r.week, 1356);
    EXPECT_DOUBLE_EQ(r.tow, 14.25);
}

TEST(GpsTimeToCalendar, RoundTripsEveryFewHours)
{
    // The tow step is ten hours and 1.25 s, so the samples fall on changing times of day with
    // fractions of a second. The trip closes only if both calls get the same offset and leap
    // seconds.
    for (std::uint16_t week = 1000; week < 2400; week += 97) {
        for (double tow = 0.5; tow < 604800.0; tow += 36001.25) {
            GpsCalendarRecord r{};
            r.week = week;
            r.tow = tow;
            gpsTimeToCalendar(&r, -3.0, 18);
            calendarToGPSTime(&r, -3.0, 18);
            ASSERT_EQ(r.week, week) << tow;
            ASSERT_NEAR(r.tow, tow, 1e-9);
        }
    }
}

TEST(GpsTimeToCalendar, NonFiniteTowWritesZeroDate)
{
    GpsCalendarRecord r{};
    r.week = 10;
    r.tow = std::nan("");
    gpsTimeToCalendar(&r, 0.0, 0);
    EXPECT_EQ(r.day, 0);
    EXPECT_EQ(r.month, 0);
    EXPECT_EQ(r.year, 0);
    EXPECT_TRUE(std::isnan(r.second));
    // 1e300 is finite, but no calendar date can be counted from it, so the date is zeroed as for
    // NaN.
    r.tow = 1e300;
    gpsTimeToCalendar(&r, 0.0, 0);
    EXPECT_EQ(r.day, 0);
}

TEST(GpsTimeToSeconds, WeekTimesSeconds)
{
    GpsCalendarRecord r{};
    r.week = 2;
    r.tow = 10.5;
    // 2 * 604800 + 10.5 = 1209610.5.
    EXPECT_DOUBLE_EQ(gpsTimeToSeconds(&r), 1209610.5);
}

struct WeekArithCase
{
    const char* name;
    void (*op)(const WeekTow*, const WeekTow*, WeekTow*);
    WeekTow a, b, want;
};

TEST(WeekArithmetic, FoldsOnce)
{
    // At most one week is carried or borrowed. In add_once_only, 604799 + 700000 = 1304799, and
    // one week less is 699999, which is still longer than a week and stays so.
    const WeekArithCase cases[] = {
        {"add_carries",      addGPSTimes,      {10, 604000.0}, {0, 1000.0},   {11, 200.0}  },
        {"subtract_borrows", subtractGPSTimes, {10, 100.0},    {0, 200.0},    {9, 604700.0}},
        {"add_once_only",    addGPSTimes,      {0, 604799.0},  {0, 700000.0}, {1, 699999.0}},
        {"subtract_weeks",   subtractGPSTimes, {1400, 5.0},    {1398, 2.5},   {2, 2.5}     },
    };
    for (const WeekArithCase& c : cases) {
        SCOPED_TRACE(c.name);
        WeekTow out{};
        c.op(&c.a, &c.b, &out);
        EXPECT_EQ(out.week, c.want.week);
        EXPECT_DOUBLE_EQ(out.seconds, c.want.seconds);
    }
}

TEST(WeekArithmetic, OutMayAliasInput)
{
    WeekTow a{10, 604000.0};
    const WeekTow b{0, 1000.0};
    // 604000 + 1000 = 605000 s must still fold to 200 s with one week carried, although the result
    // overwrites the first operand.
    addGPSTimes(&a, &b, &a);
    EXPECT_EQ(a.week, 11);
    EXPECT_DOUBLE_EQ(a.seconds, 200.0);
    subtractGPSTimes(&a, &a, &a);
    EXPECT_EQ(a.week, 0);
    EXPECT_DOUBLE_EQ(a.seconds, 0.0);
}

struct AddSecondsCase
{
    const char* name;
    void (*op)(const WeekTow*, double, WeekTow*);
    WeekTow a;
    double s;
    WeekTow want;
};

TEST(AddSeconds, CarriesWholeWeeks)
{
    // Unlike the sums above, these functions carry as many weeks as needed: 1209600.5 s is two
    // weeks and half a second, -1814400 s three weeks back. The huge sum is 65536 million whole
    // weeks, which modulo 65536 add nothing to week 100.
    const AddSecondsCase cases[] = {
        {"two_weeks_on",      addSecondsToGPSTime,     {100, 0.0},  1209600.5,                {102, 0.5}    },
        {"back_one_second",   addSecondsToGPSTime,     {100, 0.0},  -1.0,                     {99, 604799.0}},
        {"back_three_weeks",  addSecondsToGPSTime,     {100, 1.0},  -1814400.0,               {97, 1.0}     },
        {"fmod_back",         addSecondsToGPSTimeFmod, {100, 0.0},  -1.0,                     {99, 604799.0}},
        {"fmod_in_range",     addSecondsToGPSTimeFmod, {100, 10.0}, 0.0,                      {100, 10.0}   },
        {"fmod_two_weeks_on", addSecondsToGPSTimeFmod, {100, 0.0},  1209600.5,                {102, 0.5}    },
 // A sum so large that subtracting a week changes nothing used to loop without end.
        {"huge_sum",          addSecondsToGPSTime,     {100, 0.0},  604800.0 * 65536.0 * 1e6, {100, 0.0}    },
    };
    for (const AddSecondsCase& c : cases) {
        SCOPED_TRACE(c.name);
        WeekTow out{};
        c.op(&c.a, c.s, &out);
        EXPECT_EQ(out.week, c.want.week);
        EXPECT_DOUBLE_EQ(out.seconds, c.want.seconds);
    }
}

TEST(AddSeconds, NonFiniteKeepsWeek)
{
    const WeekTow a{100, 5.0};
    WeekTow out{};
    // No number of weeks can be taken out of an infinite or NaN sum, so the week stays as it was
    // and the seconds show the bad value.
    addSecondsToGPSTime(&a, INFINITY, &out);
    EXPECT_EQ(out.week, 100);
    EXPECT_TRUE(std::isinf(out.seconds));
    addSecondsToGPSTimeFmod(&a, std::nan(""), &out);
    EXPECT_EQ(out.week, 100);
    EXPECT_TRUE(std::isnan(out.seconds));
    // A finite sum must end inside the week however large it is; the week number is left
    // unchecked.
    addSecondsToGPSTime(&a, 1e300, &out);
    EXPECT_GE(out.seconds, 0.0);
    EXPECT_LT(out.seconds, 604800.0);
}

}  // namespace
}  // namespace pelmor
