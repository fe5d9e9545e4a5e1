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

// Checks how a settings text becomes a ScenarioSettings, and which texts are refused with a
// PelmorException of code 8 and an exact message. Most tests hand a byte string to read(), which
// stores it under path_ and runs readSettingsFile on it; TearDown then deletes that file. The
// table-driven tests rewrite the same path for every row, so a row depends only on its own text.
// Two tests outside the fixture call trim and parseKeyValueLine directly, without a file.
class SettingsFile : public ::testing::Test
{
protected:
    // Built while the fixture is constructed, when current_test_info() already points to the
    // running test. The test name keeps tests of this fixture apart, and the process id keeps
    // apart two runs that share the temporary folder.
    std::string path_ = ::testing::TempDir() + "pelmor_settings_"
                        + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_"
                        + std::to_string(::getpid()) + ".txt";
    // The result of remove is ignored because some tests never create path_, such as the one for a
    // missing file. TearDown also runs after a failed assertion, so the file does not outlive its
    // test.
    void TearDown() override { std::remove(path_.c_str()); }

    ScenarioSettings read(const std::string& text)
    {
        // Binary mode keeps "\r\n", a lone "\r" and NUL bytes as given. The stream is a temporary,
        // so it is flushed and closed at the end of this statement, before the reader opens the
        // file. Opening also truncates, so nothing of an earlier, longer text is left behind.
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
        // Code 8 is shared with malformed and unreadable files, so only the text tells that the
        // file could not be opened.
        EXPECT_EQ(e.getText(), "Error attempting to open file.");
    }
}

TEST_F(SettingsFile, EmptyFileGivesDefaults)
{
    const ScenarioSettings s = read("");
    EXPECT_FALSE(s.Static);
    EXPECT_EQ(s.GPS_Week, 0);
    EXPECT_EQ(s.outputRngDataIntvlMs, 0);
    // Version is the one default checked here that is neither zero, false nor empty.
    EXPECT_EQ(s.Version, "Qmt default");
    EXPECT_TRUE(s.Almanac_File.empty());
}

