// Numbers in the "C" locale's spelling through std::from_chars and std::to_chars, which read no
// locale: the host may set one with a decimal comma at any time, on any thread.
// SPDX-License-Identifier: MIT
#include "platform/c_numbers.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <system_error>

namespace pelmor {

namespace {

// Reads and prints numbers in the manner of strtod, strtoll and printf under the "C" locale. For
// reading, the text is stripped of what from_chars refuses, and its error codes become the end
// pointer, errno and limit values of the C functions. For printing, the three variadic functions
// run formatInto, which copies plain text and calls convert at each '%'; convert parses one
// specification from left to right and takes its arguments from the shared va_list in that same
// order. The text is gathered in a std::string first, so a refused format writes nothing to the
// caller's buffer or file.
bool isHexDigitC(char c)
{
    return isDigitC(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the number in [p, last) that from_chars found out of range is too large (rather than
// too small): the power of its leading digit plus its exponent is not negative. Powers of ten
// for decimal text, of two for hexadecimal (four per digit and the binary exponent).
bool tooLarge(const char* p, const char* last, bool hex)
{
    long long lead = 0;  // power of the leading nonzero digit, in digits
    // Set at the first nonzero digit; zeros before it do not count towards the power.
    bool seen = false;
    long long whole = 0;
    for (; p < last && (hex ? isHexDigitC(*p) : isDigitC(*p)); ++p) {
        seen = seen || *p != '0';
        whole += seen ? 1 : 0;
    }
    if (p < last && *p == '.') {
        for (++p; p < last && (hex ? isHexDigitC(*p) : isDigitC(*p)); ++p) {
            // Each place up to and including the first nonzero digit lowers the power by one:
            // "0.001" ends at -3. After a nonzero whole part this does nothing.
            if (!seen) {
                seen = *p != '0';
                lead -= 1;
            }
        }
    }
    // With a nonzero whole part the leading digit's power is its digit count less one, 2 for
    // "123".
    if (whole > 0) {
        lead = whole - 1;
    }
    long long exponent = 0;
    // In hexadecimal text 'e' is a digit, so the exponent there is marked by 'p'.
    if (p < last && (*p == (hex ? 'p' : 'e') || *p == (hex ? 'P' : 'E'))) {
        ++p;
        const bool negative = p < last && *p == '-';
        if (p < last && (*p == '+' || *p == '-')) {
            ++p;
        }
        for (; p < last && isDigitC(*p); ++p) {
            // Stops the growth below 1e10, which a long long holds with ease, while the loop still
            // passes over the remaining digits.
            if (exponent < 1000000000) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        exponent = negative ? -exponent : exponent;
    }
    // The sign is enough, because numbers that are out of range lie far from 1: "1e999" gives 999
    // and "0.001e-400" gives -403.
    return (hex ? 4 * lead : lead) + exponent >= 0;
}

// Skips blanks, takes the sign itself and lets from_chars read the rest: " -0x1.8p1" gives -3.
// Without a number it returns 0 and sets *end to the start of text, blanks included. errno is
// written only for a value out of range.
template <typename T>
T readFloating(const char* text, char** end)
{
    const char* p = text;
    while (isSpaceC(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes neither a plus sign nor the "0x" of hexadecimal text, but a minus sign,
    // which strtod does not take after a sign or after "0x".
    const char* const last = p + std::strlen(p);
    // p[1] is read only after a '0', so this never looks past the terminator.
    const bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    T v = 0;
    // Starts out as a failure, so that a second sign, as in "+-5", ends as no number without
    // from_chars being called.
    std::from_chars_result r{p, std::errc::invalid_argument};
    if (hex) {
        if (p[2] != '-') {
            r = std::from_chars(p + 2, last, v, std::chars_format::hex);
        }
        // The end is then at the 'x': "0xg" gives 0 with "xg" left over.
        if (r.ec == std::errc::invalid_argument) {  // "0x" without digits reads as "0"
            r = std::from_chars_result{p + 1, std::errc()};
            v = 0;
        }
    } else if (*p != '-') {
        r = std::from_chars(p, last, v, std::chars_format::general);
    }
    if (r.ec == std::errc::invalid_argument) {
        if (end != nullptr) {
            *end = const_cast<char*>(text);  // NOLINT: strtod's signature
        }
        return 0;
    }
    // from_chars leaves v unchanged here and does not tell which limit was passed, so the text up
    // to r.ptr decides: "1e999" gives infinity, "1e-999" gives 0.
    if (r.ec == std::errc::result_out_of_range) {
        errno = ERANGE;
        v = tooLarge(hex ? p + 2 : p, r.ptr, hex) ? std::numeric_limits<T>::infinity() : T(0);
    }
    if (end != nullptr) {
        *end = const_cast<char*>(r.ptr);  // NOLINT: strtod's signature
    }
    // Negating at the end keeps the sign of zero: "-0" gives -0.0.
    return negative ? -v : v;
}

// The flags, width and precision of one conversion. A precision of -1 must stay distinct from 0:
// "%f" prints six decimals, "%.0f" none.
struct Spec
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // none given
};

void upperCase(char* text, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        text[i] = toUpperC(text[i]);
    }
}

void pad(std::string& out, int n, char c)
{
    // A negative count would become a huge std::size_t in the cast.
    if (n > 0) {
        out.append(static_cast<std::size_t>(n), c);
    }
}

// sign (0 for none), then zeros, then the text, within the width.
void putField(
    std::string& out, const Spec& s, char sign, int zeros, const char* text, std::size_t n)
{
    // The sign takes a place in the width: "42" with '-' and width 6 has length 3 and gets three
    // spaces.
    const int length = (sign != 0 ? 1 : 0) + zeros + static_cast<int>(n);
    int spaces = s.width > length ? s.width - length : 0;
    if (!s.left) {
        pad(out, spaces, ' ');
        // Cleared so that the call at the end does not pad a second time.
        spaces = 0;
    }
    if (sign != 0) {
        out += sign;
    }
    pad(out, zeros, '0');
    out.append(text, n);
    pad(out, spaces, ' ');
}

// A minus wins over the plus flag, and plus over space; '\0' means that no sign is printed.
char signOf(const Spec& s, bool negative)
{
    return negative ? '-' : s.plus ? '+' : s.space ? ' ' : '\0';
}

// The value comes as sign and magnitude, so one path serves signed and unsigned types, the most
// negative value included.
void putInteger(std::string& out,
                const Spec& s,
                bool isSigned,
                bool negative,
                unsigned long long magnitude,
                int base,
                bool upper)
{
    // 64 bits need 22 digits in base 8, the smallest base used here.
    char digits[72];
    std::size_t n = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr - digits);
    if (upper) {
        upperCase(digits, n);
    }
    // C prints no digits for a zero with precision 0; sign and padding remain.
    if (s.precision == 0 && magnitude == 0) {
        n = 0;
    }
    const char sign = isSigned ? signOf(s, negative) : '\0';
    int zeros = s.precision > static_cast<int>(n) ? s.precision - static_cast<int>(n) : 0;
    // The zero flag gives way to '-' and to an explicit precision, as in C. "%05d" of -42 has
    // length 3 and gets two zeros after the sign, "-0042".
    if (s.zero && !s.left && s.precision < 0) {
        const int length = (sign != 0 ? 1 : 0) + zeros + static_cast<int>(n);
        zeros += s.width > length ? s.width - length : 0;
    }
    putField(out, s, sign, zeros, digits, n);
}

// Longest text: "%.700f" of the largest double, 309 digits, the point and 700 decimals.
constexpr int MAX_PRECISION = 700;
// 309 + 1 + 700 is 1010 characters. to_chars writes no terminator, so none is counted; raising
// MAX_PRECISION means raising this too.
constexpr std::size_t FLOATING_ROOM = 1024;

// Formats the absolute value and adds the sign separately, so that zeros can go between them:
// "%08.2f" of -3.14159 becomes "-0003.14". False when the precision is above MAX_PRECISION.
bool putFloating(std::string& out, const Spec& s, double v, char conversion)
{
    const int precision = s.precision < 0 ? 6 : s.precision;
    if (precision > MAX_PRECISION) {
        return false;
    }
    char text[FLOATING_ROOM];
    std::size_t n = 0;
    const bool finite = std::isfinite(v);
    if (!finite) {
        const char* word = std::isnan(v) ? "nan" : "inf";
        std::memcpy(text, word, 3);
        n = 3;
    } else {
        // Setting bit 0x20 makes an ASCII capital small, 'F' to 'f'; the capitals are restored
        // after formatting.
        const char lower = static_cast<char>(conversion | 0x20);
        const std::chars_format format = lower == 'f'   ? std::chars_format::fixed
                                         : lower == 'e' ? std::chars_format::scientific
                                                        : std::chars_format::general;
        const std::to_chars_result r =
            std::to_chars(text, text + sizeof text, std::fabs(v), format, precision);
        if (r.ec != std::errc()) {
            return false;
        }
        n = static_cast<std::size_t>(r.ptr - text);
    }
    if (conversion == 'F' || conversion == 'E' || conversion == 'G') {
        upperCase(text, n);
    }
    // signbit also sees the minus of -0.0, which a comparison with 0 would miss.
    const char sign = signOf(s, std::signbit(v));
    int zeros = 0;
    // Infinity and NaN are padded with spaces even under the zero flag.
    if (s.zero && !s.left && finite) {
        const int length = (sign != 0 ? 1 : 0) + static_cast<int>(n);
        zeros = s.width > length ? s.width - length : 0;
    }
    putField(out, s, sign, zeros, text, n);
    return true;
}

enum class Length {
    NONE,
    HH,
    H,
    L,
    LL,
    Z,
};

// char and short arguments arrive promoted to int, so they are fetched as int and then narrowed:
// "%hhd" of 300 prints 44. ap is a reference, so the next conversion goes on from the argument
// after this one.
long long signedArgument(Length length, va_list& ap)
{
    switch (length) {
        case Length::HH:
            return static_cast<signed char>(va_arg(ap, int));
        case Length::H:
            return static_cast<short>(va_arg(ap, int));
        case Length::L:
            return va_arg(ap, long);
        case Length::LL:
            return va_arg(ap, long long);
        case Length::Z:
            return static_cast<long long>(va_arg(ap, std::size_t));
        default:
            return va_arg(ap, int);
    }
}

// The unsigned counterpart, with the same promotion: "%hu" of 65537 prints 1.
unsigned long long unsignedArgument(Length length, va_list& ap)
{
    switch (length) {
        case Length::HH:
            return static_cast<unsigned char>(va_arg(ap, unsigned));
        case Length::H:
            return static_cast<unsigned short>(va_arg(ap, unsigned));
        case Length::L:
            return va_arg(ap, unsigned long);
        case Length::LL:
            return va_arg(ap, unsigned long long);
        case Length::Z:
            return va_arg(ap, std::size_t);
        default:
            return va_arg(ap, unsigned);
    }
}

// Moves f past the modifier it finds. Other letters stay in place, so convert meets them as the
// conversion character and refuses the format.
Length lengthAt(const char*& f)
{
    switch (*f) {
        case 'h':
            ++f;
            return *f == 'h' ? (++f, Length::HH) : Length::H;
        case 'l':
            ++f;
            return *f == 'l' ? (++f, Length::LL) : Length::L;
        case 'z':
            ++f;
            return Length::Z;
        default:
            return Length::NONE;
    }
}

// Gives 0 when there is no digit, which makes "%.f" a precision of 0. Digits are added only while
// n is below 1e8, so it ends at 999999999 at most and fits an int; further digits are skipped.
int numberAt(const char*& f)
{
    int n = 0;
    for (; isDigitC(*f); ++f) {
        n = n < 100000000 ? n * 10 + (*f - '0') : n;
    }
    return n;
}

// One conversion of format at f (past its '%'); false for one not taken.
bool convert(std::string& out, const char*& f, va_list& ap)
{
    Spec s;
    // Flags may come in any order and repeat. A leading '0' is taken here, so "%08d" leaves 8 as
    // the width.
    for (;; ++f) {
        if (*f == '-') {
            s.left = true;
        } else if (*f == '+') {
            s.plus = true;
        } else if (*f == ' ') {
            s.space = true;
        } else if (*f == '0') {
            s.zero = true;
        } else {
            break;
        }
    }
    if (*f == '*') {
        ++f;
        // As in C, a negative width from the arguments means '-' and its absolute value. INT_MIN
        // has no positive counterpart in int and becomes INT_MAX.
        const int w = va_arg(ap, int);
        s.left = s.left || w < 0;
        s.width = w < 0 ? (w == INT_MIN ? INT_MAX : -w) : w;
    } else {
        s.width = numberAt(f);
    }
    if (*f == '.') {
        ++f;
        if (*f == '*') {
            ++f;
            const int p = va_arg(ap, int);
            // A negative precision counts as none given.
            s.precision = p < 0 ? -1 : p;
        } else {
            s.precision = numberAt(f);
        }
    }
    const Length length = lengthAt(f);
    // After a '%' that ends the format, c is the terminator and f points past it. The default case
    // returns false, and formatInto must then stop without reading f.
    const char c = *f++;
    switch (c) {
        case 'd':
        case 'i': {
            const long long v = signedArgument(length, ap);
            // Negated as unsigned, since -v would overflow for LLONG_MIN.
            const unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v)
                                                       : static_cast<unsigned long long>(v);
            putInteger(out, s, true, v < 0, magnitude, 10, false);
            return true;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            putInteger(out, s, false, false, unsignedArgument(length, ap),
                       c == 'u'   ? 10
                       : c == 'o' ? 8
                                  : 16,
                       c == 'X');
            return true;
        case 'c': {
            const char ch = static_cast<char>(va_arg(ap, int));
            putField(out, s, '\0', 0, &ch, 1);
            return true;
        }
        case 's': {
            const char* text = va_arg(ap, const char*);
            text = text != nullptr ? text : "(null)";
            std::size_t n = 0;
            while (text[n] != '\0'
                   && (s.precision < 0 || n < static_cast<std::size_t>(s.precision))) {
                ++n;
            }
            putField(out, s, '\0', 0, text, n);
            return true;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            return putFloating(out, s, va_arg(ap, double), c);
        case '%':
            out += '%';
            return true;
        default:  // also the L of long double and the j and t modifiers
            return false;
    }
}

// After false, out still holds the text made before the refused conversion, and the callers
// discard it.
bool formatInto(std::string& out, const char* format, va_list& ap)
{
    for (const char* f = format; *f != '\0';) {
        const char* next = std::strchr(f, '%');
        if (next == nullptr) {
            out += f;
            break;
        }
        out.append(f, static_cast<std::size_t>(next - f));
        f = next + 1;
        if (!convert(out, f, ap)) {
            return false;
        }
    }
    return true;
}

}  // namespace

double strtodC(const char* text, char** end)
{
    return readFloating<double>(text, end);
}

float strtofC(const char* text, char** end)
{
    return readFloating<float>(text, end);
}

// Decimal only: "0x10" gives 0 and stops at the 'x'. The digits are read as an unsigned magnitude,
// because that of LLONG_MIN is one more than LLONG_MAX.
long long strtollC(const char* text, char** end)
{
    const char* p = text;
    while (isSpaceC(*p)) {
        ++p;
    }
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') {
        ++p;
    }
    // After this check from_chars has at least one digit, so out of range is the only error left
    // to handle.
    if (!isDigitC(*p)) {
        if (end != nullptr) {
            *end = const_cast<char*>(text);  // NOLINT: strtoll's signature
        }
        return 0;
    }
    unsigned long long magnitude = 0;
    const std::from_chars_result r = std::from_chars(p, p + std::strlen(p), magnitude);
    // Set before the range check, so that on overflow too the end lies after the last digit.
    if (end != nullptr) {
        *end = const_cast<char*>(r.ptr);  // NOLINT: strtoll's signature
    }
    const auto limit = static_cast<unsigned long long>(LLONG_MAX);
    if (r.ec == std::errc::result_out_of_range || magnitude > limit + (negative ? 1 : 0)) {
        errno = ERANGE;
        return negative ? LLONG_MIN : LLONG_MAX;
    }
    if (negative) {
        // The magnitude 9223372036854775808 does not fit a long long, so it is not cast and
        // negated like the others.
        return magnitude == limit + 1 ? LLONG_MIN : -static_cast<long long>(magnitude);
    }
    return static_cast<long long>(magnitude);
}

// Returns the full length without the terminator, even when the text is cut: "hello" into size 4
// stores "hel" and returns 5. After -1 out is untouched, with no terminator written.
int snprintfC(char* out, std::size_t size, const char* format, ...)
{
    std::string text;
    va_list ap;
    va_start(ap, format);
    const bool ok = formatInto(text, format, ap);
    va_end(ap);
    if (!ok) {
        return -1;
    }
    // With size 0 out is not accessed, and size - 1 would wrap around.
    if (size > 0) {
        const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<int>(text.size());
}

// Returns the number of characters written, or -1 for a refused format or a short write; in the
// second case part of the text may already be in the stream.
int fprintfC(std::FILE* file, const char* format, ...)
{
    std::string text;
    va_list ap;
    va_start(ap, format);
    const bool ok = formatInto(text, format, ap);
    va_end(ap);
    if (!ok || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        return -1;
    }
    return static_cast<int>(text.size());
}

// A refused format gives an empty string, which the caller cannot tell from a format that prints
// nothing.
std::string formatC(const char* format, ...)
{
    std::string text;
    va_list ap;
    va_start(ap, format);
    const bool ok = formatInto(text, format, ap);
    va_end(ap);
    return ok ? text : std::string();
}

}  // namespace pelmor
