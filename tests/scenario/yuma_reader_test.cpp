// Reading YUMA almanacs: real published files, week roll-over, and malformed input.
// SPDX-License-Identifier: MIT
#include "scenario/yuma_reader.h"

#include "scenario/pelmor_exception.h"
#include "scenario_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace pelmor {
namespace {

using testing_files::TempFile;

// Published almanacs are read from this folder, while the other inputs are built by EntryText and
// written through a TempFile. Either way a test hands readYumaAlmanac a reference week, a path and
// an AlmanacStore, then checks its result, the records in the store, or the code and text of the
// exception. The slash at the end is needed because file names are appended directly.
const std::string ALMANAC_DIR = std::string(TEST_DATA_DIR) + "/almanac/";

// One entry as the published files write it; the values are those of PRN 01, week 38 (2020).
struct EntryText
{
    // The values are kept as text rather than numbers, so a test can set the exact digits, leave a
    // value empty or put letters in its place.
    std::string id = "01";
    std::string health = "000";
    std::string e = "0.9250164032E-002";
    std::string toa = "503808.0000";
    std::string i0 = "0.9785563052";
    std::string omegaDot = "-0.7771752296E-008";
    std::string sqrtA = "5153.594238";
    std::string omega0 = "-0.5806106047E+000";
    std::string omega = "0.758720904";
    std::string m0 = "0.2779790776E+001";
    std::string af0 = "-0.2508163452E-003";
    std::string af1 = "-0.1091393642E-010";
    std::string week = "38";

    std::string text(int lines = 13) const
    {
        // The order of the rows is the order of the file's lines, and parsePlainly's indexes
        // follow it too. The labels and their padding are also matched literally by replaced(),
        // withoutLine() and the edits in malformedCases(), so a change of spacing here must be
        // made there as well.
        const std::string rows[13] = {
            "ID:                         " + id,    "Health:                     " + health,
            "Eccentricity:               " + e,     "Time of Applicability(s):  " + toa,
            "Orbital Inclination(rad):   " + i0,    "Rate of Right Ascen(r/s):  " + omegaDot,
            "SQRT(A)  (m 1/2):           " + sqrtA, "Right Ascen at Week(rad):  " + omega0,
            "Argument of Perigee(rad):   " + omega, "Mean Anom(rad):             " + m0,
            "Af0(s):                    " + af0,    "Af1(s/s):                  " + af1,
            "week:                        " + week,
        };
        std::string s = "******** Week " + week + " almanac for PRN-" + id + " ********\n";
        for (int i = 0; i < lines; ++i) {
            s += rows[i] + "\n";
        }
        return s + (lines == 13 ? "\n" : "");
    }
};

// Entries for different ids share the other values, so tests of several satellites tell them apart
// by PRN alone.
EntryText entryFor(const std::string& id)
{
    EntryText t;
    t.id = id;
    return t;
}

// The values of a published file parsed independently of the reader (label, colon, number).
struct PlainEntry
{
    // Indexed by the line's place after the opener: 0 is the ID, 3 the time of applicability, 6
    // the square root of A, 12 the week.
    double v[13];
};

// Takes a line starting with an asterisk as an opener and the 13 lines after it as values, with no
// check of labels. This suits the published files only, not the malformed texts. A file that does
// not open gives an empty list, which the caller's count check then reports.
std::vector<PlainEntry> parsePlainly(const std::string& path)
{
    std::ifstream in(path);
    std::vector<PlainEntry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '*') {
            continue;
        }
        PlainEntry p{};
        for (double& v : p.v) {
            std::getline(in, line);
            // strtod skips the blanks after the colon and stops at the first character that is not
            // part of the number. On a line without a colon, npos + 1 wraps to 0 and the parse
            // starts at the beginning of the line.
            v = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
        }
        out.push_back(p);
    }
    return out;
}

// What a published file must yield. The entries and the absent PRNs add up to the 32 satellites,
// as in 30 + 2 for wk1401 and 31 + 1 for the other two.
struct PublishedFile
{
    const char* name;
    const char* file;
    // Passed as the reference week and also expected in the records. The file itself holds this
    // week modulo 1024: 1401 is written as 377, 1843 as 819 and 2086 as 38.
    int fullWeek;
    int entries;
    std::vector<int> absent;
    std::vector<int> unhealthy;  // health 63
};

