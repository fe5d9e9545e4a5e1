// The library's 34-column ephemeris CSV file: header, blocks of rows, and its reader.
// SPDX-License-Identifier: MIT
#include "scenario/ephemeris_csv.h"

#include "records/csv_helpers.h"
#include "scenario/field_scan.h"
#include "scenario/input_checks.h"
#include "scenario/pelmor_exception.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
    std::snprintf(cell, sizeof cell, "%f", printed);
    const auto readBack =
        static_cast<float>(static_cast<double>(std::strtof(cell, nullptr)) * scale);
    if (readBack != stored) {
        std::snprintf(cell, sizeof cell, "%.12g", printed);
    }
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

bool isBlank(const char* line)
{
    for (; *line != '\0'; ++line) {
        if (std::isspace(static_cast<unsigned char>(*line)) == 0) {
            return false;
        }
    }
    return true;
}

// An ephemeris row opens with its Sat ID as an integer and never holds a double quote; the
// preamble line quotes its date, title and version, and the title line opens with "Sat ID".
bool looksLikeRow(const char* line)
{
    if (std::strchr(line, '"') != nullptr || isBlank(line)) {
        return false;
    }
    std::string rest(line);
    const std::string first = nextCsvField(rest);
    int prn = 0;
    return scanField(first.c_str(), "%d", &prn) == ScanResult::CONVERTED;
}

// Whether a piece read with fgets ended its line (or the file).
bool endsLine(const char* piece, std::FILE* file)
{
    const std::size_t n = std::strlen(piece);
    return (n > 0 && piece[n - 1] == '\n') || std::feof(file) != 0;
}

template <typename Bits>
std::uint8_t withBits(std::uint8_t flags, unsigned mask, unsigned shift, Bits value)
{
    const unsigned v = (static_cast<unsigned>(value) & mask) << shift;
    return static_cast<std::uint8_t>((flags & ~(mask << shift)) | v);
}

