// The printf-free number text against the C library's printf: random values of every magnitude,
// decimal ties and their neighbours, signed zeros, huge and tiny values, NaN and infinities.
// SPDX-License-Identifier: MIT
#include "scenario/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pelmor {
namespace {

// Checks the hand-written number formatting by producing each text twice, once with snprintf and
// once with formatFixed or formatInteger, and comparing the two as strings, so sign, padding,
// rounding and the spelling of NaN all count. Two generators build the doubles, one of chosen edge
// cases and one of seeded random draws, and a shared comparison runs each set through the whole
// format table. A small table of literal texts pins some results without asking printf. Integers
// are compared in a loop of their own.
struct Format
{
    // Read by viaPrintf alone, while viaFormatFixed reads only the two numbers below. The three
    // must describe the same format, or the comparison fails for reasons unrelated to formatFixed.
    const char* text;
    // Minimum width, padded with blanks on the left; 0 stands for a format without a width.
    int width;
    int precision;
};

// The fixed-point formats of the measurement and AGPS rows.
const Format FORMATS[] = {
    {"%10.5f", 10, 5},
    {"%3.2f",  3,  2},
    {"%.2f",   0,  2},
    {"%.0f",   0,  0},
};

std::string viaPrintf(const Format& f, double v)
{
    // The longest text comes from -DBL_MAX at five decimals: a sign, 309 digits, a point and 5
    // digits make 316 characters, plus the NUL that snprintf writes. A smaller buffer would cut
    // the expected text.
    char buf[FIXED_TEXT_ROOM];
    std::snprintf(buf, sizeof buf, f.text, v);
    return buf;
}

std::string viaFormatFixed(const Format& f, double v)
{
    char buf[FIXED_TEXT_ROOM];
    char* end = formatFixed(buf, v, f.width, f.precision);
    // The returned pointer marks the end of the text, so the string is built from the range and
    // needs no terminating NUL.
    return std::string(buf, end);
}

// Values that sit on, or one step beside, a decimal tie of every precision used, and the
// boundaries of the fast path.
std::vector<double> edgeValues()
{
    // Among the large values, 4503599627370496 is 2^52, from where doubles have no fraction bits.
    // 45035996273.70496 reaches that same number once scaled by 10^5 for five decimals, and its
    // neighbour in the list stays just below.
    std::vector<double> v = {0.0,
                             -0.0,
                             0.5,
                             1.5,
                             2.5,
                             -2.5,
                             0.125,
                             0.375,
                             -0.125,
                             0.005,
                             0.015,
                             0.025,
                             1.005,
                             2.675,
                             0.000005,
                             0.000015,
                             -0.000005,
                             1.000005,
                             123.456785,
                             1e-300,
                             -1e-300,
                             DBL_MIN,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             DBL_MAX,
                             -DBL_MAX,
                             1e300,
                             1e22,
                             1e15,
                             4503599627370496.0,
                             4503599627370495.5,
                             9007199254740992.0,
                             9007199254740993.0,
                             45035996273.70496,
                             45035996273.70495,
                             std::ldexp(1.0, 300),
                             std::ldexp(1.0, 52),
                             std::ldexp(1.0, 50) - 1.0,
                             20200000.123455,
                             -1234.5678949999,
                             99999.999995,
                             9.995,
                             -0.0049999999,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN()};
    // Exact binary ties: k / 2^m for the precisions in use, and decimal ties k + 0.5 ulp.
    for (int k = -2000; k <= 2000; ++k) {
        // Odd k gives exact ties: 1/8 = 0.125 lies halfway at two decimals, 1/64 = 0.015625
        // halfway at five (1562.5 after scaling), and k * 0.5 halfway at none.
        v.push_back(k / 8.0);
        v.push_back(k / 64.0);
        v.push_back(k / 1024.0);
        v.push_back(k * 0.5);
        for (int p : {0, 2, 5}) {
            // Most of these ties have no exact double: k = 0 with p = 2 gives 0.005, stored
            // slightly to one side. Correct rounding follows the stored value, so the doubles
            // directly above and below are added too.
            const double tie = (k + 0.5) / std::pow(10.0, p);
            v.push_back(tie);
            v.push_back(std::nextafter(tie, 1e300));
            v.push_back(std::nextafter(tie, -1e300));
        }
    }
    // Decimal ties next to large whole parts, where the scaled value keeps few fraction bits.
    std::mt19937_64 rng(11);
    for (double whole : {1.0e3, 3.6e4, 1.0e6, 2.02e7, 1.0e9, 4.5e10, 4.5e13, 4.5e15}) {
        for (int k = 0; k < 300; ++k) {
            for (int p : {0, 2, 5}) {
                const double scale = std::pow(10.0, p);
                const double tie = whole + (static_cast<double>(rng() % 100000) + 0.5) / scale;
                v.push_back(tie);
                v.push_back(-tie);
                v.push_back(std::nextafter(tie, 1e300));
                v.push_back(std::nextafter(tie, -1e300));
            }
        }
    }
    // The size is fixed before the loop because the loop appends to the same vector; testing
    // v.size() instead would never end.
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back(std::nextafter(v[i], 1e300));
        v.push_back(std::nextafter(v[i], -1e300));
    }
    return v;
}

