// The exported entry points: failure codes, texts, the order of the file checks.
// SPDX-License-Identifier: MIT
#include "pelmor.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks what a caller of pelmor_go sees when a run is refused: the return code, the line on
// stdout, the text from getZelErrorText and the files left on disk. A test puts settings in a
// file, hands its path to run, and compares the three results with literals. The error text
// outlives the call that set it, so run fetches it at once, and two tests make a second run to
// show that the old text is gone. The almanacs are dummies without usable data, except in the one
// run meant to succeed, because the tested failures come before their content is read.
class PelmorGo : public pelmor::test_support::RunFolder
{
protected:
    // The blanks in the file name are deliberate: a run through here also proves that a settings
    // path with spaces reaches the file unharmed.
    std::string writeSettings(const std::string& text) const
    {
        return write("settings with blanks.txt", text);
    }

    // Makes a file that can be opened but holds no valid data. Use it only where the expected
    // failure comes before parsing.
    std::string touch(const std::string& name) const
    {
        const std::string p = path(name);
        // The temporary stream closes at the end of this statement, so the two bytes are in the
        // file before a run opens it.
        std::ofstream(p) << "x\n";
        return p;
    }

    // Runs pelmor_go and returns its code; the printed line and error text go to out params.
    int run(const std::string& settings, std::string* line, std::string* text) const
    {
        ::testing::internal::CaptureStdout();
        const int rc = pelmor_go(settings.c_str());
        *line = ::testing::internal::GetCapturedStdout();
        // Room for the longest text, 255 characters, and its NUL.
        char buf[256];
        const int n = getZelErrorText(buf);
        *text = buf;
        // The returned length leaves out the NUL. This is an EXPECT because gtest's ASSERT macros
        // need a function returning void.
        EXPECT_EQ(n, static_cast<int>(text->size()));
        return rc;
    }
};

