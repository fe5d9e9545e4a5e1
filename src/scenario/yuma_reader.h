// Reader of GPS almanacs in the YUMA text format.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_YUMA_READER_H
#define PELMOR_SCENARIO_YUMA_READER_H

#include "navdata/almanac_store.h"
#include "platform/file_names.h"

namespace pelmor {

/// Reads the YUMA almanac fileName into store (not cleared first). An entry is a line whose first
/// character, blanks and tabs aside, is "*", followed by exactly 13 lines "label: value" in the
/// order ID, health, eccentricity, toa, inclination, rate of right ascension, sqrt(A), right
/// ascension at week, argument of perigee, mean anomaly, af0, af1, week; each label must begin
/// with that line's name as the published files write it (letters and digits compared, case
/// ignored: "SQRT(A)  (m 1/2)", "week"), and each value must be one number (field_scan.h; an
/// integer may end in a point and zeros, "319488.0000"). Lines before the first entry are
/// skipped, unless one is an entry's line (its label and a number); after it only blank lines
/// may stand between entries. Lines are read whole, at any length. Values are stored as the file
/// gives them (rad, s, m^1/2). The 10-bit week is brought to within 512 weeks before
/// referenceWeek (or later) when the file's week is below 1024 and referenceWeek is 1024 or more.
/// An entry whose SV ID is outside 1 to 32 (tested on the full number: 257 is not PRN 1), or
/// that has no usable orbit (eccentricity outside [0, 1), sqrt(A) not positive, or A or the mean
/// motion not finite), is not stored. A stored entry's values must fit the almanac fields of
/// subframes 4 and 5 (field_ranges.h), rounded as the encoder rounds them: health 0 to 255, toa
/// 0 to 604799 s, the week as read and as fixed 0 to 32766, the scaled values within their bits
/// (the inclination as its offset from 0.3 semicircles; the three angles wrap by whole turns).
/// A later entry of one SV ID replaces the earlier one. A UTF-8 byte-order mark at the start of
/// the file is skipped.
/// Returns 1 when at least one entry was stored, 0 otherwise (also when the file cannot be
/// opened). Throws PelmorException(5, "Almanac_File <fileName>, entry of line N: ...") for an
/// entry cut short, a line that is not the entry's next labelled line, a value that is not a
/// number or is beyond its field; PelmorException(5, "Almanac_File <fileName>: line N ...") for
/// a line outside an entry, an entry's line before the first opener, or a line holding a NUL
/// byte; PelmorException(8, "Could not read <fileName>") when the path is not a regular file or
/// a read fails. Entries stored before a failure stay in the store.
/// encoding: how fileName spells the file (platform/file_names.h).
int readYumaAlmanac(int referenceWeek,
                    const char* fileName,
                    AlmanacStore* store,
                    NameEncoding encoding = NameEncoding::ANSI);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_YUMA_READER_H
