// Reader of GPS almanacs in the YUMA text format.
// SPDX-License-Identifier: MIT
#include "scenario/yuma_reader.h"

#include "scenario/field_scan.h"
#include "scenario/input_checks.h"
#include "scenario/pelmor_exception.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>

namespace pelmor {

namespace {

const char* const ALMANAC_FILE_TEXT = "Almanac_File";

struct YumaFileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// One line piece of at most YUMA_LINE_PIECE characters; false at the end of the file.
bool readPiece(std::FILE* file, char (&line)[YUMA_LINE_PIECE + 1])
{
    return std::fgets(line, sizeof line, file) != nullptr;
}

// The values of the 13 lines as scanned, in the formats' own types. One set serves a whole file:
// a value whose line is missing keeps the value of the previous entry.
struct YumaValues
{
    unsigned short svId = 0;
    int health = 0;
    float e = 0.0F;
    unsigned long toa = 0;
    double i0 = 0.0;
    float OmegaDot = 0.0F;
    double sqrtA = 0.0;
    double Omega0 = 0.0;
    double omega = 0.0;
    double M0 = 0.0;
    float af0 = 0.0F;
    float af1 = 0.0F;
    unsigned short week = 0;
};

void readEntry(std::FILE* file, YumaValues& v)
{
    // The results are not needed: a missing line leaves the value as it was.
    (void)readYumaField(file, "%hu", &v.svId);
    (void)readYumaField(file, "%d", &v.health);
    (void)readYumaField(file, "%f", &v.e);
    (void)readYumaField(file, "%lu", &v.toa);
    (void)readYumaField(file, "%lf", &v.i0);
    (void)readYumaField(file, "%f", &v.OmegaDot);
    (void)readYumaField(file, "%lf", &v.sqrtA);
    (void)readYumaField(file, "%lf", &v.Omega0);
    (void)readYumaField(file, "%lf", &v.omega);
    (void)readYumaField(file, "%lf", &v.M0);
    (void)readYumaField(file, "%f", &v.af0);
    (void)readYumaField(file, "%f", &v.af1);
    (void)readYumaField(file, "%hu", &v.week);
}

// The 10-bit almanac week brought next to the reference week: the first week + k * 1024 that
// is no more than 512 weeks before it. Weeks at or above 1024, and reference weeks below 1024,
// are taken as they are.
std::int16_t fixWeekRollover(std::int16_t week, int referenceWeek)
{
    long long w = week;
    if (w < 1024 && referenceWeek >= 1024) {
        const long long gap = static_cast<long long>(referenceWeek) - w;
        if (gap > 512) {
            // Same as adding 1024 while the gap exceeds 512: ceil((gap - 512) / 1024) steps.
            w += (gap - 512 + 1023) / 1024 * 1024;
        }
    }
    return static_cast<std::int16_t>(w);
}

}  // namespace

int readYumaField(std::FILE* file, const char* format, void* value)
{
    char line[YUMA_LINE_PIECE + 1];
    if (!readPiece(file, line)) {
        return 0;
    }
    const char* colon = std::strchr(line, ':');
    if (colon == nullptr) {
        return 0;
    }
    if (scanField(colon + 1, format, value) != ScanResult::CONVERTED) {
        throw PelmorException(5, ALMANAC_FILE_TEXT);
    }
    return 1;
}

int readYumaAlmanac(int referenceWeek, const char* fileName, AlmanacStore* store)
{
    requireRegularInput(fileName);
    std::unique_ptr<std::FILE, YumaFileCloser> file(std::fopen(fileName, "rt"));
    if (!file) {
        return 0;
    }
    YumaValues v;
    int count = 0;
    char line[YUMA_LINE_PIECE + 1];
    bool firstPiece = true;
    while (readPiece(file.get(), line)) {
        if (firstPiece) {
            skipUtf8Bom(line);
            firstPiece = false;
        }
        if (line[0] != '*') {
            continue;
        }
        readEntry(file.get(), v);

        // Kepler's equation has no elliptic solution for such an entry; keeping it would hang or
        // poison every later orbit of the satellite.
        const bool usableOrbit = v.e >= 0.0F && v.e < 1.0F && v.sqrtA > 0.0;
        if (!usableOrbit) {
            continue;
        }
        ++count;

        AlmanacRecord rec{};
        // The week as the file's 16 bits, taken as a signed number.
        rec.week = fixWeekRollover(static_cast<std::int16_t>(v.week), referenceWeek);
        rec.svId = static_cast<std::uint8_t>(v.svId & 0xFFU);
        rec.toa = static_cast<std::uint32_t>(v.toa);
        rec.e = v.e;
        rec.i0 = v.i0;
        rec.OmegaDot = v.OmegaDot;
        rec.sqrtA = v.sqrtA;
        rec.Omega0 = v.Omega0;
        rec.omega = v.omega;
        rec.M0 = v.M0;
        rec.af0 = v.af0;
        rec.af1 = v.af1;
        rec.health = static_cast<std::uint8_t>(static_cast<unsigned>(v.health) & 0xFFU);
        rec.header.week = rec.week;
        rec.header.seconds = rec.toa;
        rec.header.prn = rec.svId;
        // The whole SV ID decides: its low byte alone would file ID 257 as PRN 1.
        if (v.svId >= 1 && v.svId <= MAX_PRN) {
            store->set(rec);
        }
    }
    // A failed read ends the loop as the end of the file would; the entries so far are not the
    // almanac.
    if (std::ferror(file.get()) != 0) {
        throwReadError(fileName);
    }
    return count != 0 ? 1 : 0;
}

}  // namespace pelmor
