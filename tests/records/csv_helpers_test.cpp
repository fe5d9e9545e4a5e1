// Tests of the CSV preamble line, the GPS date text and the modulo and rounding helpers.
// SPDX-License-Identifier: MIT
#include "records/csv_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace pelmor {
namespace {

// Tests the CSV preamble and the date and number helpers against exact expected values. The
// preamble is written to a temporary stream, which is rewound and read back whole, so the
// comparison covers each character including padding and the newline. The date, modulo and
// rounding tests go through tables of named cases, with the name traced so that a failure tells
// which row it came from.
std::string readAll(std::FILE* f)
{
    std::rewind(f);
    std::string text;
    char buf[256];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, n);
    }
    return text;
}

// Lets writeCsvPreamble() write to a temporary file and returns the text. If no file can be made,
// it records a failure and returns an empty string, so the caller's comparison fails too instead
// of using a null stream.
std::string preambleOf(const double position[3],
                       const std::string& title,
                       std::int16_t week,
                       std::int32_t sec,
                       std::int32_t duration,
                       const std::string& version)
{
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    if (f == nullptr) {
        return {};
    }
    writeCsvPreamble(position, f, title, week, sec, duration, version);
    std::string text = readAll(f);
    std::fclose(f);
    return text;
}

TEST(CsvPreamble, ExactLine)
{
    const double position[3] = {37.5, -122.25, 10.0};
    // Week 2200 starts on Sunday 6 March 2022, and 345600 s is four days, which gives 10 March.
    // The altitude is padded to a width of five, hence the three spaces before 10.
    EXPECT_EQ(preambleOf(position, "T", 2200, 345600, 3600, "V"),
              "3,37.5,-122.25,   10,\"10-Mar-2022 00:00:00\",3600,\"T\",\"V\"\n");
}

TEST(CsvPreamble, FullPrecisionAndUnescapedTexts)
{
    // %3.15g keeps 15 significant digits; %5.5g keeps five; quotes inside texts stay as they are.
    const double position[3] = {-33.856784123456789, 151.215297, 1234.5678};
    EXPECT_EQ(
        preambleOf(position, "a \"b\"", 0, 0, 0, ""),
        "3,-33.8567841234568,151.215297,1234.6,\"06-Jan-1980 00:00:00\",0,\"a \"b\"\",\"\"\n");
}

TEST(CsvPreamble, NullFileWritesNothing)
{
    const double position[3] = {0.0, 0.0, 0.0};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    writeCsvPreamble(position, nullptr, "T", 0, 0, 0, "V");  // must not crash
    // Nothing may go to the standard streams either, neither a message nor the line itself.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    // Nor without a position: the file stays empty.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    writeCsvPreamble(nullptr, f, "T", 0, 0, 0, "V");
    EXPECT_EQ(readAll(f), "");
    std::fclose(f);
}

