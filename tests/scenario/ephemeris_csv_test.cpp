// The ephemeris CSV file: header and rows byte for byte, reading rows back, malformed rows.
// SPDX-License-Identifier: MIT
#include "scenario/ephemeris_csv.h"

#include "scenario/pelmor_exception.h"
#include "scenario_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pelmor {
namespace {

using testing_files::contentOf;
using testing_files::File;

// An anonymous temporary file holding text, positioned at its start.
File fileWith(const std::string& text)
{
    File f(std::tmpfile());
    std::fwrite(text.data(), 1, text.size(), f.get());
    std::rewind(f.get());
    return f;
}

EphemerisStore readText(const std::string& text, std::int16_t week = 2086)
{
    File f = fileWith(text);
    return readEphemerisFile(f.get(), week);
}

// A broadcast-like ephemeris (values of the order of PRN 02, 2020-01-03).
EphemerisRecord sampleRecord(int prn = 2)
{
    EphemerisRecord r{};
    r.header.week = 2086;
    r.header.seconds = 503808;
    r.header.prn = static_cast<std::uint8_t>(prn);
    r.flags = (5 << 2) | 1;  // health 5, codes on L2, no L2 P data
    r.IODC = 389;
    r.Tgd = -1.0e-8F;
    r.toc = 503808;
    r.af2 = 0.0F;
    r.af1 = -9.094947017729282e-13F;  // -2^-40
    r.af0 = -3.786087036e-4F;
    r.URA = 3;
    r.IODE = 7;
    r.Crs = 20.5F;
    r.DeltaN = 4.5e-9F;
    r.M0 = 3.5;
    r.Cuc = 1.25e-6F;
    r.e = 0.0196590423584;
    r.Cus = 8.5e-6F;
    r.sqrtA = 5153.558105;
    r.toe = 503808;
    r.fitFlag = 1;
    r.Cic = -1.1e-7F;
    r.Omega0 = -0.65;
    r.Cis = 5.2e-8F;
    r.i0 = 0.9575719273;
    r.Crc = 230.125F;
    r.omega = -1.681170289;
    r.OmegaDot = -7.920329914e-9F;
    r.IDOT = 1.0e-10F;
    return r;
}

// sampleRecord as a row, printed independently (Python's printf-style formatting, pi as
// 3.1415926535898): M0 = 3.5 rad is 3.5 / pi - 2 semicircles.
const char* const SAMPLE_ROW =
    "2,5,1,3,5,389,0,2796202,11184810,11184810,43690,-0.000000,503808,0,-9.09494701773e-13,"
    "-0.000378608703613,20.500000,0.000000,-0.885915398357,0.000001,0.0196590423584,0.000009,"
    "5153.558105,503808,1,27900,-0.000000,-0.206901426019,0.000000,0.304804611192,230.125000,"
    "-0.535133123347,-2.52111939479e-09,3.18309890434e-11\n";

// SAMPLE_ROW with column col (1-based) replaced.
std::string rowWith(int col, const std::string& value, std::string row = SAMPLE_ROW)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type comma = row.find(',', start);
        fields.push_back(row.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    fields[col - 1] = value;
    if (col == 34) {
        fields[33] += "\n";
    }
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += (i == 0 ? "" : ",") + fields[i];
    }
    return out;
}

TEST(EphemerisCsv, HeaderBytes)
{
    File f(std::tmpfile());
    const double position[3] = {37.5, -122.25, 10.0};
    writeEphemerisHeader(position, f.get(), "T", 2200, 345600, 3600, "V");
    EXPECT_EQ(contentOf(f.get()),
              "3,37.5,-122.25,   10,\"10-Mar-2022 00:00:00\",3600,\"T\",\"V\"\n"
              "Sat ID,Sat Status,C/A or P on L2,URA Index,SVHealth,IODC,L2 P Dataflag,"
              "SF1 Reserved1,SF1 Rsvd2,SF1 Rsvd3,SF1 Rsvd4,Tgd,Toc,Af2,Af1,Af0,Crs,DeltaN,Mo,Cuc,E,"
              "Cus,ApowerHalf,Toe,Fit flag,AODO,Cic,OmegaA0,Cis,Io,Crc,w,OmegaAdot,Idot\n");
}

TEST(EphemerisCsv, RowBytes)
{
    EphemerisStore store;
    ASSERT_TRUE(store.add(sampleRecord()));
    File f(std::tmpfile());
    writeEphemerisBlock(store, f.get());
    EXPECT_EQ(contentOf(f.get()), SAMPLE_ROW);
}

