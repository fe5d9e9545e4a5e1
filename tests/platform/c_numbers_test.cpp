// The "C" locale's number text without the C library, against the C library itself: this
// process keeps the "C" locale, where strtod and snprintf are the reference.
// SPDX-License-Identifier: MIT
#include "platform/c_numbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pelmor {
namespace {

// Doubles of every kind: whole numbers, values near a rounding tie, tiny and huge, subnormal,
// signed zeros and the special values; then random bit patterns, which cover every exponent.
std::vector<double> sampleDoubles()
{
    // The halves and short fractions are exact in binary, so they hit true rounding ties: 0.125
    // under "%.2f" lies midway between 0.12 and 0.13, and ties go to the even digit. Others carry
    // through every digit: 999999.5 under "%g" becomes 1e+06, which also changes the exponent and
    // the style.
    std::vector<double> v = {
        0.0,    -0.0,    0.5,       1.5,     2.5,          -2.5,         0.125,    0.375, 1e-7,
        5e-7,   -5e-7,   0.0005,    1e15,    1e16,         1e17,         1e21,     1e22,  1e300,
        1e-300, 4e-320,  123456.5,  999.995, 9.9995,       99999.5,      999999.5, 1e6,   1e-5,
        0.0001, 37.4275, -122.1697, 2.0e-31, 4294967295.0, 604799.999999};
    v.push_back(std::numeric_limits<double>::max());
    v.push_back(-std::numeric_limits<double>::min());
    v.push_back(std::numeric_limits<double>::denorm_min());
    v.push_back(std::numeric_limits<double>::infinity());
    v.push_back(-std::numeric_limits<double>::infinity());
    v.push_back(std::numeric_limits<double>::quiet_NaN());
    v.push_back(-std::numeric_limits<double>::quiet_NaN());
    // The engine's output for a given seed is fixed by the C++ standard, so a failing bit pattern
    // comes back on the next run.
    std::mt19937_64 bits(20270104);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t b = bits();
        double d = 0;
        // Copying the bytes makes any 64-bit pattern a double without a numeric conversion. About
        // one pattern in 2048 has all exponent bits set and is an infinity or a NaN.
        std::memcpy(&d, &b, sizeof d);
        v.push_back(d);
    }
    // Values of the size the files hold, with few decimals, where ties and carries happen.
    std::mt19937_64 gen(34);
    // Up to eight digits are scaled by 1e-12 to 1e8, for example 12345678 with exponent -3 gives
    // about 12345.678. Unlike the engine, the distributions' algorithm is left to the standard
    // library, so the values can differ between libraries.
    std::uniform_int_distribution<long long> mantissa(-99999999, 99999999);
    std::uniform_int_distribution<int> exponent(-12, 8);
    for (int i = 0; i < 20000; ++i) {
        // Rounding in pow and in the product does no harm, since both formatters are given the
        // same finished double.
        v.push_back(static_cast<double>(mantissa(gen)) * std::pow(10.0, exponent(gen)));
    }
    return v;
}

// Gives the reference text. The string's length comes straight from snprintf's return value, so a
// format must yield fewer than 1200 characters; the longest here is "%20.300f" of a value near the
// negative maximum, with a sign, 309 digits, a point and 300 decimals, 611 in all.
std::string cLibrary(const char* format, double v)
{
    char text[1200];
    const int n = std::snprintf(text, sizeof text, format, v);
    return std::string(text, static_cast<std::size_t>(n));
}