TEST_F(SettingsFile, CommentsBlanksAndLineEnds)
{
    // Mixes lines that set a value with lines that must be passed over: a comment, blank lines,
    // prose without an equals sign, an equals sign without a key, and keys with an empty value.
    // None of these may throw, and none may stop the lines after them from being read.
    const ScenarioSettings s = read(
        "! a comment line\r\n"
        "Latitude_in_deg = 45.5 ! north\r\n"
        "\tLongitude_in_deg\t=\t-120.25\t\n"
        "Altitude_in_m=100\n"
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
    // Only the first equals sign separates key from value; the second one and the inner blanks
    // belong to the title.
    EXPECT_EQ(s.scenariotitle, "a = b c");
    EXPECT_EQ(s.Almanac_File, "C:\\data\\my almanac.txt");
    // "Version =" has an empty value, which leaves the default in place instead of clearing the
    // string.
    EXPECT_EQ(s.Version, "Qmt default");
    // The key stands on three lines: the empty value changes nothing, 1500 is stored, then 1501
    // replaces it. The last non-empty value wins.
    EXPECT_EQ(s.GPS_Week, 1501);
    EXPECT_EQ(s.codePhaseWindow, 3);  // last line without a line end
}

TEST_F(SettingsFile, FlagsAndIntegers)
{
    struct Case
    {
        const char* value;
        // A flag is written as an integer, and any value other than zero turns it on, so "-1" and
        // "2" give true while "-0" gives false.
        bool flag;
        int number;
    };
    // The last two rows are the exact limits of a 32-bit int; the malformed table holds their
    // neighbours, one step outside. The lowest value is spelled -2147483647 - 1 because 2147483648
    // does not fit an int, so negating that literal would yield a wider type.
    const Case cases[] = {
        {"1",           true,  1              },
        {"-1",          true,  -1             },
        {"2",           true,  2              },
        {"0",           false, 0              },
        {"+3",          true,  3              },
        {"007",         true,  7              },
        {"-0",          false, 0              },
        {"2147483647",  true,  2147483647     },
        {"-2147483648", true,  -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The same text goes to a flag and to an integer key, so both must accept the same
        // spellings.
        const ScenarioSettings s =
            read(std::string("Static = ") + c.value + "\nGPS_Week = " + c.value + "\n");
        EXPECT_EQ(s.Static, c.flag);
        EXPECT_EQ(s.GPS_Week, c.number);
    }
}

TEST_F(SettingsFile, CoefficientLists)
{
    ScenarioSettings s = read("iono_params_alpha = 1e-8 2.5e-8\n");
    EXPECT_DOUBLE_EQ(s.iono_params_alpha[0], 1e-8);
    EXPECT_DOUBLE_EQ(s.iono_params_alpha[1], 2.5e-8);
    // Exact comparison is right here: numbers the line does not give are never computed, they stay
    // at the initial zero.
    EXPECT_EQ(s.iono_params_alpha[2], 0.0);
    EXPECT_EQ(s.iono_params_alpha[3], 0.0);

    // A later line with fewer numbers sets only those: the rest keep the earlier line's values.
    s = read("iono_params_beta = 1 2 3 4\niono_params_beta = 7\t 8\n");
    // The two numbers are parted by a tab and a space together, so a run of mixed blanks counts as
    // one separator. The list goes from 1 2 3 4 to 7 8 3 4.
    EXPECT_DOUBLE_EQ(s.iono_params_beta[0], 7.0);
    EXPECT_DOUBLE_EQ(s.iono_params_beta[1], 8.0);
    EXPECT_DOUBLE_EQ(s.iono_params_beta[2], 3.0);
    EXPECT_DOUBLE_EQ(s.iono_params_beta[3], 4.0);
}

// ---- Values that are not numbers of their key's kind -----------------------------------------

struct MalformedCase
{
    const char* name;
    // A std::string and not a char pointer, because two rows contain a NUL. They pass their length
    // explicitly: "csvFile = a", the NUL and "b" make 13 bytes, and a constructor without a length
    // would stop at 11.
    std::string line;  // the file's second and last line, after "Static = 1"
    // The complete message, compared for equality, so a change of wording in the reader must be
    // made here too.
    std::string text;
};

// These three strings must stay above MALFORMED, whose rows append them: objects at namespace
// scope in one source file are initialized in the order they are defined. This one ends the
// messages about a bad or surplus list item, but not the one about a list number out of range.
const std::string LIST_FORM = " (up to four numbers separated by blanks)";
// Applies only to text that is a well-formed integer but too large or too small. "1e400" for
// GPS_Week is refused earlier, as not an integer.
const std::string INT_RANGE = " is out of range (-2147483648 to 2147483647)";
const std::string REAL_RANGE = " is beyond the range of a double";

// clang-format off
const MalformedCase MALFORMED[] = {
    // Read as 37.0, 47 km off.
    {"decimal_comma", "Latitude_in_deg = 37,4275",
     "Latitude_in_deg: \"37,4275\" is not a decimal number"},
    {"unit_after_real", "Altitude_in_m=100 m",
     "Altitude_in_m: \"100 m\" is not a decimal number"},
    {"unit_after_integer", "Duration_in_sec = 600 s",
     "Duration_in_sec: \"600 s\" is not an integer"},
    {"unit_before_comment", "Duration_in_sec = 600 s ! ten minutes",
     "Duration_in_sec: \"600 s\" is not an integer"},
    // Read as 1 ms and as 1 s.
    {"exponent_on_interval", "outputRngDataIntvlMs = 1e3",
     "outputRngDataIntvlMs: \"1e3\" is not an integer"},
    {"exponent_on_duration", "Duration_in_sec = 1e9",
     "Duration_in_sec: \"1e9\" is not an integer"},
    // Read as week 1.
    {"week_1e400", "GPS_Week = 1e400",
     "GPS_Week: \"1e400\" is not an integer"},
    {"point_in_integer", "codePhaseWindow = 3.0",
     "codePhaseWindow: \"3.0\" is not an integer"},
    {"letters_after_digits", "GPS_Week = 12abc",
     "GPS_Week: \"12abc\" is not an integer"},
    {"hexadecimal_integer", "GPS_Week = 0x10",
     "GPS_Week: \"0x10\" is not an integer"},
    {"sign_only", "Simulation_Day = -",
     "Simulation_Day: \"-\" is not an integer"},
    // Read as false.
    {"flag_word", "doTropo = yes",
     "doTropo: \"yes\" is not an integer"},
    {"flag_true", "Static = true",
     "Static: \"true\" is not an integer"},
    // Saturated at the 32-bit limits.
    {"integer_above_32_bits", "GPS_Week = 2147483648",
     "GPS_Week: \"2147483648\"" + INT_RANGE},
    {"integer_below_32_bits", "Duration_in_sec = -2147483649",
     "Duration_in_sec: \"-2147483649\"" + INT_RANGE},
    {"integer_of_20_digits", "GPS_Week = 99999999999999999999",
     "GPS_Week: \"99999999999999999999\"" + INT_RANGE},
    {"real_nan", "Latitude_in_deg = nan",
     "Latitude_in_deg: \"nan\" is not a decimal number"},
    {"real_inf", "Mask_in_deg = inf",
     "Mask_in_deg: \"inf\" is not a decimal number"},
    {"real_minus_infinity", "dopplerWindow = -infinity",
     "dopplerWindow: \"-infinity\" is not a decimal number"},
    {"real_hexadecimal", "Mask_in_deg = 0x1p3",
     "Mask_in_deg: \"0x1p3\" is not a decimal number"},
    {"real_dangling_exponent", "Mask_in_deg = 5e",
     "Mask_in_deg: \"5e\" is not a decimal number"},
    {"real_point_only", "Mask_in_deg = .",
     "Mask_in_deg: \".\" is not a decimal number"},
    {"real_beyond_double", "GPS_Start_Time_in_sec = 1e400",
     "GPS_Start_Time_in_sec: \"1e400\"" + REAL_RANGE},
    {"real_below_double", "Longitude_in_deg = -2e308",
     "Longitude_in_deg: \"-2e308\"" + REAL_RANGE},
    // Kept only the first value.
    {"list_with_commas", "iono_params_beta = 7,8",
     "iono_params_beta: \"7,8\" is not a decimal number" + LIST_FORM},
    {"list_comma_and_blank", "iono_params_beta = 7, 8",
     "iono_params_beta: \"7,\" is not a decimal number" + LIST_FORM},
    {"list_fifth_number", "iono_params_beta = 1 2 3 4 5",
     "iono_params_beta: \"5\" is a fifth number" + LIST_FORM},
    // Each gave the files of "0 0 0 0".
    {"list_nan", "iono_params_alpha = nan 0 0 0",
     "iono_params_alpha: \"nan\" is not a decimal number" + LIST_FORM},
    {"list_inf", "iono_params_alpha = 0 inf 0 0",
     "iono_params_alpha: \"inf\" is not a decimal number" + LIST_FORM},
    {"list_1e400", "iono_params_alpha = 1e400 0 0 0",
     "iono_params_alpha: \"1e400\"" + REAL_RANGE},
    {"list_trailing_text", "iono_params_alpha = 1e-8x",
     "iono_params_alpha: \"1e-8x\" is not a decimal number" + LIST_FORM},
    // Cut the name short at the NUL wherever it reached C.
    {"nul_in_a_value", std::string("csvFile = a\0b", 13),
     "Line 2 of the settings file holds a NUL byte"},
    {"nul_in_a_comment", std::string("! a\0", 4),
     "Line 2 of the settings file holds a NUL byte"},
};
// clang-format on

TEST_F(SettingsFile, MalformedValuesAreRefusedNamingKeyAndValue)
{
    for (const MalformedCase& c : MALFORMED) {
        SCOPED_TRACE(c.name);
        // The same as the last line, with each line end and without one.
        for (const char* end : {"\n", "\r\n", "\r", ""}) {
            // PrintToString shows the line end in escaped form; a raw "\r" or an empty string
            // would be invisible in the failure output.
            SCOPED_TRACE(::testing::PrintToString(end));
            try {
                read("Static = 1\n" + c.line + end);
                // ADD_FAILURE records the failure and carries on, so the remaining line ends and
                // rows are still tried; FAIL would leave the test at the first one.
                ADD_FAILURE() << "no exception";
            } catch (const PelmorException& e) {
                EXPECT_EQ(e.getCode(), 8);
                EXPECT_EQ(e.getText(), c.text);
            }
        }
    }
}

// ---- Well-formed variants of one file --------------------------------------------------------

TEST_F(SettingsFile, WellFormedVariantsReadAlike)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case
    {
        const char* name;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {"plain",           "Static = 1\nDuration_in_sec = 600\nMask_in_deg = 0.05\n"
                            "GPS_Start_Time_in_sec = 504000\niono_params_alpha = 1e-8 2.5e-8\n"
                            "csvFile = out.csv\n"},
        {"trailing_blanks", "Static = 1 \t\nDuration_in_sec = 600  \nMask_in_deg = 0.05\t\n"
                            "GPS_Start_Time_in_sec = 504000 \niono_params_alpha = 1e-8 2.5e-8 \t\n"
                            "csvFile = out.csv \n"},
        {"comments",        "Static = 1 ! fixed\nDuration_in_sec = 600! s\nMask_in_deg = 0.05 !d\n"
                            "GPS_Start_Time_in_sec = 504000 ! s\n"
                            "iono_params_alpha = 1e-8 2.5e-8 ! two\ncsvFile = out.csv ! out\n"},
        {"bom_and_crlf",    bom + "Static = 1\r\nDuration_in_sec = 600\r\nMask_in_deg = 0.05\r\n"
                            "GPS_Start_Time_in_sec = 504000\r\niono_params_alpha = 1e-8 2.5e-8\r\n"
                            "csvFile = out.csv\r\n"},
        // Named a file "out.csv\r".
        {"cr_ends_last_line", "Static = 1\r\nDuration_in_sec = 600\r\nMask_in_deg = 0.05\r\n"
                            "GPS_Start_Time_in_sec = 504000\r\niono_params_alpha = 1e-8 2.5e-8\r\n"
                            "csvFile = out.csv\r"},
        {"upper_exponents", "Static = 1\nDuration_in_sec = 600\nMask_in_deg = 5.0E-002\n"
                            "GPS_Start_Time_in_sec = 5.04E+005\n"
                            "iono_params_alpha = 1.0E-008 2.5E-008\ncsvFile = out.csv\n"},
        {"signs_and_points", "Static = +1\nDuration_in_sec = +0600\nMask_in_deg = .05\n"
                            "GPS_Start_Time_in_sec = 504000.\n"
                            "iono_params_alpha = +1e-8\t\t2.5e-8\ncsvFile = out.csv\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScenarioSettings s = read(c.text);
        EXPECT_TRUE(s.Static);
        // One variant writes "+0600". Reading the leading zero as an octal prefix would give 384,
        // so this also pins integers to base ten.
        EXPECT_EQ(s.Duration_in_sec, 600);
        // Tolerances: 1e-12 deg, 1e-12 s, and 1e-20 s for alpha0 and s/semicircle for alpha1;
        // alpha2 and alpha3, not given, keep their 0 exactly.
        EXPECT_NEAR(s.Mask_in_deg, 0.05, 1e-12);
        // Neighbouring doubles near 504000 lie about 5.8e-11 apart, so a tolerance of 1e-12
        // accepts only the exact value, whether it was written 504000, 504000. or 5.04E+005.
        EXPECT_NEAR(s.GPS_Start_Time_in_sec, 504000.0, 1e-12);
        // The tolerance has to shrink with the value: 1e-12, as used for the mask, would let an
        // error of one part in ten thousand pass at 1e-8.
        EXPECT_NEAR(s.iono_params_alpha[0], 1e-8, 1e-20);
        EXPECT_NEAR(s.iono_params_alpha[1], 2.5e-8, 1e-20);
        EXPECT_EQ(s.iono_params_alpha[2], 0.0);
        EXPECT_EQ(s.iono_params_alpha[3], 0.0);
        // A string has no number check to expose leftovers, so this catches a trailing blank,
        // comment or carriage return that stayed in the value.
        EXPECT_EQ(s.csvFile, "out.csv");
    }
}

TEST_F(SettingsFile, CarriageReturnEndsTheLastLine)
{
    // A lone CR at the end of the file named the file "a.csv\r".
    const ScenarioSettings s = read("csvFile = out.csv\r\nAGPSFile = a.csv\r");
    EXPECT_EQ(s.csvFile, "out.csv");
    EXPECT_EQ(s.AGPSFile, "a.csv");
}

TEST_F(SettingsFile, HugeLineAndBinaryBytes)
{
    // A single line of 1048576 characters without an equals sign. It names no key, so it must be
    // skipped whole, whatever its length.
    std::string text(1 << 20, 'x');
    text += "\nGPS_Week = 7\n";
    // Bytes that are neither text nor valid UTF-8 around an equals sign. They must not raise an
    // exception or disturb the value read before them.
    text += "\x01\x02\xff=\xfe\n";
    const ScenarioSettings s = read(text);
    EXPECT_EQ(s.GPS_Week, 7);
}

TEST(Trim, KeepsCarriageReturns)
{
    EXPECT_EQ(trim(" \t a b \n"), "a b");
    EXPECT_EQ(trim(" \t\n"), "");
    // trim takes off blanks, tabs and line feeds but leaves "\r", so the clean "out.csv" that the
    // CRLF tests expect cannot come from trim alone.
    EXPECT_EQ(trim("x\r"), "x\r");
}

TEST(ParseKeyValueLine, SplitsAtFirstEquals)
{
    // Both outputs start with old content, so the checks for empty strings below prove that a line
    // without a pair clears them and does not just leave them untouched.
    std::string key = "old";
    std::string value = "old";
    parseKeyValueLine("a = b = c ! d", key, value);
    EXPECT_EQ(key, "a");
    EXPECT_EQ(value, "b = c");
    parseKeyValueLine("no equals", key, value);
    EXPECT_TRUE(key.empty());
    EXPECT_TRUE(value.empty());
    // The comment is cut off before the line is split, so the equals sign behind the exclamation
    // mark does not count.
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
        {"bom_before_first_key", bom + "Static = 1\nGPS_Week = 2086\n",     true, 2086},
        {"bom_with_crlf",        bom + "Static = 1\r\nGPS_Week = 2086\r\n", true, 2086},
        {"no_mark",              "Static = 1\nGPS_Week = 2086\n",           true, 2086},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScenarioSettings s = read(c.text);
        // Static is the key that touches the mark, so it is the one that would be lost; GPS_Week
        // on the next line would be read either way.
        EXPECT_EQ(s.Static, c.isStatic);
        EXPECT_EQ(s.GPS_Week, c.week);
    }
}

// A line that names a key but is not "key = value" was skipped, and the run went on with that
// setting at its default (latitude 0).
TEST_F(SettingsFile, LinesNamingAKeyAreReadOrRefused)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string nbsp = "\xC2\xA0";
    struct Case
    {
        const char* name;
        std::string line;  // the second line of the file
        // The key as the message must quote it, without the stray bytes, colon or words that stand
        // around it in the line.
        const char* key;
    };
    // clang-format off
    const Case cases[] = {
        {"colon",                "Latitude_in_deg: 37.4275",           "Latitude_in_deg"},
        {"no_separator",         "Latitude_in_deg 37.4275",            "Latitude_in_deg"},
        {"key_alone",            "csvFile",                            "csvFile"        },
        {"no_break_space_after", "Latitude_in_deg" + nbsp + "= 37.4275", "Latitude_in_deg"},
        {"no_break_space_before", nbsp + "Latitude_in_deg = 37.4275",   "Latitude_in_deg"},
        {"ideographic_space",    "\xE3\x80\x80GPS_Week = 2086",         "GPS_Week"       },
        {"latin1_no_break_space", "GPS_Week\xA0= 2086",                 "GPS_Week"       },
        // Two files joined: the second one's mark stood before its first key.
        {"bom_on_a_later_line",  bom + "GPS_Week = 2086",              "GPS_Week"       },
        {"two_marks",            bom + bom + "Static = 1",             "Static"         },
        {"words_after_key",      "Latitude_in_deg (deg) = 37.4275",    "Latitude_in_deg"},
        {"colon_after_comment",  "Static: 1 ! static run",             "Static"         },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Valid lines stand before and after the faulty one, so the message must give its
            // position, 2, and a good line further down does not rescue the file. A byte-order
            // mark in this place is no longer at the start of the file and is refused like any
            // other stray bytes.
            read("Altitude_in_m = 30\n" + c.line + "\nStatic = 1\n");
            ADD_FAILURE() << "no exception";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 8);
            EXPECT_EQ(e.getText(), std::string("Line 2 of the settings file begins with the key ")
                                       + c.key + " but is not \"" + c.key + " = value\"");
        }
    }
}

