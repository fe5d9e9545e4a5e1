// Scanning of one numeric text value with a scanf-style format, defined for every input.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_FIELD_SCAN_H
#define PELMOR_SCENARIO_FIELD_SCAN_H

namespace pelmor {

/// Result of scanField.
enum class ScanResult {
    EMPTY,      ///< nothing but white space: the value is untouched
    NONE,       ///< not a number of the format's type: the value is untouched
    CONVERTED,  ///< one value stored
};

/// Scans text with one of the formats "%d" (int), "%u" (unsigned), "%hu" (unsigned short),
/// "%lu" (unsigned long), "%f" (float) or "%lf" (double) into value, which must be of the
/// format's own type. The whole text must be one decimal number, with white space around it
/// allowed: an optional sign, digits with an optional point, and an optional exponent (e or E);
/// anything else after the number, hexadecimal, "nan" and "inf" convert nothing (NONE). An
/// integer format takes only a whole value ("319488.0000" is 319488, "2.5" is NONE) within the
/// range of its type, and an unsigned one no minus sign; a floating format only a finite value.
/// An unknown format converts nothing.
ScanResult scanField(const char* text, const char* format, void* value);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_FIELD_SCAN_H