// Weeks, counts and the absent and unhealthy satellites: tests/data/SOURCES.md.
const PublishedFile PUBLISHED[] = {
    {"wk1401", "yuma_wk1401_toa319488_2006-11-15.txt", 1401, 30, {12, 32}, {5, 15}},
    {"wk1843", "yuma_wk1843_toa319488_2015-05-06.txt", 1843, 31, {8},      {}     },
    {"wk2086", "yuma_wk2086_toa503808_2020-01-03.txt", 2086, 31, {18},     {4}    },
};

// Compares the reader's records with parsePlainly's numbers for the same file, so neither parse
// vouches for itself. The equality is exact: float fields are expected to be the parsed double
// narrowed once, and double fields the parsed double itself.
TEST(YumaReader, PublishedFilesReadInFull)
{
    for (const PublishedFile& f : PUBLISHED) {
        SCOPED_TRACE(f.name);
        const std::string path = ALMANAC_DIR + f.file;
        AlmanacStore store;
        ASSERT_EQ(readYumaAlmanac(f.fullWeek, path.c_str(), &store), 1);

        // The count is checked before the loop, since an empty list would pass the loop without
        // comparing anything.
        const std::vector<PlainEntry> plain = parsePlainly(path);
        ASSERT_EQ(static_cast<int>(plain.size()), f.entries);
        for (const PlainEntry& p : plain) {
            const int prn = static_cast<int>(p.v[0]);
            SCOPED_TRACE(prn);
            // get() gives null for a PRN without a record, so the pointer is asserted before the
            // fields are read.
            const AlmanacRecord* r = store.get(static_cast<std::uint8_t>(prn));
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->svId, prn);
            EXPECT_EQ(r->health, static_cast<int>(p.v[1]));
            EXPECT_EQ(r->e, static_cast<float>(p.v[2]));
            EXPECT_EQ(r->toa, static_cast<std::uint32_t>(p.v[3]));
            EXPECT_EQ(r->i0, p.v[4]);
            EXPECT_EQ(r->OmegaDot, static_cast<float>(p.v[5]));
            EXPECT_EQ(r->sqrtA, p.v[6]);
            EXPECT_EQ(r->Omega0, p.v[7]);
            EXPECT_EQ(r->omega, p.v[8]);
            EXPECT_EQ(r->M0, p.v[9]);
            EXPECT_EQ(r->af0, static_cast<float>(p.v[10]));
            EXPECT_EQ(r->af1, static_cast<float>(p.v[11]));
            // The week comes from the table and not from p.v[12], because the file holds the
            // 10-bit week and the record the full one.
            EXPECT_EQ(r->week, f.fullWeek);
            EXPECT_EQ(r->header.week, f.fullWeek);
            // The header repeats the record's reference time, so its week and seconds must agree
            // with the week and toa fields.
            EXPECT_EQ(r->header.seconds, r->toa);
            EXPECT_EQ(r->header.prn, prn);
        }
        for (int prn : f.absent) {
            EXPECT_EQ(store.get(static_cast<std::uint8_t>(prn)), nullptr) << prn;
        }
        for (int prn : f.unhealthy) {
            ASSERT_NE(store.get(static_cast<std::uint8_t>(prn)), nullptr) << prn;
            EXPECT_EQ(store.get(static_cast<std::uint8_t>(prn))->health, 63) << prn;
        }
    }
}

// Checks against literals typed in the test, so a mistake common to the reader and parsePlainly
// would still show here. The exponent form is resolved by hand: 0.2779790776E+001 is 2.779790776.
TEST(YumaReader, PublishedValuesAsPrinted)
{
    // PRN 01 of the 2020 file, digits as printed there.
    AlmanacStore store;
    const std::string path = ALMANAC_DIR + "yuma_wk2086_toa503808_2020-01-03.txt";
    ASSERT_EQ(readYumaAlmanac(2086, path.c_str(), &store), 1);
    const AlmanacRecord* r = store.get(1);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->e, 0.009250164032F);
    EXPECT_EQ(r->toa, 503808U);
    EXPECT_DOUBLE_EQ(r->sqrtA, 5153.594238);
    EXPECT_DOUBLE_EQ(r->M0, 2.779790776);
    EXPECT_FLOAT_EQ(r->af0, -0.2508163452E-3F);
    EXPECT_EQ(r->week, 2086);
}

// From reference week 1024 on, a week below 1024 moves by whole multiples of 1024 to the one
// nearest the reference, and a tie goes to the earlier week. Week 377 with reference 1913 lies 512
// from both 1401 and 2425 and becomes 1401; with 1914 the gaps are 513 and 511, so it becomes
// 2425. Below reference 1024 the week stays as written: 38 with reference 1023 remains 38, though
// 1062 is only 39 weeks away.
struct RolloverCase
{
    const char* name;
    const char* file;
    int referenceWeek;
    int wantWeek;
};

