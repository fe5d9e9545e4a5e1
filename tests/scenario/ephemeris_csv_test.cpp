// The ephemeris CSV file: header and rows byte for byte, reading rows back, malformed rows.
// SPDX-License-Identifier: MIT
#include "scenario/ephemeris_csv.h"

// The test-only RINEX reader of the navmath tests.
#include "navmath/orbit_files.h"
#include "scenario/pelmor_exception.h"
#include "scenario_test_files.h"
#include "signal/encoded_sets.h"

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
using testing_files::splitCsvLine;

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
    return readEphemerisFile(f.get(), week, "e.csv");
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

// sampleRecord as a row whose float columns all have six decimals, the form files once had for
// Tgd, DeltaN, Cuc, Cus, Cic and Cis; such files still read. Printed independently (Python's
// printf-style formatting, pi as 3.1415926535898): M0 = 3.5 rad is 3.5 / pi - 2 semicircles.
const char* const SAMPLE_ROW =
    "2,5,1,3,5,389,0,2796202,11184810,11184810,43690,-0.000000,503808,0,-9.09494701773e-13,"
    "-0.000378608703613,20.500000,0.000000,-0.885915398357,0.000001,0.0196590423584,0.000009,"
    "5153.558105,503808,1,27900,-0.000000,-0.206901426019,0.000000,0.304804611192,230.125000,"
    "-0.535133123347,-2.52111939479e-09,3.18309890434e-11\n";

// sampleRecord as the writer writes it, printed the same way: the six columns whose six decimals
// do not read back to the stored value are in "%.12g" (DeltaN of the float divided by pi).
const char* const WRITTEN_ROW =
    "2,5,1,3,5,389,0,2796202,11184810,11184810,43690,-9.99999993923e-09,503808,0,"
    "-9.09494701773e-13,-0.000378608703613,20.500000,1.43239446499e-09,-0.885915398357,"
    "1.24999996842e-06,0.0196590423584,8.50000014907e-06,5153.558105,503808,1,27900,"
    "-1.10000001996e-07,-0.206901426019,5.20000007498e-08,0.304804611192,230.125000,"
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
    EXPECT_EQ(contentOf(f.get()), WRITTEN_ROW);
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

// One value in one column, written and read back. The value read must lie within half a
// broadcast step of the stored one, so that both encode to the same broadcast integer; the cases
// with a text show which form the cell takes.
template <typename T>
struct ColumnCase
{
    const char* name;
    T EphemerisRecord::*field;
    int column;                // 1-based
    double steps;              // the value, a whole number of broadcast steps
    double step;               // in the record's units (rad and rad/s for the angles)
    const char* text;          // the cell, or null
    bool beyondField = false;  // written, but refused when read: the field cannot carry it
};

constexpr double PI = 3.1415926535898;
using R = EphemerisRecord;

// Texts printed independently (Python's printf-style formatting of the float's value).
// clang-format off
const ColumnCase<float> FLOAT_COLUMNS[] = {
    {"tgd_minus_40_steps",      &R::Tgd,      12, -40,     0x1p-31,      "-1.86264514923e-08"},
    {"tgd_one_step_below_zero", &R::Tgd,      12, -1,      0x1p-31,      "-4.65661287308e-10"},
    {"tgd_zero",                &R::Tgd,      12, 0,       0x1p-31,      "0.000000"          },
    {"tgd_negative_zero",       &R::Tgd,      12, -0.0,    0x1p-31,      "-0.000000"         },
    {"af2",                     &R::af2,      14, 1,       0x1p-55,      nullptr             },
    {"af1",                     &R::af1,      15, -8,      0x1p-43,      nullptr             },
    {"af0",                     &R::af0,      16, -813056, 0x1p-31,      nullptr             },
    {"crs",                     &R::Crs,      17, -3950,   0x1p-5,       "-123.437500"       },
    {"delta_n",                 &R::DeltaN,   18, 14072,   0x1p-43 * PI, "1.59980119367e-09" },
    {"delta_n_zero",            &R::DeltaN,   18, 0,       0x1p-43 * PI, "0.000000"          },
    {"cuc_11_steps",            &R::Cuc,      20, 11,      0x1p-29,      "2.04890966415e-08" },
    {"cuc_2303_steps",          &R::Cuc,      20, 2303,    0x1p-29,      "4.28967177868e-06" },
    {"cus",                     &R::Cus,      22, 4563,    0x1p-29,      "8.49924981594e-06" },
    {"cic_one_step_below_zero", &R::Cic,      27, -1,      0x1p-29,      "-1.86264514923e-09"},
    {"cis",                     &R::Cis,      29, 5,       0x1p-29,      "9.31322574615e-09" },
    {"cis_of_six_decimals",     &R::Cis,      29, 0x1p28,  0x1p-29,      "0.500000",          true},
    {"crc",                     &R::Crc,      31, 7364,    0x1p-5,       "230.125000"        },
    {"omega_dot",               &R::OmegaDot, 33, -22176,  0x1p-43 * PI, nullptr             },
    {"idot",                    &R::IDOT,     34, 280,     0x1p-43 * PI, nullptr             },
};
// clang-format on

