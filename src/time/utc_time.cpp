// UTC calendar time, the leap-second list, date texts and the configuration-path helpers.
// SPDX-License-Identifier: MIT
#include "time/utc_time.h"

#include "navmath/calendar.h"
#include "platform/c_numbers.h"
#include "platform/directories.h"
#include "time/leap_seconds.h"
#include "time/numeric_cast.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace pelmor {

// Converts dates between UTC calendar fields and GPS week and seconds of week, with leap seconds
// counted from one process-wide list that is filled on demand. A constructor sets the date, then
// loadLeapSeconds fills the list if it is empty and stores the count that later conversions to GPS
// reuse. One non-recursive mutex guards the list and the file path, so code running under it must
// not lock it again. initLeapFilePath has to run before the first object if the file is to be
// used, since a filled list is not read again. The other functions derive folder names from
// configBasePath and create folder trees.
std::string configBasePath;
std::string leapFilePath;

namespace {

const char* const DEFAULT_CONFIG_DIR = "%systemdrive%\\Korvel\\Config";
const char* const DEFAULT_ROOT_FOLDER = "%systemdrive%\\Korvel";
const char* const LEAP_FILE_NAME = "\\UTC_Leap.dat";
const char* const PRODUCT_FOLDER_NAME = "Dravik";
const std::string PATH_STRING;

// A line of the leap-second file is read in pieces of at most this many characters.
constexpr int LINE_PIECE = 98;

// Both month tables describe a common year; the code that uses them adds the leap day itself.
constexpr unsigned DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The part of path before its last "\", when path holds a "\" and that part holds one too.
bool parentFolder(const std::string& path, std::string& parent)
{
    // "C:\A\B" gives "C:\A", while "C:\A" leaves only "C:" and fails. On failure parent is
    // untouched, so the callers fall back to their defaults.
    const std::string::size_type last = path.rfind('\\');
    if (last == std::string::npos) {
        return false;
    }
    std::string head = path.substr(0, last);
    if (head.find('\\') == std::string::npos) {
        return false;
    }
    parent = head;
    return true;
}

void appendBackslash(std::string& s)
{
    if (s.empty() || s.back() != '\\') {
        s += '\\';
    }
}

// The date's fields as a GPS calendar record, the milliseconds taken into the seconds.
GpsCalendarRecord calendarRecordOf(const CalendarTime& date)
{
    GpsCalendarRecord rec{};
    rec.day = date.wDay;
    rec.month = date.wMonth;
    rec.year = date.wYear;
    rec.hour = date.wHour;
    rec.minute = date.wMinute;
    rec.second = date.wSecond + date.wMilliseconds / 1000.0;
    return rec;
}

// Guards leapList, which a run's first CUTCTime fills and addLeapSecondEntry extends, and
// leapFilePath, which the filling reads.
std::mutex& leapListMutex()
{
    static std::mutex m;
    return m;
}

}  // namespace

std::vector<CUTCTime::LeapEntry> CUTCTime::leapList;

// ---- CUTCTime -----------------------------------------------------------------------------

CUTCTime::CUTCTime()
{
    // The path goes in by reference, so its text is read only in fillLeapListIfEmpty, under the
    // lock that initLeapFilePath also takes.
    loadLeapSeconds(leapFilePath);
}

CUTCTime::CUTCTime(const std::string& text)
{
    parseDateText(text, &date_);
    loadLeapSeconds(leapFilePath);
}

CUTCTime::CUTCTime(const GpsWeekTime& t)
{
    bool fileRead = false;
    // The list must be filled before setFromGps, which counts its entries to find the UTC date.
    // loadLeapSeconds then only has to count for the finished date.
    fillLeapListIfEmpty(leapFilePath, fileRead);
    setFromGps(t);
    loadLeapSeconds(leapFilePath);
}

CUTCTime::CUTCTime(std::uint16_t week, double tow)
    : CUTCTime(GpsWeekTime(tow, static_cast<std::int16_t>(week)))
{}

// leapSeconds_ is not copied: it starts at 0, which makes loadLeapSeconds count again. Assignment,
// by contrast, copies the count with the date.
CUTCTime::CUTCTime(const CUTCTime& other) : date_(other.date_)
{
    loadLeapSeconds(leapFilePath);
}

