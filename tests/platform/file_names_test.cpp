// File names by the platform's rules, as they hold on Linux (the Windows rules are tried under
// wine by scripts/windows.sh).
// SPDX-License-Identifier: MIT
#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace pelmor {
namespace {

// Checks how names are validated, compared and turned into paths before a file is opened. The
// UTF-8 test is a plain table, while the opening tests work on real files in the test temp folder
// and use plain fopen as an independent witness of what was or was not created. They remove their
// own files, so a leftover from an earlier run cannot decide the result.
TEST(IsValidUtf8, TakesWellFormedSequencesOnly)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool valid;
    };
    // A hex escape runs on for as long as hex digits follow, so the letter after an escape in
    // these literals must not be one of a to f; the r and the z end it.
    const Case cases[] = {
        {"empty",                std::string(),                  true },
        {"ascii",                "Almanac_File = a.yuma",        true },
        {"two_bytes",            "J\xC3\xBCrgen",                true },
        {"three_bytes",          "\xE6\x98\x9F\xE6\x9A\xA6.csv", true },
        {"four_bytes",           "\xF0\x9F\x9B\xB0",             true },
        {"largest_code_point",   "\xF4\x8F\xBF\xBF",             true },
        {"latin1",               "J\xFCrgen",                    false},
        {"stray_continuation",   "a\x80z",                       false},
        {"cut_short",            "\xE6\x98",                     false},
        {"missing_continuation", "\xE6\x98z",                    false},
        {"overlong_two_bytes",   "\xC0\xAF",                     false},
        {"overlong_three_bytes", "\xE0\x80\xAF",                 false},
        {"surrogate",            "\xED\xA0\x80",                 false},
        {"beyond_u10ffff",       "\xF4\x90\x80\x80",             false},
        {"five_byte_lead",       "\xF8\x88\x80\x80\x80",         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.text), c.valid);
    }
}

TEST(SameFileName, ComparesExactlyOnLinux)
{
    EXPECT_TRUE(sameFileName("/tmp/out/m.csv", "/tmp/out/m.csv"));
    EXPECT_FALSE(sameFileName("/tmp/out/m.csv", "/tmp/OUT/M.CSV"));  // two files here
    EXPECT_FALSE(sameFileName("/tmp/out/m.csv", "/tmp/out/n.csv"));
}

TEST(OpenFile, RefusesANameWithANulByte)
{
    const std::string name = ::testing::TempDir() + "pelmor_nul_name";
    std::remove(name.c_str());
    // The NUL is added as a one-character string, because a "\0" literal would be appended as an
    // empty C string.
    EXPECT_EQ(openFile(name + std::string(1, '\0') + "x", "w", NameEncoding::UTF8), nullptr);
    EXPECT_TRUE(pathOfName(name + std::string(1, '\0'), NameEncoding::ANSI).empty());
    // fopen stops at the NUL, so passing the name on unchecked would have created this shorter
    // file.
    std::FILE* f = std::fopen(name.c_str(), "r");
    EXPECT_EQ(f, nullptr);  // the shorter name was not created
    if (f != nullptr) {
        std::fclose(f);
    }
    EXPECT_EQ(openFile("", "r", NameEncoding::ANSI), nullptr);
}

TEST(OpenFile, OpensTheNameAsItsBytesOnLinux)
{
    const std::string name = ::testing::TempDir() + "pelmor_J\xC3\xBCrgen_\xE6\x98\x9F.txt";
    std::FILE* f = openFile(name, "w", NameEncoding::UTF8);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // On Linux the encoding argument changes nothing: the ANSI path has the same bytes as the name
    // opened as UTF-8.
    EXPECT_EQ(pathOfName(name, NameEncoding::ANSI).native(), name);
    std::FILE* again = std::fopen(name.c_str(), "r");
    EXPECT_NE(again, nullptr);
    if (again != nullptr) {
        std::fclose(again);
    }
    std::remove(name.c_str());
}

}  // namespace
}  // namespace pelmor