TEST(GpsToDateText, KnownDates)
{
    struct Case
    {
        const char* name;
        std::int16_t week;
        std::int32_t sec;
        const char* want;
    };
    // The rows cross calendar limits. Week 52 is 364 days after 6 January 1980; as 1980 has 366
    // days, that is 4 January 1981. Weeks 1024 and 2048 have to count on without wrapping to the
    // epoch, and 604800 s is a full week that carries into the next one.
    const Case cases[] = {
        {"gps_epoch",               0,    0,      "06-Jan-1980 00:00:00"},
        {"one_week_later",          1,    0,      "13-Jan-1980 00:00:00"},
        {"after_leap_year_1980",    52,   86399,  "04-Jan-1981 23:59:59"},
        {"march_2022",              2200, 345600, "10-Mar-2022 00:00:00"},
        {"leap_day_2000",           1051, 172800, "29-Feb-2000 00:00:00"},
        {"end_of_1999",             1042, 518399, "31-Dec-1999 23:59:59"},
        {"week_1024_rollover",      1024, 0,      "22-Aug-1999 00:00:00"},
        {"week_2048_rollover",      2048, 0,      "07-Apr-2019 00:00:00"},
        {"seconds_beyond_one_week", 0,    604800, "13-Jan-1980 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gpsToDateText(c.week, c.sec), c.want);
    }
}

TEST(GpsToDateText, BeforeTheEpochStaysACalendarDate)
{
    // A negative count borrows from the date: one second before the epoch is the last second of
    // the day before, and week -1 is seven days earlier, in the previous year.
    EXPECT_EQ(gpsToDateText(0, -1), "05-Jan-1980 23:59:59");
    EXPECT_EQ(gpsToDateText(-1, 0), "30-Dec-1979 00:00:00");
}

TEST(YearIsLeap, GregorianRule)
{
    // Centuries are leap years only when divisible by 400, which separates 1900 from 2000.
    EXPECT_FALSE(yearIsLeap(1900));
    EXPECT_TRUE(yearIsLeap(2000));
    EXPECT_TRUE(yearIsLeap(2024));
    EXPECT_FALSE(yearIsLeap(2023));
    EXPECT_TRUE(yearIsLeap(1980));
}

TEST(ModInt, SignOfDivisor)
{
    struct Case
    {
        const char* name;
        std::int32_t a;
        std::int32_t b;
        std::int32_t want;
    };
    const std::int32_t minInt = std::numeric_limits<std::int32_t>::min();
    // A nonzero result takes the divisor's sign, unlike the % operator, which follows the
    // dividend: -7 % 3 is -1, and adding 3 gives 2, while 7 % -3 is 1 and becomes -2. A zero
    // divisor returns the dividend. The smallest int by -1 needs care because its quotient does
    // not fit 32 bits; by 7 its remainder is -2, which becomes 5.
    const Case cases[] = {
        {"pos_pos",            7,      3,   1  },
        {"neg_pos",            -7,     3,   2  },
        {"pos_neg",            7,      -3,  -2 },
        {"neg_neg",            -7,     -3,  -1 },
        {"zero_dividend",      0,      5,   0  },
        {"zero_divisor",       5,      0,   5  },
        {"exact_multiple_neg", -8,     4,   0  },
        {"min_by_minus_one",   minInt, -1,  0  },
        {"min_by_seven",       minInt, 7,   5  },
        {"minus_one_by_360",   -1,     360, 359},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modInt(c.a, c.b), c.want);
    }
}

TEST(ModDouble, SignOfDivisorAndSmallOperands)
{
    struct Case
    {
        const char* name;
        double a;
        double b;
        double want;
    };
    // Very small operands count as zero: 5e-8 gives 0, and a divisor of 1e-8 returns the dividend
    // 10. At -1e-6 the dividend is large enough to be used, and the result lies just below the
    // full turn.
    const Case cases[] = {
        {"negative_angle",       -90.0,  360.0, 270.0       },
        {"past_full_turn",       370.0,  360.0, 10.0        },
        {"tiny_dividend",        5e-8,   360.0, 0.0         },
        {"tiny_divisor",         10.0,   1e-8,  10.0        },
        {"minus_full_turn",      -360.0, 360.0, 0.0         },
        {"positive_by_negative", 10.0,   -3.0,  -2.0        },
        {"negative_by_negative", -10.0,  -3.0,  -1.0        },
        {"just_below_zero",      -1e-6,  360.0, 360.0 - 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double got = modDouble(c.a, c.b);
        EXPECT_DOUBLE_EQ(got, c.want);
        // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check. The case
        // of -360 by 360 matters here, because fmod gives -0.0 for it.
        if (c.want == 0.0) {
            EXPECT_FALSE(std::signbit(got));  // never -0.0
        }
    }
}

TEST(RoundHalfAway, HalvesAwayFromZero)
{
    struct Case
    {
        const char* name;
        double x;
        std::int32_t want;
    };
    // Adding 0.5 and taking the floor would fail for 0.49999999999999994, as the sum rounds to
    // 1.0. Values outside the int32 range must be clamped and NaN mapped to 0 before any cast,
    // because converting them directly is undefined in C++.
    const Case cases[] = {
        {"half_up",            2.5,                 3                                       },
        {"half_down",          -2.5,                -3                                      },
        {"below_half",         2.4999,              2                                       },
        {"zero",               0.0,                 0                                       },
        {"negative_zero",      -0.0,                0                                       },
        {"minus_below_half",   -0.4999,             0                                       },
        {"largest_below_half", 0.49999999999999994, 0                                       },
        {"int32_max",          2147483647.0,        2147483647                              },
        {"above_int32_max",    1e12,                2147483647                              },
        {"below_int32_min",    -1e12,               std::numeric_limits<std::int32_t>::min()},
        {"nan",                std::nan(""),        0                                       },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundHalfAway(c.x), c.want);
    }
}

}  // namespace
}  // namespace pelmor