// Weeks in the files: 377 (2006), 819 (2015), 38 (2020).
const RolloverCase PUBLISHED_ROLLOVER[] = {
    {"wk377_ref900_below_1024", "yuma_wk1401_toa319488_2006-11-15.txt", 900,  377 },
    {"wk377_ref1401",           "yuma_wk1401_toa319488_2006-11-15.txt", 1401, 1401},
    {"wk377_ref1913_gap_512",   "yuma_wk1401_toa319488_2006-11-15.txt", 1913, 1401},
    {"wk377_ref1914_after_ref", "yuma_wk1401_toa319488_2006-11-15.txt", 1914, 2425},
    {"wk377_ref3000_third_era", "yuma_wk1401_toa319488_2006-11-15.txt", 3000, 3449},
    {"wk819_ref2086",           "yuma_wk1843_toa319488_2015-05-06.txt", 2086, 1843},
    {"wk38_ref1024",            "yuma_wk2086_toa503808_2020-01-03.txt", 1024, 1062},
    {"wk38_ref1023_below_1024", "yuma_wk2086_toa503808_2020-01-03.txt", 1023, 38  },
    {"wk38_ref2086",            "yuma_wk2086_toa503808_2020-01-03.txt", 2086, 2086},
};

// Runs over the PRNs 1 to 32 and passes over those without a record, since the published files
// lack some satellites. The roll-over must reach both copies of the week, in the record and in its
// header.
TEST(YumaReader, PublishedWeekRollover)
{
    for (const RolloverCase& c : PUBLISHED_ROLLOVER) {
        SCOPED_TRACE(c.name);
        AlmanacStore store;
        const std::string path = ALMANAC_DIR + c.file;
        ASSERT_EQ(readYumaAlmanac(c.referenceWeek, path.c_str(), &store), 1);
        for (int prn = 1; prn <= 32; ++prn) {
            const AlmanacRecord* r = store.get(static_cast<std::uint8_t>(prn));
            if (r != nullptr) {
                EXPECT_EQ(r->week, c.wantWeek) << prn;
                EXPECT_EQ(r->header.week, c.wantWeek) << prn;
            }
        }
    }
}

struct WeekCase
{
    const char* name;
    const char* weekText;  // as the file writes it
    int referenceWeek;
    int wantWeek;
};

// Covers the points the published weeks cannot: a week equal to the reference after the shift (152
// + 2048 = 2200), the largest 10-bit value (1023 + 1024 = 2047), week 0 on both sides of the
// 512-week tie, and 1530, which is already a full week and stays although the reference 2600 is
// more than 512 weeks away.
const WeekCase FIXTURE_ROLLOVER[] = {
    {"wk152_ref2200",       "152",  2200, 2200},
    {"wk100_ref2200",       "100",  2200, 2148},
    {"wk1023_ref2047",      "1023", 2047, 2047},
    {"wk1530_kept",         "1530", 2600, 1530},
    {"wk0_ref1536_gap_512", "0",    1536, 1024},
    {"wk0_ref1537",         "0",    1537, 2048},
};

// Applies the rule to a one-entry fixture in which only the week text changes, so a wrong result
// can come only from the week handling.
TEST(YumaReader, WeekRolloverRule)
{
    // TempFile names its file after the running test, so it has to be made inside a test body. One
    // object serves the whole loop, as write() truncates the file and has closed it by the time it
    // returns; the path stays the same.
    TempFile file("alm");
    for (const WeekCase& c : FIXTURE_ROLLOVER) {
        SCOPED_TRACE(c.name);
        EntryText t;
        t.week = c.weekText;
        AlmanacStore store;
        ASSERT_EQ(readYumaAlmanac(c.referenceWeek, file.write(t.text()).c_str(), &store), 1);
        ASSERT_NE(store.get(1), nullptr);
        EXPECT_EQ(store.get(1)->week, c.wantWeek);
    }
}

