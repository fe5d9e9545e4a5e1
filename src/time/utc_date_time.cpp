// UTC date and time, its arithmetic and the leap-second table.
// SPDX-License-Identifier: MIT
#include "time/utc_date_time.h"

#include "navmath/calendar.h"
#include "platform/c_numbers.h"
#include "time/leap_seconds.h"
#include "time/numeric_cast.h"

#include <cmath>
#include <mutex>

namespace pelmor {

namespace {

// Slot 0 is a filler so that months 1 to 12 index directly. February holds 28 here; daysInMonth
// adds the leap day.
constexpr std::uint16_t DAYS_IN_MONTH[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The date's six fields as a GPS calendar record.
GpsCalendarRecord calendarRecordOf(const UtcDateTime& date)
{
    GpsCalendarRecord rec{};
    date.get(rec.month, rec.day, rec.year, rec.hour, rec.minute, rec.second);
    return rec;
}

// Runs on several threads read the table, and insertLeapSecond may add to it at any time.
std::mutex& tableMutex()
{
    // A function-local static is constructed on first use, even when a UtcDateTime is created
    // during static initialisation. The mutex is not recursive, so code that holds it must not
    // call a method that locks it.
    static std::mutex m;
    return m;
}

std::once_flag tableBuilt;

}  // namespace

UtcDateTime::LeapTable UtcDateTime::leapTable = {};

// Needed while the table is being built: the other constructors go through call_once, and entering
// it again from inside the running build would deadlock.
UtcDateTime::UtcDateTime(WithoutTable)
{
    clear();
}

UtcDateTime::UtcDateTime()
{
    clear();
    buildTableIfEmpty();
}

UtcDateTime::UtcDateTime(std::uint16_t month,
                         std::uint16_t day,
                         std::uint16_t year,
                         std::uint16_t hour,
                         std::uint16_t minute,
                         double second,
                         double utcOffsetHours)
{
    set(month, day, year, hour, minute, second, utcOffsetHours);
    // The result of set is not reported, so a caller with doubtful input has to ask isValid.
    buildTableIfEmpty();
}

UtcDateTime::UtcDateTime(const UtcDateTime& other)
    : month_(other.month_),
      day_(other.day_),
      year_(other.year_),
      hour_(other.hour_),
      minute_(other.minute_),
      second_(other.second_)
{
    // Even a copy triggers the table build, so code that runs during the build must pass dates by
    // reference.
    buildTableIfEmpty();
}

UtcDateTime& UtcDateTime::operator=(const UtcDateTime& other)
{
    if (this != &other) {
        month_ = other.month_;
        day_ = other.day_;
        year_ = other.year_;
        hour_ = other.hour_;
        minute_ = other.minute_;
        second_ = other.second_;
    }
    return *this;
}

void UtcDateTime::buildTableIfEmpty()
{
    // Call this before taking tableMutex. The build locks that mutex itself, so calling it with
    // the lock held could deadlock. Threads arriving during the build wait until it is complete.
    std::call_once(tableBuilt, &UtcDateTime::buildLeapSecondTable);
}

void UtcDateTime::clear()
{
    month_ = 0;
    day_ = 0;
    year_ = 0;
    hour_ = 0;
    minute_ = 0;
    // A negative second keeps isValid false until a real one is set, so parse rejects text that
    // gives a date but no seconds.
    second_ = -1.0;
}

bool UtcDateTime::isLeapYear(std::uint16_t year)
{
    // The qualifier is needed: the member hides the free function of the same name, and an
    // unqualified call would recurse.
    return pelmor::isLeapYear(year) != 0;
}

std::uint16_t UtcDateTime::daysInMonth(std::uint16_t month) const
{
    if (month < 1 || month > 12) {
        return 0;
    }
    if (month == 2 && isLeapYear(year_)) {
        return 29;
    }
    return DAYS_IN_MONTH[month];
}

bool UtcDateTime::isValid() const
{
    // The second must be below 60, so an inserted leap second written as 23:59:60 is not valid.
    return year_ >= 1900 && month_ >= 1 && month_ <= 12 && day_ >= 1 && day_ <= daysInMonth(month_)
           && hour_ < 24 && minute_ < 60 && second_ >= 0.0 && second_ < 60.0;
}

bool UtcDateTime::operator==(const UtcDateTime& o) const
{
    return month_ == o.month_ && day_ == o.day_ && year_ == o.year_ && hour_ == o.hour_
           && minute_ == o.minute_ && second_ == o.second_;
}

bool UtcDateTime::operator<(const UtcDateTime& o) const
{
    const std::uint32_t d = toModifiedJulianDay(month_, day_, year_);
    const std::uint32_t od = toModifiedJulianDay(o.month_, o.day_, o.year_);
    return d < od || (d == od && secondsOfDay() < o.secondsOfDay());
}

bool UtcDateTime::parse(const char* text)
{
    clear();
    if (text == nullptr) {
        return isValid();
    }
    // As sscanf(text, "%hu/%hu/%hu %hu:%hu:%lf") reads in the "C" locale: the fields up to the
    // first that does not match are set, the others keep their cleared values.
    std::uint16_t* const whole[5] = {&month_, &day_, &year_, &hour_, &minute_};
    const char after[5] = {'/', '/', ' ', ':', ':'};
    const char* p = text;
    for (int i = 0; i < 5; ++i) {
        char* end = nullptr;
        const long long v = strtollC(p, &end);  // %hu reads as strtoul, kept in 16 bits
        if (end == p) {
            return isValid();
        }
        *whole[i] = static_cast<std::uint16_t>(v);
        p = end;
        // A blank in the format matches any run of white space, even an empty one, so this
        // separator never ends the parse by itself.
        if (after[i] == ' ') {
            while (isSpaceC(*p)) {
                ++p;
            }
        } else if (*p == after[i]) {
            ++p;
        } else {
            return isValid();
        }
    }
    char* end = nullptr;
    const double second = strtodC(p, &end);
    if (end != p) {
        second_ = second;
    }
    return isValid();
}

bool UtcDateTime::set(std::uint16_t month,
                      std::uint16_t day,
                      std::uint16_t year,
                      std::uint16_t hour,
                      std::uint16_t minute,
                      double second,
                      double utcOffsetHours)
{
    month_ = month;
    day_ = day;
    year_ = year;
    hour_ = hour;
    minute_ = minute;
    second_ = second;
    // Invalid values stay in the fields as given, and the offset is not applied to them.
    if (!isValid()) {
        return false;
    }
    if (utcOffsetHours != 0.0) {
        // The offset is local time minus UTC, hence the sign: 02:00 at offset +5 gives 7200 -
        // 18000 = -10800 s, which is 21:00 on the previous day.
        addSeconds(-utcOffsetHours * 3600.0);
    }
    return true;
}

void UtcDateTime::get(std::uint16_t& month,
                      std::uint16_t& day,
                      std::uint16_t& year,
                      std::uint16_t& hour,
                      std::uint16_t& minute,
                      double& second) const
{
    month = month_;
    day = day_;
    year = year_;
    hour = hour_;
    minute = minute_;
    second = second_;
}

void UtcDateTime::getLocal(double utcOffsetHours,
                           std::uint16_t& month,
                           std::uint16_t& day,
                           std::uint16_t& year,
                           std::uint16_t& hour,
                           std::uint16_t& minute,
                           double& second) const
{
    // The shift is made on a copy, so this object keeps its UTC value.
    UtcDateTime local(*this);
    local.addSeconds(utcOffsetHours * 3600.0);
    local.get(month, day, year, hour, minute, second);
}

double UtcDateTime::secondsOfDay() const
{
    return (hour_ * 60.0 + minute_) * 60.0 + second_;
}

double UtcDateTime::dayNumber() const
{
    // The day fraction always divides by 86400, so leap seconds do not count in dayNumber or in
    // the differences daysSince takes.
    return toModifiedJulianDay(month_, day_, year_) + secondsOfDay() / 86400.0;
}

double UtcDateTime::daysSince(const UtcDateTime& other) const
{
    return dayNumber() - other.dayNumber();
}

UtcDateTime& UtcDateTime::addSeconds(double s)
{
    // r counts from the start of the current day and may be negative or span many days. The loops
    // move one day at a time until it lies in [0, 86400), so the cost grows with the number of
    // days.
    double r = secondsOfDay() + s;
    // The day loops below would never end for an infinite or NaN amount, nor for one so large
    // that adding a day no longer changes it; past a full cycle of the 16-bit year the result
    // means nothing anyway, so such amounts change nothing either.
    constexpr double LIMIT = 65536.0 * 366.0 * 86400.0;
    if (!std::isfinite(r) || std::fabs(r) >= LIMIT) {
        return *this;
    }
    while (r < 0.0) {
        day_ = static_cast<std::uint16_t>(day_ - 1);
        if (day_ == 0) {
            month_ = static_cast<std::uint16_t>(month_ - 1);
            if (month_ == 0) {
                year_ = static_cast<std::uint16_t>(year_ - 1);
                month_ = 12;
                day_ = 31;
            } else {
                // The month has already stepped back, so this is the length of the earlier month:
                // 20 s before 00:00:10 on 1 March 2024 gives 29 February, 23:59:50.
                day_ = daysInMonth(month_);
            }
        }
        r += 86400.0;
    }
    // This loop must come second: a tiny negative r, such as -1e-12, rounds to exactly 86400.0
    // when a day is added above, and is brought back to 0 of the next day here.
    while (r >= 86400.0) {
        day_ = static_cast<std::uint16_t>(day_ + 1);
        if (day_ > daysInMonth(month_)) {
            month_ = static_cast<std::uint16_t>(month_ + 1);
            day_ = 1;
            if (month_ >= 13) {
                year_ = static_cast<std::uint16_t>(year_ + 1);
                month_ = 1;
            }
        }
        r -= 86400.0;
    }
    // With r in [0, 86400) the hour is 0 to 23. For r = 3725.5 this gives hour 1, leaving 125.5,
    // then minute 2 and second 5.5.
    hour_ = truncateToInt<std::uint16_t>(r / 3600.0);
    r -= hour_ * 3600.0;
    minute_ = truncateToInt<std::uint16_t>(r / 60.0);
    second_ = r - minute_ * 60.0;
    return *this;
}

UtcDateTime& UtcDateTime::subtractSeconds(double s)
{
    return addSeconds(-s);
}

int UtcDateTime::leapSecondsAt() const
{
    const double dn = dayNumber();
    buildTableIfEmpty();
    const std::lock_guard<std::mutex> lock(tableMutex());
    int n = 0;
    for (int i = 0; i < leapTable.count; ++i) {
        // The comparison includes equality, so an entry counts from its own date and time onward.
        if (leapTable.entries[i].dayNumber <= dn) {
            ++n;
        }
    }
    return n;
}

void UtcDateTime::setFromGps(std::uint16_t week, double tow)
{
    const double t = week * 604800.0 + tow;
    buildTableIfEmpty();
    int k = 0;
    {
        // The lock covers only the table scan; the conversion below works on local values.
        // Scanning from the end relies on entries being in ascending order, and k ends as the
        // number of entries at or before t.
        const std::lock_guard<std::mutex> lock(tableMutex());
        k = leapTable.count;
        while (k > 0 && leapTable.entries[k - 1].gpsSeconds > t) {
            --k;
        }
    }
    GpsCalendarRecord rec{};
    rec.week = week;
    rec.tow = tow;
    gpsTimeToCalendar(&rec, 0.0, k);
    month_ = rec.month;
    day_ = rec.day;
    year_ = rec.year;
    hour_ = rec.hour;
    minute_ = rec.minute;
    second_ = rec.second;
}

void UtcDateTime::toGps(std::uint16_t& week, double& tow) const
{
    GpsCalendarRecord rec = calendarRecordOf(*this);
    // leapSecondsAt takes the table lock itself, so toGps must not be called with that lock held.
    calendarToGPSTime(&rec, 0.0, leapSecondsAt());
    week = rec.week;
    tow = rec.tow;
}

void UtcDateTime::buildLeapSecondTable()
{
    const std::lock_guard<std::mutex> lock(tableMutex());
    leapTable.building = true;
    for (const char* text : LEAP_SECOND_DATES) {
        UtcDateTime date{WithoutTable{}};
        date.parse(text);
        // The lock is already held and the build is still inside call_once, so insertLeapSecond
        // cannot be used here.
        insertLocked(date);
    }
    leapTable.building = false;
}

bool UtcDateTime::hasLeapSecondOn(const UtcDateTime& date)
{
    buildTableIfEmpty();
    const std::lock_guard<std::mutex> lock(tableMutex());
    return hasLocked(date);
}

bool UtcDateTime::hasLocked(const UtcDateTime& date)
{
    const double dn = date.dayNumber();
    for (int i = 0; i < leapTable.count; ++i) {
        // The match is exact and includes the time of day: noon on a listed midnight date is 0.5
        // higher and does not match.
        if (leapTable.entries[i].dayNumber == dn) {
            return true;
        }
    }
    return false;
}

bool UtcDateTime::insertLeapSecond(const UtcDateTime& date)
{
    buildTableIfEmpty();
    const std::lock_guard<std::mutex> lock(tableMutex());
    return insertLocked(date);
}

bool UtcDateTime::insertLocked(const UtcDateTime& date)
{
    // A duplicate or a full table returns false and changes nothing. This check also keeps the
    // shift below within the array.
    if (hasLocked(date) || leapTable.count >= LeapTable::SLOTS) {
        return false;
    }
    const double dn = date.dayNumber();
    int i = 0;
    while (i < leapTable.count && leapTable.entries[i].dayNumber < dn) {
        ++i;
    }
    // Every later entry now has one more leap second before it.
    for (int j = leapTable.count; j > i; --j) {
        leapTable.entries[j] = leapTable.entries[j - 1];
        leapTable.entries[j].gpsSeconds += 1.0;
    }
    GpsCalendarRecord rec = calendarRecordOf(date);
    // i is the number of entries before the new one, and so its leap-second count. toGps would not
    // do here, since it locks the table again.
    calendarToGPSTime(&rec, 0.0, i);
    leapTable.entries[i].dayNumber = dn;
    leapTable.entries[i].gpsSeconds = rec.week * 604800.0 + rec.tow;
    ++leapTable.count;
    return true;
}

int UtcDateTime::leapSecondCount()
{
    buildTableIfEmpty();
    const std::lock_guard<std::mutex> lock(tableMutex());
    return leapTable.count;
}

double UtcDateTime::nextLeapSecondAfter(double gpsSeconds)
{
    buildTableIfEmpty();
    const std::lock_guard<std::mutex> lock(tableMutex());
    for (int i = 0; i < leapTable.count; ++i) {
        if (leapTable.entries[i].gpsSeconds > gpsSeconds) {
            return leapTable.entries[i].gpsSeconds;
        }
    }
    // Past the last entry this returns that last entry, so the result can be at or before the
    // argument; an empty table gives 0.
    return leapTable.count > 0 ? leapTable.entries[leapTable.count - 1].gpsSeconds : 0.0;
}

}  // namespace pelmor
