// CSV preamble line of the output files and the small numeric helpers of the row writers.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_RECORDS_CSV_HELPERS_H
#define PELMOR_RECORDS_CSV_HELPERS_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace pelmor {

/// Writes the first line of an output CSV file: 3, latitude [deg], longitude [deg], altitude [m],
/// the quoted GPS start date, the duration [s], the quoted title and the quoted version, ended by
/// a line feed. Texts are written as they are (no escaping). Nothing is written to a null file.
void writeCsvPreamble(const double position[3],
                      std::FILE* file,
                      const std::string& title,
                      std::int16_t week,
                      std::int32_t secondsOfWeek,
                      std::int32_t duration,
                      const std::string& version);

/// Calendar date of a GPS time, no leap seconds applied, as "DD-Mon-YYYY hh:mm:ss";
/// week 0, second 0 gives "06-Jan-1980 00:00:00".
std::string gpsToDateText(std::int16_t week, std::int32_t secondsOfWeek);

/// Gregorian leap-year test.
bool yearIsLeap(std::int32_t year);

/// Remainder of a / b with the sign of b (in 0 to b - 1 for b > 0); a when b is 0.
std::int32_t modInt(std::int32_t a, std::int32_t b);

/// Remainder of a / b with the sign of b; 0.0 when |a| < 1e-7, a when |b| < 1e-7.
/// For b = 360.0 the result lies in [0, 360).
double modDouble(double a, double b);

/// Nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3). Values beyond the 32-bit
/// range saturate at its ends; NaN gives 0.
std::int32_t roundHalfAway(double x);

}  // namespace pelmor

#endif  // PELMOR_RECORDS_CSV_HELPERS_H