// Two reads go into one store. PRN 7 comes from the first file and must outlast the second read,
// and of the two entries for PRN 2 the one further down the file must win.
TEST(YumaReader, LaterEntryOfOneSvReplacesEarlierAndStoreIsNotCleared)
{
    TempFile file("alm");
    EntryText first = entryFor("02");
    EntryText second = entryFor("02");
    // The new time has to be a multiple of 4096 s to be accepted; 61440 is 15 times 4096. It also
    // tells the second entry from the first, which keeps 503808.
    second.toa = "61440";
    AlmanacStore store;
    EntryText other = entryFor("07");
    ASSERT_EQ(readYumaAlmanac(2086, file.write(other.text()).c_str(), &store), 1);
    ASSERT_EQ(readYumaAlmanac(2086, file.write(first.text() + second.text()).c_str(), &store), 1);
    ASSERT_NE(store.get(2), nullptr);
    EXPECT_EQ(store.get(2)->toa, 61440U);
    EXPECT_NE(store.get(7), nullptr);
}

// Copies the record's raw bytes, so the comparison covers the fields without naming them and also
// tells 0.0 from -0.0, which == would not. A field added to AlmanacRecord is covered without a
// change here.
std::string recordBytes(const AlmanacRecord& r)
{
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Replaces every occurrence of from in text.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text. Without that step, replacing "\n" by "\r\n"
    // would find its own line feed again and never end. The text to find must not be empty, since
    // an empty one matches at every position.
    for (std::string::size_type i = 0; (i = text.find(from, i)) != std::string::npos;
         i += to.size()) {
        text.replace(i, from.size(), to);
    }
    return text;
}

// Writes PRN 01 once in the plain form as the yardstick and then in other layouts, which must give
// the same record. Only PRN 1 is compared, also in the cases with a second entry, which are there
// for the boundary between the two.
TEST(YumaReader, WellFormedVariantsReadAsThePublishedForm)
{
    const std::string plain = entryFor("01").text();
    std::string blanks;  // blanks and tabs after every value
    // Here i is the start of a line and n its line feed. The opener and the blank line are copied
    // without added blanks, so the variant touches nothing but the value lines.
    for (std::string::size_type i = 0, n = 0; (n = plain.find('\n', i)) != std::string::npos;
         i = n + 1) {
        blanks += plain.substr(i, n - i) + (n > i && plain[i] != '*' ? " \t " : "") + "\n";
    }
    std::string noFinalLineFeed = entryFor("01").text(13);
    // Drops two line feeds, that of the blank line and that of the week line, so the file ends
    // directly after the digits 38.
    noFinalLineFeed.resize(noFinalLineFeed.size() - 2);
    std::string wholeToa = plain;
    // The length 11 is that of "503808.0000"; it must change along with the fixture's text.
    wholeToa.replace(wholeToa.find("503808.0000"), 11, "503808");
    std::string tight = plain;  // without the blank line after the entry
    tight.pop_back();
    EntryText lowerE = entryFor("01");
    lowerE.e = "0.9250164032e-002";
    struct Case
    {
        const char* name;
        std::string text;
    };
    // Each variant writes PRN 01's values as the published file does, so it reads the same record.
    // clang-format off
    const std::vector<Case> cases = {
        {"crlf",                  replaced(plain, "\n", "\r\n")},
        {"byte_order_mark",       "\xEF\xBB\xBF" + plain},
        {"blanks_after_values",   blanks},
        {"tab_after_colon",       replaced(plain, ":  ", ":\t ")},
        {"header_before_entries", "YUMA almanac\n" + std::string(300, '=') + "\n\n" + plain},
        {"no_blank_line_between", tight + entryFor("02").text()},
        {"blank_lines_between",   plain + " \n\t\n\n" + entryFor("02").text()},
        {"no_final_line_feed",    noFinalLineFeed},
        {"lower_case_exponent",   lowerE.text()},
        {"labels_in_upper_case",  replaced(replaced(plain, "week:", "WEEK:"), "ID:", "id:")},
        {"toa_without_fraction",  wholeToa},
        // Its 13 lines were skipped as a header: PRN 1 was missing from the run.
        {"indented_opener",       " \t" + plain},
    };
    // clang-format on
    TempFile file("alm");
    // Read from the plain text through the same reader, so the test asks for equal treatment of
    // the variants; the values themselves are checked by the tests on the published files.
    AlmanacStore want;
    ASSERT_EQ(readYumaAlmanac(2086, file.write(plain).c_str(), &want), 1);
    ASSERT_NE(want.get(1), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlmanacStore store;
        ASSERT_EQ(readYumaAlmanac(2086, file.write(c.text).c_str(), &store), 1);
        ASSERT_NE(store.get(1), nullptr);
        // To the bit: the variants write the same decimal numbers, which strtod rounds correctly
        // whatever their form, and the same arithmetic follows.
        EXPECT_EQ(recordBytes(*store.get(1)), recordBytes(*want.get(1)));
    }
}