const ColumnCase<double> DOUBLE_COLUMNS[] = {
    {"m0",     &R::M0,     19, 683565276,   0x1p-31 * PI, nullptr},
    {"e",      &R::e,      21, 168869888,   0x1p-33,      nullptr},
    {"sqrt_a", &R::sqrtA,  23, 2701948672,  0x1p-19,      nullptr},
    {"omega0", &R::Omega0, 28, -444317429,  0x1p-31 * PI, nullptr},
    {"i0",     &R::i0,     30, 654562918,   0x1p-31 * PI, nullptr},
    {"omega",  &R::omega,  32, -1149189632, 0x1p-31 * PI, nullptr},
};

template <typename T>
void expectColumnReadsBack(const ColumnCase<T>& c)
{
    SCOPED_TRACE(c.name);
    EphemerisRecord in = sampleRecord();
    in.*c.field = static_cast<T>(c.steps * c.step);
    EphemerisStore store;
    ASSERT_TRUE(store.add(in));
    File f(std::tmpfile());
    writeEphemerisBlock(store, f.get());
    const std::vector<std::string> cells = splitCsvLine(contentOf(f.get()));
    ASSERT_EQ(cells.size(), 34U);
    if (c.text != nullptr) {
        EXPECT_EQ(cells[static_cast<std::size_t>(c.column - 1)], c.text);
    }
    std::rewind(f.get());
    if (c.beyondField) {
        try {
            (void)readEphemerisFile(f.get(), 2086, "e.csv");
            ADD_FAILURE() << "read a value beyond its field";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 5);
        }
        return;
    }
    const EphemerisStore back = readEphemerisFile(f.get(), 2086, "e.csv");
    ASSERT_NE(back.get(2), nullptr);
    EXPECT_NEAR(back.get(2)->*c.field, in.*c.field, c.step / 2);
}

// Tgd, DeltaN and the four angular corrections were written with six decimals, which hold few
// or none of their broadcast steps: a TGD of -1.9e-8 s was written as -0.000000.
TEST(EphemerisCsv, EachColumnReadsBackWithinHalfItsBroadcastStep)
{
    for (const ColumnCase<float>& c : FLOAT_COLUMNS) {
        expectColumnReadsBack(c);
    }
    for (const ColumnCase<double>& c : DOUBLE_COLUMNS) {
        expectColumnReadsBack(c);
    }
}

