// Calendar arithmetic: day numbers, sidereal angle, calendar <-> GPS week and seconds of week.
// SPDX-License-Identifier: MIT
#include "navmath/calendar.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace pelmor {

namespace {

// Process-wide; atomic so that a conversion on one thread may run while another sets it. Each
// conversion reads it once.
std::atomic<std::int32_t> fullYearFormat{1};

bool yearsFrom1900()
{
    return fullYearFormat.load(std::memory_order_relaxed) == 0;
}

constexpr std::int64_t DAY_NUMBER_BASE = 41316;  // day numbers of 1972 start at 41317
constexpr std::int64_t DAYS_BEFORE_MONTH[12] = {0,   31,  59,  90,  120, 151,
                                                181, 212, 243, 273, 304, 334};

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

bool isLeap(std::int64_t y)
{
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// Leap days in the years before y, counted from year 0 of the proleptic calendar.
std::int64_t leapDaysBefore(std::int64_t y)
{
    const std::int64_t p = y - 1;
    return floorDiv(p, 4) - floorDiv(p, 100) + floorDiv(p, 400);
}

// The whole-year count is in closed form, so a huge year costs no loop, and the month is reduced
// into 1..12 first, so the month table is never indexed out of range.
std::int64_t dayNumber(std::int64_t month, std::int64_t day, std::int64_t year)
{
    if (yearsFrom1900()) {
        year += 1900;
    }
    year += floorDiv(month - 1, 12);
    month -= 12 * floorDiv(month - 1, 12);
    std::int64_t n = 365 * (year - 1972) + leapDaysBefore(year) - leapDaysBefore(1972);
    n += DAYS_BEFORE_MONTH[month - 1] + day;
    if (isLeap(year) && month > 2) {
        n += 1;
    }
    return n + DAY_NUMBER_BASE;
}

void toGpsWeekTow(std::int64_t day,
                  std::int64_t month,
                  std::int64_t year,
                  std::int64_t hour,
                  std::int64_t minute,
                  double second,
                  double offset,
                  std::int64_t leap,
                  std::int64_t* week,
                  double* tow)
{
    const std::int64_t d = dayNumber(month, day, year) - GPS_EPOCH_DAY_NUMBER;
    std::int64_t w = floorDiv(d, 7);
    double t = static_cast<double>((d - 7 * w) * 86400)
               + (static_cast<double>(hour) - offset) * 3600.0 + static_cast<double>(minute) * 60.0
               + second + static_cast<double>(leap);
    // One fold only: the time of week of an in-range date lies within a day of the week.
    if (t < 0.0) {
        w -= 1;
        t += SECONDS_PER_WEEK;
    } else if (t >= SECONDS_PER_WEEK) {
        w += 1;
        t -= SECONDS_PER_WEEK;
    }
    *week = w;
    *tow = t;
}

// Whole weeks of a finite sum of seconds: the remainder by fmod is exact, so this gives the same
// week and seconds as stepping one week at a time, without a loop whose length the caller sets.
WeekTow carryWeeks(std::int16_t week, double sum)
{
    if (!std::isfinite(sum)) {
        return WeekTow{week, sum};
    }
    double rem = std::fmod(sum, SECONDS_PER_WEEK);
    double weeks = 0.0;
    if (std::fabs(sum) < 9007199254740992.0) {  // 2^53: sum - rem is then an exact multiple
        weeks = (sum - rem) / SECONDS_PER_WEEK;
    } else {
        weeks = std::floor(sum / SECONDS_PER_WEEK);
    }
    if (rem < 0.0) {
        rem += SECONDS_PER_WEEK;
        weeks -= 1.0;
    }
    const auto carry = static_cast<std::int64_t>(std::fmod(weeks, 65536.0));
    return WeekTow{static_cast<std::int16_t>(static_cast<std::uint16_t>(week + carry)), rem};
}

WeekTow foldOnce(std::int32_t week, double seconds)
{
    if (seconds >= SECONDS_PER_WEEK) {
        week += 1;
        seconds -= SECONDS_PER_WEEK;
    } else if (seconds < 0.0) {
        week -= 1;
        seconds += SECONDS_PER_WEEK;
    }
    return WeekTow{static_cast<std::int16_t>(static_cast<std::uint16_t>(week)), seconds};
}

}  // namespace

void setFullYearFormat(std::int32_t flag)
{
    fullYearFormat.store(flag, std::memory_order_relaxed);
}

std::uint32_t toModifiedJulianDay(std::uint32_t month, std::uint32_t day, std::uint32_t year)
{
    return static_cast<std::uint32_t>(dayNumber(month, day, year));
}

std::int32_t isLeapYear(std::int32_t year)
{
    return isLeap(year) ? 1 : 0;
}

double greenwichSiderealTime(std::uint32_t month,
                             std::uint32_t day,
                             std::uint32_t year,
                             std::uint32_t hour,
                             std::uint32_t minute,
                             double second)
{
    const double jd = toModifiedJulianDay(month, day, year) + 2400000.5;
    const double t = (jd - 2415020.0) / 36525.0;
    double theta = 99.6909833 + 36000.7689 * t + 0.00038708 * t * t;
    theta += (hour * 3600 + minute * 60 + second) * 7.2921151467e-5 * 57.29577951308232;
    return std::fmod(std::fmod(theta, 360.0) + 360.0, 360.0);
}

void toGPSTime(std::int32_t day,
               std::int32_t month,
               std::int32_t year,
               std::int32_t hour,
               std::int32_t minute,
               double second,
               double utcOffsetHours,
               std::int32_t leapSeconds,
               std::uint32_t* week,
               double* secondsOfWeek)
{
    std::int64_t w = 0;
    toGpsWeekTow(day, month, year, hour, minute, second, utcOffsetHours, leapSeconds, &w,
                 secondsOfWeek);
    *week = static_cast<std::uint32_t>(w);
}

void calendarToGPSTime(GpsCalendarRecord* record, double utcOffsetHours, std::int32_t leapSeconds)
{
    std::int64_t w = 0;
    double tow = 0.0;
    toGpsWeekTow(record->day, record->month, record->year, record->hour, record->minute,
                 record->second, utcOffsetHours, leapSeconds, &w, &tow);
    record->week = static_cast<std::uint16_t>(w);
    record->tow = tow;
}

void gpsTimeToCalendar(GpsCalendarRecord* record, double utcOffsetHours, std::int32_t leapSeconds)
{
    const double tow = record->tow;
    const double wholeTow = std::floor(tow);
    const double frac = tow - wholeTow;  // equals fmod(tow, 1.0) for tow >= 0, and is exact
    const double s = utcOffsetHours * 3600.0 + (record->week * SECONDS_PER_WEEK + wholeTow)
                     - static_cast<double>(leapSeconds);
    if (!(std::fabs(s) < 1e18)) {
        record->day = 0;
        record->month = 0;
        record->year = 0;
        record->hour = 0;
        record->minute = 0;
        record->second = std::numeric_limits<double>::quiet_NaN();
        return;
    }

    // Civil date of a day count from 1970-01-01 on the proleptic Gregorian calendar, in closed
    // form (400-year eras of 146097 days), so no loop depends on the input.
    const std::int64_t z =
        static_cast<std::int64_t>(std::floor(s / SECONDS_PER_DAY)) + 3657 + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t dayOfMonth = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

    double r = std::fmod(s, SECONDS_PER_DAY);
    if (r < 0.0) {
        r += SECONDS_PER_DAY;
    }
    const double r2 = std::fmod(r, 3600.0);
    if (yearsFrom1900()) {
        year -= 1900;
    }
    record->day = static_cast<std::uint16_t>(dayOfMonth);
    record->month = static_cast<std::uint16_t>(month);
    record->year = static_cast<std::uint16_t>(year);
    record->hour = static_cast<std::uint16_t>(static_cast<std::int32_t>(r) / 3600);
    record->minute = static_cast<std::uint16_t>(static_cast<std::int32_t>(r2) / 60);
    record->second = std::fmod(r2, 60.0) + frac;
}

void addGPSTimes(const WeekTow* a, const WeekTow* b, WeekTow* out)
{
    const WeekTow r = foldOnce(a->week + b->week, a->seconds + b->seconds);
    *out = r;
}

void subtractGPSTimes(const WeekTow* a, const WeekTow* b, WeekTow* out)
{
    const WeekTow r = foldOnce(a->week - b->week, a->seconds - b->seconds);
    *out = r;
}

void addSecondsToGPSTime(const WeekTow* a, double seconds, WeekTow* out)
{
    const WeekTow r = carryWeeks(a->week, seconds + a->seconds);
    *out = r;
}

void addSecondsToGPSTimeFmod(const WeekTow* a, double seconds, WeekTow* out)
{
    const double sum = seconds + a->seconds;
    WeekTow r{a->week, sum};
    if (std::isfinite(sum) && !(sum >= 0.0 && sum < SECONDS_PER_WEEK)) {
        const auto carry =
            static_cast<std::int64_t>(std::fmod(std::floor(sum / SECONDS_PER_WEEK), 65536.0));
        r.week = static_cast<std::int16_t>(static_cast<std::uint16_t>(a->week + carry));
        r.seconds =
            std::fmod(std::fmod(sum, SECONDS_PER_WEEK) + SECONDS_PER_WEEK, SECONDS_PER_WEEK);
    }
    *out = r;
}

double gpsTimeToSeconds(const GpsCalendarRecord* record)
{
    return record->week * SECONDS_PER_WEEK + record->tow;
}

}  // namespace pelmor