// Takes the entry by value, so the caller's one stays as it was and can be used for the next case.
// The member pointer lets a table row name the field to spoil, and the text returned is a full
// entry with its other lines unchanged.
std::string withValue(EntryText t, std::string EntryText::*field, const std::string& value)
{
    t.*field = value;
    return t.text();
}

// Erases from the label through the line feed, which removes the whole line because the labels
// stand at its start. A label that is not in the text makes erase throw std::out_of_range, so a
// misspelt one cannot leave the text silently unchanged.
std::string withoutLine(std::string text, const std::string& label)
{
    const std::string::size_type at = text.find(label);
    return text.erase(at, text.find('\n', at) + 1 - at);
}

// What a malformed file gives: the text after "Almanac_File <path>", with code 5.
struct MalformedCase
{
    const char* name;
    std::string text;
    // Starts with the comma or colon that follows the path, so it can be appended to the path as
    // it is.
    std::string error;
};

std::vector<MalformedCase> malformedCases()
{
    const EntryText e1 = entryFor("01");
    const std::string ok1 = e1.text();
    const std::string ok2 = entryFor("02").text();
    // 2^20 characters, far more than a line buffer of ordinary size, so the reader has to deal
    // with the line as a whole.
    const std::string longLine(1 << 20, 'A');
    std::string nulAfterColon = ok1;
    nulAfterColon.replace(nulAfterColon.find("0.9785563052"), 1, std::string(1, '\0'));
    std::string longLabel = ok1;
    longLabel.replace(0, longLabel.find("Health:"), "*\n" + longLine + ": 5\n");
    std::string swapped = ok1;  // the Af0 and Af1 lines exchanged
    const std::string af0 = "Af0(s):                    -0.2508163452E-003\n";
    swapped.erase(swapped.find(af0), af0.size());
    swapped.insert(swapped.find("week:"), af0);
    const std::string blankInside =
        replaced(ok1, "Health:                     000\n", "Health:                     000\n\n");
    const std::string entry = ", entry of line 1";
    const std::string week38 = "week:                        38\n";
    // clang-format off
    return {
        {"letters_in_eccentricity", withValue(e1, &EntryText::e, "abc"),
         entry + ": line 4 holds no number for Eccentricity"},
        {"letters_in_sv_id",        withValue(e1, &EntryText::id, "x1"),
         entry + ": line 2 holds no number for ID"},
        {"empty_value",             withValue(e1, &EntryText::toa, ""),
         entry + ": line 5 holds no number for Time of Applicability"},
        {"nan_value",               withValue(e1, &EntryText::m0, "nan"),
         entry + ": line 11 holds no number for Mean Anom"},
        {"text_after_value",        withValue(e1, &EntryText::i0, "0.97 rad"),
         entry + ": line 6 holds no number for Orbital Inclination"},
        {"fraction_in_sv_id",       withValue(e1, &EntryText::id, "1.5"),
         entry + ": line 2 holds no number for ID"},
        {"sv_id_beyond_16_bits",    withValue(e1, &EntryText::id, "65537"),
         entry + ": line 2 holds no number for ID"},
        {"negative_sv_id",          withValue(e1, &EntryText::id, "-1"),
         entry + ": line 2 holds no number for ID"},
        {"exponent_without_digits", withValue(e1, &EntryText::af1, "1E"),
         entry + ": line 13 holds no number for Af1"},
        // A missing line took the next one's value; a cut file gave PRN 32 the orbit of PRN 31.
        {"missing_colon",           replaced(ok1, "Af0(s):", "Af0(s) "),
         entry + ": line 12 is not its Af0 line"},
        {"eccentricity_line_gone",  withoutLine(ok1, "Eccentricity:") + ok2,
         entry + ": line 4 is not its Eccentricity line"},
        {"lines_swapped",           swapped,
         entry + ": line 12 is not its Af0 line"},
        {"blank_line_inside",       blankInside,
         entry + ": line 4 is not its Eccentricity line"},
        {"only_asterisk_lines",     "*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n",
         entry + ": line 2 is not its ID line"},
        {"megabyte_label",          longLabel + ok2,
         entry + ": line 2 is not its ID line"},
        {"opener_only",             "******** nothing here ********\n",
         entry + " is cut short after 0 of its 13 lines"},
        {"cut_after_seven_lines",   e1.text(7),
         entry + " is cut short after 7 of its 13 lines"},
        {"cut_after_id",            ok1 + entryFor("32").text(1),
         ", entry of line 16 is cut short after 1 of its 13 lines"},
        {"line_after_week",         replaced(ok1, week38, week38 + "Extra: 1\n"),
         ": line 15 is outside an entry"},
        {"opener_missing",          ok1 + ok2.substr(ok2.find('\n') + 1),
         ": line 16 is outside an entry"},
        {"megabyte_line_between",   ok1 + longLine + "\n" + ok2,
         ": line 16 is outside an entry"},
        {"nul_after_colon",         nulAfterColon,
         ": line 6 holds a NUL byte"},
        {"nul_before_entry",        std::string("\0\0binary\0\n", 10) + ok2,
         ": line 1 holds a NUL byte"},
        // An entry that lost its opener was skipped as a header, and its PRN was missing.
        {"first_opener_lost",       ok1.substr(ok1.find('\n') + 1) + ok2,
         ": line 1 is an entry's ID line before the first entry's opener (\"*\")"},
        {"entry_line_in_header",    "YUMA almanac\nweek: 38\n" + ok1,
         ": line 2 is an entry's week line before the first entry's opener (\"*\")"},
    };
    // clang-format on
}