// Random values: uniform bit patterns (every exponent), and the ranges the rows hold (ranges
// of 2e7 m, Doppler of kHz, angles, powers, data values up to 2^50).
std::vector<double> randomValues(std::size_t count)
{
    // A fixed seed repeats the same engine output on every run, so a failure can be reproduced.
    std::mt19937_64 rng(20200103);
    std::vector<double> v;
    v.reserve(count);
    std::uniform_real_distribution<double> range(-3.0e7, 3.0e7);
    std::uniform_real_distribution<double> doppler(-6000.0, 6000.0);
    std::uniform_real_distribution<double> angle(-360.0, 360.0);
    std::uniform_int_distribution<int> exponent(-40, 60);
    // Each pass appends seven values and the count is tested only between passes, so the result
    // can be slightly longer than asked: 300000 gives 300006.
    while (v.size() < count) {
        const std::uint64_t bits = rng();
        double d;
        // Copying raw bits reaches subnormals, infinities and NaNs, which the distributions below
        // do not produce.
        std::memcpy(&d, &bits, sizeof d);
        v.push_back(d);
        v.push_back(range(rng));
        v.push_back(doppler(rng));
        v.push_back(angle(rng));
        // The shift leaves 53 bits, which a double holds exactly; ldexp then scales them to a
        // value below 2^exponent.
        v.push_back(std::ldexp(static_cast<double>(rng() >> 11), exponent(rng) - 53));
        // Shifts of 14 to 63 leave between 50 bits and 1, giving whole numbers below 2^50 of
        // widely varying length.
        v.push_back(static_cast<double>(rng() >> (14 + rng() % 50)));
        // A value of few decimals, as most printed values are near.
        v.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 200000000) - 100000000)
                    / 100000.0);
    }
    return v;
}

// Every format gives printf's text for every value; the first ten differences are shown.
void expectFixedEqualsPrintf(const std::vector<double>& values)
{
    for (const Format& f : FORMATS) {
        SCOPED_TRACE(f.text);
        int failures = 0;
        for (double v : values) {
            const std::string expected = viaPrintf(f, v);
            const std::string got = viaFormatFixed(f, v);
            // The text comparison comes first, so every difference is counted even after the
            // tenth, when messages stop.
            if (got != expected && ++failures <= 10) {
                // Hexfloat shows the exact double, which a rounded decimal could hide when the
                // value is one step from a tie.
                ADD_FAILURE() << std::hexfloat << v << ": printf \"" << expected << "\", got \""
                              << got << "\"";
            }
        }
        EXPECT_EQ(failures, 0);
    }
}

TEST(NumberFormat, FixedEqualsPrintfOnEdgeValues)
{
    expectFixedEqualsPrintf(edgeValues());
}

TEST(NumberFormat, FixedEqualsPrintfOnRandomValues)
{
    expectFixedEqualsPrintf(randomValues(300000));
}

TEST(NumberFormat, KnownTexts)
{
    // Ties go to the even digit (2.5 to 2, 3.5 to 4), a negative value rounded to zero keeps its
    // sign, and a text longer than the width is not cut.
    const struct
    {
        double v;
        int width;
        int precision;
        const char* text;
    } cases[] = {
        {-0.0,                                     10, 5, "  -0.00000"           },
        {-0.000001,                                10, 5, "  -0.00000"           },
        {2.5,                                      0,  0, "2"                    },
        {3.5,                                      0,  0, "4"                    },
        {0.125,                                    3,  2, "0.12"                 },
        {0.375,                                    3,  2, "0.38"                 },
        {20200000.5,                               10, 5, "20200000.50000"       },
        {std::numeric_limits<double>::quiet_NaN(), 10, 5, "       nan"           },
        {-std::numeric_limits<double>::infinity(), 3,  2, "-inf"                 },
        {1e20,                                     0,  0, "100000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buf[FIXED_TEXT_ROOM];
        EXPECT_EQ(std::string(buf, formatFixed(buf, c.v, c.width, c.precision)), c.text);
    }
}

TEST(NumberFormat, IntegerEqualsPrintf)
{
    std::vector<long> values = {0,       1,       -1,       9,        10,        99,       100,
                                INT_MAX, INT_MIN, LONG_MAX, LONG_MIN, 504000000, 604799999};
    std::mt19937_64 rng(7);
    for (int k = 0; k < 200000; ++k) {
        // The varying shift spreads the values over all digit counts; unshifted draws would nearly
        // all be very long. Odd k flips the sign.
        values.push_back(static_cast<long>(rng() >> (rng() % 64)) * ((k & 1) != 0 ? -1 : 1));
    }
    for (long v : values) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%ld", v);
        char buf[32];
        ASSERT_EQ(std::string(buf, formatInteger(buf, v)), expected);
        // The range test keeps the cast to int from changing the value. The argument is still the
        // long, so one text has to match both %ld and %d.
        if (v >= INT_MIN && v <= INT_MAX) {
            std::snprintf(expected, sizeof expected, "%d", static_cast<int>(v));
            ASSERT_EQ(std::string(buf, formatInteger(buf, v)), expected);
        }
    }
}

}  // namespace
}  // namespace pelmor
