// The library's 34-column ephemeris CSV file: header, blocks of rows, and its reader.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_EPHEMERIS_CSV_H
#define PELMOR_SCENARIO_EPHEMERIS_CSV_H

#include "navdata/ephemeris_store.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace pelmor {

/// Longest line piece the reader takes at once [characters]; a longer line is read in pieces of
/// this length, each taken as a line.
constexpr int EPHEMERIS_LINE_PIECE = 499;

/// The title line of the file, line feed included.
extern const char* const EPHEMERIS_TITLE_LINE;

/// Writes the CSV preamble line (position: latitude deg, longitude deg, altitude m; the start week
/// and whole seconds of week; the duration in s) and the title line.
void writeEphemerisHeader(const double position[3],
                          std::FILE* file,
                          const std::string& title,
                          std::int16_t week,
                          std::int32_t secondsOfWeek,
                          std::int32_t duration,
                          const std::string& version);

/// Writes one row per PRN 1 to 32, in order, whose current ephemeris is set. Angles are written
/// in semicircles (M0 brought into [-1, 1]); the record's week and the previous ephemerides are
/// not written. Every value reads back within half its broadcast step: Tgd, DeltaN, Cuc, Cus,
/// Cic and Cis have six decimals where these read back to the stored float (zeros), else twelve
/// significant digits as the other non-integer columns but Crs and Crc (six decimals). Write
/// errors are not detected.
void writeEphemerisBlock(const EphemerisStore& store, std::FILE* file);

/// Reads the rows of an ephemeris CSV file into a store (each through EphemerisStore::add, so a
/// refused row is dropped silently), every record stamped with week, its header seconds = toc and
/// its IODE = the low 8 bits of its IODC. Leading lines that are not ephemeris rows (the preamble
/// line, the title line, blank lines) are skipped, so a file of writeEphemerisBlock reads back.
/// An empty column keeps the previous row's value; a row whose Sat ID is outside 1 to 32 is
/// dropped like any PRN the store refuses. A UTF-8 byte-order mark before the first line is
/// skipped. A null file gives an empty store; the file is not closed, and a failed read ends the
/// reading as the end of the file does (the caller tests ferror). rowCount, when given, receives
/// the number of lines taken as rows, refused ones included. Throws
/// PelmorException(5, "Ephemeris_File") for a field that does not convert and for a row whose
/// eccentricity is outside [0, 1) or whose sqrtA is not positive.
EphemerisStore readEphemerisFile(std::FILE* file, std::int16_t week, int* rowCount = nullptr);

/// Takes the text before the first comma off line, with the comma; without a comma the whole
/// line, which becomes empty.
std::string nextCsvField(std::string& line);

/// Scans field with format ("%d", "%u", "%f" or "%lf"; value of the format's own type). An empty
/// or blank field leaves value as it was; a field that converts nothing (text, a number out of
/// the format's range, a value that is not finite) throws PelmorException(5, "Ephemeris_File").
void parseEphemerisField(const std::string& field, const char* format, void* value);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_EPHEMERIS_CSV_H