TEST(EphemerisCsv, BlockInPrnOrderCurrentOnly)
{
    EphemerisStore store;
    ASSERT_TRUE(store.add(sampleRecord(17)));
    ASSERT_TRUE(store.add(sampleRecord(2)));
    EphemerisRecord newer = sampleRecord(2);
    newer.IODC = 390;
    newer.header.seconds += 16;
    ASSERT_TRUE(store.add(newer));  // the IODC 389 record becomes previous: not written
    File f(std::tmpfile());
    writeEphemerisBlock(store, f.get());
    const std::string text = contentOf(f.get());
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.rfind("2,5,1,3,5,390,", 0), 0U);
    EXPECT_NE(text.find("\n17,5,1,3,5,389,"), std::string::npos);
}

struct WrapCase
{
    const char* name;
    double M0;
    double want;  // semicircles
};

const WrapCase WRAP_CASES[] = {
    {"plus_3_5_rad",  3.5,                          -0.8859153983567352},
    {"minus_3_5_rad", -3.5,                         0.8859153983567352 },
    {"one_rad",       1.0,                          0.31830988618378997},
    {"five_turns_on", 1.0 + 10.0 * 3.1415926535898, 0.31830988618378997},
};

TEST(EphemerisCsv, MeanAnomalyWrappedIntoOneSemicircle)
{
    for (const WrapCase& c : WRAP_CASES) {
        SCOPED_TRACE(c.name);
        EphemerisStore store;
        EphemerisRecord r = sampleRecord();
        r.M0 = c.M0;
        ASSERT_TRUE(store.add(r));
        File f(std::tmpfile());
        writeEphemerisBlock(store, f.get());
        std::string row = contentOf(f.get());
        for (int i = 0; i < 18; ++i) {
            nextCsvField(row);
        }
        EXPECT_NEAR(std::stod(nextCsvField(row)), c.want, 1e-11);
    }
}

TEST(EphemerisCsv, FlagsThroughTheFile)
{
    EphemerisStore store;
    ASSERT_TRUE(store.add(sampleRecord()));
    File f(std::tmpfile());
    writeEphemerisBlock(store, f.get());
    std::string row = contentOf(f.get());
    std::vector<std::string> cols;
    while (!row.empty()) {
        cols.push_back(nextCsvField(row));
    }
    EXPECT_EQ(cols[1], "5");
    EXPECT_EQ(cols[2], "1");
    EXPECT_EQ(cols[4], "5");
    EXPECT_EQ(cols[6], "0");
    std::rewind(f.get());
    const EphemerisStore back = readEphemerisFile(f.get(), 2086);
    ASSERT_NE(back.get(2), nullptr);
    EXPECT_EQ(back.get(2)->flags, sampleRecord().flags);
}

TEST(EphemerisCsv, ReadRowKnownValues)
{
    const EphemerisStore s = readText(SAMPLE_ROW, 2090);
    const EphemerisRecord* r = s.get(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->header.week, 2090);
    EXPECT_EQ(r->header.seconds, 503808U);
    EXPECT_EQ(r->IODC, 389);
    EXPECT_EQ(r->IODE, 133);  // 389 - 256
    EXPECT_EQ(r->URA, 3);
    EXPECT_EQ(r->fitFlag, 1);
    EXPECT_EQ(r->DeltaN, 0.0F);  // printed 0.000000
    EXPECT_EQ(r->Tgd, -0.0F);
    EXPECT_DOUBLE_EQ(r->M0, -0.885915398357 * 3.1415926535898);
    EXPECT_FLOAT_EQ(r->OmegaDot, static_cast<float>(-2.52111939479e-09 * 3.1415926535898));
    EXPECT_EQ(r->e, 0.0196590423584);
}