// Compares the whole message, so the path, the line number and the label must all be right. A case
// that throws nothing records a failure and the loop goes on to the next one.
TEST(YumaReader, MalformedEntriesAreRefusedNamingFileAndEntry)
{
    TempFile file("alm");
    for (const MalformedCase& c : malformedCases()) {
        SCOPED_TRACE(c.name);
        AlmanacStore store;
        // write() returns a reference to the path held by the TempFile, which outlives the loop,
        // so it is still valid in the handler.
        const std::string& path = file.write(c.text);
        try {
            (void)readYumaAlmanac(2086, path.c_str(), &store);
            ADD_FAILURE() << "no exception";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 5);
            EXPECT_EQ(e.getText(), "Almanac_File " + path + c.error);
        }
    }
}

// A 10-bit week brought past week 32766 by the roll-over fix is named as the week it became, not
// as its 16-bit wrap (-32668).
TEST(YumaReader, WeekBeyondTheLastAfterTheRolloverFixIsNamed)
{
    // The nearest week to 32700 that is 100 modulo 1024 is 100 + 32 * 1024 = 32868, which is 168
    // weeks ahead and past the last allowed week.
    TempFile file("alm");
    const std::string& path = file.write(withValue(entryFor("01"), &EntryText::week, "100"));
    AlmanacStore store;
    try {
        (void)readYumaAlmanac(32700, path.c_str(), &store);
        ADD_FAILURE() << "no exception";
    } catch (const PelmorException& e) {
        EXPECT_EQ(e.getCode(), 5);
        EXPECT_EQ(e.getText(), "Almanac_File " + path
                                   + ", entry of line 1: line 14 (week) is week 32868 after the "
                                     "roll-over fix, outside 0 to 32766");
    }
}

