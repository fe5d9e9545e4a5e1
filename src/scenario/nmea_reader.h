// The receiver track of a moving receiver: GGA fixes of an NMEA 0183 file, with NED velocities
// from cubic splines through the Earth-centred positions.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_NMEA_READER_H
#define PELMOR_SCENARIO_NMEA_READER_H

#include "platform/calendar_time.h"
#include "platform/file_names.h"
#include "records/solution_message.h"
#include "time/rcvr_tagged_time.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelmor {

/// Appends one heap SolutionMessage per GGA fix of the file (the vector owns them), then sets
/// their velocities. A GGA sentence of 13 or 15 fields (with or without the age and station of
/// differential data) is a fix when its checksum, if it has one ("*" and two hex digits, either
/// case), is the XOR of the characters between "$" and "*"; its fix quality is digits other than
/// 0; its time is hhmmss[.s...] with hours below 24, minutes below 60 and seconds below 61; its
/// latitude and longitude are ddmm.mmmm and dddmm.mmmm with minutes below 60, within 90 and 180
/// degrees, with hemisphere N or S, E or W; its height is a number (the geoid separation a number
/// or empty); and its Earth-centred position is finite and within 1e10 m of the centre. Other
/// lines, and lines holding a NUL byte, are skipped. year/month/day is the UTC date of the first
/// fix of the track; the date advances by one day when a fix's time of day comes before the
/// previous fix's. A fix not after the last one taken, or more than 12 hours after it (the day's
/// change counted), is out of order and held until the next fix: if that one follows the last
/// fix taken, the held one is skipped (a late or repeated sentence); if it follows the held one,
/// and the held one follows the fix before the last one taken (when there is one), the last one
/// was the stray: it is skipped and both are taken; otherwise the held one is skipped. At the end
/// of the file a held fix that follows the fix before the last one taken replaces that one. So a
/// single stray first or middle fix costs that fix only, and a late sentence costs itself unless it
/// is the file's last; a first fix within 12 hours before the next, and a last fix within 12 hours
/// after the one before, are taken, as a dropout would be. A UTF-8 byte-order mark at the start
/// of the file is skipped. Throws PelmorException 8 "Cannot open file NAME", 8 "Could not read
/// NAME" (not a regular file, or a read failed) or 7 "Not enough solution messages: N fixes from M
/// GGA sentences, K skipped (k1 checksum, k2 field count, k3 fix quality, k4 time, k5 position, k6
/// order)", the kinds that skipped none left out (with the fixes read left in the vector).
/// encoding: how name spells the file (platform/file_names.h).
void readNMEAFile(const std::string& name,
                  std::uint16_t year,
                  std::uint16_t month,
                  std::uint16_t day,
                  std::vector<SolutionMessage*>& track,
                  NameEncoding encoding = NameEncoding::ANSI);

/// Appends the fields of text before each delimiter character; empty fields are kept and the
/// text after the last delimiter is dropped.
void tokenize(const std::string& text,
              std::vector<std::string>& fields,
              const std::string& delimiters);

/// Fills time, position, state and antenna position of message from the 15 fields of a GGA
/// sentence dated date.
void parseGGASentence(const std::vector<std::string>& fields,
                      SolutionMessage* message,
                      const CalendarTime* date);

/// The GPS time of a UTC time of day "hhmmss[.sss]" on date, at 10 ms resolution.
RcvrTaggedTime parseNMEATime(const CalendarTime* date, const std::string& time);

/// "ddmm.mmmm" and hemisphere to degrees; negative unless the hemisphere begins with "N".
double parseNMEALatitude(const std::string& value, const std::string& hemisphere);

/// "dddmm.mmmm" and hemisphere to degrees; negative unless the hemisphere begins with "E".
double parseNMEALongitude(const std::string& value, const std::string& hemisphere);

/// The solution state of a fix; always 0 (the quality text is not read).
SolutionState parseFixQuality(const std::string& quality);

/// Ellipsoidal height [m]: height above mean sea level plus geoid separation.
double parseEllipsoidHeight(const std::string& altitude, const std::string& geoidSeparation);

/// Sets vel_ned of every message from parabolically terminated cubic splines through the
/// ECEF positions over time; the first fix gets the second's velocity. Throws
/// PelmorException 7 "Not enough solution messages" for fewer than two fixes.
void computeVelocities(std::vector<SolutionMessage*>& track);

/// True when year/month/day is a calendar date the GPS time scale covers (6 January 1980 to the
/// end of 2100).
bool isValidTrackDate(int year, int month, int day);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_NMEA_READER_H
