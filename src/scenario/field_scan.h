// Scanning of one numeric text value with a scanf-style format, defined for every input.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_FIELD_SCAN_H
#define PELMOR_SCENARIO_FIELD_SCAN_H

namespace pelmor {

/// Result of scanField, in the sense of sscanf's return value.
enum class ScanResult {
    EMPTY,      ///< nothing but white space: the value is untouched (sscanf's EOF)
    NONE,       ///< nothing converted: the value is untouched (sscanf's 0)
    CONVERTED,  ///< one value stored (sscanf's 1)
};

/// Scans text with one of the formats "%d" (int), "%u" (unsigned), "%hu" (unsigned short),
/// "%lu" (unsigned long), "%f" (float) or "%lf" (double) into value, which must be of the
/// format's own type. Leading white space is skipped and the scan stops at the first character
/// that does not belong to the number, as sscanf does. Unlike sscanf it converts nothing (NONE)
/// where sscanf would be undefined or yield an unusable value: an integer outside the range of
/// the format's type (a sign on an unsigned format included), a floating value that is not finite
/// ("nan", "inf", overflow), or an unknown format.
ScanResult scanField(const char* text, const char* format, void* value);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_FIELD_SCAN_H
