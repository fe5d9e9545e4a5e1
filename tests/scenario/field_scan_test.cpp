// The rule for numbers of the almanac and ephemeris readers: one decimal number fills the field.
// SPDX-License-Identifier: MIT
#include "scenario/field_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace pelmor {
namespace {

struct ScanCase
{
    const char* name;
    const char* text;
    const char* format;
    ScanResult want;
    double value;  // when CONVERTED
};

// The value scanned in the format's own type, as a double; -12345 stands for untouched.
double scanned(const ScanCase& c, ScanResult* result)
{
    const double untouched = -12345.0;
    const std::string f = c.format;
    if (f == "%d") {
        int v = -12345;
        *result = scanField(c.text, c.format, &v);
        return v;
    }
    if (f == "%u") {
        unsigned v = 12345;
        *result = scanField(c.text, c.format, &v);
        return v == 12345 ? untouched : v;
    }
    if (f == "%hu") {
        unsigned short v = 12345;
        *result = scanField(c.text, c.format, &v);
        return v == 12345 ? untouched : v;
    }
    if (f == "%lu") {
        unsigned long v = 12345;
        *result = scanField(c.text, c.format, &v);
        return v == 12345 ? untouched : static_cast<double>(v);
    }
    if (f == "%f") {
        float v = -12345.0F;
        *result = scanField(c.text, c.format, &v);
        return v;
    }
    double v = -12345.0;
    *result = scanField(c.text, c.format, &v);
    return v;
}

// clang-format off
const ScanCase SCAN_CASES[] = {
    {"integer",                 "17",                "%d",  ScanResult::CONVERTED, 17.0},
    {"white_space_around",      " \t17 \r\n",        "%d",  ScanResult::CONVERTED, 17.0},
    {"plus_sign",               "+17",               "%d",  ScanResult::CONVERTED, 17.0},
    {"int_minimum",             "-2147483648",       "%d",  ScanResult::CONVERTED, -2147483648.0},
    {"leading_zeros",           "000",               "%d",  ScanResult::CONVERTED, 0.0},
    // An integer is digits: "319488.0000" is one only in a YUMA almanac (ZeroDecimalsForYuma).
    {"zero_fraction",           "319488.0000",       "%lu", ScanResult::NONE,      -12345.0},
    {"whole_with_exponent",     "3.19488E+005",      "%lu", ScanResult::NONE,      -12345.0},
    {"unsigned_short_maximum",  "65535",             "%hu", ScanResult::CONVERTED, 65535.0},
    {"upper_case_exponent",     "0.9250164032E-002", "%lf", ScanResult::CONVERTED, 0.009250164032},
    {"lower_case_exponent",     "-0.7771752296e-8",  "%lf", ScanResult::CONVERTED, -7.771752296e-9},
    {"float",                   "0.25",              "%f",  ScanResult::CONVERTED, 0.25},
    {"point_first",             ".5",                "%lf", ScanResult::CONVERTED, 0.5},
    {"point_last",              "5.",                "%lf", ScanResult::CONVERTED, 5.0},
    {"empty",                   "",                  "%d",  ScanResult::EMPTY,     -12345.0},
    {"blank",                   "  \t\r\n",          "%lf", ScanResult::EMPTY,     -12345.0},
    // sscanf took the number at the start and dropped the rest.
    {"fraction_in_integer",     "2.5",               "%d",  ScanResult::NONE,      -12345.0},
    {"text_after",              "17x",               "%d",  ScanResult::NONE,      -12345.0},
    {"two_numbers",             "1 7",               "%lf", ScanResult::NONE,      -12345.0},
    {"hexadecimal",             "0x11",              "%d",  ScanResult::NONE,      -12345.0},
    {"hexadecimal_float",       "0x1p3",             "%lf", ScanResult::NONE,      -12345.0},
    {"letters",                 "abc",               "%f",  ScanResult::NONE,      -12345.0},
    {"sign_alone",              "-",                 "%lf", ScanResult::NONE,      -12345.0},
    {"point_alone",             ".",                 "%lf", ScanResult::NONE,      -12345.0},
    {"two_signs",               "--1",               "%d",  ScanResult::NONE,      -12345.0},
    {"exponent_without_digits", "1E",                "%lf", ScanResult::NONE,      -12345.0},
    {"exponent_alone",          "e5",                "%lf", ScanResult::NONE,      -12345.0},
    {"int_overflow",            "2147483648",        "%d",  ScanResult::NONE,      -12345.0},
    {"whole_beyond_int",        "1e10",              "%d",  ScanResult::NONE,      -12345.0},
    {"unsigned_short_overflow", "65536",             "%hu", ScanResult::NONE,      -12345.0},
    {"minus_on_unsigned",       "-1",                "%u",  ScanResult::NONE,      -12345.0},
    {"minus_zero_on_unsigned",  "-0",                "%hu", ScanResult::NONE,      -12345.0},
    {"double_overflow",         "1e400",             "%lf", ScanResult::NONE,      -12345.0},
    {"float_overflow",          "1e39",              "%f",  ScanResult::NONE,      -12345.0},
    {"nan",                     "nan",               "%lf", ScanResult::NONE,      -12345.0},
    {"infinity",                "inf",               "%f",  ScanResult::NONE,      -12345.0},
    {"unknown_format",          "17",                "%x",  ScanResult::NONE,      -12345.0},
};
// clang-format on

TEST(FieldScan, OneDecimalNumberFillsTheField)
{
    for (const ScanCase& c : SCAN_CASES) {
        SCOPED_TRACE(c.name);
        ScanResult result = ScanResult::EMPTY;
        const double v = scanned(c, &result);
        EXPECT_EQ(result, c.want);
        // Relative to the value: a float keeps about 7 digits; integers, zero among them, are
        // read exactly.
        EXPECT_NEAR(v, c.value, 1e-7 * std::fabs(c.value));
    }
}

// The one exception to the integer rule: YUMA files write the time of applicability as
// "319488.0000". A point and zeros only; anything else stays refused.
TEST(FieldScan, ZeroDecimalsForYuma)
{
    struct Case
    {
        const char* text;
        ScanResult want;
        unsigned long value;
    };
    const Case cases[] = {
        {"319488.0000",  ScanResult::CONVERTED, 319488},
        {" 61440.0 ",    ScanResult::CONVERTED, 61440 },
        {"319488",       ScanResult::CONVERTED, 319488},
        {"319488.",      ScanResult::NONE,      0     },
        {"319488.0001",  ScanResult::NONE,      0     },
        {"3.19488E+005", ScanResult::NONE,      0     },
        {".0",           ScanResult::NONE,      0     },
        {"-1.0",         ScanResult::NONE,      0     },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned long v = 0;
        EXPECT_EQ(scanField(c.text, "%lu", &v, IntegerForm::ZERO_DECIMALS_TOO), c.want);
        EXPECT_EQ(v, c.value);
    }
}

// The settings and the files share the rule: a number is a decimal number or an integer alike
// wherever it is read, with the out-of-range kept apart from the malformed.
TEST(FieldScan, ReadDecimalAndReadInteger)
{
    double d = -1.0;
    EXPECT_EQ(readDecimal(std::string("5.0E-002"), d), NumberReading::NUMBER);
    EXPECT_EQ(d, 0.05);
    EXPECT_EQ(readDecimal(std::string(" 1"), d), NumberReading::NOT_A_NUMBER);
    EXPECT_EQ(readDecimal(std::string("1,5"), d), NumberReading::NOT_A_NUMBER);
    EXPECT_EQ(readDecimal(std::string("1e400"), d), NumberReading::OUT_OF_RANGE);
    EXPECT_EQ(d, 0.05);
    float f = -1.0F;
    EXPECT_EQ(readDecimal(std::string("1e39"), f), NumberReading::OUT_OF_RANGE);
    long long n = -1;
    EXPECT_EQ(readInteger("600.0", 0, 1000, n), NumberReading::NOT_A_NUMBER);
    EXPECT_EQ(readInteger("-9223372036854775808", INT64_MIN, INT64_MAX, n), NumberReading::NUMBER);
    EXPECT_EQ(n, INT64_MIN);
    EXPECT_EQ(readInteger("9223372036854775808", INT64_MIN, INT64_MAX, n),
              NumberReading::OUT_OF_RANGE);
    EXPECT_EQ(readInteger("1001", 0, 1000, n), NumberReading::OUT_OF_RANGE);
    EXPECT_EQ(readInteger("+1000", 0, 1000, n), NumberReading::NUMBER);
    EXPECT_EQ(n, 1000);
}

}  // namespace
}  // namespace pelmor