CUTCTime::CUTCTime(std::uint16_t year,
                   std::uint16_t month,
                   std::uint16_t day,
                   std::uint16_t hour,
                   std::uint16_t minute,
                   std::uint16_t second,
                   std::uint16_t milliseconds)
{
    date_.wYear = year;
    date_.wMonth = month;
    date_.wDayOfWeek = 0;
    date_.wDay = day;
    date_.wHour = hour;
    date_.wMinute = minute;
    date_.wSecond = second;
    date_.wMilliseconds = milliseconds;
    loadLeapSeconds(leapFilePath);
}

void CUTCTime::fillLeapListIfEmpty(const std::string& path, bool& fileRead)
{
    fileRead = false;
    // Held for the whole filling, so a second thread waits here and then finds the list complete.
    const std::lock_guard<std::mutex> lock(leapListMutex());
    if (!leapList.empty()) {
        return;
    }
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rt");
    if (file != nullptr) {
        char piece[LINE_PIECE + 1];
        // A piece is parsed on its own, so a date has to lie within the first 98 characters of its
        // line to be read whole. A leftover piece with fewer than six numbers is skipped by
        // appendEntry.
        while (std::fgets(piece, sizeof piece, file) != nullptr) {
            appendEntry(piece);
        }
        std::fclose(file);
        // An opened file counts as read even if no line gave an entry. The list then stays empty,
        // and the next call tries again.
        fileRead = true;
        return;
    }
    for (const char* text : LEAP_SECOND_DATES) {
        appendEntry(text);
    }
}

bool CUTCTime::loadLeapSeconds(const std::string& path)
{
    // A non-zero count is taken as known and kept. A count of 0 looks the same as "not counted
    // yet", so dates before the first entry are counted on every call.
    if (leapSeconds_ != 0) {
        return true;
    }
    // A list that is filled already stays as it is, and fileRead stays false.
    bool fileRead = false;
    fillLeapListIfEmpty(path, fileRead);
    // Must follow the filling, and runs after its lock is released because leapSecondsAt takes the
    // same mutex.
    leapSeconds_ = leapSecondsAt(&date_);
    return fileRead;
}

int CUTCTime::leapSecondsAt(const CalendarTime* date)
{
    if (date == nullptr) {
        getSystemTime(&date_);
        date = &date_;
    }
    const double s =
        date->wHour * 3600 + date->wMinute * 60 + date->wSecond + date->wMilliseconds / 1000.0;
    int n = 0;
    const std::lock_guard<std::mutex> lock(leapListMutex());
    // Counts entries up to the first one that lies after the date, comparing year, month, day and
    // then seconds of day. With entries 7/1/1981 and 7/1/1982, the date 12/31/1981 passes the
    // first and stops at the second, giving 1.
    for (const LeapEntry& e : leapList) {
        bool notBefore;
        if (date->wYear != e.year) {
            notBefore = date->wYear > e.year;
        } else if (date->wMonth != e.month) {
            notBefore = date->wMonth > e.month;
        } else if (date->wDay != e.day) {
            notBefore = date->wDay > e.day;
        } else {
            // The instant of the entry itself already counts.
            notBefore = s >= e.secondsOfDay;
        }
        if (!notBefore) {
            break;
        }
        ++n;
    }
    return n;
}

void CUTCTime::toGps(std::uint16_t& week, double& tow) const
{
    GpsCalendarRecord rec = calendarRecordOf(date_);
    // Uses the stored count, so it must belong to the present date; setFromGps alone does not
    // renew it.
    utcToGps(rec, 0.0, leapSeconds_);
    week = rec.week;
    tow = rec.tow;
}

void CUTCTime::toGpsWeekTime(GpsWeekTime& out) const
{
    std::uint16_t week = 0;
    double tow = 0.0;
    toGps(week, tow);
    out.week = static_cast<std::int16_t>(week);
    out.seconds = tow;
}

