// The one rule for a number in an input file (settings, almanac, ephemeris, track), and the scan
// of one value with a scanf-style format by that rule.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_FIELD_SCAN_H
#define PELMOR_SCENARIO_FIELD_SCAN_H

#include <string>

namespace pelmor {

// A decimal number is an optional sign, digits with an optional point (at least one digit on
// either side of it), and an optional exponent (e or E, an optional sign, digits): "1", "-1.5",
// ".5", "5.", "1e-8", "+2.5E+002". Nothing else: no white space inside, no hexadecimal, "nan",
// "inf" or comma for the point. An integer is an optional sign and digits only, so "600.0" and
// "6E2" are not integers. The one exception is the YUMA almanac, whose files write the time of
// applicability as "319488.0000": there a whole number with a point and zero decimals is an
// integer too (IntegerForm::ZERO_DECIMALS_TOO).

/// Outcome of readDecimal and readInteger.
enum class NumberReading {
    NUMBER,        ///< the value is stored
    NOT_A_NUMBER,  ///< the text is not a number of the wanted kind; the value is untouched
    OUT_OF_RANGE,  ///< a number of that kind beyond the wanted range; the value is untouched
};

/// Which texts an integer field takes.
enum class IntegerForm {
    DIGITS,            ///< an optional sign and digits
    ZERO_DECIMALS_TOO  ///< also digits, a point and zeros ("319488.0000"): YUMA almanacs only
};

/// The whole of text as a decimal number into value: OUT_OF_RANGE when it is beyond the finite
/// range of T (float or double); numbers below its smallest value read as the nearest (0 or
/// subnormal).
template <typename T>
NumberReading readDecimal(const std::string& text, T& value);

/// The whole of text as an integer of the form within [lo, hi] into value.
NumberReading readInteger(const std::string& text,
                          long long lo,
                          long long hi,
                          long long& value,
                          IntegerForm form = IntegerForm::DIGITS);

/// Result of scanField.
enum class ScanResult {
    EMPTY,      ///< nothing but white space: the value is untouched
    NONE,       ///< not a number of the format's type: the value is untouched
    CONVERTED,  ///< one value stored
};

/// Scans text, white space around it allowed, with one of the formats "%d" (int), "%u"
/// (unsigned), "%hu" (unsigned short), "%lu" (unsigned long), "%f" (float) or "%lf" (double)
/// into value, which must be of the format's own type. The text must be one number of the
/// format's kind (above): an integer, within the range of its type (an unsigned one without a
/// minus sign), or a decimal number a float or double holds. An unknown format converts
/// nothing.
ScanResult scanField(const char* text,
                     const char* format,
                     void* value,
                     IntegerForm form = IntegerForm::DIGITS);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_FIELD_SCAN_H
