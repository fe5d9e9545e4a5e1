// UTC calendar time with the leap seconds in effect, the process-wide leap-second list, date
// text parsing and the configuration-path helpers.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TIME_UTC_TIME_H
#define PELMOR_TIME_UTC_TIME_H

#include "navdata/week_time.h"
#include "platform/calendar_time.h"
#include "time/precise_time.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelmor {

/// Base of the configuration paths; empty unless a host sets it. No run reads it; it is not
/// locked, so set it before other threads use the configuration-path helpers.
extern std::string configBasePath;
/// Path of the leap-second file; set only by initLeapFilePath, which holds the leap list's lock
/// while it writes, as the list's filling reads the path.
extern std::string leapFilePath;

/// A UTC date and time (CalendarTime) with the leap seconds (GPS - UTC) in effect at it. The
/// first object that needs it fills the process-wide leap list: from the leap-second file when a
/// path is configured and opens, otherwise from the built-in dates. The members that fill, read
/// or extend the list lock it, so objects on different threads may be used at the same time.
class CUTCTime
{
public:
    /// One leap-second date of the list.
    struct LeapEntry
    {
        double gpsSeconds;  ///< the UTC instant on the GPS scale without leap seconds
        std::uint16_t month;
        std::uint16_t day;
        std::uint16_t year;
        double secondsOfDay;  ///< hour * 3600 + minute * 60 + second + ms / 1000
    };

    /// The process-wide leap list, in the order read (not sorted). The members lock it; use it
    /// directly only while no other thread may use a CUTCTime.
    static std::vector<LeapEntry> leapList;

    /// All-zero date; leap seconds of that date.
    CUTCTime();
    /// Date read by parseDateText.
    explicit CUTCTime(const std::string& text);
    /// The UTC date of a GPS time.
    explicit CUTCTime(const GpsWeekTime& t);
    /// The UTC date of a GPS week and seconds of week (whole weeks folded in).
    CUTCTime(std::uint16_t week, double tow);
    /// Copies the date; the leap seconds are counted again for it.
    CUTCTime(const CUTCTime& other);
    /// The date and time given (dayOfWeek 0).
    CUTCTime(std::uint16_t year,
             std::uint16_t month,
             std::uint16_t day,
             std::uint16_t hour,
             std::uint16_t minute,
             std::uint16_t second,
             std::uint16_t milliseconds);
    virtual ~CUTCTime() = default;
    CUTCTime& operator=(const CUTCTime& other) = default;

    /// Fills the leap list if it is empty (from path when it opens, else the built-in dates) and
    /// counts the leap seconds of the date when they are still 0. True only when the file was
    /// read (or the count was already known).
    bool loadLeapSeconds(const std::string& path);
    /// Leap seconds in effect at date; a null date reads the system clock into this object's own
    /// date first.
    int leapSecondsAt(const CalendarTime* date);
    /// GPS week and seconds of week of the date (milliseconds included).
    void toGps(std::uint16_t& week, double& tow) const;
    /// The same as a GpsWeekTime.
    void toGpsWeekTime(GpsWeekTime& out) const;
    /// Sets the date from a GPS time with the leap seconds in effect at it; the object's leap
    /// count is not changed.
    void setFromGps(const GpsWeekTime& t);
    /// The date.
    const CalendarTime* getCalendarTime() const { return &date_; }
    /// Leap seconds (GPS - UTC) in effect at the date.
    int getLeapSeconds() const { return leapSeconds_; }
    /// Parses one date and appends its entry to the list; a text with fewer than six numbers is
    /// skipped (false).
    bool addLeapSecondEntry(const std::string& text);

    /// Calendar fields of rec (zone zoneHours east of UTC) to its week and tow.
    static void utcToGps(GpsCalendarRecord& rec, double zoneHours, int leapSeconds);
    /// Week and tow of rec to its calendar fields.
    static void gpsToUtc(GpsCalendarRecord& rec, double zoneHours, int leapSeconds);
    /// Modified Julian Date of a date from 1972 on.
    static unsigned dateToMjd(unsigned month, unsigned day, unsigned year);
    /// Gregorian rule.
    static bool isLeapYear(int year);

private:
    /// Fills the list if it is empty; fileRead tells whether the file at path was read.
    void fillLeapListIfEmpty(const std::string& path, bool& fileRead);
    /// addLeapSecondEntry with the list's lock held.
    bool appendEntry(const std::string& text);

    std::int32_t leapSeconds_ = 0;
    CalendarTime date_{};
};

/// Reads the first six numbers (runs of digits and '.') of text as month, day, year, hour,
/// minute and second (its fraction giving milliseconds); dayOfWeek is left as it was. Missing
/// numbers read as 0. Returns the count of numbers found (at most 6).
int parseDateText(const std::string& text, CalendarTime* out);

/// "DD-Mon-YYYY hh:mm:ss" of the UTC date of a GPS time.
std::string gpsToUtcDateText(std::uint16_t week, std::int32_t secondsOfWeek);

/// Configuration folder: configBasePath before its last "\" when that holds a "\", else the
/// default "%systemdrive%\Korvel\Config".
std::string getConfigDir();
/// getConfigDir() before its last "\" under the same rule, else "%systemdrive%\Korvel".
std::string getRootFolder();
/// A bare file name inside the configuration folder; other names unchanged.
std::string resolveConfigFilePath(std::string name);
/// Sets leapFilePath to the configuration folder's leap file; returns configBasePath.
std::string initLeapFilePath();
/// The further (empty) path string.
std::string getPathString();
/// The product folder name.
std::string getProductFolderName();
/// Creates folder (with subFolder appended when given) and every missing folder above it.
void createFolderTree(std::string& folder, const char* subFolder);
/// Ends the process with code.
[[noreturn]] void exitWithCode(int code);

}  // namespace pelmor

#endif  // PELMOR_TIME_UTC_TIME_H