void expectRoundTrip(const EphemerisRecord& in, const EphemerisRecord& out, std::int16_t week)
{
    const double pi = 3.1415926535898;
    EXPECT_EQ(out.header.week, week);
    EXPECT_EQ(out.header.prn, in.header.prn);
    EXPECT_EQ(out.header.seconds, in.toc);
    EXPECT_EQ(out.flags, in.flags);
    EXPECT_EQ(out.IODC, in.IODC);
    EXPECT_EQ(out.IODE, static_cast<std::uint8_t>(in.IODC & 0xFF));
    EXPECT_EQ(out.URA, in.URA);
    EXPECT_EQ(out.toc, in.toc);
    EXPECT_EQ(out.toe, in.toe);
    EXPECT_EQ(out.fitFlag, in.fitFlag);
    // "%f" columns: six decimals (and the single precision of the value printed).
    const double half = 5.01e-7;
    EXPECT_NEAR(out.Tgd, in.Tgd, half);
    EXPECT_NEAR(out.Crs, in.Crs, half);
    EXPECT_NEAR(out.Crc, in.Crc, half);
    EXPECT_NEAR(out.Cuc, in.Cuc, half);
    EXPECT_NEAR(out.Cus, in.Cus, half);
    EXPECT_NEAR(out.Cic, in.Cic, half);
    EXPECT_NEAR(out.Cis, in.Cis, half);
    EXPECT_NEAR(out.DeltaN, in.DeltaN, half * pi);
    // "%.12g" columns: twelve significant digits (then single precision where the field is f32).
    auto near12 = [](double got, double want) {
        EXPECT_NEAR(got, want, 1e-11 * std::max(std::fabs(want), 1e-300));
    };
    near12(out.af0, in.af0);
    near12(out.af1, in.af1);
    near12(out.af2, in.af2);
    near12(out.e, in.e);
    near12(out.sqrtA, in.sqrtA);
    near12(out.Omega0, in.Omega0);
    near12(out.i0, in.i0);
    near12(out.omega, in.omega);
    EXPECT_FLOAT_EQ(out.OmegaDot, in.OmegaDot);
    EXPECT_FLOAT_EQ(out.IDOT, in.IDOT);
    const double dM = std::remainder(out.M0 - in.M0, 2.0 * pi);
    EXPECT_NEAR(dM, 0.0, 1e-11 * pi);
}

TEST(EphemerisCsv, OwnFileReadsBack)
{
    // The preamble and the title line come before the rows; both are skipped.
    EphemerisStore store;
    for (int prn : {1, 2, 17, 32}) {
        EphemerisRecord r = sampleRecord(prn);
        r.IODE = 200;  // not written: read back as the low byte of IODC
        r.M0 = -2.0 + prn;
        ASSERT_TRUE(store.add(r));
    }
    File f(std::tmpfile());
    const double position[3] = {37.5, -122.25, 10.0};
    writeEphemerisHeader(position, f.get(), "title, with comma and 7,8", 2086, 0, 60, "1.0");
    writeEphemerisBlock(store, f.get());
    std::rewind(f.get());
    const EphemerisStore back = readEphemerisFile(f.get(), 2086);
    for (int prn = 1; prn <= 32; ++prn) {
        SCOPED_TRACE(prn);
        const EphemerisRecord* in = store.get(prn);
        const EphemerisRecord* out = back.get(prn);
        ASSERT_EQ(in == nullptr, out == nullptr);
        if (in != nullptr) {
            expectRoundTrip(*in, *out, 2086);
        }
    }
}

TEST(EphemerisCsv, LeadingLinesThatAreNotRows)
{
    const std::string title = "Sat ID,Sat Status,C/A or P on L2\n";
    const std::string longPreamble =
        "3,1,2,   3,\"06-Jan-1980 00:00:00\",0,\"" + std::string(2000, '7') + "\",\"v\"\n";
    struct Case
    {
        const char* name;
        std::string text;
    };
    // long_preamble: a quoted title longer than a line piece; all its pieces are header.
    const std::string crlf =
        "3,0,0,0,\"d\",0,\"t\",\"v\"\r\n" + title + rowWith(34, "3.18309890434e-11\r");
    const std::vector<Case> cases = {
        {"title_only",        title + SAMPLE_ROW               },
        {"no_header",         SAMPLE_ROW                       },
        {"blank_lines_first", "\n \r\n" + title + SAMPLE_ROW   },
        {"long_preamble",     longPreamble + title + SAMPLE_ROW},
        {"crlf",              crlf                             },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EphemerisStore s = readText(c.text);
        ASSERT_NE(s.get(2), nullptr);
        EXPECT_EQ(s.get(2)->IODC, 389);
    }
}

TEST(EphemerisCsv, EmptyColumnsKeepThePreviousRowsValues)
{
    std::string second = rowWith(1, "9");
    second = rowWith(6, "390", second);
    second = rowWith(17, "", second);   // Crs
    second = rowWith(19, "", second);   // Mo
    second = rowWith(23, " ", second);  // ApowerHalf, blank
    const EphemerisStore s = readText(std::string(SAMPLE_ROW) + second + "2,5,1,3,5,391\n");
    const EphemerisRecord* a = s.get(2);
    const EphemerisRecord* b = s.get(9);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Crs, 20.5F);
    EXPECT_EQ(b->M0, a->M0);
    EXPECT_EQ(b->sqrtA, 5153.558105);
    // A short row: the missing columns are empty. It becomes PRN 2's current record.
    EXPECT_EQ(a->IODC, 391);
    EXPECT_EQ(a->sqrtA, 5153.558105);
}

