// The library's 34-column ephemeris CSV file: header, blocks of rows, and its reader.
// SPDX-License-Identifier: MIT
#include "scenario/ephemeris_csv.h"

#include "platform/c_numbers.h"
#include "records/csv_helpers.h"
#include "scenario/field_ranges.h"
#include "scenario/field_scan.h"
#include "scenario/input_checks.h"
#include "scenario/input_lines.h"
#include "scenario/pelmor_exception.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pelmor {

const char* const EPHEMERIS_TITLE_LINE =
    "Sat ID,Sat Status,C/A or P on L2,URA Index,SVHealth,IODC,L2 P Dataflag,SF1 Reserved1,"
    "SF1 Rsvd2,SF1 Rsvd3,SF1 Rsvd4,Tgd,Toc,Af2,Af1,Af0,Crs,DeltaN,Mo,Cuc,E,Cus,ApowerHalf,Toe,"
    "Fit flag,AODO,Cic,OmegaA0,Cis,Io,Crc,w,OmegaAdot,Idot\n";

namespace {

// The value of pi that IS-GPS-200 fixes for semicircle conversions (20.3.3.4.3).
constexpr double SEMICIRCLE_PI = 3.1415926535898;

// Fixed words of subframe 1 (reserved bits) and the AODO, written on every row.
constexpr int SF1_RESERVED1 = 2796202;   // 0x2AAAAA
constexpr int SF1_RESERVED2 = 11184810;  // 0xAAAAAA
constexpr int SF1_RESERVED3 = 11184810;
constexpr int SF1_RESERVED4 = 43690;  // 0xAAAA
constexpr int AODO = 27900;

const char* const EPHEMERIS_FILE_TEXT = "Ephemeris_File";

constexpr int COLUMNS = 34;

// Longest cell of a float column: "%f" of the largest float has 39 digits, a sign and six
// decimals; "%.12g" is shorter.
constexpr std::size_t CELL_ROOM = 64;

// Text of a column read back as a float ("%f", then times scale into the record's float) whose
// broadcast step is finer than six decimals (Tgd, DeltaN in semicircles, Cuc, Cus, Cic, Cis).
// Decided per cell: six decimals ("%f") when they read back to the stored value itself, which
// keeps the text files always had for zeros of either sign; otherwise "%.12g", as the
// neighbouring columns, whose twelve significant digits read back to the same float (nine
// identify one). So a tiny negative value, "-0.000000" in six decimals, is written in full.
// Crs and Crc keep "%f" throughout: their half-unit of 5e-7 m is far below their 2^-5 m step.
const char* floatCell(char (&cell)[CELL_ROOM], double printed, float stored, double scale)
{
    snprintfC(cell, sizeof cell, "%f", printed);
    const auto readBack = static_cast<float>(static_cast<double>(strtofC(cell, nullptr)) * scale);
    if (readBack != stored) {
        snprintfC(cell, sizeof cell, "%.12g", printed);
    }
    return cell;
}

// An angle in semicircles. Within one semicircle twelve significant digits resolve 1e-12, far
// below the broadcast step of 2^-31; a larger angle (the node of an ephemeris re-referenced weeks
// from its almanac's week, about -112 semicircles eight weeks on) gets one more digit for each
// before the point, so it keeps that resolution and reads back within half its step.
const char* angleCell(char (&cell)[CELL_ROOM], double semicircles)
{
    constexpr int MOST_DIGITS = 17;  // a double in full
    int digits = 12;
    for (double a = std::fabs(semicircles); a >= 1.0 && digits < MOST_DIGITS; a /= 10.0) {
        ++digits;
    }
    snprintfC(cell, sizeof cell, "%.*g", digits, semicircles);
    return cell;
}

int healthOf(const EphemerisRecord& r)
{
    return (r.flags >> 2) & 63;
}

// M0 in semicircles within [-1, 1]: fmod keeps the sign of M0 / pi.
double wrappedMeanAnomaly(double M0)
{
    double x = std::fmod(M0 / SEMICIRCLE_PI, 2.0);
    if (x < -1.0) {
        x += 2.0;
    } else if (x > 1.0) {
        x -= 2.0;
    }
    return x;
}

std::string trimmed(const std::string& s)
{
    std::string::size_type b = 0;
    std::string::size_type e = s.size();
    while (b < e && isSpaceC(s[b])) {
        ++b;
    }
    while (e > b && isSpaceC(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

// The cells of line, split at every comma (a trailing comma adds an empty one).
std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::string::size_type start = 0;
    for (std::string::size_type comma; (comma = line.find(',', start)) != std::string::npos;
         start = comma + 1) {
        cells.push_back(line.substr(start, comma - start));
    }
    cells.push_back(line.substr(start));
    return cells;
}

// A spreadsheet may export every cell in double quotes: a cell that is one quoted text, blanks
// around it allowed, stands for that text. Other cells stay as they are.
void unquoteCells(std::vector<std::string>& cells)
{
    for (std::string& cell : cells) {
        const std::string t = trimmed(cell);
        if (t.size() >= 2 && t.front() == '"' && t.back() == '"'
            && t.find('"', 1) == t.size() - 1) {
            cell = t.substr(1, t.size() - 2);
        }
    }
}

// A line before the rows that is not one: blank, the preamble line (it quotes its date, title
// and version, and has fewer columns than a row) or the title line, quoted or not.
bool isHeaderLine(const std::string& line, const std::vector<std::string>& cells)
{
    if (isBlankLine(line)) {
        return true;
    }
    if (trimmed(cells[0]) == "Sat ID") {
        return true;
    }
    return line.find('"') != std::string::npos && cells.size() != static_cast<std::size_t>(COLUMNS);
}

// The column titles, for the refusal texts.
const std::vector<std::string>& columnTitles()
{
    static const std::vector<std::string> titles = [] {
        std::string line = EPHEMERIS_TITLE_LINE;
        line.pop_back();  // the line feed
        std::vector<std::string> t;
        while (!line.empty()) {
            t.push_back(nextCsvField(line));
        }
        return t;
    }();
    return titles;
}

template <typename Bits>
std::uint8_t withBits(std::uint8_t flags, unsigned mask, unsigned shift, Bits value)
{
    const unsigned v = (static_cast<unsigned>(value) & mask) << shift;
    return static_cast<std::uint8_t>((flags & ~(mask << shift)) | v);
}

// The rows of one file, with its name and the line number for the refusal texts.
class RowReader
{
public:
    RowReader(const std::string& name, long long lineNumber) : name_(name), line_(lineNumber) {}

    [[noreturn]] void refuse(const std::string& what) const
    {
        throw PelmorException(5, std::string(EPHEMERIS_FILE_TEXT) + " " + name_ + ": line "
                                     + std::to_string(line_) + what);
    }

    // ", column N (TITLE) what", columns counted from 1.
    [[noreturn]] void refuseColumn(int column, const std::string& what) const
    {
        refuse(", column " + std::to_string(column) + " (" + columnTitles()[column - 1] + ") "
               + what);
    }

    // refuseColumn as a callable for the range checks of field_ranges.h.
    auto columnRefusal() const
    {
        return [this](int column, const std::string& what) {
            refuseColumn(column, what);
        };
    }

    // Every column must hold a number of its column's format.
    void scan(const std::string& field, int column, const char* format, void* value) const
    {
        if (scanField(field.c_str(), format, value) != ScanResult::CONVERTED) {
            refuseColumn(column + 1, "is not a number");
        }
    }

    // One row (its cells unquoted) into a record of its own: no value comes from another row.
    EphemerisRecord parse(const std::vector<std::string>& fields, std::int16_t week) const
    {
        if (fields.size() != static_cast<std::size_t>(COLUMNS)) {
            refuse(" has " + std::to_string(fields.size())
                   + (fields.size() == 1 ? " column" : " columns") + ", not "
                   + std::to_string(COLUMNS));
        }
        EphemerisRecord rec{};
        rec.header.week = week;
        int satId = 0;
        int codesOnL2 = 0;
        unsigned ura = 0;
        int health = 0;
        int iodc = 0;
        int l2PData = 0;
        int toc = 0;
        float deltaN = 0.0F;
        double m0 = 0.0;
        int toe = 0;
        int fitFlag = 0;
        double omega0 = 0.0;
        double i0 = 0.0;
        double omega = 0.0;
        float omegaDot = 0.0F;
        float idot = 0.0F;
        double skipped = 0.0;
        struct Column
        {
            const char* format;
            void* value;
        };
        // Columns 2 (Sat Status, a copy of SVHealth), 8 to 11 (reserved words) and 26 (AODO)
        // hold fixed or repeated values: checked as numbers, not used.
        const Column columns[COLUMNS] = {
            {"%d",  &satId    },
            {"%lf", &skipped  },
            {"%d",  &codesOnL2},
            {"%u",  &ura      },
            {"%d",  &health   },
            {"%d",  &iodc     },
            {"%d",  &l2PData  },
            {"%lf", &skipped  },
            {"%lf", &skipped  },
            {"%lf", &skipped  },
            {"%lf", &skipped  },
            {"%f",  &rec.Tgd  },
            {"%d",  &toc      },
            {"%f",  &rec.af2  },
            {"%f",  &rec.af1  },
            {"%f",  &rec.af0  },
            {"%f",  &rec.Crs  },
            {"%f",  &deltaN   },
            {"%lf", &m0       },
            {"%f",  &rec.Cuc  },
            {"%lf", &rec.e    },
            {"%f",  &rec.Cus  },
            {"%lf", &rec.sqrtA},
            {"%d",  &toe      },
            {"%d",  &fitFlag  },
            {"%lf", &skipped  },
            {"%f",  &rec.Cic  },
            {"%lf", &omega0   },
            {"%f",  &rec.Cis  },
            {"%lf", &i0       },
            {"%f",  &rec.Crc  },
            {"%lf", &omega    },
            {"%f",  &omegaDot },
            {"%f",  &idot     },
        };
        for (int k = 0; k < COLUMNS; ++k) {
            scan(fields[static_cast<std::size_t>(k)], k, columns[k].format, columns[k].value);
        }
        // The whole numbers as read, before they are cut to their bits: subframe 1 carries
        // the L2 code flag as the record's one bit, URA in 4 bits, health in 6, IODC in 10.
        const WholeValue wholes[] = {
            {3,  codesOnL2, 0, 1               },
            {4,  ura,       0, 15              },
            {5,  health,    0, 63              },
            {6,  iodc,      0, 1023            },
            {7,  l2PData,   0, 1               },
            {13, toc,       0, MAX_TIME_OF_WEEK},
            {24, toe,       0, MAX_TIME_OF_WEEK},
            {25, fitFlag,   0, 1               },
        };
        refuseOutsideRanges(wholes, columnRefusal());
        for (const int column : {13, 24}) {
            if ((column == 13 ? toc : toe) % EPHEMERIS_TIME_STEP != 0) {
                refuseColumn(column, offStepText(EPHEMERIS_TIME_STEP));
            }
        }

        // Outside 1 to 32 the low byte would file the row under another PRN (257 as 1); PRN 0
        // makes the store refuse it instead.
        rec.header.prn = satId >= 1 && satId <= MAX_PRN ? static_cast<std::uint8_t>(satId) : 0;
        rec.flags = withBits(rec.flags, 1U, 0U, codesOnL2);
        rec.flags = withBits(rec.flags, 1U, 1U, l2PData);
        rec.flags = withBits(rec.flags, 63U, 2U, health);
        rec.URA = static_cast<std::uint8_t>(ura & 0xFFU);
        rec.IODC = static_cast<std::int16_t>(iodc);
        rec.IODE = static_cast<std::uint8_t>(static_cast<unsigned>(rec.IODC) & 0xFFU);
        rec.toc = static_cast<std::uint32_t>(toc);
        rec.header.seconds = rec.toc;
        rec.toe = static_cast<std::uint32_t>(toe);
        rec.fitFlag = static_cast<std::uint8_t>(static_cast<unsigned>(fitFlag) & 0xFFU);
        // Semicircles to radians.
        rec.DeltaN = static_cast<float>(deltaN * SEMICIRCLE_PI);
        rec.M0 = m0 * SEMICIRCLE_PI;
        rec.Omega0 = omega0 * SEMICIRCLE_PI;
        rec.i0 = i0 * SEMICIRCLE_PI;
        rec.omega = omega * SEMICIRCLE_PI;
        rec.OmegaDot = static_cast<float>(omegaDot * SEMICIRCLE_PI);
        rec.IDOT = static_cast<float>(idot * SEMICIRCLE_PI);

        // Kepler's equation has no elliptic solution otherwise: later orbits would hang or be NaN.
        if (!hasUsableOrbit(rec.e, rec.sqrtA)) {
            refuse(
                " has no usable orbit (E outside [0, 1), ApowerHalf not positive, or an orbit "
                "that overflows)");
        }
        checkBroadcastFields(rec);
        return rec;
    }

private:
    // The values as subframes 2 and 3 and the clock terms of subframe 1 carry them, divided by
    // the same pi and rounded as the encoder does (IS-GPS-200 Tables 20-I and 20-III).
    void checkBroadcastFields(const EphemerisRecord& r) const
    {
        const char* const s = "s";
        const char* const m = "m";
        const char* const rad = "rad";
        const char* const sc = "semicircles";
        const char* const scs = "semicircles/s";
        const FieldValue scaled[] = {
            {12, r.Tgd,                      {8, -31, true, false, s}        },
            {14, r.af2,                      {8, -55, true, false, "s/s^2"}  },
            {15, r.af1,                      {16, -43, true, false, "s/s"}   },
            {16, r.af0,                      {22, -31, true, false, s}       },
            {17, r.Crs,                      {16, -5, true, false, m}        },
            {18, r.DeltaN / SEMICIRCLE_PI,   {16, -43, true, false, scs}     },
            {19, r.M0 / SEMICIRCLE_PI,       {32, -31, true, true, sc}       },
            {20, r.Cuc,                      {16, -29, true, false, rad}     },
            {21, r.e,                        {32, -33, false, false, ""}     },
            {22, r.Cus,                      {16, -29, true, false, rad}     },
            {23, r.sqrtA,                    {32, -19, false, false, "m^1/2"}},
            {27, r.Cic,                      {16, -29, true, false, rad}     },
            {28, r.Omega0 / SEMICIRCLE_PI,   {32, -31, true, true, sc}       },
            {29, r.Cis,                      {16, -29, true, false, rad}     },
            {30, r.i0 / SEMICIRCLE_PI,       {32, -31, true, true, sc}       },
            {31, r.Crc,                      {16, -5, true, false, m}        },
            {32, r.omega / SEMICIRCLE_PI,    {32, -31, true, true, sc}       },
            {33, r.OmegaDot / SEMICIRCLE_PI, {24, -43, true, false, scs}     },
            {34, r.IDOT / SEMICIRCLE_PI,     {14, -43, true, false, scs}     },
        };
        refuseBeyondFields(scaled, columnRefusal());
    }

    const std::string& name_;
    long long line_;
};

}  // namespace

void writeEphemerisHeader(const double position[3],
                          std::FILE* file,
                          const std::string& title,
                          std::int16_t week,
                          std::int32_t secondsOfWeek,
                          std::int32_t duration,
                          const std::string& version)
{
    writeCsvPreamble(position, file, title, week, secondsOfWeek, duration, version);
    std::fputs(EPHEMERIS_TITLE_LINE, file);
}

void writeEphemerisBlock(const EphemerisStore& store, std::FILE* file)
{
    for (int prn = 1; prn <= MAX_PRN; ++prn) {
        const EphemerisRecord* r = store.get(prn);
        if (r == nullptr) {
            continue;
        }
        const int health = healthOf(*r);
        char tgd[CELL_ROOM];
        char deltaN[CELL_ROOM];
        char cuc[CELL_ROOM];
        char cus[CELL_ROOM];
        char cic[CELL_ROOM];
        char cis[CELL_ROOM];
        char omega0[CELL_ROOM];
        char i0[CELL_ROOM];
        char omega[CELL_ROOM];
        fprintfC(file,
                 "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%d,%.12g,%.12g,%.12g,%f,%s,%.12g,%s,%.12g,"
                 "%s,%.12g,%d,%d,%d,%s,%s,%s,%s,%f,%s,%.12g,%.12g\n",
                 static_cast<int>(r->header.prn), health, r->flags & 1, static_cast<int>(r->URA),
                 health, static_cast<int>(r->IODC), (r->flags >> 1) & 1, SF1_RESERVED1,
                 SF1_RESERVED2, SF1_RESERVED3, SF1_RESERVED4, floatCell(tgd, r->Tgd, r->Tgd, 1.0),
                 static_cast<int>(r->toc), static_cast<double>(r->af2), static_cast<double>(r->af1),
                 static_cast<double>(r->af0), static_cast<double>(r->Crs),
                 floatCell(deltaN, r->DeltaN / SEMICIRCLE_PI, r->DeltaN, SEMICIRCLE_PI),
                 wrappedMeanAnomaly(r->M0), floatCell(cuc, r->Cuc, r->Cuc, 1.0), r->e,
                 floatCell(cus, r->Cus, r->Cus, 1.0), r->sqrtA, static_cast<int>(r->toe),
                 static_cast<int>(r->fitFlag), AODO, floatCell(cic, r->Cic, r->Cic, 1.0),
                 angleCell(omega0, r->Omega0 / SEMICIRCLE_PI), floatCell(cis, r->Cis, r->Cis, 1.0),
                 angleCell(i0, r->i0 / SEMICIRCLE_PI), static_cast<double>(r->Crc),
                 angleCell(omega, r->omega / SEMICIRCLE_PI), r->OmegaDot / SEMICIRCLE_PI,
                 r->IDOT / SEMICIRCLE_PI);
    }
}

std::string nextCsvField(std::string& line)
{
    const std::string::size_type comma = line.find(',');
    std::string field;
    if (comma == std::string::npos) {
        field.swap(line);
        return field;
    }
    field = line.substr(0, comma);
    line.erase(0, comma + 1);
    return field;
}

EphemerisStore readEphemerisFile(std::FILE* file,
                                 std::int16_t week,
                                 const std::string& name,
                                 int* rowCount)
{
    EphemerisStore store;
    int taken = 0;
    if (rowCount != nullptr) {
        *rowCount = 0;
    }
    for (const EphemerisRecord& rec : readEphemerisRows(file, week, name)) {
        if (store.add(rec)) {
            ++taken;
        }
    }
    if (rowCount != nullptr) {
        *rowCount = taken;
    }
    return store;
}

std::vector<EphemerisRecord> readEphemerisRows(std::FILE* file,
                                               std::int16_t week,
                                               const std::string& name)
{
    std::vector<EphemerisRecord> rows;
    if (file == nullptr) {
        return rows;
    }
    long long lineNumber = 0;  // a file of more than 2^31 lines still counts right
    bool inRows = false;
    std::string line;
    while (readFileLine(file, line)) {
        ++lineNumber;
        if (lineNumber == 1) {
            // Without the mark skipped, a file of rows alone would take its first row for a
            // header line.
            skipUtf8Bom(line);
        }
        const RowReader row(name, lineNumber);
        // The C-string scans would stop at the NUL and take the field for shorter than it is.
        if (line.find('\0') != std::string::npos) {
            row.refuse(" holds a NUL byte");
        }
        if (isBlankLine(line)) {
            continue;
        }
        std::vector<std::string> cells = cellsOf(line);
        unquoteCells(cells);
        if (!inRows && isHeaderLine(line, cells)) {
            continue;
        }
        inRows = true;
        rows.push_back(row.parse(cells, week));
    }
    return rows;
}

}  // namespace pelmor
