// Numbers read and written as the "C" locale spells them (a point before the decimals), whatever
// locale the host process has set. Nothing here reads or changes the locale.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_PLATFORM_C_NUMBERS_H
#define PELMOR_PLATFORM_C_NUMBERS_H

#include <cstddef>
#include <cstdio>
#include <string>

#if defined(__GNUC__)
#  define PELMOR_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#  define PELMOR_PRINTF_LIKE(f, a)
#endif

namespace pelmor {

/// The character classes and case of the "C" locale (ASCII only), which some code pages of a
/// host's locale widen to bytes above 127 (a no-break space, superscript digits).
inline bool isSpaceC(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isDigitC(char c)
{
    return c >= '0' && c <= '9';
}
inline char toLowerC(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char toUpperC(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// std::strtod in the "C" locale: leading white space, a sign, then decimal digits with an
/// optional point and exponent, "inf", "infinity", "nan", "nan(...)" or hexadecimal "0x...".
/// *end (when end is not null) is set past the text read, to text when nothing was read (result
/// 0). Overflow gives +-HUGE_VAL and total underflow a zero of the sign, with errno ERANGE.
/// Correctly rounded, so the value is the one glibc's strtod reads.
double strtodC(const char* text, char** end);

/// std::strtof in the "C" locale, as strtodC.
float strtofC(const char* text, char** end);

/// std::strtoll(text, end, 10) in the "C" locale; out of range gives LLONG_MIN or LLONG_MAX and
/// errno ERANGE.
long long strtollC(const char* text, char** end);

/// std::snprintf in the "C" locale for the conversions d i u o x X c s % and f F e E g G, with
/// the flags - + space 0, width and precision (also *), and the length modifiers hh h l ll z;
/// the text is the C library's byte for byte. Returns the length of the whole text (as
/// snprintf, also when size cut it) or -1 for any other conversion, flag or modifier (#, %n,
/// %a, %p, j, t, long double); out is not written then.
int snprintfC(char* out, std::size_t size, const char* format, ...) PELMOR_PRINTF_LIKE(3, 4);

/// std::fprintf in the "C" locale, conversions as snprintfC; the count written or -1.
int fprintfC(std::FILE* file, const char* format, ...) PELMOR_PRINTF_LIKE(2, 3);

/// The text snprintfC writes, as a string (empty for a conversion it does not take).
std::string formatC(const char* format, ...) PELMOR_PRINTF_LIKE(1, 2);

}  // namespace pelmor

#endif  // PELMOR_PLATFORM_C_NUMBERS_H