// Every ephemeris of a day's broadcast file, through the file, encodes to the same broadcast
// integers: what a receiver decodes from the run's navigation bits.
TEST(EphemerisCsv, BroadcastEphemeridesKeepTheirBroadcastIntegers)
{
    const std::vector<EphemerisRecord> records =
        testfiles::readRinexNav(std::string(TEST_DATA_DIR) + "/rinex/brdc1180.21n");
    ASSERT_EQ(records.size(), 105U);
    struct Field
    {
        const char* name;
        std::int32_t EncodedEphemeris::*value;
    };
    static const Field SIGNED[] = {
        {"Tgd",      &EncodedEphemeris::Tgd     },
        {"af2",      &EncodedEphemeris::af2     },
        {"af1",      &EncodedEphemeris::af1     },
        {"af0",      &EncodedEphemeris::af0     },
        {"Crs",      &EncodedEphemeris::Crs     },
        {"DeltaN",   &EncodedEphemeris::DeltaN  },
        {"M0",       &EncodedEphemeris::M0      },
        {"Cuc",      &EncodedEphemeris::Cuc     },
        {"Cus",      &EncodedEphemeris::Cus     },
        {"Cic",      &EncodedEphemeris::Cic     },
        {"Omega0",   &EncodedEphemeris::Omega0  },
        {"Cis",      &EncodedEphemeris::Cis     },
        {"i0",       &EncodedEphemeris::i0      },
        {"Crc",      &EncodedEphemeris::Crc     },
        {"omega",    &EncodedEphemeris::omega   },
        {"OmegaDot", &EncodedEphemeris::OmegaDot},
        {"IDOT",     &EncodedEphemeris::IDOT    },
    };
    int withTgd = 0;
    for (const EphemerisRecord& r : records) {
        SCOPED_TRACE(testing::Message() << "PRN " << int{r.header.prn} << " toc " << r.toc);
        withTgd += r.Tgd != 0.0F ? 1 : 0;
        EphemerisStore store;
        ASSERT_TRUE(store.add(r));
        File f(std::tmpfile());
        writeEphemerisBlock(store, f.get());
        std::rewind(f.get());
        const EphemerisStore back = readEphemerisFile(f.get(), r.header.week, "e.csv");
        ASSERT_NE(back.get(r.header.prn), nullptr);
        const std::unique_ptr<EncodedEphemeris> want(EphemerisSet::encode(r));
        const std::unique_ptr<EncodedEphemeris> got(EphemerisSet::encode(*back.get(r.header.prn)));
        for (const Field& field : SIGNED) {
            EXPECT_EQ(got.get()->*field.value, want.get()->*field.value) << field.name;
        }
        EXPECT_EQ(got->e, want->e);
        EXPECT_EQ(got->sqrtA, want->sqrtA);
        EXPECT_EQ(got->toc, want->toc);
        EXPECT_EQ(got->toe, want->toe);
    }
    EXPECT_GT(withTgd, 90);
}

