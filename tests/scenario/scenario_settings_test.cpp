// Reading the scenario settings file: comments, blanks, line ends, conversions, bad bytes.
// SPDX-License-Identifier: MIT
#include "scenario/scenario_settings.h"

#include "scenario/pelmor_exception.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace pelmor {
namespace {

class SettingsFile : public ::testing::Test
{
protected:
    std::string path_ = ::testing::TempDir() + "pelmor_settings_"
                        + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_"
                        + std::to_string(::getpid()) + ".txt";
    void TearDown() override { std::remove(path_.c_str()); }

    ScenarioSettings read(const std::string& text)
    {
        std::ofstream(path_, std::ios::binary) << text;
        return readSettingsFile(path_);
    }
};

TEST_F(SettingsFile, MissingFileIsCode8)
{
    try {
        readSettingsFile(path_ + ".does-not-exist");
        FAIL() << "no exception";
    } catch (const PelmorException& e) {
        EXPECT_EQ(e.getCode(), 8);
        EXPECT_EQ(e.getText(), "Error attempting to open file.");
    }
}

TEST_F(SettingsFile, EmptyFileGivesDefaults)
{
    const ScenarioSettings s = read("");
    EXPECT_FALSE(s.Static);
    EXPECT_EQ(s.GPS_Week, 0);
    EXPECT_EQ(s.outputRngDataIntvlMs, 0);
    EXPECT_EQ(s.Version, "Qmt default");
    EXPECT_TRUE(s.Almanac_File.empty());
}

TEST_F(SettingsFile, CommentsBlanksAndLineEnds)
{
    const ScenarioSettings s = read(
        "! a comment line\r\n"
        "Latitude_in_deg = 45.5 ! north\r\n"
        "\tLongitude_in_deg\t=\t-120.25\t\n"
        "Altitude_in_m=100 m\n"
        "\n"
        "   \n"
        "no equals sign here\n"
        " = 5\n"
        "GPS_Week =\n"
        "scenariotitle = a = b c\n"
        "Almanac_File = C:\\data\\my almanac.txt\n"
        "Version =\n"
        "GPS_Week = 1500\n"
        "GPS_Week = 1501\n"
        "codePhaseWindow = 3");
    EXPECT_DOUBLE_EQ(s.lla[0], 45.5);
    EXPECT_DOUBLE_EQ(s.lla[1], -120.25);
    EXPECT_DOUBLE_EQ(s.lla[2], 100.0);
    EXPECT_EQ(s.scenariotitle, "a = b c");
    EXPECT_EQ(s.Almanac_File, "C:\\data\\my almanac.txt");
    EXPECT_EQ(s.Version, "Qmt default");
    EXPECT_EQ(s.GPS_Week, 1501);
    EXPECT_EQ(s.codePhaseWindow, 3);  // last line without a line end
}

TEST_F(SettingsFile, FlagsAndNumbers)
{
    struct Case
    {
        const char* value;
        bool flag;
        int number;
    };
    const Case cases[] = {
        {"1",     true,  1 },
        {"-1",    true,  -1},
        {"2",     true,  2 },
        {"0",     false, 0 },
        {"true",  false, 0 },
        {"yes",   false, 0 },
        {"12abc", true,  12},
        {"0x10",  false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ScenarioSettings s =
            read(std::string("Static = ") + c.value + "\nGPS_Week = " + c.value + "\n");
        EXPECT_EQ(s.Static, c.flag);
        EXPECT_EQ(s.GPS_Week, c.number);
    }
}

TEST_F(SettingsFile, HugeNumbersSaturate)
{
    const ScenarioSettings s = read(
        "GPS_Week = 99999999999999999999\nDuration_in_sec = -99999999999999999999\n"
        "Mask_in_deg = 1e999\n");
    EXPECT_EQ(s.GPS_Week, 2147483647);
    EXPECT_EQ(s.Duration_in_sec, -2147483647 - 1);
    EXPECT_TRUE(s.Mask_in_deg > 1e308);
}

TEST_F(SettingsFile, CoefficientLists)
{
    ScenarioSettings s = read("iono_params_alpha = 1e-8 2.5e-8\n");
    EXPECT_DOUBLE_EQ(s.iono_params_alpha[0], 1e-8);
    EXPECT_DOUBLE_EQ(s.iono_params_alpha[1], 2.5e-8);
    EXPECT_EQ(s.iono_params_alpha[2], 0.0);
    EXPECT_EQ(s.iono_params_alpha[3], 0.0);

    // A comma stops the reading after the first number; a bad number keeps earlier values.
    s = read("iono_params_beta = 1 2 3 4 5\niono_params_beta = 7,8\n");
    EXPECT_DOUBLE_EQ(s.iono_params_beta[0], 7.0);
    EXPECT_DOUBLE_EQ(s.iono_params_beta[1], 2.0);
    EXPECT_DOUBLE_EQ(s.iono_params_beta[2], 3.0);
    EXPECT_DOUBLE_EQ(s.iono_params_beta[3], 4.0);
}

TEST_F(SettingsFile, CarriageReturnOnlyBeforeLineFeedIsLineEnd)
{
    const ScenarioSettings s = read("csvFile = out.csv\r\nAGPSFile = a.csv\r");
    EXPECT_EQ(s.csvFile, "out.csv");
    EXPECT_EQ(s.AGPSFile, "a.csv\r");  // a lone CR is not a line end and trim keeps it
}

TEST_F(SettingsFile, HugeLineAndBinaryBytes)
{
    std::string text(1 << 20, 'x');
    text += "\nGPS_Week = 7\n";
    text += std::string("csvFile = a\0b\n", 14);
    text += "\x01\x02\xff=\xfe\n";
    const ScenarioSettings s = read(text);
    EXPECT_EQ(s.GPS_Week, 7);
    EXPECT_EQ(s.csvFile, std::string("a\0b", 3));
}

TEST(Trim, KeepsCarriageReturns)
{
    EXPECT_EQ(trim(" \t a b \n"), "a b");
    EXPECT_EQ(trim(" \t\n"), "");
    EXPECT_EQ(trim("x\r"), "x\r");
}

TEST(ParseKeyValueLine, SplitsAtFirstEquals)
{
    std::string key = "old";
    std::string value = "old";
    parseKeyValueLine("a = b = c ! d", key, value);
    EXPECT_EQ(key, "a");
    EXPECT_EQ(value, "b = c");
    parseKeyValueLine("no equals", key, value);
    EXPECT_TRUE(key.empty());
    EXPECT_TRUE(value.empty());
    parseKeyValueLine("! a = b", key, value);
    EXPECT_TRUE(key.empty());
}

// ---- Byte-order mark and unreadable settings files ----------------------------------------

TEST_F(SettingsFile, ByteOrderMarkOnlyAtTheStart)
{
    // The mark glued to the first key made it an unknown key: Static was lost.
    const std::string bom = "\xEF\xBB\xBF";
    struct Case
    {
        const char* name;
        std::string text;
        bool isStatic;
        int week;
    };
    const Case cases[] = {
        {"bom_before_first_key", bom + "Static = 1\nGPS_Week = 2086\n",       true,  2086},
        {"bom_with_crlf",        bom + "Static = 1\r\nGPS_Week = 2086\r\n",   true,  2086},
        {"bom_on_a_later_line",  "Static = 1\n" + bom + "GPS_Week = 2086\n",  true,  0   },
        {"two_marks",            bom + bom + "Static = 1\nGPS_Week = 2086\n", false, 2086},
        {"no_mark",              "Static = 1\nGPS_Week = 2086\n",             true,  2086},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScenarioSettings s = read(c.text);
        EXPECT_EQ(s.Static, c.isStatic);
        EXPECT_EQ(s.GPS_Week, c.week);
    }
}

TEST_F(SettingsFile, UnreadableFileIsCode8NamingIt)
{
    // A folder opened, its read failed and the run went on with default settings.
    const std::string folder = path_ + ".d";
    std::filesystem::create_directories(folder);
    for (const std::string& name : {folder, std::string("/proc/self/mem")}) {
        SCOPED_TRACE(name);
        try {
            readSettingsFile(name);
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