void CUTCTime::setFromGps(const GpsWeekTime& t)
{
    const double gps = t.week * 604800.0 + t.seconds;
    // Entry j is stored without leap seconds; on the GPS scale it takes effect j seconds later
    // (the leaps already in effect before it), the same rule as UtcDateTime's table.
    int k = 0;
    {
        const std::lock_guard<std::mutex> lock(leapListMutex());
        for (const LeapEntry& e : leapList) {
            // With a first entry at 1000, GPS 999 gives k = 0 and UTC 999, and GPS 1000 gives k =
            // 1 and UTC 999 again. The inserted second thus shows as a repeat of the second before
            // it.
            if (gps < e.gpsSeconds + k) {
                break;
            }
            ++k;
        }
    }
    GpsCalendarRecord rec{};
    rec.week = static_cast<std::uint16_t>(t.week);
    rec.tow = t.seconds;
    gpsToUtc(rec, 0.0, k);
    date_.wDay = rec.day;
    date_.wMonth = rec.month;
    date_.wYear = rec.year;
    date_.wHour = rec.hour;
    date_.wMinute = rec.minute;
    const std::uint16_t second = truncateToInt<std::uint16_t>(rec.second);
    date_.wSecond = second;
    // Truncated, not rounded: 12.3456 s becomes 12 s and 345 ms. wDayOfWeek is not updated here.
    date_.wMilliseconds = truncateToInt<std::uint16_t>((rec.second - second) * 1000.0);
}

bool CUTCTime::addLeapSecondEntry(const std::string& text)
{
    // Takes the lock that appendEntry relies on. Leap counts already stored in objects are not
    // renewed by the new entry.
    const std::lock_guard<std::mutex> lock(leapListMutex());
    return appendEntry(text);
}

bool CUTCTime::appendEntry(const std::string& text)
{
    CalendarTime date{};
    // A line with fewer than six numbers (an empty last line, say) names no date.
    if (parseDateText(text, &date) < 6) {
        return false;
    }
    GpsCalendarRecord rec = calendarRecordOf(date);
    // While the list is being filled leapSeconds_ is still 0, so gpsSeconds comes out without leap
    // seconds, as setFromGps expects.
    utcToGps(rec, 0.0, leapSeconds_);
    LeapEntry e{};
    e.gpsSeconds = rec.week * 604800.0 + rec.tow;
    e.month = date.wMonth;
    e.day = date.wDay;
    e.year = date.wYear;
    e.secondsOfDay =
        date.wHour * 3600.0 + date.wMinute * 60.0 + date.wSecond + date.wMilliseconds / 1000.0;
    // Nothing is sorted or checked for duplicates. Both counting loops stop at the first later
    // entry, so entries must arrive in ascending order, and a repeated date would count twice.
    leapList.push_back(e);
    return true;
}

void CUTCTime::utcToGps(GpsCalendarRecord& rec, double zoneHours, int leapSeconds)
{
    const unsigned d0 = dateToMjd(1, 6, 1980);
    const unsigned d = dateToMjd(rec.month, rec.day, rec.year);
    // Days since the GPS epoch, 6 January 1980. The difference is unsigned, so the date must not
    // be earlier than that.
    const unsigned n = d - d0;
    int week = static_cast<int>(n / 7);
    // The epoch was a Sunday, so n % 7 is 0 on Sundays. Saturday 23:59:50 with 18 leap seconds
    // gives 604808, which the carry below turns into 8 s of the next week. One carry is enough, as
    // zone and leap seconds shift the time by far less than a week.
    double tow = (n % 7) * 86400.0 + (rec.hour - zoneHours) * 3600.0 + rec.minute * 60.0
                 + rec.second + leapSeconds;
    if (tow < 0.0) {
        week -= 1;
        tow += 604800.0;
    } else if (tow >= 604800.0) {
        week += 1;
        tow -= 604800.0;
    }
    rec.week = static_cast<std::uint16_t>(week);
    rec.tow = tow;
}

