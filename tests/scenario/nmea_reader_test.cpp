// The NMEA trajectory: GGA parsing, midnight roll-over, fix filtering and spline velocities.
// SPDX-License-Identifier: MIT
#include "scenario/nmea_reader.h"

#include "scenario/pelmor_exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelmor {
namespace {

// Owns the fixes a reader appends.
struct Track
{
    std::vector<SolutionMessage*> fixes;
    ~Track()
    {
        for (SolutionMessage* m : fixes) {
            delete m;
        }
    }
};

class NmeaFile : public ::testing::Test
{
protected:
    std::string path_ = ::testing::TempDir() + "pelmor_nmea_"
                        + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_"
                        + std::to_string(::getpid()) + ".nmea";
    void TearDown() override { std::remove(path_.c_str()); }
    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
};

// "$" + body + "*" + the XOR of body's characters in two upper-case hex digits.
std::string sentence(const std::string& body)
{
    unsigned x = 0;
    for (char c : body) {
        x ^= static_cast<unsigned char>(c);
    }
    const char* const hex = "0123456789ABCDEF";
    return "$" + body + "*" + hex[x >> 4] + hex[x & 15];
}

std::string ggaBody(const std::string& time, const std::string& lat = "5013.476")
{
    return "GPGGA," + time + "," + lat + ",N,01710.477,E,1,09,0.8,468.770,M,0.0,M,,";
}

std::string gga(const std::string& time, const std::string& lat = "5013.476")
{
    return sentence(ggaBody(time, lat)) + "\n";
}

TEST(Tokenize, KeepsEmptyFieldsAndDropsTheChecksum)
{
    std::vector<std::string> f;
    tokenize("$GPGGA,,1,,*5C", f, ",*");
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0], "$GPGGA");
    EXPECT_EQ(f[1], "");
    EXPECT_EQ(f[2], "1");
    EXPECT_EQ(f[4], "");
}

TEST(NmeaAngles, KnownValues)
{
    EXPECT_NEAR(parseNMEALatitude("4807.038", "S"), -48.1173, 1e-12);
    EXPECT_NEAR(parseNMEALongitude("01131.000", "E"), 11.516666666666667, 1e-12);
    EXPECT_NEAR(parseNMEALatitude("4807.038", "n"), -48.1173, 1e-12);  // lower case is not N
    EXPECT_NEAR(parseNMEALatitude("", ""), 0.0, 0.0);
    EXPECT_DOUBLE_EQ(parseEllipsoidHeight("468.5", "15.9"), 484.4);
}

