// The receiver track of a moving receiver: GGA fixes of an NMEA 0183 file, with NED velocities
// from cubic splines through the Earth-centred positions.
// SPDX-License-Identifier: MIT
#include "scenario/nmea_reader.h"

#include "navmath/calendar.h"
#include "navmath/geodesy.h"
#include "navmath/matrix.h"
#include "navmath/rotations.h"
#include "platform/c_numbers.h"
#include "scenario/field_scan.h"
#include "scenario/input_checks.h"
#include "scenario/input_lines.h"
#include "scenario/pelmor_exception.h"
#include "time/utc_time.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#ifdef PELMOR_ALGLIB_FLAT_INCLUDE
#  include <interpolation.h>
#else
#  include <libalglib/interpolation.h>
#endif

namespace pelmor {

namespace {

constexpr double DEG_TO_RAD = 0.0174532925199433;
constexpr int MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Longest step from one fix to the next [s], a midnight crossing counted as the day's change: a
// longer one is a fault of the log (a fix time-stamped hours off), and the rows of such a step
// would fill the hours between.
constexpr double MAX_FIX_GAP = 43200.0;

int monthLength(int year, int month)
{
    return month == 2 && isLeapYear(year) != 0 ? 29 : MONTH_DAYS[month - 1];
}

void advanceDay(CalendarTime& d)
{
    ++d.wDay;
    if (d.wDay > monthLength(d.wYear, d.wMonth)) {
        d.wDay = 1;
        ++d.wMonth;
        if (d.wMonth > 12) {
            d.wMonth = 1;
            ++d.wYear;
        }
    }
}

// The integer of the characters pos to pos + len - 1 of s; 0 when they are not one.
int integerAt(const std::string& s, std::size_t pos, std::size_t len)
{
    long long v = 0;
    return pos < s.size() && readInteger(s.substr(pos, len), 0, 999, v) == NumberReading::NUMBER
               ? static_cast<int>(v)
               : 0;
}

bool isDigits(const std::string& s, std::size_t from, std::size_t to)
{
    return from < to && to <= s.size()
           && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                          s.begin() + static_cast<std::ptrdiff_t>(to),
                          [](char c) { return isDigitC(c); });
}

// The decimal number of text, blanks around it allowed; 0 when it is none.
double decimalOrZero(const std::string& text)
{
    double v = 0.0;
    return scanField(text.c_str(), "%lf", &v) == ScanResult::CONVERTED ? v : 0.0;
}

// hhmmss or hhmmss.s..., a time of day (second 60 for a leap second). The empty time of a
// no-fix sentence, and times such as 996099, carry no fix.
bool isTimeOfDay(const std::string& t)
{
    if (!isDigits(t, 0, 6) || (t.size() > 6 && (t[6] != '.' || !isDigits(t, 7, t.size())))) {
        return false;
    }
    return integerAt(t, 0, 2) < 24 && integerAt(t, 2, 2) < 60 && integerAt(t, 4, 2) < 61;
}

// ddmm.mmmm (dddmm.mmmm) with its hemisphere: digits with an optional point, whole minutes
// below 60, at most maxDegrees.
bool isAngle(const std::string& value,
             const std::string& hemisphere,
             const char* hemispheres,
             double maxDegrees)
{
    const std::string::size_type dot = value.find('.');
    const std::string::size_type whole = dot == std::string::npos ? value.size() : dot;
    if (!isDigits(value, 0, whole)
        || (dot != std::string::npos && dot + 1 < value.size()
            && !isDigits(value, dot + 1, value.size()))) {
        return false;
    }
    if (hemisphere.size() != 1
        || (hemisphere[0] != hemispheres[0] && hemisphere[0] != hemispheres[1])) {
        return false;
    }
    const double x = decimalOrZero(value);
    const double degrees = std::floor(x / 100.0);
    const double minutes = x - 100.0 * degrees;
    return minutes < 60.0 && degrees + minutes / 60.0 <= maxDegrees;
}

// Why a GGA sentence is skipped, in the order of the code-7 text.
enum Skip {
    SKIP_CHECKSUM,
    SKIP_FIELDS,
    SKIP_QUALITY,
    SKIP_TIME,
    SKIP_POSITION,
    SKIP_ORDER,
    SKIP_KINDS,
    SKIP_NONE = SKIP_KINDS,
};

const char* const SKIP_NAMES[SKIP_KINDS] = {
    "checksum", "field count", "fix quality", "time", "position", "order",
};

// A GGA sentence that states a fix: a quality other than 0 (no fix), a time of day, and a
// position with its height; else the first of these it lacks.
Skip fixFault(const std::vector<std::string>& f)
{
    if (!isDigits(f[6], 0, f[6].size()) || f[6].find_first_not_of('0') == std::string::npos) {
        return SKIP_QUALITY;
    }
    if (!isTimeOfDay(f[1])) {
        return SKIP_TIME;
    }
    double height = 0.0;
    double separation = 0.0;
    const ScanResult sep = scanField(f[11].c_str(), "%lf", &separation);
    const bool position = isAngle(f[2], f[3], "NS", 90.0) && isAngle(f[4], f[5], "EW", 180.0)
                          && scanField(f[9].c_str(), "%lf", &height) == ScanResult::CONVERTED
                          && (sep == ScanResult::CONVERTED || sep == ScanResult::EMPTY);
    return position ? SKIP_NONE : SKIP_POSITION;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::string withoutTrailingSpace(std::string s)
{
    while (!s.empty() && isSpaceC(s.back())) {
        s.pop_back();
    }
    return s;
}

// The sentence of line up to its checksum, when the checksum, if any, is two hex digits equal
// to the XOR of the characters between "$" and "*". False for any other line.
bool sentenceBody(const std::string& line, std::string& body)
{
    const std::string::size_type star = line.find('*');
    if (star == std::string::npos) {
        body = withoutTrailingSpace(line);
        return true;
    }
    const std::string sum = withoutTrailingSpace(line.substr(star + 1));
    if (sum.size() != 2 || hexDigit(sum[0]) < 0 || hexDigit(sum[1]) < 0) {
        return false;
    }
    unsigned x = 0;
    for (std::string::size_type i = 1; i < star; ++i) {
        x ^= static_cast<unsigned char>(line[i]);
    }
    if (x != static_cast<unsigned>(hexDigit(sum[0]) * 16 + hexDigit(sum[1]))) {
        return false;
    }
    body = line.substr(0, star);
    return true;
}

// The sentence identifier names a GGA sentence of any talker ("$GPGGA", "$GNGGA").
bool isGgaIdentifier(const std::string& text)
{
    return text.size() >= 6 && text.compare(3, 3, "GGA") == 0;
}

// The fields up to the geoid separation and its unit, with or without the two last ones (age
// and station of differential data), which some receivers leave out.
bool hasGgaFieldCount(const std::vector<std::string>& fields)
{
    return fields.size() == 13 || fields.size() == 15;
}

double parseAngle(const std::string& value, const std::string& hemisphere, char positive)
{
    const double x = decimalOrZero(value) / 100.0;
    const double degrees = std::floor(x);
    const double minutes = (x - degrees) * 100.0;
    const double sign = (!hemisphere.empty() && hemisphere[0] == positive) ? 1.0 : -1.0;
    return sign * (minutes / 60.0 + degrees);
}

// Farthest fix from the Earth's centre the splines take [m]: beyond any receiver, and far
// enough from overflow that their slopes stay finite at 10 ms spacing.
constexpr double MAX_FIX_RADIUS = 1e10;

// A garbled number ("5013E561" reads as infinity, "469E305" as a finite but absurd height)
// gives a position the spline library refuses with its own error. A latitude, longitude or
// height that is not finite gives a position that is not finite either.
bool hasUsablePosition(const SolutionMessage& m)
{
    for (double x : m.ant_pos_wgs) {
        if (!(std::fabs(x) <= MAX_FIX_RADIUS)) {
            return false;
        }
    }
    return true;
}

// Fills message from fields dated date, or the next day when the fix's time of day comes before
// the previous fix's (a midnight crossing), and advances date with it. False when the fix is not
// after the previous one or comes more than MAX_FIX_GAP after it: out of order.
bool placeInOrder(const std::vector<std::string>& fields,
                  SolutionMessage* message,
                  CalendarTime& date,
                  const Tow* previous)
{
    parseGGASentence(fields, message, &date);
    if (previous == nullptr) {
        return true;
    }
    CalendarTime on = date;
    if (!(message->dataTime.getRcvrTime() > *previous)) {
        advanceDay(on);
        parseGGASentence(fields, message, &on);
    }
    const Tow t = message->dataTime.getRcvrTime();
    if (!(t > *previous) || t - *previous > MAX_FIX_GAP) {
        return false;
    }
    date = on;
    return true;
}

std::string notEnoughFixesText(std::size_t fixes,
                               int ggaSentences,
                               const int (&skipped)[SKIP_KINDS])
{
    int total = 0;
    std::string why;
    for (int k = 0; k < SKIP_KINDS; ++k) {
        total += skipped[k];
        if (skipped[k] != 0) {
            why += (why.empty() ? " (" : ", ") + std::to_string(skipped[k]) + " " + SKIP_NAMES[k];
        }
    }
    return "Not enough solution messages: " + std::to_string(fixes)
           + (fixes == 1 ? " fix" : " fixes") + " from " + std::to_string(ggaSentences)
           + (ggaSentences == 1 ? " GGA sentence, " : " GGA sentences, ") + std::to_string(total)
           + " skipped" + (why.empty() ? "" : why + ")");
}

}  // namespace

bool isValidTrackDate(int year, int month, int day)
{
    if (year < 1980 || year > 2100 || month < 1 || month > 12) {
        return false;
    }
    // GPS time begins on 6 January 1980: an earlier date has no GPS week.
    if (year == 1980 && month == 1 && day < 6) {
        return false;
    }
    return day >= 1 && day <= monthLength(year, month);
}

void tokenize(const std::string& text,
              std::vector<std::string>& fields,
              const std::string& delimiters)
{
    std::string::size_type start = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (delimiters.find(text[i]) != std::string::npos) {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
}

RcvrTaggedTime parseNMEATime(const CalendarTime* date, const std::string& time)
{
    const int hour = integerAt(time, 0, 2);
    const int minute = integerAt(time, 2, 2);
    const int second = integerAt(time, 4, 2);
    int ms = 0;
    const std::string::size_type dot = time.find('.');
    if (dot != std::string::npos) {
        // The fraction's own digits, at most three: ".5" is 500 ms, ".05" is 50 ms.
        std::string digits;
        for (std::string::size_type i = dot + 1; i < time.size() && digits.size() < 3; ++i) {
            if (!isDigitC(time[i])) {
                break;
            }
            digits += time[i];
        }
        ms = integerAt(digits, 0, digits.size());
        for (std::size_t n = digits.size(); n < 3; ++n) {
            ms *= 10;
        }
        ms -= ms % 10;  // 10 ms resolution
    }
    CUTCTime utc(date->wYear, date->wMonth, date->wDay, static_cast<std::uint16_t>(hour),
                 static_cast<std::uint16_t>(minute), static_cast<std::uint16_t>(second),
                 static_cast<std::uint16_t>(ms));
    utc.loadLeapSeconds("utc_leap.cfg");
    std::uint16_t week = 0;
    double tow = 0.0;
    utc.toGps(week, tow);
    return RcvrTaggedTime(0, Tow(static_cast<std::int16_t>(week), tow), 0.0);
}

double parseNMEALatitude(const std::string& value, const std::string& hemisphere)
{
    return parseAngle(value, hemisphere, 'N');
}

double parseNMEALongitude(const std::string& value, const std::string& hemisphere)
{
    return parseAngle(value, hemisphere, 'E');
}

SolutionState parseFixQuality(const std::string& /*quality*/)
{
    return SolutionState();
}

double parseEllipsoidHeight(const std::string& altitude, const std::string& geoidSeparation)
{
    return decimalOrZero(altitude) + decimalOrZero(geoidSeparation);
}

void parseGGASentence(const std::vector<std::string>& fields,
                      SolutionMessage* message,
                      const CalendarTime* date)
{
    message->dataTime = parseNMEATime(date, fields[1]);
    message->latitude = parseNMEALatitude(fields[2], fields[3]);
    message->longitude = parseNMEALongitude(fields[4], fields[5]);
    message->solnState = parseFixQuality(fields[6]);
    message->altitude = parseEllipsoidHeight(fields[9], fields[11]);
    llaToECEF(message->latitude * DEG_TO_RAD, message->longitude * DEG_TO_RAD, message->altitude,
              message->ant_pos_wgs);
}

void readNMEAFile(const std::string& name,
                  std::uint16_t year,
                  std::uint16_t month,
                  std::uint16_t day,
                  std::vector<SolutionMessage*>& track,
                  NameEncoding encoding)
{
    requireRegularInput(name, encoding);
    std::ifstream in(pathOfName(name, encoding), std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        throw PelmorException(8, "Cannot open file " + name);
    }
    CalendarTime date{};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    // A fix taken, with its date.
    struct Taken
    {
        Tow time;
        CalendarTime date;
    };
    std::vector<Taken> taken;  // the last fix taken and the one before it
    // A fix out of order with the last one taken, held until the next fix shows which of the two
    // is the stray: a late or repeated sentence, or a last fix taken that was time-stamped off.
    std::unique_ptr<SolutionMessage> held;
    Taken heldAt{};
    // The held fix follows the fix before the last one taken, or there is none.
    bool heldMayReplace = false;
    int skipped[SKIP_KINDS] = {};
    auto take = [&](std::unique_ptr<SolutionMessage> m, const CalendarTime& on) {
        taken.push_back(Taken{m->dataTime.getRcvrTime(), on});
        if (taken.size() > 2) {
            taken.erase(taken.begin());
        }
        // Released only once the vector holds it: a failed push_back leaves it owned here.
        track.push_back(m.get());
        m.release();
    };
    auto dropLastTaken = [&]() {
        delete track.back();
        track.pop_back();
        taken.pop_back();
        ++skipped[SKIP_ORDER];
    };
    int ggaSentences = 0;
    std::string line;
    std::string body;
    std::vector<std::string> fields;
    bool firstLine = true;
    while (readInputLine(in, line, name)) {
        if (firstLine) {
            skipUtf8Bom(line);
            firstLine = false;
        }
        // A NUL byte is line noise, not a sentence.
        if (line.empty() || line[0] != '$' || line.find('\0') != std::string::npos) {
            continue;
        }
        const bool gga = isGgaIdentifier(line.substr(0, line.find_first_of(",*")));
        ggaSentences += gga ? 1 : 0;
        if (!sentenceBody(line, body)) {
            skipped[SKIP_CHECKSUM] += gga ? 1 : 0;
            continue;
        }
        if (!gga) {
            continue;
        }
        fields.clear();
        // The comma added ends the last field, which tokenize would drop.
        tokenize(body + ",", fields, ",");
        const Skip fault = hasGgaFieldCount(fields) ? fixFault(fields) : SKIP_FIELDS;
        if (fault != SKIP_NONE) {
            ++skipped[fault];
            continue;
        }
        auto msg = std::make_unique<SolutionMessage>();
        parseGGASentence(fields, msg.get(), &date);
        if (!hasUsablePosition(*msg)) {
            ++skipped[SKIP_POSITION];
            continue;
        }
        CalendarTime on = taken.empty() ? date : taken.back().date;
        if (taken.empty() || placeInOrder(fields, msg.get(), on, &taken.back().time)) {
            if (held) {
                held.reset();
                ++skipped[SKIP_ORDER];
            }
            take(std::move(msg), on);
            continue;
        }
        if (held && heldMayReplace) {
            CalendarTime next = heldAt.date;
            if (placeInOrder(fields, msg.get(), next, &heldAt.time)) {
                // The two fixes after the last one taken are in order with each other, and with
                // the fix before it, but not with it: it was the stray.
                dropLastTaken();
                take(std::move(held), heldAt.date);
                take(std::move(msg), next);
                continue;
            }
        }
        if (held) {
            ++skipped[SKIP_ORDER];
        }
        // Placed after the fix before the last one taken; the first fix taken has none, so the
        // fix held against it is dated as the first fix of the track.
        const std::size_t n = taken.size();
        heldAt.date = taken[n >= 2 ? n - 2 : 0].date;
        if (n >= 2) {
            heldMayReplace = placeInOrder(fields, msg.get(), heldAt.date, &taken[n - 2].time);
        } else {
            parseGGASentence(fields, msg.get(), &heldAt.date);
            heldMayReplace = true;
        }
        heldAt.time = msg->dataTime.getRcvrTime();
        held = std::move(msg);
    }
    // Nothing follows the held fix to tell which is the stray. It replaces the last one taken when
    // it follows the one before: a stray next-to-last fix kept would fill the hours to it with
    // rows, while a late sentence at the very end costs one good fix.
    if (held) {
        if (taken.size() >= 2 && heldMayReplace) {
            dropLastTaken();
            take(std::move(held), heldAt.date);
        } else {
            ++skipped[SKIP_ORDER];
        }
    }
    if (track.size() < 2) {
        throw PelmorException(7, notEnoughFixesText(track.size(), ggaSentences, skipped));
    }
    computeVelocities(track);
}

void computeVelocities(std::vector<SolutionMessage*>& track)
{
    const std::size_t n = track.size();
    if (n < 2) {
        throw PelmorException(7, "Not enough solution messages");
    }
    // Times from the first fix, weeks included, so a track across a week end stays in order.
    const Tow t0 = track[0]->dataTime.getRcvrTime();
    alglib::real_1d_array t;
    t.setlength(static_cast<alglib::ae_int_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        t[static_cast<alglib::ae_int_t>(i)] = track[i]->dataTime.getRcvrTime() - t0;
    }
    const double h = std::min((t[1] - t[0]) / 100.0, 5e-5);
    std::vector<double> vel(3 * n, 0.0);
    for (int k = 0; k < 3; ++k) {
        alglib::real_1d_array y;
        y.setlength(static_cast<alglib::ae_int_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            y[static_cast<alglib::ae_int_t>(i)] = track[i]->ant_pos_wgs[k];
        }
        alglib::spline1dinterpolant s;
        alglib::spline1dbuildcubic(t, y, static_cast<alglib::ae_int_t>(n), 0, 0.0, 0, 0.0, s);
        for (std::size_t i = 0; i < n; ++i) {
            const double ti = t[static_cast<alglib::ae_int_t>(i)];
            const double pos = track[i]->ant_pos_wgs[k];
            const double forward = (alglib::spline1dcalc(s, ti + h) - pos) / h;
            const double backward = (pos - alglib::spline1dcalc(s, ti - h)) / h;
            vel[3 * i + k] = (forward + backward) / 2.0;
        }
    }
    for (std::size_t i = 1; i < n; ++i) {
        double dcm[9];
        ecefToNedDcm(track[i]->latitude * DEG_TO_RAD, track[i]->longitude * DEG_TO_RAD, dcm);
        multiplyMatrix(dcm, &vel[3 * i], track[i]->vel_ned, 3, 3, 1);
    }
    for (int k = 0; k < 3; ++k) {
        track[0]->vel_ned[k] = track[1]->vel_ned[k];
    }
}

}  // namespace pelmor