// Runs 24 formats over the same 40040 values and compares both the text and the returned length
// with cLibrary().
TEST(SnprintfC, WritesTheCLibrarysTextOfEveryDouble)
{
    // The library's formats first, then the flags and widths the formatter takes.
    const char* const FORMATS[] = {"%f",    "%.12g", "%3.15g",  "%5.5g",    "%.2f",    "%10.5f",
                                   "%3.2f", "%.0f",  "%.9f",    "%g",       "%.0g",    "%.1g",
                                   "%.17g", "%e",    "%.0e",    "%.3E",     "%G",      "%F",
                                   "%+f",   "% .3f", "%012.4f", "%-12.4g|", "%+08.2e", "%20.300f"};
    const std::vector<double> values = sampleDoubles();
    for (const char* format : FORMATS) {
        SCOPED_TRACE(format);
        int wrong = 0;
        for (const double v : values) {
            char text[1200];
            const int n = snprintfC(text, sizeof text, format, v);
            const std::string want = cLibrary(format, v);
            // The length is checked as well as the text, because a wrong return value can go with
            // a correct buffer.
            if (n != static_cast<int>(want.size()) || want != text) {
                // Only the first five mismatches of a format are printed, since one rounding
                // mistake can touch thousands of values; the check after the loop still reports
                // the full count.
                if (++wrong <= 5) {
                    ADD_FAILURE() << want << " != " << text;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SnprintfC, WritesIntegersStringsAndStarredWidthsAsTheCLibrary)
{
    char mine[256];
    char want[256];
    // The smallest values are written as a subtraction because 9223372036854775808 does not fit a
    // long long, so its negative cannot be written as one literal.
    const long long LL[] = {0,
                            1,
                            -1,
                            42,
                            -42,
                            2147483647LL,
                            -2147483647LL - 1,
                            9223372036854775807LL,
                            -9223372036854775807LL - 1};
    // Covers cases that are easy to get wrong: "%.0d" writes nothing for 0, "%05d" counts the sign
    // in its width, and "%hhd" keeps only the low byte, so 2147483647 prints as -1.
    const char* const INT_FORMATS[] = {"%d",  "%5d", "%-5d|", "%05d", "%.3d",
                                       "%+d", "% d", "%.0d",  "%02d", "%x",
                                       "%X",  "%o",  "%8.3u", "%hhd", "%hd"};
    for (const char* format : INT_FORMATS) {
        for (const long long v : LL) {
            // These formats read an int, so the wide values are narrowed first; the largest long
            // long becomes -1 and the smallest becomes 0, repeating values already in the list.
            const int i = static_cast<int>(v);
            SCOPED_TRACE(std::string(format) + " " + std::to_string(i));
            EXPECT_EQ(snprintfC(mine, sizeof mine, format, i),
                      std::snprintf(want, sizeof want, format, i));
            EXPECT_STREQ(mine, want);
        }
    }
    for (const long long v : LL) {
        SCOPED_TRACE(v);
        // The width of 22 exceeds the 20 characters of the smallest long long, so each value gets
        // padding on the right. The cast matches "%ld", as long can be narrower than long long.
        snprintfC(mine, sizeof mine, "%lld|%-22lld|%ld", v, v, static_cast<long>(v));
        std::snprintf(want, sizeof want, "%lld|%-22lld|%ld", v, v, static_cast<long>(v));
        EXPECT_STREQ(mine, want);
    }
    const std::size_t size = 123456;
    // Each star takes an int from the arguments ahead of the value: 9, 3, 2.5 gives 2.500 padded
    // to nine characters, and 4, 7 gives 7 followed by three spaces.
    snprintfC(mine, sizeof mine, "%zu %s|%7s|%-7s|%.2s|%c|%%|%*.*f|%-*d|", size, "abc", "abc",
              "abc", "abc", 'x', 9, 3, 2.5, 4, 7);
    std::snprintf(want, sizeof want, "%zu %s|%7s|%-7s|%.2s|%c|%%|%*.*f|%-*d|", size, "abc", "abc",
                  "abc", "abc", 'x', 9, 3, 2.5, 4, 7);
    EXPECT_STREQ(mine, want);
    // A negative starred width means left-justified, and a negative starred precision counts as
    // not given. So -9, -1, 2.5 gives 2.500000 with one space after it, and -3, 0.25 gives
    // 0.250000.
    snprintfC(mine, sizeof mine, "%*.*f|%.*f", -9, -1, 2.5, -3, 0.25);
    std::snprintf(want, sizeof want, "%*.*f|%.*f", -9, -1, 2.5, -3, 0.25);
    EXPECT_STREQ(mine, want);
}

TEST(SnprintfC, CutsToTheSizeAndReturnsTheWholeLength)
{
    char text[8];
    // The filler makes a write past the stated size visible.
    std::memset(text, 'x', sizeof text);
    // A size of 5 holds four characters and the terminating NUL, while the return value is the
    // length of the uncut 3.250000.
    EXPECT_EQ(snprintfC(text, 5, "%f", 3.25), 8);
    EXPECT_STREQ(text, "3.25");
    EXPECT_EQ(text[5], 'x');
    // A null buffer with size 0 only measures: 10,200 has six characters.
    EXPECT_EQ(snprintfC(nullptr, 0, "%d,%d", 10, 200), 6);
    // The double nearest 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
    EXPECT_EQ(formatC("%.2f;%s", 1.005, "ok"), "1.00;ok");
}

// A refused format returns -1 and leaves the buffer as it was, without even a terminating NUL, and
// formatC() gives an empty string for it.
TEST(SnprintfC, RefusesWhatItDoesNotWriteAsTheCLibrary)
{
    char text[64] = "unchanged";
    for (const char* format : {"%#x", "%#g", "%n", "%a", "%p", "%Lf", "%jd", "%td", "%q"}) {
        SCOPED_TRACE(format);
        // The arguments are never read: each format fails at its first conversion.
        EXPECT_EQ(snprintfC(text, sizeof text, format, 0), -1);  // NOLINT
        EXPECT_STREQ(text, "unchanged");
        EXPECT_EQ(formatC(format, 0), "");  // NOLINT
    }
}

TEST(FprintfC, WritesTheTextAndCountsIt)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // The 14 counts the quotes and the newline: 1 + 1 + 7 + 1 + 3 + 1.
    EXPECT_EQ(fprintfC(f, "%d,%3.15g,\"%s\"\n", 3, 37.4275, "t"), 14);
    // C requires a repositioning call between writing and reading the same stream.
    std::rewind(f);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "3,37.4275,\"t\"\n");
    std::fclose(f);
}

// The value, the end and ERANGE of strtodC against strtod's.
void expectAsStrtod(const char* text)
{
    SCOPED_TRACE(std::string("\"") + text + "\"");
    char* wantEnd = nullptr;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would be taken for
    // this call's. The result is saved before errno is cleared again for strtodC.
    errno = 0;
    const double want = std::strtod(text, &wantEnd);
    const bool wantRange = errno == ERANGE;
    errno = 0;
    const double got = strtodC(text, &end);
    // Both ends are compared as offsets into the same text; where nothing can be converted, the
    // offset is 0.
    EXPECT_EQ(end - text, wantEnd - text);
    // A NaN compares unequal to itself and its sign and payload bits may differ, so being a NaN is
    // enough.
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got));
    } else {
        // Comparing bytes tells -0.0 from 0.0, which == does not; "-1e-400" has to keep its sign.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " != " << want;
    }
    // glibc also sets ERANGE for a subnormal result, which strtodC reads without it.
    if (!(want != 0 && std::fabs(want) < std::numeric_limits<double>::min())) {
        // A result of exactly 0 stays in this check, so an underflow such as 1e-400 must still
        // report ERANGE as strtod does.
        EXPECT_EQ(errno == ERANGE, wantRange);
    }
}