TEST(NmeaTime, FractionDigitsAt10msResolution)
{
    CalendarTime date{};
    date.wYear = 2020;
    date.wMonth = 1;
    date.wDay = 1;  // Wednesday of week 2086, GPS-UTC 18 s
    struct Case
    {
        const char* text;
        double sow;
    };
    const Case cases[] = {
        {"123519",      3 * 86400.0 + 45319.0 + 18.0 },
        {"123519.5",    3 * 86400.0 + 45319.5 + 18.0 },
        {"123519.05",   3 * 86400.0 + 45319.05 + 18.0},
        {"123519.123",  3 * 86400.0 + 45319.12 + 18.0},
        {"123519.1239", 3 * 86400.0 + 45319.12 + 18.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Tow t = parseNMEATime(&date, c.text).getRcvrTime();
        EXPECT_EQ(t.getWeek(), 2086);
        EXPECT_NEAR(t.secondsOfWeek(), c.sow, 1e-9);
    }
}

TEST_F(NmeaFile, MidnightRollOver)
{
    struct Case
    {
        const char* name;
        int year, month, day;
    };
    // A wrong next date (a day skipped or repeated) would put the fixes a day apart.
    const Case cases[] = {
        {"new_year",       2019, 12, 31},
        {"leap_february",  2020, 2,  28},
        {"plain_february", 2021, 2,  28},
    };
    write(gga("235959.50") + gga("000000.50"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track track;
        readNMEAFile(path_, static_cast<std::uint16_t>(c.year), static_cast<std::uint16_t>(c.month),
                     static_cast<std::uint16_t>(c.day), track.fixes);
        ASSERT_EQ(track.fixes.size(), 2u);
        const Tow t0 = track.fixes[0]->dataTime.getRcvrTime();
        const Tow t1 = track.fixes[1]->dataTime.getRcvrTime();
        EXPECT_NEAR(t1 - t0, 1.0, 1e-9);
    }
}

struct SentenceCase
{
    const char* name;
    std::string line;  // without its line feed
};

// A GGA sentence at 12:00:01 with field k (0-based) replaced.
std::string ggaWith(int k, const std::string& value)
{
    std::vector<std::string> f;
    tokenize(ggaBody("120001.00") + ",", f, ",");
    f[static_cast<std::size_t>(k)] = value;
    std::string body = f[0];
    for (std::size_t i = 1; i < f.size(); ++i) {
        body += "," + f[i];
    }
    return sentence(body);
}

TEST_F(NmeaFile, SentencesThatAreNoFixAreSkipped)
{
    const std::string good = ggaWith(1, "120001.00");
    std::string badSum = good;
    badSum.back() = badSum.back() == '4' ? '5' : '4';
    std::string withNul = good;
    withNul[20] = '\0';
    // clang-format off
    const SentenceCase cases[] = {
        {"not_a_sentence",        "junk line"},
        {"rmc",
         sentence("GPRMC,120001.00,A,5013.476,N,01710.477,E,0,0,010120,,")},
        // A receiver's start-up sentence became a fix at 0 N, 0 E: a Doppler of -170 MHz.
        {"no_fix_at_start_up",    "$GPGGA,195952.000,,,,,0,00,99.99,,,,,,*55"},
        {"quality_0",             ggaWith(6, "0")},
        {"quality_empty",         ggaWith(6, "")},
        {"quality_letters",       ggaWith(6, "A")},
        // A wrong checksum gave a Doppler of 42 MHz.
        {"wrong_checksum",        badSum},
        {"checksum_one_digit",    good.substr(0, good.size() - 1)},
        {"checksum_not_hex",      good.substr(0, good.size() - 2) + "G4"},
        {"checksum_three_digits", good + "0"},
        // 99:60:99 stretched a 20-s track to 3.3 days.
        {"time_996099",           ggaWith(1, "996099.000")},
        {"hour_24",               ggaWith(1, "240001.00")},
        {"minute_60",             ggaWith(1, "126001.00")},
        {"second_61",             ggaWith(1, "120061.00")},
        {"time_short",            ggaWith(1, "1200")},
        {"time_letters",          ggaWith(1, "12000a.00")},
        {"time_fraction_letters", ggaWith(1, "120001.0x")},
        {"time_empty",            ggaWith(1, "")},
        {"latitude_empty",        ggaWith(2, "")},
        {"latitude_91",           ggaWith(2, "9100.000")},
        {"latitude_minutes_60",   ggaWith(2, "4860.000")},
        {"latitude_negative",     ggaWith(2, "-5013.476")},
        {"latitude_exponent",     ggaWith(2, "5013E561")},
        {"latitude_nan",          ggaWith(2, "nan")},
        {"hemisphere_empty",      ggaWith(3, "")},
        {"hemisphere_lower",      ggaWith(3, "n")},
        {"hemisphere_other",      ggaWith(3, "X")},
        {"longitude_empty",       ggaWith(4, "")},
        {"longitude_181",         ggaWith(4, "18100.000")},
        {"longitude_hemisphere",  ggaWith(5, "N")},
        {"height_empty",          ggaWith(9, "")},
        {"height_letters",        ggaWith(9, "H")},
        {"separation_letters",    ggaWith(11, "x")},
        {"fields_14",
         sentence("GPGGA,120001.00,5013.476,N,01710.477,E,1,09,0.8,468.7,M,0.0,M,")},
        {"fields_16",             sentence(ggaBody("120001.00") + ",")},
        {"nul_byte",              withNul},
        {"repeated_time",         sentence(ggaBody("120000.00"))},
        {"step_back",             sentence(ggaBody("115959.00"))},
    };
    // clang-format on
    for (const SentenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        write(gga("120000.00") + c.line + "\n" + gga("120002.00"));
        Track track;
        readNMEAFile(path_, 2020, 1, 1, track.fixes);
        ASSERT_EQ(track.fixes.size(), 2u);
        EXPECT_NEAR(track.fixes[1]->dataTime.getRcvrTime() - track.fixes[0]->dataTime.getRcvrTime(),
                    2.0, 1e-9);
    }
}

TEST_F(NmeaFile, WellFormedVariantsReadAsThePlainSentence)
{
    const std::string plain = sentence(ggaBody("120001.00"));
    std::string lowerSum = ggaWith(8, "1.0");  // checksum 5D
    lowerSum.back() = 'd';
    // clang-format off
    const SentenceCase cases[] = {
        {"no_checksum",          "$" + ggaBody("120001.00")},
        {"no_checksum_crlf",     "$" + ggaBody("120001.00") + "\r"},
        {"crlf",                 plain + "\r"},
        {"blanks_after",         plain + " \t"},
        {"lower_case_checksum",  lowerSum},
        {"other_talker",         sentence("GN" + ggaBody("120001.00").substr(2))},
        {"quality_2",            ggaWith(6, "2")},
        {"quality_6",            ggaWith(6, "6")},
        {"separation_empty",     ggaWith(11, "")},
        {"whole_seconds",        ggaWith(1, "120001")},
        {"fraction_four_digits", ggaWith(1, "120001.0001")},
        // Without the age and station of differential data such a log ended 7.
        {"no_two_last_fields",
         sentence("GPGGA,120001.00,5013.476,N,01710.477,E,1,09,0.8,468.770,M,0.0,M")},
    };
    // clang-format on
    write(gga("120000.00") + plain + "\n" + gga("120002.00"));
    Track want;
    readNMEAFile(path_, 2020, 1, 1, want.fixes);
    ASSERT_EQ(want.fixes.size(), 3u);
    const SolutionMessage& w = *want.fixes[1];
    for (const SentenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        write(gga("120000.00") + c.line + "\n" + gga("120002.00"));
        Track track;
        readNMEAFile(path_, 2020, 1, 1, track.fixes);
        ASSERT_EQ(track.fixes.size(), 3u);
        const SolutionMessage& m = *track.fixes[1];
        EXPECT_NEAR(m.dataTime.getRcvrTime() - w.dataTime.getRcvrTime(), 0.0, 1e-9);
        EXPECT_NEAR(m.latitude, w.latitude, 1e-12);    // degrees
        EXPECT_NEAR(m.longitude, w.longitude, 1e-12);  // degrees
        EXPECT_NEAR(m.altitude, w.altitude, 1e-9);     // metres
    }
}

TEST_F(NmeaFile, DropsFixesWithoutAUsablePosition)
{
    // Found by fuzzing: such a fix made the spline library throw its own error type.
    auto fixAt = [](char second, const std::string& height) {
        std::string body = ggaBody("12000X.00");
        body[11] = second;
        return sentence(body.replace(body.find(",468.770,"), 9, "," + height + ",")) + "\n";
    };
    // Three heights beyond any orbit, a geostationary one (kept).
    write(gga("120000.00") + fixAt('3', "1e308") + fixAt('4', "469E305") + fixAt('5', "-2e10")
          + fixAt('6', "35786000.0") + gga("120007.00"));
    Track track;
    readNMEAFile(path_, 2020, 1, 1, track.fixes);
    ASSERT_EQ(track.fixes.size(), 3u);
    EXPECT_NEAR(track.fixes[1]->dataTime.getRcvrTime() - track.fixes[0]->dataTime.getRcvrTime(),
                6.0, 1e-9);
    for (const SolutionMessage* m : track.fixes) {
        for (double v : m->vel_ned) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST_F(NmeaFile, FailuresKeepTheirCodes)
{
    Track track;
    try {
        readNMEAFile(path_ + ".missing", 2020, 1, 1, track.fixes);
        FAIL();
    } catch (const PelmorException& e) {
        EXPECT_EQ(e.getCode(), 8);
        EXPECT_EQ(e.getText(), "Cannot open file " + path_ + ".missing");
    }
    write(gga("120000.00") + std::string(1 << 20, 'x') + "\n");
    try {
        readNMEAFile(path_, 2020, 1, 1, track.fixes);
        FAIL();
    } catch (const PelmorException& e) {
        EXPECT_EQ(e.getCode(), 7);
        EXPECT_EQ(e.getText(),
                  "Not enough solution messages: 1 fix from 1 GGA sentence, 0 skipped");
    }
    EXPECT_EQ(track.fixes.size(), 1u);  // the fix read stays with the caller
}

// A track whose GGA sentences were all skipped ended 7 with a text that did not say why.
TEST_F(NmeaFile, TooFewFixesSayWhichSentencesWereSkippedAndWhy)
{
    std::string allSumsZero;
    for (int s = 0; s < 20; ++s) {
        std::string line = gga("1200" + std::string(s < 10 ? "0" : "") + std::to_string(s) + ".00");
        line.replace(line.size() - 3, 2, "00");
        allSumsZero += line;
    }
    struct Case
    {
        const char* name;
        std::string text;
        const char* want;  // after "Not enough solution messages: "
    };
    // clang-format off
    const Case cases[] = {
        {"every_checksum_00", allSumsZero, "0 fixes from 20 GGA sentences, 20 skipped (20 checksum)"},
        {"no_gga",            sentence("GPRMC,120001.00,A,5013.476,N,01710.477,E,0,0,010120,,") + "\n",
                              "0 fixes from 0 GGA sentences, 0 skipped"},
        {"one_of_each",       gga("120000.00") + ggaWith(6, "0") + "\n" + ggaWith(1, "996099") + "\n"
                              + ggaWith(2, "9100.000") + "\n" + gga("115959.00")
                              + sentence("GPGGA,120001.00,5013.476,N") + "\n",
                              "1 fix from 6 GGA sentences, 5 skipped (1 field count, 1 fix quality, "
                              "1 time, 1 position, 1 order)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        Track track;
        try {
            readNMEAFile(path_, 2020, 1, 1, track.fixes);
            ADD_FAILURE() << "no exception";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 7);
            EXPECT_EQ(e.getText(), std::string("Not enough solution messages: ") + c.want);
        }
    }
}

// A fix not after the previous one, or more than 12 hours after it (a midnight crossing counted
// as the day's change), is out of order. A stray fix 13 hours back was taken as the next day,
// and its track gave a day of rows; a stray first fix 13 hours back left one fix (code 7); a
// late sentence between the last two fixes dropped the later, good one.
TEST_F(NmeaFile, FixesOutOfOrderAreSkipped)
{
    auto track20 = [](int hour, int strayAt, const std::string& stray) {
        std::string text;
        for (int s = 0; s < 20; ++s) {
            const std::string ss = (s < 10 ? "0" : "") + std::to_string(s);
            text += s == strayAt ? gga(stray) : gga(std::to_string(hour) + "00" + ss + ".00");
        }
        return text;
    };
    // The first fix, then 21 fixes from 14:00:00 at 1 s.
    auto firstThen21 = [](const std::string& first) {
        std::string text = gga(first);
        for (int s = 0; s <= 20; ++s) {
            text += gga("1400" + std::string(s < 10 ? "0" : "") + std::to_string(s) + ".00");
        }
        return text;
    };
    struct Case
    {
        const char* name;
        std::string text;
        std::size_t fixes;
        double first;       // s from 2020-01-01 00:00:00 UTC
        double nextToLast;  // s from the first fix
        double last;        // s from the first fix
    };
    // clang-format off
    const Case cases[] = {
        {"stray_13_hours_back",      track20(20, 10, "070010.00"), 19, 72000.0, 18.0, 19.0},
        {"stray_11_hours_ahead",     track20(12, 10, "230010.00"), 19, 43200.0, 18.0, 19.0},
        {"stray_as_second_fix",      track20(20, 1, "070001.00"),  19, 72000.0, 18.0, 19.0},
        {"stray_next_to_last",       gga("120000.00") + gga("120001.00") + gga("230002.00")
                                     + gga("120003.00"),          3,  43200.0, 1.0,  3.0 },
        {"first_fix_13_hours_back",  firstThen21("010000.00"),     21, 50400.0, 19.0, 20.0},
        // Dated as the first fix of the track, not as the day after the stray.
        {"first_fix_1_hour_ahead",   firstThen21("150000.00"),     21, 50400.0, 19.0, 20.0},
        {"late_between_last_two",    gga("120000.00") + gga("120001.00") + gga("120002.00")
                                     + gga("120001.50") + gga("120003.00"),
                                                                   4,  43200.0, 2.0,  3.0 },
        // Nothing after it tells which is the stray: the one before the last fix goes.
        {"late_at_the_end",          gga("120000.00") + gga("120001.00") + gga("120002.00")
                                     + gga("120001.50"),          3,  43200.0, 1.0,  1.5 },
        // Within 12 hours of its neighbour, a stray first or last fix is taken, as a dropout is.
        {"first_fix_11_hours_back",  firstThen21("030000.00"),     22, 10800.0, 39619.0, 39620.0},
        {"last_fix_11_hours_ahead",  gga("120000.00") + gga("120001.00") + gga("230002.00"),
                                                                   3,  43200.0, 1.0, 39602.0},
        {"jump_of_13_hours",         gga("080000.00") + gga("080001.00") + gga("210002.00")
                                     + gga("210003.00"),          2,  28800.0, 0.0,  1.0 },
        {"jump_of_12_hours",         gga("080000.00") + gga("200000.00") + gga("200001.00"),
                                                                   3,  28800.0, 43200.0, 43201.0},
        {"midnight_crossing",        gga("235959.00") + gga("000000.00") + gga("000001.00"),
                                                                   3,  86399.0, 1.0,  2.0 },
        {"day_change_of_11_hours",   gga("200000.00") + gga("070000.00") + gga("070001.00"),
                                                                   3,  72000.0, 39600.0, 39601.0},
    };
    // clang-format on
    const Tow newYear(2086, 3 * 86400.0 + 18.0);  // 2020-01-01 00:00:00 UTC, GPS-UTC 18 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        Track track;
        readNMEAFile(path_, 2020, 1, 1, track.fixes);
        ASSERT_EQ(track.fixes.size(), c.fixes);
        const Tow t0 = track.fixes.front()->dataTime.getRcvrTime();
        EXPECT_NEAR(t0 - newYear, c.first, 1e-9);
        EXPECT_NEAR(track.fixes[c.fixes - 2]->dataTime.getRcvrTime() - t0, c.nextToLast, 1e-9);
        EXPECT_NEAR(track.fixes.back()->dataTime.getRcvrTime() - t0, c.last, 1e-9);
    }
}

TEST(TrackDate, Validity)
{
    EXPECT_TRUE(isValidTrackDate(2020, 2, 29));
    EXPECT_FALSE(isValidTrackDate(2021, 2, 29));
    EXPECT_FALSE(isValidTrackDate(2020, 0, 1));
    EXPECT_FALSE(isValidTrackDate(2020, 13, 1));
    EXPECT_FALSE(isValidTrackDate(1979, 12, 31));
    // GPS week 0 begins on 6 January 1980: the day before got the date 16-Nov-2338.
    EXPECT_FALSE(isValidTrackDate(1980, 1, 5));
    EXPECT_TRUE(isValidTrackDate(1980, 1, 6));
    EXPECT_FALSE(isValidTrackDate(0, 0, 0));
}

TEST(ComputeVelocities, StraightTrackAtConstantSpeed)
{
    // Fixes 1 s apart moving 10 m/s along ECEF x: the NED velocity is that vector rotated.
    Track track;
    for (int i = 0; i < 10; ++i) {
        auto* m = new SolutionMessage();
        m->dataTime = RcvrTaggedTime(0, Tow(2086, 1000.0 + i), 0.0);
        m->latitude = 0.0;
        m->longitude = 0.0;
        m->ant_pos_wgs[0] = 6378137.0 + 10.0 * i;
        track.fixes.push_back(m);
    }
    computeVelocities(track.fixes);
    for (SolutionMessage* m : track.fixes) {
        // At latitude 0, longitude 0, +x is up: north 0, east 0, down -10.
        EXPECT_NEAR(m->vel_ned[0], 0.0, 1e-6);
        EXPECT_NEAR(m->vel_ned[1], 0.0, 1e-6);
        EXPECT_NEAR(m->vel_ned[2], -10.0, 1e-4);
    }
}

TEST(RealTracks, CarLogAndMidnightCrossing)
{
    {
        Track track;
        readNMEAFile(std::string(TEST_DATA_DIR) + "/nmea/gga_only_midnight_crossing.nmea", 2019, 3,
                     8, track.fixes);
        ASSERT_EQ(track.fixes.size(), 500u);
        const Tow first = track.fixes.front()->dataTime.getRcvrTime();
        const Tow last = track.fixes.back()->dataTime.getRcvrTime();
        // 2019-03-08 23:56:00 UTC is Friday of week 2043; GPS-UTC 18 s.
        EXPECT_EQ(first.getWeek(), 2043);
        EXPECT_NEAR(first.secondsOfWeek(), 5 * 86400.0 + 86160.0 + 18.0, 1e-9);
        EXPECT_NEAR(last - first, 499.0, 1e-9);
        // First and last sentences of the file: 5013.476 N 01710.477 E, 5012.958 N 01706.264 E.
        EXPECT_NEAR(track.fixes.front()->latitude, 50.0 + 13.476 / 60.0, 1e-12);
        EXPECT_NEAR(track.fixes.front()->longitude, 17.0 + 10.477 / 60.0, 1e-12);
        EXPECT_NEAR(track.fixes.back()->latitude, 50.0 + 12.958 / 60.0, 1e-12);
        EXPECT_NEAR(track.fixes.back()->longitude, 17.0 + 6.264 / 60.0, 1e-12);
        EXPECT_NEAR(track.fixes.back()->altitude, 566.74, 1e-9);
        // Speeds from the splines agree with the distance between neighbouring fixes.
        for (std::size_t i = 1; i + 1 < track.fixes.size(); i += 50) {
            const double* a = track.fixes[i - 1]->ant_pos_wgs;
            const double* b = track.fixes[i + 1]->ant_pos_wgs;
            const double chord =
                std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1])
                          + (b[2] - a[2]) * (b[2] - a[2]))
                / 2.0;
            const double* v = track.fixes[i]->vel_ned;
            const double speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            EXPECT_NEAR(speed, chord, 0.25 * chord + 1.0) << i;
        }
    }
    {
        Track track;
        readNMEAFile(std::string(TEST_DATA_DIR) + "/nmea/car_spb_2016-04-11_gga_rmc_gsv.nmea", 2016,
                     4, 11, track.fixes);
        ASSERT_EQ(track.fixes.size(), 360u);
        const Tow first = track.fixes.front()->dataTime.getRcvrTime();
        EXPECT_EQ(first.getWeek(), 1892);
        // 14:19:17 UTC on Monday with GPS-UTC 17 s.
        EXPECT_NEAR(first.secondsOfWeek(), 86400.0 + 51557.0 + 17.0, 1e-9);
        // The last GGA sentence is at 14:25:16; 6000.46589 N 03014.67609 E, 23.2 m + 15.9 m.
        EXPECT_NEAR(track.fixes.back()->dataTime.getRcvrTime() - first, 359.0, 1e-9);
        EXPECT_NEAR(track.fixes.back()->latitude, 60.0 + 0.46589 / 60.0, 1e-12);
        EXPECT_NEAR(track.fixes.back()->longitude, 30.0 + 14.67609 / 60.0, 1e-12);
        EXPECT_NEAR(track.fixes.back()->altitude, 39.1, 1e-9);
    }
}

// ---- Byte-order mark and unreadable tracks ---------------------------------------------------

TEST_F(NmeaFile, ByteOrderMarkBeforeTheFirstSentence)
{
    // The first line did not begin with "$": the first fix was lost.
    write("\xEF\xBB\xBF" + gga("120000.00") + gga("120001.00") + gga("120002.00"));
    Track track;
    readNMEAFile(path_, 2020, 1, 1, track.fixes);
    EXPECT_EQ(track.fixes.size(), 3u);
}

TEST_F(NmeaFile, UnreadableFileIsCode8NamingIt)
{
    // A folder opened and its failed read looked like an empty track (code 7).
    const std::string folder = path_ + ".d";
    std::filesystem::create_directories(folder);
    for (const std::string& name : {folder, std::string("/proc/self/mem")}) {
        SCOPED_TRACE(name);
        Track track;
        try {
            readNMEAFile(name, 2020, 1, 1, track.fixes);
            ADD_FAILURE() << "no exception";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 8);
            EXPECT_EQ(e.getText(), "Could not read " + name);
        }
    }
    std::filesystem::remove(folder);
}

}  // namespace
}  // namespace pelmor