TEST(EphemerisCsv, RowsTheStoreRefusesAreDropped)
{
    const EphemerisStore s =
        readText(std::string(SAMPLE_ROW) + rowWith(13, "503824"));  // same IODC, later toc
    ASSERT_NE(s.get(2), nullptr);
    EXPECT_EQ(s.get(2)->toc, 503808U);
}

struct BadRowCase
{
    const char* name;
    std::string text;
    bool throws;
    std::vector<int> stored;
};

BadRowCase throwing(const char* name, std::string text)
{
    return {name, std::move(text), true, {}};
}

BadRowCase reading(const char* name, std::string text, std::vector<int> stored)
{
    return {name, std::move(text), false, std::move(stored)};
}

std::vector<BadRowCase> badRowCases()
{
    const std::string row = SAMPLE_ROW;
    const std::string megabyte(1 << 20, '1');
    const std::string commas(1 << 20, ',');
    // A second row that ends at its sixth column: the other columns keep the first row's values.
    std::string nul = rowWith(1, "3");
    nul[nul.find(",0,2796202")] = '\0';

    std::vector<BadRowCase> c;
    c.push_back(throwing("letters_in_tgd", rowWith(12, "abc")));
    // As the first line it would be a leading line that is not a row; after a row it is bad.
    c.push_back(throwing("letters_in_sat_id", row + rowWith(1, "G02")));
    c.push_back(reading("letters_in_sat_id_first_line", rowWith(1, "G02"), {}));
    c.push_back(throwing("number_too_large_for_int", rowWith(13, "99999999999")));
    c.push_back(throwing("negative_ura", rowWith(4, "-1")));
    c.push_back(throwing("nan_eccentricity", rowWith(21, "nan")));
    c.push_back(throwing("eccentricity_one", rowWith(21, "1.0")));
    c.push_back(throwing("eccentricity_negative", rowWith(21, "-0.001")));
    c.push_back(throwing("sqrt_a_zero", rowWith(23, "0")));
    c.push_back(throwing("sqrt_a_negative", rowWith(23, "-5153.5")));
    c.push_back(throwing("first_row_without_orbit", "2,5,1,3,5,389\n"));
    c.push_back(throwing("quote_in_a_row", row + rowWith(6, "\"390\"")));
    c.push_back(reading("empty_file", "", {}));
    c.push_back(reading("header_only", "3,0,0,0,\"d\",0,\"t\",\"v\"\nSat ID,Sat Status\n", {}));
    c.push_back(reading("sat_id_0", rowWith(1, "0"), {}));
    c.push_back(reading("sat_id_33", rowWith(1, "33"), {}));
    // 257 is 1 in its low byte; the full number decides.
    c.push_back(reading("sat_id_257_is_not_prn_1", rowWith(1, "257"), {}));
    c.push_back(reading("sat_id_257_then_1", rowWith(1, "257") + rowWith(1, "1"), {1}));
    // Read in pieces of 499 characters, each a row: a Sat ID beyond the range of int.
    c.push_back(throwing("megabyte_line", row + megabyte + "\n"));
    // Pieces of empty columns repeat the previous row, which the store already holds.
    c.push_back(reading("megabyte_of_commas", row + commas + "\n", {2}));
    c.push_back(reading("nul_bytes", row + nul, {2, 3}));
    c.push_back(reading("trailing_blank_lines", row + "\n\n  \n", {2}));
    return c;
}

TEST(EphemerisCsv, BadRows)
{
    for (const BadRowCase& c : badRowCases()) {
        SCOPED_TRACE(c.name);
        if (c.throws) {
            try {
                readText(c.text);
                ADD_FAILURE() << "no exception";
            } catch (const PelmorException& e) {
                EXPECT_EQ(e.getCode(), 5);
                EXPECT_EQ(e.getText(), "Ephemeris_File");
            }
            continue;
        }
        const EphemerisStore s = readText(c.text);
        for (int prn = 0; prn <= 33; ++prn) {
            const bool want = std::find(c.stored.begin(), c.stored.end(), prn) != c.stored.end();
            EXPECT_EQ(s.get(prn) != nullptr, want) << prn;
        }
    }
}