// A value beyond the almanac field of subframes 4 and 5 was wrapped or cut there while the
// orbits used it whole (week 40000 gave the files of week 2112, health -1 was written back as
// 63). Ranges from IS-GPS-200 Table 20-VI; the lines of the fixture's entry as numbered there.
TEST(YumaReader, ValuesBeyondTheirAlmanacFieldsAreRefused)
{
    const EntryText e1 = entryFor("01");
    // Several values lie just past their limit: eccentricity 0.03125 is 65536 units of 2^-21, and
    // a square root of A of 8192 is 16777216 units of 2^-11, one above the largest in both cases.
    // Others are clearly beyond: af0 0.001 s is about 1049 units against 1023, and an inclination
    // of 0.7 rad is about 0.223 semicircles, some 40466 units below 0.3 where 32768 are allowed.
    const std::string beyond = "does not fit its navigation-message field (";
    struct Case
    {
        const char* name;
        std::string text;
        std::string error;  // after ", entry of line 1: line "
    };
    // clang-format off
    const Case cases[] = {
        {"health_256",          withValue(e1, &EntryText::health, "256"),
         "3 (Health) is outside 0 to 255"},
        {"health_minus_1",      withValue(e1, &EntryText::health, "-1"),
         "3 (Health) is outside 0 to 255"},
        {"eccentricity",        withValue(e1, &EntryText::e, "0.03125"),
         "4 (Eccentricity) " + beyond + "0 to 65535 times 2^-21)"},
        {"toa_one_week",        withValue(e1, &EntryText::toa, "604800.0000"),
         "5 (Time of Applicability) is outside 0 to 604799"},
        // Broadcast rounded to 4096 s steps (602112 + 2048 as 606208, past the week's end).
        {"toa_off_its_step",    withValue(e1, &EntryText::toa, "604160"),
         "5 (Time of Applicability) is not a multiple of 4096 s, the step of its "
         "navigation-message field"},
        {"inclination_low",     withValue(e1, &EntryText::i0, "0.7"),
         "6 (Orbital Inclination) " + beyond + "-32768 to 32767 times 2^-19 semicircles from 0.3)"},
        {"inclination_high",    withValue(e1, &EntryText::i0, "1.2"),
         "6 (Orbital Inclination) " + beyond + "-32768 to 32767 times 2^-19 semicircles from 0.3)"},
        {"rate_of_right_ascen", withValue(e1, &EntryText::omegaDot, "1e-6"),
         "7 (Rate of Right Ascen) " + beyond + "-32768 to 32767 times 2^-38 semicircles/s)"},
        {"sqrt_a_8192",         withValue(e1, &EntryText::sqrtA, "8192"),
         "8 (SQRT(A)) " + beyond + "0 to 16777215 times 2^-11 m^1/2)"},
        {"mean_anomaly",        withValue(e1, &EntryText::m0, "1e10"),
         "11 (Mean Anom) " + beyond + "-1073741824 to 1073741824 semicircles)"},
        {"af0",                 withValue(e1, &EntryText::af0, "0.001"),
         "12 (Af0) " + beyond + "-1024 to 1023 times 2^-20 s)"},
        {"af1",                 withValue(e1, &EntryText::af1, "1e-8"),
         "13 (Af1) " + beyond + "-1024 to 1023 times 2^-38 s/s)"},
        {"week_40000",          withValue(e1, &EntryText::week, "40000"),
         "14 (week) is outside 0 to 32766"},
    };
    // clang-format on
    TempFile file("alm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlmanacStore store;
        const std::string& path = file.write(c.text);
        try {
            (void)readYumaAlmanac(2086, path.c_str(), &store);
            ADD_FAILURE() << "no exception";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 5);
            EXPECT_EQ(e.getText(), "Almanac_File " + path + ", entry of line 1: line " + c.error);
        }
    }
    // At the edges, and angles of more than a turn, which the fields wrap by whole turns.
    const std::vector<std::pair<const char*, std::string>> accepted = {
        {"health_255",         withValue(e1, &EntryText::health, "255")   },
        {"toa_last_step",      withValue(e1, &EntryText::toa,    "602112")},
        {"week_32766",         withValue(e1, &EntryText::week,   "32766") },
        {"mean_anomaly_turns", withValue(e1, &EntryText::m0,     "21.6")  },
        {"omega_minus_turns",  withValue(e1, &EntryText::omega,  "-12.0") },
    };
    // The result 1 shows that the entry was stored. 602112 is 147 times 4096, the last step before
    // the week's 604800 s; 21.6 rad is about 3.4 turns and -12.0 rad about 1.9 turns backwards.
    for (const auto& a : accepted) {
        SCOPED_TRACE(a.first);
        AlmanacStore store;
        EXPECT_EQ(readYumaAlmanac(2086, file.write(a.second).c_str(), &store), 1);
    }
}

// Files that read without a refusal: the result and the PRNs stored.
struct ResultCase
{
    const char* name;
    std::string text;
    int result;
    std::vector<int> stored;
};

