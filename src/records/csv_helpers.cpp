// CSV preamble line of the output files and the small numeric helpers of the row writers.
// SPDX-License-Identifier: MIT
#include "records/csv_helpers.h"

#include "navmath/calendar.h"
#include "platform/c_numbers.h"

#include <cmath>
#include <limits>

namespace pelmor {

namespace {

constexpr std::int64_t SECONDS_IN_WEEK = 604800;
constexpr std::int64_t SECONDS_IN_DAY = 86400;
constexpr double SMALLEST_OPERAND = 1e-7;

const char* const MONTH_NAMES[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::int64_t daysInYear(std::int64_t year)
{
    return yearIsLeap(static_cast<std::int32_t>(year)) ? 366 : 365;
}

// Floor division and its non-negative remainder, so that times before a day boundary stay on
// the previous day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void writeCsvPreamble(const double position[3],
                      std::FILE* file,
                      const std::string& title,
                      std::int16_t week,
                      std::int32_t secondsOfWeek,
                      std::int32_t duration,
                      const std::string& version)
{
    if (file == nullptr || position == nullptr) {
        return;
    }
    const std::string date = gpsToDateText(week, secondsOfWeek);
    fprintfC(file, "%d,%3.15g,%3.15g,%5.5g,\"%s\",%ld,\"%s\",\"%s\"\n", 3, position[0], position[1],
             position[2], date.c_str(), static_cast<long>(duration), title.c_str(),
             version.c_str());
}

std::string gpsToDateText(std::int16_t week, std::int32_t secondsOfWeek)
{
    // 64-bit sum: every 16-bit week and 32-bit second stays in range.
    const std::int64_t total = static_cast<std::int64_t>(week) * SECONDS_IN_WEEK + secondsOfWeek;

    // Day of 1980 counted from 1; the GPS epoch, 6 January 1980, is day 6.
    std::int64_t day = floorDiv(total, SECONDS_IN_DAY) + 6;
    std::int64_t year = 1980;
    while (day > daysInYear(year)) {
        day -= daysInYear(year);
        ++year;
    }
    while (day < 1) {  // before 1980: walk back
        --year;
        day += daysInYear(year);
    }

    std::int64_t monthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (daysInYear(year) == 366) {
        monthLength[1] = 29;
    }
    int month = 0;
    while (month < 11 && day > monthLength[month]) {
        day -= monthLength[month];
        ++month;
    }

    const std::int64_t secondOfDay = total - floorDiv(total, SECONDS_IN_DAY) * SECONDS_IN_DAY;
    const int hours = static_cast<int>(secondOfDay / 3600);
    const int minutes = static_cast<int>((secondOfDay % 3600) / 60);
    const int seconds = static_cast<int>(secondOfDay % 60);

    char text[48];
    snprintfC(text, sizeof text, "%02d-%s-%04d %02d:%02d:%02d", static_cast<int>(day),
              MONTH_NAMES[month], static_cast<int>(year), hours, minutes, seconds);
    return text;
}

bool yearIsLeap(std::int32_t year)
{
    return isLeapYear(year) != 0;
}

std::int32_t modInt(std::int32_t a, std::int32_t b)
{
    if (a == 0) {
        return 0;
    }
    if (b == 0) {
        return a;
    }
    // In 64 bits, so that INT32_MIN % -1 is defined.
    const std::int64_t r = static_cast<std::int64_t>(a) % b;
    if (r != 0 && (a < 0) != (b < 0)) {
        return static_cast<std::int32_t>(r + b);
    }
    return static_cast<std::int32_t>(r);
}

double modDouble(double a, double b)
{
    if (std::fabs(a) < SMALLEST_OPERAND) {
        return 0.0;
    }
    if (std::fabs(b) < SMALLEST_OPERAND) {
        return a;
    }
    const double r = std::fmod(a, b);
    if (r == 0.0) {
        return 0.0;  // positive zero also for negative a
    }
    if ((a > 0.0 && b <= 0.0) || (a <= 0.0 && b > 0.0)) {
        return r + b;
    }
    return r;
}

std::int32_t roundHalfAway(double x)
{
    // std::round rounds halves away from zero like floor(x + 0.5) / ceil(x - 0.5), without the
    // sum rounding 0.49999999999999994 up to 1.
    if (std::isnan(x)) {
        return 0;
    }
    const double r = std::round(x);
    if (r >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (r <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(r);
}

}  // namespace pelmor