TEST(EphemerisCsv, NullFileGivesEmptyStore)
{
    const EphemerisStore s = readEphemerisFile(nullptr, 2086);
    for (int prn = 1; prn <= 32; ++prn) {
        EXPECT_EQ(s.get(prn), nullptr);
    }
}

TEST(EphemerisCsv, ReaderLeavesFileOpen)
{
    File f = fileWith(SAMPLE_ROW);
    (void)readEphemerisFile(f.get(), 2086);
    EXPECT_NE(std::fputs("x", f.get()), EOF);
}

struct FieldCase
{
    const char* name;
    std::string line;
    std::vector<std::string> fields;
};

TEST(EphemerisCsv, NextCsvField)
{
    const FieldCase cases[] = {
        {"two_fields",   "a,b",   {"a", "b"}  },
        {"empty_fields", ",,",    {"", "", ""}},
        {"no_comma",     "abc\n", {"abc\n"}   },
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = c.line;
        for (const std::string& want : c.fields) {
            EXPECT_EQ(nextCsvField(line), want);
        }
        EXPECT_TRUE(line.empty());
        EXPECT_EQ(nextCsvField(line), "");
    }
}

TEST(EphemerisCsv, ParseFieldLeavesValueOnEmpty)
{
    int v = 42;
    parseEphemerisField("", "%d", &v);
    parseEphemerisField("  \n", "%d", &v);
    EXPECT_EQ(v, 42);
    parseEphemerisField(" 17\n", "%d", &v);
    EXPECT_EQ(v, 17);
    float x = 0.0F;
    parseEphemerisField("0.25", "%f", &x);
    EXPECT_EQ(x, 0.25F);
    double d = 1.0;
    EXPECT_THROW(parseEphemerisField("x1", "%lf", &d), PelmorException);
    EXPECT_EQ(d, 1.0);
}

// ---- Byte-order mark, row count and failed reads --------------------------------------------

TEST(EphemerisCsv, ByteOrderMarkBeforeTheFirstLine)
{
    // A file of rows alone took its first row, behind the mark, for a header line.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string title = "Sat ID,Sat Status,C/A or P on L2\n";
    for (const std::string& text : {bom + SAMPLE_ROW, bom + title + SAMPLE_ROW}) {
        SCOPED_TRACE(text.substr(3, 8));
        File f = fileWith(text);
        int rows = -1;
        const EphemerisStore s = readEphemerisFile(f.get(), 2086, &rows);
        ASSERT_NE(s.get(2), nullptr);
        EXPECT_EQ(s.get(2)->IODC, 389);
        EXPECT_EQ(rows, 1);
    }
    // Further on, the mark is not skipped: a row behind one is a field that does not convert.
    EXPECT_THROW(readText(std::string(SAMPLE_ROW) + bom + SAMPLE_ROW), PelmorException);
}

TEST(EphemerisCsv, RowCountIncludesRefusedRows)
{
    struct Case
    {
        const char* name;
        std::string text;
        int rows;
    };
    // clang-format off
    const Case cases[] = {
        {"empty",           "",                                                   0},
        {"header_only",     "3,0,0,0,\"d\",0,\"t\",\"v\"\nSat ID,Sat Status\n",   0},
        {"one_row",         SAMPLE_ROW,                                           1},
        {"sat_id_33",       rowWith(1, "33"),                                     1},
        {"same_iodc_twice", std::string(SAMPLE_ROW) + SAMPLE_ROW + "\n \n",       2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File f = fileWith(c.text);
        int rows = -1;
        (void)readEphemerisFile(f.get(), 2086, &rows);
        EXPECT_EQ(rows, c.rows);
    }
    int rows = -1;
    (void)readEphemerisFile(nullptr, 2086, &rows);
    EXPECT_EQ(rows, 0);
}

TEST(EphemerisCsv, FailedReadIsLeftOnTheFile)
{
    // A stream open for writing only: its first read fails. The reader stops as at the end of
    // the file, and the error flag tells its caller.
    const std::string name =
        ::testing::TempDir() + "pelmor_ephemeris_write_only_" + std::to_string(::getpid()) + ".csv";
    File w(std::fopen(name.c_str(), "w"));
    ASSERT_NE(w, nullptr);
    int rows = -1;
    const EphemerisStore s = readEphemerisFile(w.get(), 2086, &rows);
    EXPECT_NE(std::ferror(w.get()), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(s.get(2), nullptr);
    w.reset();
    std::remove(name.c_str());
}

}  // namespace
}  // namespace pelmor
