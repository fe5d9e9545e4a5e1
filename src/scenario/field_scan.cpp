// Scanning of one numeric text value with a scanf-style format, defined for every input.
// SPDX-License-Identifier: MIT
#include "scenario/field_scan.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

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

// Signed decimal integer; false when there are no digits or the number exceeds [lo, hi].
bool scanInteger(const char* text, long long lo, long long hi, long long* out)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

template <typename T>
bool scanUnsigned(const char* text, void* value)
{
    // A minus sign is refused where strtoul would wrap it ("-1" is not a count or an id).
    if (*text == '-') {
        return false;
    }
    long long v = 0;
    const unsigned long long max = std::numeric_limits<T>::max();
    const long long hi =
        max > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
            ? std::numeric_limits<long long>::max()
            : static_cast<long long>(max);
    if (!scanInteger(text, 0, hi, &v)) {
        return false;
    }
    *static_cast<T*>(value) = static_cast<T>(v);
    return true;
}

}  // namespace

ScanResult scanField(const char* text, const char* format, void* value)
{
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text)) != 0) {
        ++text;
    }
    if (*text == '\0') {
        return ScanResult::EMPTY;
    }
    bool ok = false;
    switch (kindOf(format)) {
        case Kind::INT: {
            long long v = 0;
            ok = scanInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                             &v);
            if (ok) {
                *static_cast<int*>(value) = static_cast<int>(v);
            }
            break;
        }
        case Kind::UINT:
            ok = scanUnsigned<unsigned>(text, value);
            break;
        case Kind::USHORT:
            ok = scanUnsigned<unsigned short>(text, value);
            break;
        case Kind::ULONG:
            ok = scanUnsigned<unsigned long>(text, value);
            break;
        case Kind::FLOAT: {
            char* end = nullptr;
            const float v = std::strtof(text, &end);
            ok = end != text && std::isfinite(v);
            if (ok) {
                *static_cast<float*>(value) = v;
            }
            break;
        }
        case Kind::DOUBLE: {
            char* end = nullptr;
            const double v = std::strtod(text, &end);
            ok = end != text && std::isfinite(v);
            if (ok) {
                *static_cast<double*>(value) = v;
            }
            break;
        }
        case Kind::UNKNOWN:
            break;
    }
    return ok ? ScanResult::CONVERTED : ScanResult::NONE;
}

}  // namespace pelmor
