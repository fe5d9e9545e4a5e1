// UTC calendar date and time with date arithmetic and GPS conversions through a process-wide
// leap-second table.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TIME_UTC_DATE_TIME_H
#define PELMOR_TIME_UTC_DATE_TIME_H

#include <cstdint>

namespace pelmor {

/// A UTC date and time: month, day, four-digit year, hour, minute and double second. The first
/// object constructed builds the process-wide leap-second table from the built-in dates, once,
/// whichever thread gets there first; the members that read or add entries lock the table, so
/// objects on different threads may be used at the same time.
class UtcDateTime
{
public:
    /// One leap-second instant of the table.
    struct LeapEntry
    {
        double gpsSeconds;  ///< week * 604800 + tow of the instant, with the leaps before it
        double dayNumber;   ///< dayNumber() of the UTC date
    };

    /// The process-wide table, ascending in day number.
    struct LeapTable
    {
        static constexpr int SLOTS = 50;
        LeapEntry entries[SLOTS];
        std::int32_t count;
        bool building;  ///< set while buildLeapSecondTable runs
    };

    /// The leap-second table shared by all objects. The members lock it; read it directly only
    /// while no other thread may insert an entry.
    static LeapTable leapTable;

    /// A cleared date (not valid).
    UtcDateTime();
    /// set() with these values (a local time utcOffsetHours east of UTC becomes UTC).
    UtcDateTime(std::uint16_t month,
                std::uint16_t day,
                std::uint16_t year,
                std::uint16_t hour,
                std::uint16_t minute,
                double second,
                double utcOffsetHours);
    UtcDateTime(const UtcDateTime& other);
    ~UtcDateTime() = default;
    UtcDateTime& operator=(const UtcDateTime& other);

    /// All fields 0, second -1.0.
    void clear();
    /// Year >= 1900, month 1-12, day within the month, hour < 24, minute < 60, 0 <= second < 60.
    bool isValid() const;

    /// All six fields equal, the second exactly.
    bool operator==(const UtcDateTime& o) const;
    bool operator!=(const UtcDateTime& o) const { return !(*this == o); }
    /// Earlier day, or same day and fewer seconds of day.
    bool operator<(const UtcDateTime& o) const;
    bool operator<=(const UtcDateTime& o) const { return *this == o || *this < o; }
    bool operator>(const UtcDateTime& o) const { return !(*this <= o); }
    bool operator>=(const UtcDateTime& o) const { return *this == o || o < *this; }

    /// Reads "M/D/YYYY h:m:s" (fields not matched stay cleared); true when the date is valid.
    bool parse(const char* text);
    /// Stores the values; false (values kept) when not valid. A non-zero offset then moves the
    /// local time to UTC.
    bool set(std::uint16_t month,
             std::uint16_t day,
             std::uint16_t year,
             std::uint16_t hour,
             std::uint16_t minute,
             double second,
             double utcOffsetHours);
    /// Copies the six fields out.
    void get(std::uint16_t& month,
             std::uint16_t& day,
             std::uint16_t& year,
             std::uint16_t& hour,
             std::uint16_t& minute,
             double& second) const;
    /// The local time utcOffsetHours east of UTC; this object is unchanged.
    void getLocal(double utcOffsetHours,
                  std::uint16_t& month,
                  std::uint16_t& day,
                  std::uint16_t& year,
                  std::uint16_t& hour,
                  std::uint16_t& minute,
                  double& second) const;

    /// (hour * 60 + minute) * 60 + second.
    double secondsOfDay() const;
    /// Modified Julian Day of the date plus the fraction of the day.
    double dayNumber() const;
    /// dayNumber() minus other's [days].
    double daysSince(const UtcDateTime& other) const;
    /// Moves by s seconds across day, month and year ends. A non-finite s, or one beyond 65536
    /// years, changes nothing.
    UtcDateTime& addSeconds(double s);
    /// addSeconds(-s).
    UtcDateTime& subtractSeconds(double s);
    /// Gregorian rule.
    static bool isLeapYear(std::uint16_t year);

    /// Leap seconds (GPS - UTC) in effect at this date.
    int leapSecondsAt() const;
    /// Sets the date from GPS week and seconds of week, with the leaps in effect then.
    void setFromGps(std::uint16_t week, double tow);
    /// GPS week and seconds of week of this date.
    void toGps(std::uint16_t& week, double& tow) const;

    /// Inserts the built-in dates into the table (those present already are refused).
    static void buildLeapSecondTable();
    /// Inserts a leap instant in day order; false for an exact duplicate or a full table.
    static bool insertLeapSecond(const UtcDateTime& date);
    /// True when an entry has exactly date's day number.
    static bool hasLeapSecondOn(const UtcDateTime& date);
    /// Entries in the table (built first if it is still empty).
    static int leapSecondCount();
    /// GPS seconds of the first entry after gpsSeconds; the last entry's when none is (the
    /// table is built first if it is still empty).
    static double nextLeapSecondAfter(double gpsSeconds);

private:
    struct WithoutTable
    {};
    /// A cleared date that does not build the table: the dates the build itself parses.
    explicit UtcDateTime(WithoutTable);

    /// Builds the table once per process; later calls return at once.
    static void buildTableIfEmpty();
    /// insertLeapSecond and hasLeapSecondOn with the table's lock held.
    static bool insertLocked(const UtcDateTime& date);
    static bool hasLocked(const UtcDateTime& date);
    std::uint16_t daysInMonth(std::uint16_t month) const;

    std::uint16_t month_ = 0;
    std::uint16_t day_ = 0;
    std::uint16_t year_ = 0;
    std::uint16_t hour_ = 0;
    std::uint16_t minute_ = 0;
    double second_ = -1.0;
};

}  // namespace pelmor

#endif  // PELMOR_TIME_UTC_DATE_TIME_H
