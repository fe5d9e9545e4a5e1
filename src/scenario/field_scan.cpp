// Scanning of one numeric text value with a scanf-style format, defined for every input.
// SPDX-License-Identifier: MIT
#include "scenario/field_scan.h"

#include "platform/c_numbers.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace pelmor {

namespace {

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

bool isSpace(char c)
{
    return isSpaceC(c);
}

bool isDigit(char c)
{
    return isDigitC(c);
}

// The decimal number at the start of text, as its parts: a sign, digits with an optional point,
// an optional exponent. length is 0 when text does not begin with one.
struct NumberText
{
    std::size_t length = 0;
    bool negative = false;
    bool integer = true;  // no point and no exponent
};

NumberText numberAt(const char* text)
{
    NumberText n;
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') {
        n.negative = text[i] == '-';
        ++i;
    }
    std::size_t digits = 0;
    for (; isDigit(text[i]); ++i) {
        ++digits;
    }
    if (text[i] == '.') {
        n.integer = false;
        for (++i; isDigit(text[i]); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return NumberText{};
    }
    if (text[i] == 'e' || text[i] == 'E') {
        std::size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-') {
            ++j;
        }
        if (!isDigit(text[j])) {
            return NumberText{};
        }
        while (isDigit(text[j])) {
            ++j;
        }
        n.integer = false;
        i = j;
    }
    n.length = i;
    return n;
}

// The largest integer a double holds exactly, with all integers below it.
constexpr double EXACT_INTEGER_LIMIT = 9007199254740992.0;  // 2^53

// A whole number within [lo, hi]: digits alone are read exactly; a point or an exponent goes
// through the double, which must be integral ("319488.0000").
bool integerOf(
    const std::string& s, const NumberText& n, long long lo, long long hi, long long* out)
{
    long long v = 0;
    if (n.integer) {
        char* end = nullptr;
        errno = 0;
        v = strtollC(s.c_str(), &end);
        if (end != s.c_str() + s.size() || errno == ERANGE) {
            return false;
        }
    } else {
        char* end = nullptr;
        const double d = strtodC(s.c_str(), &end);
        if (end != s.c_str() + s.size() || !(std::fabs(d) <= EXACT_INTEGER_LIMIT)
            || d != std::floor(d)) {
            return false;
        }
        v = static_cast<long long>(d);
    }
    if (v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

template <typename T>
bool storeInteger(const std::string& s, const NumberText& n, long long lo, void* value)
{
    const auto max = static_cast<unsigned long long>(std::numeric_limits<T>::max());
    const long long hi =
        max > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
            ? std::numeric_limits<long long>::max()
            : static_cast<long long>(max);
    long long v = 0;
    if (!integerOf(s, n, lo, hi, &v)) {
        return false;
    }
    *static_cast<T*>(value) = static_cast<T>(v);
    return true;
}

template <typename T>
bool storeFloating(const std::string& s, void* value)
{
    char* end = nullptr;
    const T v = std::is_same<T, float>::value ? strtofC(s.c_str(), &end)
                                              : static_cast<T>(strtodC(s.c_str(), &end));
    if (end != s.c_str() + s.size() || !std::isfinite(v)) {
        return false;
    }
    *static_cast<T*>(value) = v;
    return true;
}

bool store(Kind kind, const std::string& s, const NumberText& n, void* value)
{
    switch (kind) {
        case Kind::INT:
            return storeInteger<int>(s, n, std::numeric_limits<int>::min(), value);
        // A minus sign is refused where strtoul would wrap it ("-1" is not a count or an id).
        case Kind::UINT:
            return !n.negative && storeInteger<unsigned>(s, n, 0, value);
        case Kind::USHORT:
            return !n.negative && storeInteger<unsigned short>(s, n, 0, value);
        case Kind::ULONG:
            return !n.negative && storeInteger<unsigned long>(s, n, 0, value);
        case Kind::FLOAT:
            return storeFloating<float>(s, value);
        case Kind::DOUBLE:
            return storeFloating<double>(s, value);
        case Kind::UNKNOWN:
            break;
    }
    return false;
}

}  // namespace

ScanResult scanField(const char* text, const char* format, void* value)
{
    while (isSpace(*text)) {
        ++text;
    }
    if (*text == '\0') {
        return ScanResult::EMPTY;
    }
    const NumberText n = numberAt(text);
    if (n.length == 0) {
        return ScanResult::NONE;
    }
    for (const char* rest = text + n.length; *rest != '\0'; ++rest) {
        if (!isSpace(*rest)) {
            return ScanResult::NONE;
        }
    }
    const std::string s(text, n.length);
    return store(kindOf(format), s, n, value) ? ScanResult::CONVERTED : ScanResult::NONE;
}

}  // namespace pelmor