TEST(StrtodC, ReadsAsStrtodOfTheCLocale)
{
    // Several texts end in the middle: "37,4275" stops at the comma, "1e+" takes only the 1, and
    // "0x" takes only the 0. Others sit at rounding limits: 2.4703282292062327e-324 is just under
    // half the smallest subnormal and reads as 0, and the 33-digit number with e276 is just below
    // the point where rounding gives infinity, so it reads as the largest double.
    const char* const TEXTS[] = {"1",
                                 " -1.5",
                                 "+2.5E+002",
                                 ".5",
                                 "5.",
                                 "1e-8",
                                 "37,4275",
                                 "\t\n 7",
                                 "12abc",
                                 "1e",
                                 "1e+",
                                 "-.e1",
                                 "inf",
                                 "-Infinity",
                                 "nan",
                                 "NaN(12)",
                                 "0x1p3",
                                 "-0x1.8p-1",
                                 "0x",
                                 "0x.8",
                                 "0x-1",
                                 "+-5",
                                 "-",
                                 "",
                                 "+",
                                 "1e400",
                                 "-1e400",
                                 "1e-400",
                                 "-1e-400",
                                 "1e-310",
                                 "4.9e-324",
                                 "2.4703282292062327e-324",
                                 "0.000000000000000000001e-310",
                                 "1000000000000000000000000000000e300",
                                 "-0",
                                 "0e999999999999",
                                 "179769313486231580793728971405301e276",
                                 "0.1000000000000000055511151231257827021181583404541015625"};
    for (const char* text : TEXTS) {
        expectAsStrtod(text);
    }
}