TEST(EphemerisCsv, FlagsThroughTheFile)
{
    EphemerisStore store;
    ASSERT_TRUE(store.add(sampleRecord()));
    File f(std::tmpfile());
    writeEphemerisBlock(store, f.get());
    const std::vector<std::string> cols = splitCsvLine(contentOf(f.get()));
    EXPECT_EQ(cols[1], "5");
    EXPECT_EQ(cols[2], "1");
    EXPECT_EQ(cols[4], "5");
    EXPECT_EQ(cols[6], "0");
    std::rewind(f.get());
    const EphemerisStore back = readEphemerisFile(f.get(), 2086, "e.csv");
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
    // Crs and Crc in six decimals [m]; the other float columns give back their float (DeltaN
    // through semicircles and back).
    const double half = 5.01e-7;
    EXPECT_NEAR(out.Crs, in.Crs, half);
    EXPECT_NEAR(out.Crc, in.Crc, half);
    EXPECT_FLOAT_EQ(out.Tgd, in.Tgd);
    EXPECT_FLOAT_EQ(out.Cuc, in.Cuc);
    EXPECT_FLOAT_EQ(out.Cus, in.Cus);
    EXPECT_FLOAT_EQ(out.Cic, in.Cic);
    EXPECT_FLOAT_EQ(out.Cis, in.Cis);
    EXPECT_FLOAT_EQ(out.DeltaN, in.DeltaN);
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
    const EphemerisStore back = readEphemerisFile(f.get(), 2086, "e.csv");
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

// SAMPLE_ROW with every decimal number written with zeros added to its digits: the same values
// in a row of more than 600 characters. Integer cells stay digits: "389.0" is no integer.
std::string paddedRow()
{
    std::string row = SAMPLE_ROW;
    row.pop_back();
    std::string out;
    while (!row.empty()) {
        std::string f = nextCsvField(row);
        const std::string::size_type e = f.find_first_of("eE");
        std::string mantissa = f.substr(0, e);
        const std::string exponent = e == std::string::npos ? "" : f.substr(e);
        if (mantissa.find('.') != std::string::npos) {
            mantissa += std::string(20, '0');
        }
        out += (out.empty() ? "" : ",") + mantissa + exponent;
    }
    return out + "\n";
}

std::string recordBytes(const EphemerisRecord& r)
{
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

TEST(EphemerisCsv, WellFormedVariantsReadAsTheWrittenRow)
{
    const std::string title = std::string(EPHEMERIS_TITLE_LINE);
    const std::string preamble = "3,37.5,-122.25,   10,\"10-Mar-2022 00:00:00\",3600,\"T\",\"V\"\n";
    const std::string longPreamble =
        "3,1,2,   3,\"06-Jan-1980 00:00:00\",0,\"" + std::string(2000, '7') + "\",\"v\"\n";
    std::string crlf = preamble + title + SAMPLE_ROW;
    for (std::string::size_type i = 0; (i = crlf.find('\n', i)) != std::string::npos; i += 2) {
        crlf.insert(i, "\r");
    }
    std::string blanks;
    std::string row = SAMPLE_ROW;
    row.pop_back();
    while (!row.empty()) {
        blanks += (blanks.empty() ? " " : ", ") + nextCsvField(row) + "\t";
    }
    std::string noFinalLineFeed = SAMPLE_ROW;
    noFinalLineFeed.pop_back();
    const std::string upperExponent = rowWith(34, "3.18309890434E-11");
    // Every cell in double quotes, as a spreadsheet may export them.
    std::string quoted;
    row = SAMPLE_ROW;
    row.pop_back();
    while (!row.empty()) {
        quoted += (quoted.empty() ? "\"" : ",\"") + nextCsvField(row) + "\"";
    }
    quoted += "\n";
    std::string quotedTitle;
    row = title;
    row.pop_back();
    while (!row.empty()) {
        quotedTitle += (quotedTitle.empty() ? "\"" : ",\"") + nextCsvField(row) + "\"";
    }
    quotedTitle += "\n";
    struct Case
    {
        const char* name;
        std::string text;
    };
    // clang-format off
    // A variant reads the very same record: every one writes the sample's decimal values.
    const std::vector<Case> cases = {
        {"preamble_and_title", preamble + title + SAMPLE_ROW                   },
        {"title_only",         title + SAMPLE_ROW                              },
        {"no_header",          SAMPLE_ROW                                      },
        {"blank_lines",        "\n \r\n" + title + "\n" + SAMPLE_ROW + "\n  \n"},
        {"long_preamble",      longPreamble + title + SAMPLE_ROW               },
        {"crlf",               crlf                                            },
        {"byte_order_mark",    "\xEF\xBB\xBF" + title + SAMPLE_ROW             },
        {"mark_before_a_row",  "\xEF\xBB\xBF" + std::string(SAMPLE_ROW)        },
        {"blanks_around",      blanks + "\n"                                   },
        {"no_final_line_feed", noFinalLineFeed                                 },
        {"upper_case_e",       upperExponent                                   },
        {"more_digits",        paddedRow()                                     },
        // The first row in quotes was skipped as a header line, a later one refused.
        {"quoted_first_row",   quoted                                          },
        {"quoted_after_title", preamble + quotedTitle + quoted                 },
        {"quoted_later_row",   rowWith(1, "0") + quoted                        },
        {"one_quoted_cell",    rowWith(6, " \"389\" ")                         },
    };
    // clang-format on
    ASSERT_GT(paddedRow().size(), 600u);
    const EphemerisStore want = readText(SAMPLE_ROW);
    ASSERT_NE(want.get(2), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File f = fileWith(c.text);
        int rows = -1;
        const EphemerisStore s = readEphemerisFile(f.get(), 2086, "e.csv", &rows);
        EXPECT_EQ(rows, 1);
        ASSERT_NE(s.get(2), nullptr);
        // To the bit: the variants write the same decimal numbers, which strtod rounds correctly
        // whatever their form, and the same arithmetic follows.
        EXPECT_EQ(recordBytes(*s.get(2)), recordBytes(*want.get(2)));
    }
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
    std::string error;  // after "Ephemeris_File e.csv: "
};

std::vector<BadRowCase> badRowCases()
{
    const std::string row = SAMPLE_ROW;
    std::string dropped = row;  // the Crs column gone: the rest shift one to the left
    dropped.erase(dropped.find(",20.500000"), 10);
    std::string nul = rowWith(1, "3");
    nul[nul.find(",0,2796202")] = '\0';
    const std::string megabyte(1 << 20, '1');
    const std::string commas(1 << 20, ',');
    const std::string bom = "\xEF\xBB\xBF";
    const std::string nulByte(1, '\0');
    std::string endComma = rowWith(34, "0,");  // the file's last line, without a line feed
    endComma.pop_back();
    const std::string noOrbit =
        " has no usable orbit (E outside [0, 1), ApowerHalf not positive, or an orbit that "
        "overflows)";
    // clang-format off
    return {
        {"letters_in_tgd", rowWith(12, "abc"),
         "line 1, column 12 (Tgd) is not a number"},
        {"letters_in_sat_id", row + rowWith(1, "G02"),
         "line 2, column 1 (Sat ID) is not a number"},
        {"letters_first_line", rowWith(1, "G02"),
         "line 1, column 1 (Sat ID) is not a number"},
        {"text_after_number", rowWith(6, "389x"),
         "line 1, column 6 (IODC) is not a number"},
        {"fraction_in_integer", rowWith(6, "389.5"),
         "line 1, column 6 (IODC) is not a number"},
        {"hexadecimal", rowWith(13, "0x7B000"),
         "line 1, column 13 (Toc) is not a number"},
        {"too_large_for_int", rowWith(13, "99999999999"),
         "line 1, column 13 (Toc) is not a number"},
        {"negative_ura", rowWith(4, "-1"),
         "line 1, column 4 (URA Index) is not a number"},
        {"nan_eccentricity", rowWith(21, "nan"),
         "line 1, column 21 (E) is not a number"},
        {"infinite_af0", rowWith(16, "inf"),
         "line 1, column 16 (Af0) is not a number"},
        {"empty_column", rowWith(17, ""),
         "line 1, column 17 (Crs) is not a number"},
        {"blank_column", rowWith(23, " "),
         "line 1, column 23 (ApowerHalf) is not a number"},
        {"empty_skipped_column", rowWith(26, ""),
         "line 1, column 26 (AODO) is not a number"},
        {"empty_last_column", rowWith(34, ""),
         "line 1, column 34 (Idot) is not a number"},
        {"quote_left_open", row + rowWith(6, "\"390"),
         "line 2, column 6 (IODC) is not a number"},
        {"quote_inside", rowWith(6, "\"3\"90\""),
         "line 1, column 6 (IODC) is not a number"},
        {"zero_decimals_in_integer", rowWith(6, "389.0"),
         "line 1, column 6 (IODC) is not a number"},
        {"mark_after_first_line", row + bom + row,
         "line 2, column 1 (Sat ID) is not a number"},
        // A dropped column shifted the rest; a row cut short took the previous row's values.
        {"column_dropped",        dropped,                 "line 1 has 33 columns, not 34"},
        {"column_added",          rowWith(34, "0,0"),      "line 1 has 35 columns, not 34"},
        {"cut_short",             row + "32,0,0,0,0\n",    "line 2 has 5 columns, not 34"},
        {"trailing_comma",        rowWith(34, "0,"),       "line 1 has 35 columns, not 34"},
        {"trailing_comma_at_end", endComma,                "line 1 has 35 columns, not 34"},
        {"megabyte_line",         row + megabyte + "\n",   "line 2 has 1 column, not 34"},
        {"megabyte_of_commas",    row + commas + "\n",     "line 2 has 1048577 columns, not 34"},
        {"nul_in_row",            row + nul,               "line 2 holds a NUL byte"},
        {"nul_in_header",         "Sat ID" + nulByte + "\n" + row, "line 1 holds a NUL byte"},
        {"eccentricity_one",      rowWith(21, "1.0"),      "line 1" + noOrbit},
        {"eccentricity_negative", rowWith(21, "-0.001"),   "line 1" + noOrbit},
        {"sqrt_a_zero",           row + rowWith(23, "0"),  "line 2" + noOrbit},
        {"sqrt_a_negative",       rowWith(23, "-5153.5"),  "line 1" + noOrbit},
        // A = ApowerHalf^2 overflowed: every measurement was NaN.
        {"sqrt_a_overflows",      rowWith(23, "1e160"),    "line 1" + noOrbit},
        {"sqrt_a_underflows",     rowWith(23, "1e-200"),   "line 1" + noOrbit},
    };
    // clang-format on
}

TEST(EphemerisCsv, MalformedRowsAreRefusedNamingFileAndLine)
{
    for (const BadRowCase& c : badRowCases()) {
        SCOPED_TRACE(c.name);
        try {
            readText(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 5);
            EXPECT_EQ(e.getText(), "Ephemeris_File e.csv: " + c.error);
        }
    }
}

// A value beyond the field that subframe 1, 2 or 3 broadcasts it in was wrapped or cut there
// while the ranges used it whole (Crs 2000 m, health 64 broadcast as 0, Toe -16 made the
// satellite vanish). Ranges from IS-GPS-200 Tables 20-I and 20-III.
TEST(EphemerisCsv, ValuesBeyondTheirBroadcastFieldsAreRefused)
{
    const std::string beyond = ") does not fit its navigation-message field (";
    struct Case
    {
        const char* name;
        int column;
        const char* value;
        std::string error;  // after "Ephemeris_File e.csv: line 1, column N ("
    };
    // clang-format off
    const Case cases[] = {
        {"codes_on_l2_2",    3,  "2",           "C/A or P on L2) is outside 0 to 1"},
        {"ura_16",           4,  "16",          "URA Index) is outside 0 to 15"},
        {"sv_health_64",     5,  "64",          "SVHealth) is outside 0 to 63"},
        {"iodc_1024",        6,  "1024",        "IODC) is outside 0 to 1023"},
        {"iodc_negative",    6,  "-1",          "IODC) is outside 0 to 1023"},
        {"l2_p_data_2",      7,  "2",           "L2 P Dataflag) is outside 0 to 1"},
        {"toc_negative",     13, "-16",         "Toc) is outside 0 to 604799"},
        {"toc_one_week",     13, "604800",      "Toc) is outside 0 to 604799"},
        {"toe_negative",     24, "-16",         "Toe) is outside 0 to 604799"},
        {"toe_700000",       24, "700000",      "Toe) is outside 0 to 604799"},
        // Broadcast as 504016 and 604800, while the ranges would use the value as read.
        {"toe_off_its_step", 24, "504008",      "Toe) is not a multiple of 16 s, the step of its navigation-message field"},
        {"toc_last_second",  13, "604799",      "Toc) is not a multiple of 16 s, the step of its navigation-message field"},
        {"fit_flag_2",       25, "2",           "Fit flag) is outside 0 to 1"},
        {"tgd",              12, "6e-8",        "Tgd" + beyond + "-128 to 127 times 2^-31 s)"},
        {"af2",              14, "1e-14",       "Af2" + beyond + "-128 to 127 times 2^-55 s/s^2)"},
        {"af1",              15, "1e-8",        "Af1" + beyond + "-32768 to 32767 times 2^-43 s/s)"},
        {"af0",              16, "0.001",       "Af0" + beyond + "-2097152 to 2097151 times 2^-31 s)"},
        {"crs_2000",         17, "2000",        "Crs" + beyond + "-32768 to 32767 times 2^-5 m)"},
        // 32767.5 steps: rounds to 32768, one beyond the field.
        {"crs_half_a_step",  17, "1023.984375", "Crs" + beyond + "-32768 to 32767 times 2^-5 m)"},
        {"crs_below",        17, "-1024.03125", "Crs" + beyond + "-32768 to 32767 times 2^-5 m)"},
        {"delta_n",          18, "1e-8",
         "DeltaN" + beyond + "-32768 to 32767 times 2^-43 semicircles/s)"},
        {"mo_beyond_exact",  19, "1e7",         "Mo" + beyond + "-4194304 to 4194304 semicircles)"},
        {"cuc",              20, "1e-4",        "Cuc" + beyond + "-32768 to 32767 times 2^-29 rad)"},
        {"e_one_half",       21, "0.5",         "E" + beyond + "0 to 4294967295 times 2^-33)"},
        {"cus",              22, "-1e-4",       "Cus" + beyond + "-32768 to 32767 times 2^-29 rad)"},
        {"apowerhalf_8192",  23, "8192",
         "ApowerHalf" + beyond + "0 to 4294967295 times 2^-19 m^1/2)"},
        {"cic",              27, "1e-4",        "Cic" + beyond + "-32768 to 32767 times 2^-29 rad)"},
        {"cis",              29, "1e-4",        "Cis" + beyond + "-32768 to 32767 times 2^-29 rad)"},
        {"crc",              31, "1100",        "Crc" + beyond + "-32768 to 32767 times 2^-5 m)"},
        {"omega_a_dot",      33, "1e-6",
         "OmegaAdot" + beyond + "-8388608 to 8388607 times 2^-43 semicircles/s)"},
        {"idot",             34, "1e-9",
         "Idot" + beyond + "-8192 to 8191 times 2^-43 semicircles/s)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readText(rowWith(c.column, c.value));
            ADD_FAILURE() << "no exception";
        } catch (const PelmorException& e) {
            EXPECT_EQ(e.getCode(), 5);
            EXPECT_EQ(e.getText(), "Ephemeris_File e.csv: line 1, column "
                                       + std::to_string(c.column) + " (" + c.error);
        }
    }
}

// The largest values the fields hold, and angles of more than a turn, which the fields wrap by
// whole turns: read.
TEST(EphemerisCsv, ValuesAtTheEdgesOfTheirFieldsRead)
{
    struct Case
    {
        const char* name;
        int column;
        const char* value;
    };
    // clang-format off
    const Case cases[] = {
        {"sv_health_63",    5,  "63"         },
        {"iodc_1023",       6,  "1023"       },
        {"ura_15",          4,  "15"         },
        {"toe_last_step",   24, "604784"     },
        {"toc_zero",        13, "0"          },
        {"crs_largest",     17, "1023.96875" },
        {"crs_smallest",    17, "-1024"      },
        {"mo_beyond_one",   19, "2.5"        },
        {"io_three_turns",  30, "6.3"        },
        {"w_minus_one",     32, "-1"         },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rows = -1;
        File f = fileWith(rowWith(c.column, c.value));
        (void)readEphemerisFile(f.get(), 2086, "e.csv", &rows);
        EXPECT_EQ(rows, 1);
    }
}

struct TakenRowsCase
{
    const char* name;
    std::string text;
    int rows;  // rows the store took: 0 makes the run refuse the file ("holds no ephemeris")
    std::vector<int> stored;
};

TEST(EphemerisCsv, RowsTakenAndStored)
{
    const std::string header = "3,0,0,0,\"d\",0,\"t\",\"v\"\nSat ID,Sat Status\n";
    // clang-format off
    const TakenRowsCase cases[] = {
        {"empty_file",        "",                                          0, {}    },
        {"header_only",       header,                                      0, {}    },
        {"one_row",           SAMPLE_ROW,                                  1, {2}   },
        // Rows were counted whether the store took them or not: such a file ran without any.
        {"sat_id_0",          rowWith(1, "0"),                             0, {}    },
        {"sat_id_33",         rowWith(1, "33"),                            0, {}    },
        {"sat_id_257",        rowWith(1, "257"),                           0, {}    },
        {"sat_id_257_then_1", rowWith(1, "257") + rowWith(1, "1"),         1, {1}   },
        {"same_iodc_twice",   std::string(SAMPLE_ROW) + SAMPLE_ROW + "\n", 1, {2}   },
        {"two_prns",          rowWith(1, "3") + "\n" + SAMPLE_ROW,         2, {2, 3}},
    };
    // clang-format on
    for (const TakenRowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        File f = fileWith(c.text);
        int rows = -1;
        const EphemerisStore s = readEphemerisFile(f.get(), 2086, "e.csv", &rows);
        EXPECT_EQ(rows, c.rows);
        for (int prn = 0; prn <= 33; ++prn) {
            const bool want = std::find(c.stored.begin(), c.stored.end(), prn) != c.stored.end();
            EXPECT_EQ(s.get(prn) != nullptr, want) << prn;
        }
    }
    int rows = -1;
    (void)readEphemerisFile(nullptr, 2086, "e.csv", &rows);
    EXPECT_EQ(rows, 0);
}

TEST(EphemerisCsv, NullFileGivesEmptyStore)
{
    const EphemerisStore s = readEphemerisFile(nullptr, 2086, "e.csv");
    for (int prn = 1; prn <= 32; ++prn) {
        EXPECT_EQ(s.get(prn), nullptr);
    }
}

TEST(EphemerisCsv, ReaderLeavesFileOpen)
{
    File f = fileWith(SAMPLE_ROW);
    (void)readEphemerisFile(f.get(), 2086, "e.csv");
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

// ---- Failed reads --------------------------------------------

TEST(EphemerisCsv, FailedReadIsLeftOnTheFile)
{
    // A stream open for writing only: its first read fails. The reader stops as at the end of
    // the file, and the error flag tells its caller.
    const std::string name =
        ::testing::TempDir() + "pelmor_ephemeris_write_only_" + std::to_string(::getpid()) + ".csv";
    File w(std::fopen(name.c_str(), "w"));
    ASSERT_NE(w, nullptr);
    int rows = -1;
    const EphemerisStore s = readEphemerisFile(w.get(), 2086, "e.csv", &rows);
    EXPECT_NE(std::ferror(w.get()), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(s.get(2), nullptr);
    w.reset();
    std::remove(name.c_str());
}

}  // namespace
}  // namespace pelmor
