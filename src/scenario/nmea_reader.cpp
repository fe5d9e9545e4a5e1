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
#include <cstdlib>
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
// A fix earlier than the previous one is taken as the next day only when that puts it less than
// half a day after the previous fix; any other step back is a fault of the log.
constexpr double MAX_MIDNIGHT_GAP = 43200.0;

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

int atoiRange(const std::string& s, std::size_t pos, std::size_t len)
{
    return static_cast<int>(strtollC(s.substr(pos, len).c_str(), nullptr));
}

bool isDigits(const std::string& s, std::size_t from, std::size_t to)
{
    return from < to && to <= s.size()
           && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                          s.begin() + static_cast<std::ptrdiff_t>(to),
                          [](char c) { return isDigitC(c); });
}

// hhmmss or hhmmss.s..., a time of day (second 60 for a leap second). The empty time of a
// no-fix sentence, and times such as 996099, carry no fix.
bool isTimeOfDay(const std::string& t)
{
    if (!isDigits(t, 0, 6) || (t.size() > 6 && (t[6] != '.' || !isDigits(t, 7, t.size())))) {
        return false;
    }
    return atoiRange(t, 0, 2) < 24 && atoiRange(t, 2, 2) < 60 && atoiRange(t, 4, 2) < 61;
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
    const double x = strtodC(value.c_str(), nullptr);
    const double degrees = std::floor(x / 100.0);
    const double minutes = x - 100.0 * degrees;
    return minutes < 60.0 && degrees + minutes / 60.0 <= maxDegrees;
}

// A GGA sentence that states a fix: a quality other than 0 (no fix), a time of day, and a
// position with its height.
bool isFix(const std::vector<std::string>& f)
{
    if (!isDigits(f[6], 0, f[6].size()) || f[6].find_first_not_of('0') == std::string::npos) {
        return false;
    }
    double height = 0.0;
    double separation = 0.0;
    const ScanResult sep = scanField(f[11].c_str(), "%lf", &separation);
    return isTimeOfDay(f[1]) && isAngle(f[2], f[3], "NS", 90.0) && isAngle(f[4], f[5], "EW", 180.0)
           && scanField(f[9].c_str(), "%lf", &height) == ScanResult::CONVERTED
           && (sep == ScanResult::CONVERTED || sep == ScanResult::EMPTY);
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

bool isGgaSentence(const std::vector<std::string>& fields)
{
    return fields.size() == 15 && fields[0].size() >= 6 && fields[0].compare(3, 3, "GGA") == 0;
}

double parseAngle(const std::string& value, const std::string& hemisphere, char positive)
{
    const double x = strtodC(value.c_str(), nullptr) / 100.0;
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

}  // namespace

bool isValidTrackDate(int year, int month, int day)
{
    if (year < 1980 || year > 2100 || month < 1 || month > 12) {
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
    const int hour = atoiRange(time, 0, 2);
    const int minute = atoiRange(time, 2, 2);
    const int second = atoiRange(time, 4, 2);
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
        ms = digits.empty() ? 0 : static_cast<int>(strtollC(digits.c_str(), nullptr));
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
    return strtodC(altitude.c_str(), nullptr) + strtodC(geoidSeparation.c_str(), nullptr);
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
    Tow previous(0, 0.0);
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
        if (line.empty() || line[0] != '$' || line.find('\0') != std::string::npos
            || !sentenceBody(line, body)) {
            continue;
        }
        fields.clear();
        // The comma added ends the last field, which tokenize would drop.
        tokenize(body + ",", fields, ",");
        if (!isGgaSentence(fields) || !isFix(fields)) {
            continue;
        }
        auto msg = std::make_unique<SolutionMessage>();
        parseGGASentence(fields, msg.get(), &date);
        if (!hasUsablePosition(*msg)) {
            continue;
        }
        Tow t = msg->dataTime.getRcvrTime();
        if (t < previous) {
            CalendarTime next = date;
            advanceDay(next);
            parseGGASentence(fields, msg.get(), &next);
            const Tow tNext = msg->dataTime.getRcvrTime();
            if (!(tNext > previous) || tNext - previous >= MAX_MIDNIGHT_GAP) {
                continue;  // a step back in the log, not midnight
            }
            date = next;
            t = tNext;
        } else if (!(t > previous)) {
            continue;  // repeated time: the splines need strictly increasing times
        }
        previous = t;
        // Released only once the vector holds it: a failed push_back leaves it owned here.
        track.push_back(msg.get());
        msg.release();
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