TEST(StrtodC, ReadsRandomDecimalTextAsStrtod)
{
    std::mt19937_64 gen(1234);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 24);
    // With up to 24 digits in front, these exponents reach from underflow to overflow.
    std::uniform_int_distribution<int> exponent(-330, 310);
    for (int i = 0; i < 20000; ++i) {
        std::string text = i % 2 == 0 ? "-" : "";
        const int n = length(gen);
        // A position of 0 puts the point before the first digit, while n is never reached by the
        // loop and leaves the text without a point.
        const int point = std::uniform_int_distribution<int>(0, n)(gen);
        for (int k = 0; k < n; ++k) {
            if (k == point) {
                text += '.';
            }
            text += static_cast<char>('0' + digit(gen));
        }
        text += "e" + std::to_string(exponent(gen));
        expectAsStrtod(text.c_str());
        // Stops at the first failing text, so one mistake does not print up to 20000 reports.
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

TEST(StrtofC, ReadsAsStrtofOfTheCLocale)
{
    // The limits here are those of float: 3.5e38 overflows, 1e-40 is subnormal, and 16777217 is
    // 2^24 + 1, a tie that rounds to 16777216.
    const char* const TEXTS[] = {
        "0.000000", "-0.000000", "1.1754943e-38",           "3.4028235e38", "3.5e38", "1e-50",
        "1e-40",    "0.1",       "-2.3283064365386963e-10", " 16777217",    "7,5"};
    for (const char* text : TEXTS) {
        SCOPED_TRACE(text);
        char* wantEnd = nullptr;
        char* end = nullptr;
        const float want = std::strtof(text, &wantEnd);
        const float got = strtofC(text, &end);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " != " << want;
        EXPECT_EQ(end - text, wantEnd - text);
    }
}

TEST(StrtollC, ReadsAsStrtollOfTheCLocale)
{
    // Values one past either limit are clamped and set ERANGE, while the limits themselves do not.
    // "0x10" is read in base 10, so it gives 0 and stops at the x.
    const char* const TEXTS[] = {"0",
                                 "-0",
                                 "+12",
                                 " 42x",
                                 "9223372036854775807",
                                 "9223372036854775808",
                                 "-9223372036854775808",
                                 "-9223372036854775809",
                                 "99999999999999999999999",
                                 "",
                                 "-",
                                 "+-1",
                                 "0x10",
                                 "\t-7 "};
    for (const char* text : TEXTS) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        char* wantEnd = nullptr;
        char* end = nullptr;
        errno = 0;
        const long long want = std::strtoll(text, &wantEnd, 10);
        const bool wantRange = errno == ERANGE;
        errno = 0;
        EXPECT_EQ(strtollC(text, &end), want);
        EXPECT_EQ(errno == ERANGE, wantRange);
        EXPECT_EQ(end - text, wantEnd - text);
    }
}

}  // namespace
}  // namespace pelmor