void CUTCTime::gpsToUtc(GpsCalendarRecord& rec, double zoneHours, int leapSeconds)
{
    // The fraction is set aside so the calendar steps work on whole seconds; it is added back to
    // rec.second at the end.
    const double f = std::fmod(rec.tow, 1.0);
    const double s = rec.week * 604800.0 + std::floor(rec.tow) + zoneHours * 3600.0 - leapSeconds;
    // The day of year counts from 1, and s = 0 has to give 6 January. Week 52 with tow 0 gives 364
    // + 6 = 370; taking off the 366 days of 1980 leaves 4 January 1981.
    double dayOfYear = std::floor(s / 86400.0) + 6.0;
    int year = 1980;
    double length = 366.0;
    // The bound keeps a non-finite or absurd time from looping for ever.
    while (dayOfYear > length && year < 1980 + 65536) {
        dayOfYear -= 365 + (isLeapYear(year) ? 1 : 0);
        ++year;
        length = isLeapYear(year) ? 366.0 : 365.0;
    }
    int month = 0;
    // Stops at index 11, so December takes whatever days remain and the table is not read past its
    // end.
    while (month < 11) {
        const int days = MONTH_DAYS[month] + (month == 1 && isLeapYear(year) ? 1 : 0);
        if (days >= dayOfYear) {
            break;
        }
        dayOfYear -= days;
        ++month;
    }
    rec.year = static_cast<std::uint16_t>(year);
    rec.month = static_cast<std::uint16_t>(month + 1);
    rec.day = static_cast<std::uint16_t>(truncateToInt<int>(dayOfYear));
    // s already holds the zone and leap shifts, so the time of day follows from its remainder. For
    // example, 45296 s gives 12 h, then 2096 s gives 34 min and 56 s.
    const double r = std::fmod(s, 86400.0);
    rec.hour = static_cast<std::uint16_t>(truncateToInt<int>(r) / 3600);
    const double r2 = std::fmod(r, 3600.0);
    rec.minute = static_cast<std::uint16_t>(truncateToInt<int>(r2) / 60);
    rec.second = std::fmod(r2, 60.0) + f;
}

unsigned CUTCTime::dateToMjd(unsigned month, unsigned day, unsigned year)
{
    unsigned n = 0;
    // Sums whole years from 1972, so an earlier year adds nothing. 1/6/1980 gives 2922 + 0 + 6 +
    // 41316 = 44244.
    for (unsigned y = 1972; y < year; ++y) {
        n += isLeapYear(static_cast<int>(y)) ? 366 : 365;
    }
    // A month outside 1 to 12 adds no days before it rather than reading outside the table.
    if (month >= 1 && month <= 12) {
        n += DAYS_BEFORE_MONTH[month - 1];
    }
    n += day;
    // The table is for a common year, so the leap day is added from March on.
    if (isLeapYear(static_cast<int>(year)) && month > 2) {
        n += 1;
    }
    return n + 41316;
}

bool CUTCTime::isLeapYear(int year)
{
    // The qualified name selects the namespace's free function; the bare name would call this
    // member again without end.
    return pelmor::isLeapYear(year) != 0;
}

// ---- free functions -----------------------------------------------------------------------

int parseDateText(const std::string& text, CalendarTime* out)
{
    double values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int count = 0;
    std::string token;
    // Runs one step past the text with a '\0', so that a number at the very end is also closed and
    // stored. Any character other than a digit or '.' separates numbers, so a minus sign is
    // ignored.
    for (std::string::size_type i = 0; i <= text.size() && count < 6; ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if ((c >= '0' && c <= '9') || c == '.') {
            token += c;
        } else if (!token.empty()) {
            values[count++] = strtodC(token.c_str(), nullptr);
            token.clear();
        }
    }
    out->wMonth = truncateToInt<std::uint16_t>(values[0]);
    out->wDay = truncateToInt<std::uint16_t>(values[1]);
    out->wYear = truncateToInt<std::uint16_t>(values[2]);
    out->wHour = truncateToInt<std::uint16_t>(values[3]);
    out->wMinute = truncateToInt<std::uint16_t>(values[4]);
    // The whole part is needed to isolate the fraction: 59.25 gives 59 s and 250 ms.
    const int second = truncateToInt<int>(values[5]);
    out->wSecond = truncateToInt<std::uint16_t>(values[5]);
    out->wMilliseconds = truncateToInt<std::uint16_t>((values[5] - second) * 1000.0);
    return count;
}