// Keys that are not the library's stay ignored, each with a line on standard error, so that a
// misspelt key is seen; lines that name no key are skipped without a word.
TEST_F(SettingsFile, UnknownKeysAreReportedOnStandardError)
{
    // Capturing has to begin before read(), since the reports are written while the file is being
    // read.
    testing::internal::CaptureStderr();
    const ScenarioSettings s = read(
        "latitude_in_deg = 37.4\n"
        "Static = 1\n"
        "! Mask_in_deg: 5\n"
        "a line of prose\n"
        "Latitude_in_deg_2 = 5\n"
        " = 5\n"
        "GPS_Week = 2086\n"
        "nsec = 3\n");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.Static);
    EXPECT_EQ(s.GPS_Week, 2086);
    EXPECT_EQ(s.lla[0], 0.0);
    // Equality with the whole captured text also proves that the other five lines wrote nothing
    // and that reports come in file order.
    EXPECT_EQ(err, "Settings file " + path_ + ", line 1: unknown key \"latitude_in_deg\" ignored\n"
                       + "Settings file " + path_
                       + ", line 5: unknown key \"Latitude_in_deg_2\" ignored\n" + "Settings file "
                       + path_ + ", line 8: unknown key \"nsec\" ignored\n");
}

// On Windows the names of a UTF-8 file opened as ANSI text: "Jürgen" named another folder.
TEST_F(SettingsFile, FileNamesAreUtf8WhenTheFileIsMarkedOrAllUtf8)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case
    {
        const char* name;
        std::string text;
        NameEncoding want;
    };
    // The whole file decides, comments included: one invalid byte sequence anywhere gives ANSI,
    // unless a mark at the start settles it as UTF8. Invalid here means a lone Latin-1 byte, the
    // overlong form C0 AF, or a three-byte character cut off after two. The literal is split
    // before "b" because a hex escape would otherwise take that letter as a further digit.
    const Case cases[] = {
        {"ascii_only",             "Almanac_File = a.yuma\n",                       NameEncoding::UTF8},
        {"utf8_without_mark",      "Almanac_File = J\xC3\xBCrgen/a.yuma\n",         NameEncoding::UTF8},
        {"utf8_cjk_in_a_comment",  "! \xE6\x98\x9F\xE6\x9A\xA6\ncsvFile = m.csv\n",
         NameEncoding::UTF8                                                                           },
        {"latin1_byte",            "Almanac_File = J\xFCrgen/a.yuma\n",             NameEncoding::ANSI},
        {"latin1_on_a_later_line", "csvFile = m.csv\n! caf\xE9\n",                  NameEncoding::ANSI},
        {"overlong_slash",
         "Almanac_File = a\xC0\xAF"
         "b\n",                                                                     NameEncoding::ANSI},
        {"cut_short_at_line_end",  "csvFile = m\xE6\x98\n",                         NameEncoding::ANSI},
        {"mark_then_latin1",       bom + "Almanac_File = J\xFCrgen/a.yuma\n",       NameEncoding::UTF8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text).fileNames, c.want);
    }
}

TEST_F(SettingsFile, UnreadableFileIsCode8NamingIt)
{
    // A folder opened, its read failed and the run went on with default settings.
    const std::string folder = path_ + ".d";
    std::filesystem::create_directories(folder);
    // Both names can be opened on Linux yet fail on the first read: a folder has no byte content,
    // and reading /proc/self/mem starts at address 0, which is not mapped. That is why the message
    // differs from the one for a missing file.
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
    // TearDown removes only path_, so the folder must go here. The loop reports with ADD_FAILURE,
    // which does not return, so this line is still reached after a failed check.
    std::filesystem::remove(folder);
}

}  // namespace
}  // namespace pelmor
