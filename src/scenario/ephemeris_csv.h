// The library's 34-column ephemeris CSV file: header, blocks of rows, and its reader.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_EPHEMERIS_CSV_H
#define PELMOR_SCENARIO_EPHEMERIS_CSV_H

#include "navdata/ephemeris_store.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pelmor {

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
/// in semicircles (M0 brought into [-1, 1]), an angle beyond one semicircle with a digit more for
/// each before the point; the record's week and the previous ephemerides are not written. Every
/// value reads back within half its broadcast step: Tgd, DeltaN, Cuc, Cus, Cic and Cis have six
/// decimals where these read back to the stored float (zeros), else twelve significant digits as
/// the other non-integer columns but Crs and Crc (six decimals). Write errors are not detected.
void writeEphemerisBlock(const EphemerisStore& store, std::FILE* file);

/// Reads the rows of an ephemeris CSV file into a store (each through EphemerisStore::add, so a
/// row the store refuses is dropped silently), every record stamped with week, its header
/// seconds = toc and its IODE = the low 8 bits of its IODC. A cell that is one text in double
/// quotes (a spreadsheet's export) is read as that text, on any line. Lines before the first row
/// that hold a double quote and have other than 34 cells (the preamble line) or whose first cell
/// is "Sat ID" (the title line) are skipped, so a file of writeEphemerisBlock reads back; blank
/// lines are skipped anywhere. Every other line is a row: exactly 34 columns, each one number
/// (field_scan.h: an integer column takes an integer), read whole at any length. A row whose Sat
/// ID is outside 1 to 32 is dropped like any PRN the store refuses. Every value must fit the
/// field of subframes 1 to 3 that broadcasts it (field_ranges.h), rounded as the encoder rounds
/// it: the L2 code and L2 P data flags and the fit flag 0 or 1, URA 0 to 15, SVHealth 0 to 63,
/// IODC 0 to 1023, Toc and Toe 0 to 604799 s, the scaled columns within their bits (the angles
/// M0, Omega0, i0 and omega wrap by whole turns). A UTF-8 byte-order mark before the first line
/// is skipped. A null file gives an empty store; the file is not closed, and a failed read ends
/// the reading as the end of the file does (the caller tests ferror). rowCount, when given,
/// receives the number of rows the store took. Throws PelmorException(5, "Ephemeris_File
/// <name>: line N ...") for a row of another column count, a column that is not a number or is
/// beyond its field, a row without a usable orbit (eccentricity outside [0, 1), sqrtA not
/// positive, or A or the mean motion not finite), and a line holding a NUL byte; name is the
/// file's name for these texts.
EphemerisStore readEphemerisFile(std::FILE* file,
                                 std::int16_t week,
                                 const std::string& name,
                                 int* rowCount = nullptr);

/// Every row of an ephemeris CSV file in file order, as readEphemerisFile reads and refuses
/// them, each stamped with week, but none dropped: a row whose Sat ID is outside 1 to 32 has PRN
/// 0. A null file gives none; the file is not closed.
std::vector<EphemerisRecord> readEphemerisRows(std::FILE* file,
                                               std::int16_t week,
                                               const std::string& name);

/// Takes the text before the first comma off line, with the comma; without a comma the whole
/// line, which becomes empty.
std::string nextCsvField(std::string& line);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_EPHEMERIS_CSV_H