std::string gpsToUtcDateText(std::uint16_t week, std::int32_t secondsOfWeek)
{
    static const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const CUTCTime utc(week, static_cast<double>(secondsOfWeek));
    // Points into utc, so it is valid only while that object lives.
    const CalendarTime* d = utc.getCalendarTime();
    const char* month = d->wMonth >= 1 && d->wMonth <= 12 ? MONTHS[d->wMonth - 1] : "???";
    char text[64];
    snprintfC(text, sizeof text, "%02d-%s-%04d %02d:%02d:%02d", d->wDay, month, d->wYear, d->wHour,
              d->wMinute, d->wSecond);
    return text;
}

std::string getConfigDir()
{
    std::string dir;
    // The last component is dropped, so a trailing "\" matters: "C:\Data\Config\" gives
    // "C:\Data\Config", but "C:\Data\Config" gives "C:\Data". %systemdrive% in the default is
    // returned unexpanded.
    return parentFolder(configBasePath, dir) ? dir : std::string(DEFAULT_CONFIG_DIR);
}

std::string getRootFolder()
{
    std::string root;
    return parentFolder(getConfigDir(), root) ? root : std::string(DEFAULT_ROOT_FOLDER);
}

std::string resolveConfigFilePath(std::string name)
{
    // Only "\" marks a path; a name with "/" is still joined to the configuration folder. An empty
    // name stays empty.
    if (!name.empty() && name.find('\\') == std::string::npos) {
        return getConfigDir() + "\\" + name;
    }
    return name;
}

std::string initLeapFilePath()
{
    // Built before locking, so the mutex covers only the assignment.
    std::string path = getConfigDir() + LEAP_FILE_NAME;
    const std::lock_guard<std::mutex> lock(leapListMutex());
    leapFilePath = std::move(path);
    return configBasePath;
}

std::string getPathString()
{
    return PATH_STRING;
}

std::string getProductFolderName()
{
    return PRODUCT_FOLDER_NAME;
}

void createFolderTree(std::string& folder, const char* subFolder)
{
    if (folder.empty()) {
        folder = getRootFolder() + "\\";
    }
    // folder is changed in place, so the caller gets back the full path that was used.
    appendBackslash(folder);
    if (subFolder != nullptr) {
        folder += subFolder;
        appendBackslash(folder);
    }
    constexpr std::size_t CAPACITY = 260;
    char buffer[CAPACITY + 1] = {};
    // Longer paths are cut at 260 characters. The extra zeroed byte keeps the buffer terminated,
    // which strncpy would not do by itself.
    std::strncpy(buffer, folder.c_str(), CAPACITY);

    std::size_t start = 3;  // past "C:\"
    if (std::strncmp(buffer, "\\\\", 2) == 0) {
        // A network path: the folders start below \\server\share\.
        const char* serverEnd = std::strchr(buffer + 2, '\\');
        const char* shareEnd = serverEnd == nullptr ? nullptr : std::strchr(serverEnd + 1, '\\');
        if (shareEnd == nullptr) {
            folder = getRootFolder() + "\\";
            if (subFolder != nullptr) {
                folder += subFolder;
            }
            std::memset(buffer, 0, sizeof buffer);
            std::strncpy(buffer, folder.c_str(), CAPACITY);
        } else {
            start = static_cast<std::size_t>(shareEnd - buffer) + 1;
        }
    }
    // Ends the text at each "\" in turn, so parents are created before children: "C:\A\B\" gives
    // "C:\A", then "C:\A\B". The '\0' branch covers a last name that has no "\" after it.
    for (std::size_t i = start; i < CAPACITY; ++i) {
        if (buffer[i] == '\\') {
            buffer[i] = '\0';
            createDirectory(buffer);  // an existing folder is fine
            buffer[i] = '\\';
        } else if (buffer[i] == '\0') {
            createDirectory(buffer);
            break;
        }
    }
}

void exitWithCode(int code)
{
    // Runs exit handlers and destroys static objects, but does not unwind the stack, so
    // destructors of local objects do not run.
    std::exit(code);
}

}  // namespace pelmor