// Its own clean state, whatever ran before in this process: a failure leaves a text, and the
// successful run after it empties it.
TEST_F(PelmorGo, NoFailureMeansEmptyText)
{
    std::string line;
    std::string text;
    // An ASSERT, since without a text left by this failure the empty text further down would prove
    // nothing.
    ASSERT_EQ(run(path("missing.txt"), &line, &text), 8);
    ASSERT_FALSE(text.empty());
    // No output file is named here, and the run must still end with 0.
    const std::string settings = writeSettings(
        "Static = 1\nLatitude_in_deg = 37.4275\nLongitude_in_deg = -122.1697\n"
        "GPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\nDuration_in_sec = 2\n"
        "outputRngDataIntvlMs = 1000\nAlmanac_File = "
        + std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt\n");
    ASSERT_EQ(run(settings, &line, &text), 0);
    EXPECT_EQ(line, "");
    // Filled beforehand, so that a call which returns 0 without writing the terminator is caught.
    char buf[256] = "junk";
    EXPECT_EQ(getZelErrorText(buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(PelmorGo, MissingSettingsFile)
{
    std::string line;
    std::string text;
    EXPECT_EQ(run(path("nothing.txt"), &line, &text), 8);
    // The printed line wraps the same text that getZelErrorText returns, adding the code and a
    // newline.
    EXPECT_EQ(line, "got exception: Error attempting to open file. with code 8\n");
    EXPECT_EQ(text, "Error attempting to open file.");
    EXPECT_EQ(text.size(), 30u);
}

// Table of refusals found while the settings and files are checked. Where a case holds two faults,
// the expected text shows which check comes first: "no_almanac" and "almanac_before_measurement"
// also name an output that cannot be opened, yet the almanac is reported.
TEST_F(PelmorGo, SetUpFailuresInOrder)
{
    const std::string alm = touch("almanac.txt");
    const std::string nmea = touch("track.nmea");
    const std::string eph = touch("eph.csv");
    // The parent folder does not exist, so creating the file fails even for a user whom
    // permissions would not stop.
    const std::string bad = path("no-such-dir/out.csv");
    struct Case
    {
        const char* name;
        std::string settings;
        int code;
        std::string text;
    };
    // The numeric cases lie just outside what is accepted: an interval of 0 against a minimum of
    // 1, week 40000 against a maximum of 32766, and 1e999 against a double's limit of about
    // 1.8e308. In "output_is_another_output" the second name has an extra "/./", so comparing the
    // strings would miss the match; the text repeats the name as the settings spell it.
    const Case cases[] = {
        {"interval_missing",              "Almanac_File = " + alm + "\n",                           8,
         "outputRngDataIntvlMs must be at least 1 ms"                                                                                                                       },
        {"interval_zero",                 "outputRngDataIntvlMs = 0\nAlmanac_File = " + alm + "\n", 8,
         "outputRngDataIntvlMs must be at least 1 ms"                                                                                                                       },
        {"latitude_not_a_number",
         "outputRngDataIntvlMs = 100\nLatitude_in_deg = nan\nAlmanac_File = " + alm + "\n",         8,
         "Latitude_in_deg: \"nan\" is not a decimal number"                                                                                                                 },
        {"start_time_overflows",
         "outputRngDataIntvlMs = 100\nGPS_Start_Time_in_sec = 1e999\nAlmanac_File = " + alm + "\n",
         8,                                                                                            "GPS_Start_Time_in_sec: \"1e999\" is beyond the range of a double"   },
        {"week_beyond_16_bits",
         "Static = 1\noutputRngDataIntvlMs = 100\nGPS_Week = 40000\nAlmanac_File = " + alm + "\n",
         8,                                                                                            "GPS_Week must be 0 to 32766"                                        },
        {"no_almanac",                    "outputRngDataIntvlMs = 100\ncsvFile = " + bad + "\n",    8,
         " Error: Pelmor requires input an almanac file"                                                                                                                    },
        {"almanac_before_measurement",
         "outputRngDataIntvlMs = 100\nAlmanac_File = " + path("none.txt") + "\ncsvFile = " + bad
             + "\n",
         8,                                                                                            "Could not open almanac file"                                        },
        {"ephemeris_input",
         "outputRngDataIntvlMs = 100\nAlmanac_File = " + alm
             + "\nEphemeris_File = " + path("none.csv") + "\n",
         8,                                                                                            "Could not open input ephemeris file " + path("none.csv")            },
        {"agps_output",
         "outputRngDataIntvlMs = 100\nAlmanac_File = " + alm + "\nAGPSFile = " + bad + "\n",        8,
         "Could not open output AGPS File"                                                                                                                                  },
        {"measurement_output",
         "outputRngDataIntvlMs = 100\nAlmanac_File = " + alm + "\ncsvFile = " + bad + "\n",         8,
         "Could not open output measurement file"                                                                                                                           },
        {"trajectory_even_when_static",
         "Static = 1\nDuration_in_sec = 2\noutputRngDataIntvlMs = 100\nAlmanac_File = " + alm
             + "\nSource_NMEA_file = " + path("none.nmea") + "\n",
         8,                                                                                            "Could not open input trajectory file"                               },
        {"output_is_an_input",
         "outputRngDataIntvlMs = 100\nAlmanac_File = " + alm + "\ncsvFile = " + alm + "\n",         8,
         "csvFile is the same file as Almanac_File: " + alm                                                                                                                 },
        {"output_is_another_output",
         "outputRngDataIntvlMs = 100\nAlmanac_File = " + alm + "\ncsvFile = " + path("o.csv")
             + "\nAGPSFile = " + dir_.string() + "/./o.csv\n",
         8,                                                                                            "AGPSFile is the same file as csvFile: " + dir_.string() + "/./o.csv"},
        {"ephemeris_output_is_the_track",
         "outputRngDataIntvlMs = 100\nAlmanac_File = " + alm + "\nSource_NMEA_file = " + nmea
             + "\nephcsvFile = " + nmea + "\n",
         8,                                                                                            "ephcsvFile is the same file as Source_NMEA_file: " + nmea           },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line;
        std::string text;
        EXPECT_EQ(run(writeSettings(c.settings), &line, &text), c.code);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(line, "got exception: " + c.text + " with code " + std::to_string(c.code) + "\n");
    }
    // Refused outputs were never opened, so the inputs they named are intact.
    std::ifstream in(alm);
    std::string first;
    // Opening the almanac as csvFile would have truncated it, and getline would then leave first
    // empty.
    std::getline(in, first);
    EXPECT_EQ(first, "x");
}

// Every output against every input and every other output, named alike, through a symbolic
// link and through a hard link: refused before anything is opened for writing, so the file the
// two names share keeps its content. A link to a file not yet written (an output, or an input
// whose test comes after the outputs are opened) is refused too, and nothing is created.
TEST_F(PelmorGo, OutputSharingAFileIsRefusedForEveryPair)
{
    const char* const inputs[] = {"Almanac_File", "Ephemeris_File", "Source_NMEA_file"};
    // When two outputs clash, the text starts with the one earlier in this list, so the order
    // matters to the pairs below.
    const char* const outputs[] = {"ephcsvFile", "AGPSFile", "csvFile"};  // the order of the test
    struct Pair
    {
        std::string out;    // named second in the text
        std::string other;  // an input, or an output that comes later
    };
    std::vector<Pair> pairs;
    for (const char* out : outputs) {
        for (const char* in : inputs) {
            pairs.push_back({out, in});
        }
    }
    // Two outputs are paired once, the earlier tested first. With the nine output and input pairs
    // this makes twelve.
    pairs.push_back({"ephcsvFile", "AGPSFile"});
    pairs.push_back({"ephcsvFile", "csvFile"});
    pairs.push_back({"AGPSFile", "csvFile"});

    const std::string content = "kept\n";
    for (const Pair& p : pairs) {
        for (const std::string how : {"name", "symlink", "hardlink", "link_to_new_file"}) {
            // The almanac is opened before the test, so it always exists.
            const bool fresh = how == "link_to_new_file";
            if (fresh && p.other == "Almanac_File") {
                continue;
            }
            SCOPED_TRACE(p.out + " / " + p.other + " by " + how);
            // Links and files of the previous turn must go: create_symlink and create_hard_link
            // throw if the name already exists.
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            const std::string shared = path("shared.txt");
            if (!fresh) {
                std::ofstream(shared) << content;
            }
            std::string outName = shared;
            if (how == "symlink" || fresh) {
                outName = path("link.txt");
                // The target need not exist. In the fresh case the link dangles, and opening it
                // for writing would create shared.txt.
                fs::create_symlink(shared, outName);
            } else if (how == "hardlink") {
                outName = path("hard.txt");
                // A hard link is a second name with no path leading to the first, so resolving
                // paths cannot reveal it; only the identity of the file can.
                fs::create_hard_link(shared, outName);
            }
            std::map<std::string, std::string> keys = {
                {"Almanac_File", touch("almanac.txt")},
            };
            // Must follow the default almanac above, which it replaces when the almanac is itself
            // the shared file.
            keys[p.other] = shared;
            keys[p.out] = outName;
            std::string settings = "outputRngDataIntvlMs = 100\n";
            // The map yields its keys sorted, not in the order of the test. AGPSFile is thus
            // written before ephcsvFile, yet the text must still begin with ephcsvFile: the order
            // of the settings lines has no influence.
            for (const auto& k : keys) {
                settings += k.first + " = " + k.second + "\n";
            }
            std::string line;
            std::string text;
            EXPECT_EQ(run(writeSettings(settings), &line, &text), 8);
            // The name at the end is the one given for the output, so for a link it is the link's
            // own name and not shared.txt.
            EXPECT_EQ(text, p.out + " is the same file as " + p.other + ": " + outName);
            if (fresh) {
                EXPECT_FALSE(fs::exists(shared));
                continue;
            }
            std::ifstream in(shared);
            const std::string kept((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            EXPECT_EQ(kept, content);
        }
    }
}

TEST_F(PelmorGo, OutputsCheckedBeforeALaterFailureAreNotCreated)
{
    // The ephemeris and AGPS outputs were opened, and so created or truncated, before the
    // measurement output failed; now they are only checked until every check and input passed.
    const std::string alm = touch("almanac.txt");
    // The bad folder is given to csvFile, the last output tested, so the other two have already
    // passed their checks when the run is refused.
    const std::string settings = writeSettings(
        "outputRngDataIntvlMs = 100\nAlmanac_File = " + alm + "\nephcsvFile = " + path("e.csv")
        + "\nAGPSFile = " + path("a.csv") + "\ncsvFile = " + path("none/m.csv") + "\n");
    std::string line;
    std::string text;
    EXPECT_EQ(run(settings, &line, &text), 8);
    EXPECT_EQ(text, "Could not open output measurement file");
    EXPECT_FALSE(fs::exists(path("e.csv")));
    EXPECT_FALSE(fs::exists(path("a.csv")));
}

TEST_F(PelmorGo, LongTextIsCutAt255AndClearedByNextRun)
{
    const std::string alm = touch("almanac.txt");
    // The fixed words take 36 characters and the file name 284, together 320 even without the
    // folder, so the text must be cut.
    const std::string longName = path(std::string(280, 'e') + ".csv");
    std::string line;
    std::string text;
    EXPECT_EQ(run(writeSettings("outputRngDataIntvlMs = 100\nAlmanac_File = " + alm
                                + "\nEphemeris_File = " + longName + "\n"),
                  &line, &text),
              8);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text, ("Could not open input ephemeris file " + longName).substr(0, 255));

    // The new text has only 30 characters; anything left of the 255 before it would show in the
    // comparison.
    EXPECT_EQ(run(path("missing.txt"), &line, &text), 8);
    EXPECT_EQ(text, "Error attempting to open file.");
}

TEST_F(PelmorGo, NulInOutputNameRefusesTheSettings)
{
    // The name was cut at the NUL where it reached fopen: a run would write "m.csv".
    const std::string alm = touch("almanac.txt");
    std::string settings = "outputRngDataIntvlMs = 100\nAlmanac_File = " + alm + "\ncsvFile = ";
    settings += path("m.csv");
    settings += std::string("\0x\n", 3);
    std::string line;
    std::string text;
    EXPECT_EQ(run(writeSettings(settings), &line, &text), 8);
    EXPECT_EQ(text, "Line 3 of the settings file holds a NUL byte");
    // The part of the name before the NUL is a path that could be created, so its absence shows
    // that the cut name was not used.
    EXPECT_FALSE(fs::exists(path("m.csv")));
}

}  // namespace
