// Tests of CUTCTime, its leap list, date texts and the configuration-path helpers.
// SPDX-License-Identifier: MIT
#include "time/utc_time.h"

#include "published_leap_seconds.h"
#include "support/threads_at_once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmor {
namespace {

// Puts the built-in list back after a test that replaced it.
void restoreBuiltInList()
{
    CUTCTime::leapList.clear();
    const CUTCTime refill;
    ASSERT_EQ(CUTCTime::leapList.size(), 18u);
}

struct Date
{
    std::uint16_t year, month, day, hour, minute, second, ms;
};

CUTCTime at(const Date& d)
{
    return CUTCTime(d.year, d.month, d.day, d.hour, d.minute, d.second, d.ms);
}

void expectDate(const CUTCTime& t, const Date& want)
{
    const CalendarTime* c = t.getCalendarTime();
    EXPECT_EQ(c->wYear, want.year);
    EXPECT_EQ(c->wMonth, want.month);
    EXPECT_EQ(c->wDay, want.day);
    EXPECT_EQ(c->wHour, want.hour);
    EXPECT_EQ(c->wMinute, want.minute);
    EXPECT_EQ(c->wSecond, want.second);
    EXPECT_EQ(c->wMilliseconds, want.ms);
}

TEST(CUTCTime, BuiltInListIsTheSharedOne)
{
    const CUTCTime t;
    ASSERT_EQ(CUTCTime::leapList.size(), 18u);
    const CUTCTime::LeapEntry& last = CUTCTime::leapList.back();
    EXPECT_EQ(last.year, 2017);
    EXPECT_EQ(last.month, 1);
    EXPECT_EQ(last.day, 1);
    EXPECT_EQ(last.secondsOfDay, 0.0);
    EXPECT_EQ(last.gpsSeconds, 1167264000.0);  // the UTC instant, no leap seconds
    EXPECT_EQ(CUTCTime::leapList.front().gpsSeconds, 46828800.0);
}

// Leap seconds on both sides of each leap from 2009 on (IERS Bulletin C).
TEST(CUTCTime, LeapSecondsAroundEachLeap)
{
    struct Case
    {
        const char* name;
        Date date;
        int leaps;
    };
    const Case cases[] = {
        {"all_zero",    {0, 0, 0, 0, 0, 0, 0},           0 },
        {"before_1981", {1981, 6, 30, 23, 59, 59, 999},  0 },
        {"from_1981",   {1981, 7, 1, 0, 0, 0, 0},        1 },
        {"before_2009", {2008, 12, 31, 23, 59, 59, 0},   14},
        {"from_2009",   {2009, 1, 1, 0, 0, 0, 0},        15},
        {"before_2012", {2012, 6, 30, 23, 59, 59, 0},    15},
        {"from_2012",   {2012, 7, 1, 0, 0, 0, 0},        16},
        {"before_2015", {2015, 6, 30, 23, 59, 59, 0},    16},
        {"from_2015",   {2015, 7, 1, 0, 0, 0, 0},        17},
        {"before_2017", {2016, 12, 31, 23, 59, 59, 999}, 17},
        {"from_2017",   {2017, 1, 1, 0, 0, 0, 0},        18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(c.date).getLeapSeconds(), c.leaps);
    }
    EXPECT_EQ(CUTCTime().getLeapSeconds(), 0);
}

// Every built-in date against the published list: the entry itself, the count one
// millisecond before and at the leap, and the GPS time of the leap instant.
TEST(CUTCTime, EveryBuiltInLeapIsThePublishedOne)
{
    const CUTCTime t;
    ASSERT_EQ(CUTCTime::leapList.size(), std::size(testleaps::PUBLISHED_LEAPS));
    std::size_t i = 0;
    for (const testleaps::PublishedLeap& l : testleaps::PUBLISHED_LEAPS) {
        SCOPED_TRACE(std::to_string(l.year) + "-" + std::to_string(l.month));
        const CUTCTime::LeapEntry& e = CUTCTime::leapList[i++];
        EXPECT_EQ(e.year, l.year);
        EXPECT_EQ(e.month, l.month);
        EXPECT_EQ(e.day, l.day);
        EXPECT_EQ(e.secondsOfDay, 0.0);
        EXPECT_EQ(e.gpsSeconds, l.utcSeconds);

        std::uint16_t y = 0;
        std::uint16_t m = 0;
        std::uint16_t d = 0;
        testleaps::dayBefore(l, &y, &m, &d);
        EXPECT_EQ(at({y, m, d, 23, 59, 59, 999}).getLeapSeconds(), l.gpsMinusUtc() - 1);
        const CUTCTime leap = at({l.year, l.month, l.day, 0, 0, 0, 0});
        EXPECT_EQ(leap.getLeapSeconds(), l.gpsMinusUtc());
        std::uint16_t week = 0;
        double tow = 0.0;
        leap.toGps(week, tow);
        EXPECT_EQ(week * 604800.0 + tow, l.utcSeconds + l.gpsMinusUtc());
    }
}

TEST(CUTCTime, ToGps)
{
    struct Case
    {
        const char* name;
        Date date;
        std::uint16_t week;
        double tow;
    };
    const Case cases[] = {
        {"leap_2009", {2009, 1, 1, 0, 0, 0, 0},      1512, 345615.0},
        {"noon_2009", {2009, 1, 1, 12, 0, 0, 500},   1512, 388815.5},
        {"leap_2017", {2017, 1, 1, 0, 0, 0, 0},      1930, 18.0    },
        {"year_2020", {2020, 1, 1, 0, 0, 0, 0},      2086, 259218.0},
        {"week_end",  {2006, 11, 11, 23, 59, 45, 0}, 1400, 604799.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CUTCTime t = at(c.date);
        std::uint16_t week = 0;
        double tow = 0.0;
        t.toGps(week, tow);
        EXPECT_EQ(week, c.week);
        EXPECT_DOUBLE_EQ(tow, c.tow);
        GpsWeekTime g;
        t.toGpsWeekTime(g);
        EXPECT_EQ(g.week, c.week);
        EXPECT_DOUBLE_EQ(g.seconds, c.tow);
    }
}

TEST(CUTCTime, FromGps)
{
    struct Case
    {
        const char* name;
        std::uint16_t week;
        double tow;
        Date want;
        int leaps;
    };
    const Case cases[] = {
        {"leap_2009_after",  1512, 345615.0,       {2009, 1, 1, 0, 0, 0, 0},      15},
        {"leap_2009_during", 1512, 345614.0,       {2008, 12, 31, 23, 59, 59, 0}, 14},
        {"leap_2009_before", 1512, 345613.0,       {2008, 12, 31, 23, 59, 59, 0}, 14},
 // The leap used to count up to 14 s early, as soon as the UTC date's GPS seconds
  // without leaps had passed: this gave 23:59:50.
        {"leap_2009_early",  1512, 345605.0,       {2008, 12, 31, 23, 59, 51, 0}, 14},
        {"leap_2017_after",  1930, 18.0,           {2017, 1, 1, 0, 0, 0, 0},      18},
        {"leap_2017_before", 1930, 16.0,           {2016, 12, 31, 23, 59, 59, 0}, 17},
        {"milliseconds",     2086, 259218.25,      {2020, 1, 1, 0, 0, 0, 250},    18},
        {"folded_week",      2085, 604800.0 * 1.5, {2020, 1, 1, 11, 59, 42, 0},   18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CUTCTime t(c.week, c.tow);
        expectDate(t, c.want);
        EXPECT_EQ(t.getLeapSeconds(), c.leaps);
    }
}

TEST(CUTCTime, GpsRoundTrip)
{
    const Date dates[] = {
        {1985, 3,  4,  5,  6,  7,  0},
        {1999, 12, 31, 23, 59, 59, 0},
        {2000, 2,  29, 12, 0,  0,  0},
        {2012, 7,  1,  0,  0,  0,  0},
        {2016, 12, 31, 23, 59, 59, 0},
        {2026, 12, 31, 9,  0,  0,  0},
    };
    for (const Date& d : dates) {
        SCOPED_TRACE(d.year);
        std::uint16_t week = 0;
        double tow = 0.0;
        at(d).toGps(week, tow);
        expectDate(CUTCTime(week, tow), d);
    }
}

// Threads that meet the list at its first use (the test runs in a process of its own) fill it
// once between them, and entries appended meanwhile are kept whole.
TEST(CUTCTime, FirstUseOnManyThreadsAtOnce)
{
    std::atomic<int> wrong{0};
    test_support::runOnThreadsAtOnce(8, [&](int i) {
        for (int k = 0; k < 50; ++k) {
            if (at({2017, 1, 1, 0, 0, 0, 0}).getLeapSeconds() != 18) {
                ++wrong;
            }
            const CUTCTime fromGps(1930, 18.0);  // 2017-01-01 00:00:00 UTC
            const CalendarTime* d = fromGps.getCalendarTime();
            if (d->wYear != 2017 || d->wMonth != 1 || d->wDay != 1 || d->wHour != 0) {
                ++wrong;
            }
            // Later than every date here, so the others' counts do not depend on it.
            if (i == 0 && k % 10 == 0 && !CUTCTime().addLeapSecondEntry("1/1/2100 0:0:0")) {
                ++wrong;
            }
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    ASSERT_EQ(CUTCTime::leapList.size(), 18u + 5u);
    EXPECT_EQ(CUTCTime::leapList.back().year, 2100);
    restoreBuiltInList();
}

TEST(CUTCTime, CopyRecountsLeapSeconds)
{
    const CUTCTime a = at({2015, 7, 1, 0, 0, 0, 0});
    const CUTCTime b(a);
    EXPECT_EQ(b.getLeapSeconds(), 17);
    expectDate(b, {2015, 7, 1, 0, 0, 0, 0});
    const CUTCTime fromText(std::string("7/1/2015 0:0:0"));
    EXPECT_EQ(fromText.getLeapSeconds(), 17);
}

// The clock path, whatever today's date: the object's date becomes the current UTC time (between
// a reading of the clock before the call and one after it), and the count is that of the date.
TEST(CUTCTime, LeapSecondsAtNowReadsTheClock)
{
    // The readings around the call come from the system clock the library reads. std::time may
    // take a coarser clock that lags it by a few milliseconds, which at a change of second put
    // the call's reading after the later one.
    const auto wholeSeconds = [] {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
    };
    CUTCTime t;
    const auto before = wholeSeconds();
    const int leaps = t.leapSecondsAt(nullptr);
    const auto after = wholeSeconds();
    const CalendarTime* c = t.getCalendarTime();
    std::tm read{};
    read.tm_year = c->wYear - 1900;
    read.tm_mon = c->wMonth - 1;
    read.tm_mday = c->wDay;
    read.tm_hour = c->wHour;
    read.tm_min = c->wMinute;
    read.tm_sec = c->wSecond;
    const auto now = static_cast<long long>(timegm(&read));
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_LT(c->wMilliseconds, 1000);
    const CUTCTime same(c->wYear, c->wMonth, c->wDay, c->wHour, c->wMinute, c->wSecond,
                        c->wMilliseconds);
    EXPECT_EQ(leaps, same.getLeapSeconds());
}

TEST(CUTCTime, Calendar)
{
    EXPECT_EQ(CUTCTime::dateToMjd(1, 1, 1972), 41317u);
    EXPECT_EQ(CUTCTime::dateToMjd(1, 6, 1980), 44244u);
    EXPECT_EQ(CUTCTime::dateToMjd(3, 1, 2000), 51604u);
    EXPECT_TRUE(CUTCTime::isLeapYear(2000));
    EXPECT_FALSE(CUTCTime::isLeapYear(1900));

    // Sunday 4 January 2009, 00:00 at UTC+1, is in the previous GPS week.
    GpsCalendarRecord rec{};
    rec.day = 4;
    rec.month = 1;
    rec.year = 2009;
    CUTCTime::utcToGps(rec, 1.0, 15);
    EXPECT_EQ(rec.week, 1512);
    EXPECT_EQ(rec.tow, 604800.0 - 3600.0 + 15.0);

    GpsCalendarRecord back{};
    back.week = 0;
    back.tow = 31104000.0 - 604800.0 * 51;  // 360 days into week 51: 31 December 1980
    back.week = 51;
    CUTCTime::gpsToUtc(back, 0.0, 0);
    EXPECT_EQ(back.year, 1980);
    EXPECT_EQ(back.month, 12);
    EXPECT_EQ(back.day, 31);
}

TEST(ParseDateText, Numbers)
{
    CalendarTime d{};
    d.wDayOfWeek = 3;
    EXPECT_EQ(parseDateText("12/31/1998 23:59:59.25", &d), 6);
    EXPECT_EQ(d.wMonth, 12);
    EXPECT_EQ(d.wDay, 31);
    EXPECT_EQ(d.wYear, 1998);
    EXPECT_EQ(d.wHour, 23);
    EXPECT_EQ(d.wMinute, 59);
    EXPECT_EQ(d.wSecond, 59);
    EXPECT_EQ(d.wMilliseconds, 250);
    EXPECT_EQ(d.wDayOfWeek, 3);

    EXPECT_EQ(parseDateText("1/1/2009 0:0:0", &d), 6);
    EXPECT_EQ(d.wMonth, 1);
    EXPECT_EQ(d.wYear, 2009);
    EXPECT_EQ(d.wSecond, 0);
    EXPECT_EQ(d.wMilliseconds, 0);

    EXPECT_EQ(parseDateText(" 7 1 1981  00 00 00 extra 9", &d), 6);
    EXPECT_EQ(d.wMonth, 7);
    EXPECT_EQ(d.wYear, 1981);

    EXPECT_EQ(parseDateText("7/1/1981", &d), 3);  // the missing numbers read as 0
    EXPECT_EQ(d.wHour, 0);
    EXPECT_EQ(parseDateText("", &d), 0);
    EXPECT_EQ(d.wMonth, 0);
}

TEST(CUTCTime, DateText)
{
    EXPECT_EQ(gpsToUtcDateText(1512, 345615), "01-Jan-2009 00:00:00");
    EXPECT_EQ(gpsToUtcDateText(1930, 17), "31-Dec-2016 23:59:59");
    EXPECT_EQ(gpsToUtcDateText(2155, 324018), "28-Apr-2021 18:00:00");
}

class LeapFile : public ::testing::Test
{
protected:
    void TearDown() override
    {
        std::remove(path_.c_str());
        restoreBuiltInList();
    }
    std::string path_ = ::testing::TempDir() + "pelmor_utc_leap_"
                        + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_"
                        + std::to_string(::getpid()) + ".dat";
};

// A line with fewer than six numbers (here an empty line and a comment) used to add an entry
// made of uninitialised values.
TEST_F(LeapFile, ReadsLinesAndSkipsShortOnes)
{
    {
        std::ofstream out(path_);
        out << "7/1/1981 0:0:0\n\n1/1/1982 00:00:00\nnot a date\n7/1/1983 0:0:0";
    }
    CUTCTime t;  // all-zero date: its count stays 0, so the list is read again below
    CUTCTime::leapList.clear();
    EXPECT_TRUE(t.loadLeapSeconds(path_));
    ASSERT_EQ(CUTCTime::leapList.size(), 3u);
    EXPECT_EQ(CUTCTime::leapList[1].year, 1982);
    EXPECT_EQ(CUTCTime::leapList[2].month, 7);
    EXPECT_EQ(at({1990, 1, 1, 0, 0, 0, 0}).getLeapSeconds(), 3);
}

TEST_F(LeapFile, MissingFileSelectsTheBuiltInList)
{
    CUTCTime t;
    CUTCTime::leapList.clear();
    EXPECT_FALSE(t.loadLeapSeconds(path_ + ".missing"));
    EXPECT_EQ(CUTCTime::leapList.size(), 18u);
}

TEST_F(LeapFile, KnownCountReturnsAtOnce)
{
    CUTCTime t = at({2010, 1, 1, 0, 0, 0, 0});
    const std::size_t before = CUTCTime::leapList.size();
    EXPECT_TRUE(t.loadLeapSeconds(path_ + ".missing"));
    EXPECT_EQ(CUTCTime::leapList.size(), before);
}

TEST(ConfigPaths, Folders)
{
    configBasePath = "C:\\Korvel\\Config\\settings.ini";
    EXPECT_EQ(getConfigDir(), "C:\\Korvel\\Config");
    EXPECT_EQ(getRootFolder(), "C:\\Korvel");
    EXPECT_EQ(resolveConfigFilePath("utc_leap.cfg"), "C:\\Korvel\\Config\\utc_leap.cfg");
    EXPECT_EQ(resolveConfigFilePath("D:\\x.cfg"), "D:\\x.cfg");
    EXPECT_EQ(resolveConfigFilePath(""), "");
    EXPECT_EQ(initLeapFilePath(), configBasePath);
    EXPECT_EQ(leapFilePath, "C:\\Korvel\\Config\\UTC_Leap.dat");

    configBasePath = "C:\\settings.ini";  // the part before the last "\" holds none
    EXPECT_EQ(getConfigDir(), "%systemdrive%\\Korvel\\Config");
    EXPECT_EQ(getRootFolder(), "%systemdrive%\\Korvel");
    configBasePath.clear();
    leapFilePath.clear();
    EXPECT_EQ(getConfigDir(), "%systemdrive%\\Korvel\\Config");
    EXPECT_EQ(getProductFolderName(), "Dravik");
    EXPECT_EQ(getPathString(), "");
}

TEST(ConfigPaths, CreateFolderTree)
{
    char base[] = "/tmp/pelmor_time_XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    // On this host "\" is an ordinary character, so each prefix up to a "\" is one folder name.
    std::string folder = std::string(base) + "/d\\a";
    createFolderTree(folder, "b");
    EXPECT_EQ(folder, std::string(base) + "/d\\a\\b\\");
    struct stat st
    {};
    EXPECT_EQ(stat((std::string(base) + "/d").c_str(), &st), 0);
    EXPECT_EQ(stat((std::string(base) + "/d\\a\\b").c_str(), &st), 0);
    // The tree ends in a folder named with its trailing "\": remove the whole base.
    std::filesystem::remove_all(base);
}

TEST(ConfigPathsDeathTest, ExitWithCode)
{
    EXPECT_EXIT(exitWithCode(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace pelmor
