// The one rule for a number in an input file (settings, almanac, ephemeris, track), and the scan
// of one value with a scanf-style format by that rule.
// SPDX-License-Identifier: MIT
#include "scenario/field_scan.h"

#include "platform/c_numbers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace pelmor {

namespace {

std::size_t skipDigits(const std::string& s, std::size_t i)
{
    while (i < s.size() && isDigitC(s[i])) {
        ++i;
    }
    return i;
}

std::size_t skipSign(const std::string& s, std::size_t i)
{
    return i < s.size() && (s[i] == '+' || s[i] == '-') ? i + 1 : i;
}

bool isDecimalText(const std::string& s)
{
    const std::size_t start = skipSign(s, 0);
    std::size_t i = skipDigits(s, start);
    bool digits = i > start;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fraction = skipDigits(s, i + 1);
        digits = digits || fraction > i + 1;
        i = fraction;
    }
    if (!digits) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        const std::size_t exponent = skipSign(s, i + 1);
        i = skipDigits(s, exponent);
        if (i == exponent) {
            return false;
        }
    }
    return i == s.size();
}

// The only text-to-number conversion of the readers: s is already known to be a decimal number,
// read as the "C" locale reads it whatever the host's locale.
template <typename T>
bool convertDecimal(const std::string& s, T& v)
{
    char* end = nullptr;
    if constexpr (std::is_same<T, float>::value) {
        v = strtofC(s.c_str(), &end);
    } else {
        v = strtodC(s.c_str(), &end);
    }
    return end == s.c_str() + s.size();
}

enum class Kind {
    INT,
    UINT,
    USHORT,
    ULONG,
    FLOAT,
    DOUBLE,
    UNKNOWN,
};

Kind kindOf(const char* format)
{
    struct Entry
    {
        const char* format;
        Kind kind;
    };
    static const Entry ENTRIES[] = {
        {"%d",  Kind::INT   },
        {"%u",  Kind::UINT  },
        {"%hu", Kind::USHORT},
        {"%lu", Kind::ULONG },
        {"%f",  Kind::FLOAT },
        {"%lf", Kind::DOUBLE},
    };
    for (const Entry& e : ENTRIES) {
        if (std::strcmp(format, e.format) == 0) {
            return e.kind;
        }
    }
    return Kind::UNKNOWN;
}

template <typename T>
bool storeInteger(const std::string& s, IntegerForm form, void* value)
{
    const long long lo = std::is_signed<T>::value ? std::numeric_limits<T>::min() : 0;
    const auto max = static_cast<unsigned long long>(std::numeric_limits<T>::max());
    const long long hi =
        max > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
            ? std::numeric_limits<long long>::max()
            : static_cast<long long>(max);
    // A minus sign is refused where strtoul would wrap it ("-1" is not a count or an id).
    if (!std::is_signed<T>::value && !s.empty() && s[0] == '-') {
        return false;
    }
    long long v = 0;
    if (readInteger(s, lo, hi, v, form) != NumberReading::NUMBER) {
        return false;
    }
    *static_cast<T*>(value) = static_cast<T>(v);
    return true;
}

template <typename T>
bool storeDecimal(const std::string& s, void* value)
{
    return readDecimal(s, *static_cast<T*>(value)) == NumberReading::NUMBER;
}

bool store(Kind kind, const std::string& s, IntegerForm form, void* value)
{
    switch (kind) {
        case Kind::INT:
            return storeInteger<int>(s, form, value);
        case Kind::UINT:
            return storeInteger<unsigned>(s, form, value);
        case Kind::USHORT:
            return storeInteger<unsigned short>(s, form, value);
        case Kind::ULONG:
            return storeInteger<unsigned long>(s, form, value);
        case Kind::FLOAT:
            return storeDecimal<float>(s, value);
        case Kind::DOUBLE:
            return storeDecimal<double>(s, value);
        case Kind::UNKNOWN:
            break;
    }
    return false;
}

}  // namespace

template <typename T>
NumberReading readDecimal(const std::string& text, T& value)
{
    T v = 0;
    if (!isDecimalText(text) || !convertDecimal(text, v)) {
        return NumberReading::NOT_A_NUMBER;
    }
    if (!std::isfinite(v)) {
        return NumberReading::OUT_OF_RANGE;
    }
    value = v;
    return NumberReading::NUMBER;
}

template NumberReading readDecimal<float>(const std::string& text, float& value);
template NumberReading readDecimal<double>(const std::string& text, double& value);

NumberReading readInteger(
    const std::string& text, long long lo, long long hi, long long& value, IntegerForm form)
{
    const std::size_t start = skipSign(text, 0);
    const std::size_t end = skipDigits(text, start);
    if (end == start) {
        return NumberReading::NOT_A_NUMBER;
    }
    if (end != text.size()) {
        // "319488.0000": a point and zeros only, at least one.
        const bool zeroDecimals = form == IntegerForm::ZERO_DECIMALS_TOO && text[end] == '.'
                                  && end + 1 < text.size()
                                  && text.find_first_not_of('0', end + 1) == std::string::npos;
        if (!zeroDecimals) {
            return NumberReading::NOT_A_NUMBER;
        }
    }
    const bool negative = text[0] == '-';
    // Accumulated as a negative number, which reaches the most negative long long.
    long long n = 0;
    const long long floor = std::numeric_limits<long long>::min();
    for (std::size_t i = start; i < end; ++i) {
        const int d = text[i] - '0';
        if (n < (floor + d) / 10) {
            return NumberReading::OUT_OF_RANGE;
        }
        n = n * 10 - d;
    }
    if (!negative && n == floor) {
        return NumberReading::OUT_OF_RANGE;
    }
    const long long v = negative ? n : -n;
    if (v < lo || v > hi) {
        return NumberReading::OUT_OF_RANGE;
    }
    value = v;
    return NumberReading::NUMBER;
}

ScanResult scanField(const char* text, const char* format, void* value, IntegerForm form)
{
    while (isSpaceC(*text)) {
        ++text;
    }
    if (*text == '\0') {
        return ScanResult::EMPTY;
    }
    std::size_t n = std::strlen(text);
    while (isSpaceC(text[n - 1])) {
        --n;
    }
    const std::string s(text, n);
    return store(kindOf(format), s, form, value) ? ScanResult::CONVERTED : ScanResult::NONE;
}

}  // namespace pelmor