// The integer and floating values of one row, in the scan formats' own types, started from the
// working record so that an empty column keeps the previous row's value.
void parseRow(std::string line, EphemerisRecord& rec, int& satId)
{
    std::string fields[COLUMNS];
    for (std::string& f : fields) {
        f = nextCsvField(line);
    }

    parseEphemerisField(fields[0], "%d", &satId);
    // Column 2 (Sat Status) repeats the health of column 5.
    int codesOnL2 = rec.flags & 1;
    parseEphemerisField(fields[2], "%d", &codesOnL2);
    unsigned ura = rec.URA;
    parseEphemerisField(fields[3], "%u", &ura);
    int health = healthOf(rec);
    parseEphemerisField(fields[4], "%d", &health);
    int iodc = rec.IODC;
    parseEphemerisField(fields[5], "%d", &iodc);
    int l2PData = (rec.flags >> 1) & 1;
    parseEphemerisField(fields[6], "%d", &l2PData);
    // Columns 8 to 11 hold the fixed reserved words.
    parseEphemerisField(fields[11], "%f", &rec.Tgd);
    int toc = static_cast<int>(rec.toc);
    parseEphemerisField(fields[12], "%d", &toc);
    parseEphemerisField(fields[13], "%f", &rec.af2);
    parseEphemerisField(fields[14], "%f", &rec.af1);
    parseEphemerisField(fields[15], "%f", &rec.af0);
    parseEphemerisField(fields[16], "%f", &rec.Crs);
    float deltaN = 0.0F;
    const bool hasDeltaN = !isBlank(fields[17].c_str());
    parseEphemerisField(fields[17], "%f", &deltaN);
    double m0 = 0.0;
    const bool hasM0 = !isBlank(fields[18].c_str());
    parseEphemerisField(fields[18], "%lf", &m0);
    parseEphemerisField(fields[19], "%f", &rec.Cuc);
    parseEphemerisField(fields[20], "%lf", &rec.e);
    parseEphemerisField(fields[21], "%f", &rec.Cus);
    parseEphemerisField(fields[22], "%lf", &rec.sqrtA);
    int toe = static_cast<int>(rec.toe);
    parseEphemerisField(fields[23], "%d", &toe);
    int fitFlag = rec.fitFlag;
    parseEphemerisField(fields[24], "%d", &fitFlag);
    // Column 26 holds the fixed AODO.
    parseEphemerisField(fields[26], "%f", &rec.Cic);
    double omega0 = 0.0;
    const bool hasOmega0 = !isBlank(fields[27].c_str());
    parseEphemerisField(fields[27], "%lf", &omega0);
    parseEphemerisField(fields[28], "%f", &rec.Cis);
    double i0 = 0.0;
    const bool hasI0 = !isBlank(fields[29].c_str());
    parseEphemerisField(fields[29], "%lf", &i0);
    parseEphemerisField(fields[30], "%f", &rec.Crc);
    double omega = 0.0;
    const bool hasOmega = !isBlank(fields[31].c_str());
    parseEphemerisField(fields[31], "%lf", &omega);
    float omegaDot = 0.0F;
    const bool hasOmegaDot = !isBlank(fields[32].c_str());
    parseEphemerisField(fields[32], "%f", &omegaDot);
    float idot = 0.0F;
    const bool hasIdot = !isBlank(fields[33].c_str());
    parseEphemerisField(fields[33], "%f", &idot);

    // Outside 1 to 32 the low byte would file the row under another PRN (257 as 1); PRN 0 makes
    // the store refuse it instead.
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
    // Semicircles to radians; a column left empty keeps the previous row's radians untouched.
    if (hasDeltaN) {
        rec.DeltaN = static_cast<float>(deltaN * SEMICIRCLE_PI);
    }
    if (hasM0) {
        rec.M0 = m0 * SEMICIRCLE_PI;
    }
    if (hasOmega0) {
        rec.Omega0 = omega0 * SEMICIRCLE_PI;
    }
    if (hasI0) {
        rec.i0 = i0 * SEMICIRCLE_PI;
    }
    if (hasOmega) {
        rec.omega = omega * SEMICIRCLE_PI;
    }
    if (hasOmegaDot) {
        rec.OmegaDot = static_cast<float>(omegaDot * SEMICIRCLE_PI);
    }
    if (hasIdot) {
        rec.IDOT = static_cast<float>(idot * SEMICIRCLE_PI);
    }

    // Kepler's equation has no elliptic solution otherwise: later orbits would hang or be NaN.
    if (!(rec.e >= 0.0 && rec.e < 1.0) || !(rec.sqrtA > 0.0)) {
        throw PelmorException(5, EPHEMERIS_FILE_TEXT);
    }
}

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
        std::fprintf(
            file,
            "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%d,%.12g,%.12g,%.12g,%f,%s,%.12g,%s,%.12g,"
            "%s,%.12g,%d,%d,%d,%s,%.12g,%s,%.12g,%f,%.12g,%.12g,%.12g\n",
            static_cast<int>(r->header.prn), health, r->flags & 1, static_cast<int>(r->URA), health,
            static_cast<int>(r->IODC), (r->flags >> 1) & 1, SF1_RESERVED1, SF1_RESERVED2,
            SF1_RESERVED3, SF1_RESERVED4, floatCell(tgd, r->Tgd, r->Tgd, 1.0),
            static_cast<int>(r->toc), static_cast<double>(r->af2), static_cast<double>(r->af1),
            static_cast<double>(r->af0), static_cast<double>(r->Crs),
            floatCell(deltaN, r->DeltaN / SEMICIRCLE_PI, r->DeltaN, SEMICIRCLE_PI),
            wrappedMeanAnomaly(r->M0), floatCell(cuc, r->Cuc, r->Cuc, 1.0), r->e,
            floatCell(cus, r->Cus, r->Cus, 1.0), r->sqrtA, static_cast<int>(r->toe),
            static_cast<int>(r->fitFlag), AODO, floatCell(cic, r->Cic, r->Cic, 1.0),
            r->Omega0 / SEMICIRCLE_PI, floatCell(cis, r->Cis, r->Cis, 1.0), r->i0 / SEMICIRCLE_PI,
            static_cast<double>(r->Crc), r->omega / SEMICIRCLE_PI, r->OmegaDot / SEMICIRCLE_PI,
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

void parseEphemerisField(const std::string& field, const char* format, void* value)
{
    if (scanField(field.c_str(), format, value) == ScanResult::NONE) {
        throw PelmorException(5, EPHEMERIS_FILE_TEXT);
    }
}

EphemerisStore readEphemerisFile(std::FILE* file, std::int16_t week, int* rowCount)
{
    EphemerisStore store;
    int rows = 0;
    if (rowCount != nullptr) {
        *rowCount = 0;
    }
    if (file == nullptr) {
        return store;
    }
    EphemerisRecord rec{};
    int satId = 0;
    bool inRows = false;
    bool skipRestOfLine = false;
    bool firstPiece = true;
    char piece[EPHEMERIS_LINE_PIECE + 1];
    while (std::fgets(piece, sizeof piece, file) != nullptr) {
        if (firstPiece) {
            // Without the mark skipped, a file of rows alone would take its first row for a
            // header line.
            skipUtf8Bom(piece);
            firstPiece = false;
        }
        if (skipRestOfLine) {
            // A header line longer than a piece: its continuation is header too.
            skipRestOfLine = !endsLine(piece, file);
            continue;
        }
        if (!inRows) {
            if (!looksLikeRow(piece)) {
                skipRestOfLine = !endsLine(piece, file);
                continue;
            }
            inRows = true;
        }
        if (isBlank(piece)) {
            // A blank line would only repeat the previous row, which the store already refused
            // or holds.
            continue;
        }
        rec.header.week = week;
        parseRow(piece, rec, satId);
        (void)store.add(rec);
        ++rows;
    }
    if (rowCount != nullptr) {
        *rowCount = rows;
    }
    return store;
}

}  // namespace pelmor
