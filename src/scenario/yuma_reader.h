// Reader of GPS almanacs in the YUMA text format.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_YUMA_READER_H
#define PELMOR_SCENARIO_YUMA_READER_H

#include "navdata/almanac_store.h"

#include <cstdio>

namespace pelmor {

/// Longest line piece the reader takes at once [characters]; a longer line is read in pieces of
/// this length, each counting as a line.
constexpr int YUMA_LINE_PIECE = 254;

/// Reads the YUMA almanac fileName into store (not cleared first), one entry per line that begins
/// with "*" followed by the 13 value lines (ID, health, eccentricity, toa, inclination, rate of
/// right ascension, sqrt(A), right ascension at week, argument of perigee, mean anomaly, af0, af1,
/// week). Values are stored as the file gives them (rad, s, m^1/2). The 10-bit week is brought
/// to within 512 weeks before referenceWeek (or later) when the file's week is below 1024 and
/// referenceWeek is 1024 or more.
/// An entry whose SV ID is outside 1 to 32 (tested on the full number: 257 is not PRN 1) is
/// counted but not stored. An entry whose eccentricity is outside [0, 1) or whose sqrt(A) is not
/// positive has no usable orbit: it is neither counted nor stored.
/// A UTF-8 byte-order mark at the start of the file is skipped.
/// Returns 1 when at least one entry was counted, 0 otherwise (also when the file cannot be
/// opened). Throws PelmorException(5, "Almanac_File") when a value cannot be read, and
/// PelmorException(8, "Could not read <fileName>") when the path is not a regular file or a read
/// fails; the file is closed and the entries stored so far stay in the store.
int readYumaAlmanac(int referenceWeek, const char* fileName, AlmanacStore* store);

/// Reads the next line of file and scans the value after its colon and white space with format
/// ("%hu", "%d", "%lu", "%f" or "%lf"; value must be of the format's own type). Returns 0,
/// leaving value untouched, at the end of the file or for a line without a colon; 1 when the value
/// was read. Throws PelmorException(5, "Almanac_File") when the value part is empty or does not
/// convert (letters, a number out of the format's range, a value that is not finite).
int readYumaField(std::FILE* file, const char* format, void* value);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_YUMA_READER_H