// The result is 1 when at least one entry was stored and 0 when none was. Entries with an unusable
// PRN or orbit are skipped without an exception, and the ones after them are still read. The skip
// comes before the field ranges: a square root of A of 1e160 or an eccentricity of 1.0 is passed
// over here, while 8192 and 0.03125 are refused with code 5.
TEST(YumaReader, EntriesStoredAndResult)
{
    const EntryText e1 = entryFor("01");
    const std::string ok2 = entryFor("02").text();
    const std::string longLine(1 << 20, 'A');
    // clang-format off
    const std::vector<ResultCase> cases = {
        {"empty_file",             "",                                                  0, {}    },
        {"no_entry_opener",        "YUMA almanac\nHealth: see the notice\n",           0, {}    },
        // Counted though not stored, such an entry made the result 1: a run with no satellite.
        {"sv_id_0",                entryFor("0").text(),                                0, {}    },
        {"sv_id_33",               entryFor("33").text(),                               0, {}    },
        // 257 is 1 in its low byte; the full number decides.
        {"sv_id_257",              entryFor("257").text(),                              0, {}    },
        {"sv_ids_0_33_257_then_2", entryFor("0").text() + entryFor("33").text()
                                       + entryFor("257").text() + ok2,                  1, {2}   },
        {"eccentricity_one",       withValue(e1, &EntryText::e, "1.0") + ok2,           1, {2}   },
        {"eccentricity_negative",  withValue(e1, &EntryText::e, "-0.01"),               0, {}    },
        {"sqrt_a_zero",            withValue(e1, &EntryText::sqrtA, "0.0") + ok2,       1, {2}   },
        {"sqrt_a_negative",        withValue(e1, &EntryText::sqrtA, "-5153.6"),         0, {}    },
        // A = sqrt(A)^2 overflowed: every measurement and AGPS row was NaN.
        {"sqrt_a_overflows",       withValue(e1, &EntryText::sqrtA, "1e160") + ok2,     1, {2}   },
        // Read whole: pieces of 254 characters were taken for lines.
        {"megabyte_header_line",   longLine + "\n" + e1.text() + ok2,                   1, {1, 2}},
    };
    // clang-format on
    TempFile file("alm");
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        AlmanacStore store;
        EXPECT_EQ(readYumaAlmanac(2086, file.write(c.text).c_str(), &store), c.result);
        // Goes one beyond the valid PRNs at both ends, so a record stored under 0 or 33 would be
        // seen. The check works both ways: PRNs listed must be there, and the others must not.
        for (int prn = 0; prn <= 33; ++prn) {
            const bool want = std::find(c.stored.begin(), c.stored.end(), prn) != c.stored.end();
            EXPECT_EQ(store.get(static_cast<std::uint8_t>(prn)) != nullptr, want) << prn;
        }
    }
}

// Entries go into the store as they are read, not once the whole file has passed. After an
// exception the caller therefore holds a partly filled store, here with PRN 6 but without PRN 7,
// whose Health line failed.
TEST(YumaReader, EntriesBeforeAFailureStay)
{
    TempFile file("alm");
    const std::string text =
        entryFor("06").text() + withValue(entryFor("07"), &EntryText::health, "bad");
    AlmanacStore store;
    EXPECT_THROW(readYumaAlmanac(2086, file.write(text).c_str(), &store), PelmorException);
    EXPECT_NE(store.get(6), nullptr);
    EXPECT_EQ(store.get(7), nullptr);
}

// A path that cannot be opened is reported by the result alone, with no exception, unlike a file
// that opens but cannot be read, which throws code 8.
TEST(YumaReader, UnopenableFileGivesZero)
{
    AlmanacStore store;
    EXPECT_EQ(readYumaAlmanac(2086, "/nonexistent/dir/almanac.txt", &store), 0);
}

// ---- Byte-order mark and unreadable almanacs ------------------------------------------------

TEST(YumaReader, ByteOrderMarkBeforeTheFirstEntry)
{
    // The mark hid the first entry's "*" line, so the entry was skipped.
    TempFile file("bom");
    AlmanacStore store;
    // PRN 7 is the only entry, so missing its opener because of the mark would turn the result
    // into 0 and leave the store empty.
    ASSERT_EQ(
        readYumaAlmanac(2086, file.write("\xEF\xBB\xBF" + entryFor("07").text()).c_str(), &store),
        1);
    ASSERT_NE(store.get(7), nullptr);
    EXPECT_EQ(store.get(7)->toa, 503808U);
}

// Both paths can be opened on Linux while reading them fails: a folder has no byte content to
// read, and /proc/self/mem fails at offset 0, where no memory is mapped. The reader has to tell a
// failed read from the end of the file.
TEST(YumaReader, UnreadableFileIsCode8NamingIt)
{
    // A folder opened and its failed read looked like the end of the file: result 0, taken
    // for an almanac without entries.
    TempFile file("folder");
    // The folder takes its unique name from the TempFile, whose own file is never written in this
    // test.
    std::filesystem::create_directories(file.path() + ".d");
    for (const std::string& name : {file.path() + ".d", std::string("/proc/self/mem")}) {
        SCOPED_TRACE(name);
        AlmanacStore store;
        try {
            (void)readYumaAlmanac(2086, name.c_str(), &store);
            ADD_FAILURE() << "no exception";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 8);
            EXPECT_EQ(e.getText(), "Could not read " + name);
        }
    }
    // The TempFile's destructor removes only its own path, without the ".d", so the folder has to
    // be removed here.
    std::filesystem::remove(file.path() + ".d");
}

}  // namespace
}  // namespace pelmor
