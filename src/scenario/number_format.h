// Decimal text of numbers, byte for byte as the C library's printf writes it, without printf.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_NUMBER_FORMAT_H
#define PELMOR_SCENARIO_NUMBER_FORMAT_H

#include <cstddef>

namespace pelmor {

/// Room formatFixed may need, terminating NUL included: the longest finite double at the
/// largest width and precision accepted.
constexpr std::size_t FIXED_TEXT_ROOM = 360;
/// Largest width and precision formatFixed accepts.
constexpr int FIXED_MAX_WIDTH = 16;
constexpr int FIXED_MAX_PRECISION = 9;

/// Writes v as printf's "%<width>.<precision>f" does (width 0 to 16, precision 0 to 9) at out
/// and returns the end of the text (no NUL is counted; out needs FIXED_TEXT_ROOM chars). The
/// digits come from the exact binary value, rounded to nearest; the rare value whose scaled
/// product lands exactly on a half, non-finite values and values of 2^52 / 10^precision or more
/// go to snprintfC, so the text is the C library's in the "C" locale in every case, negative zero
/// and NaN included, whatever locale the host set.
char* formatFixed(char* out, double v, int width, int precision);

/// Writes v as printf's "%ld" (or "%d" of an int) does and returns the end; out needs 21 chars.
char* formatInteger(char* out, long v);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_NUMBER_FORMAT_H
