// Reader of GPS almanacs in the YUMA text format.
// SPDX-License-Identifier: MIT
#include "scenario/yuma_reader.h"

#include "platform/c_numbers.h"
#include "scenario/field_ranges.h"
#include "scenario/field_scan.h"
#include "scenario/input_checks.h"
#include "scenario/input_lines.h"
#include "scenario/pelmor_exception.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace pelmor {

namespace {

constexpr int ENTRY_LINES = 13;

// The values of the 13 lines as scanned, in the formats' own types; every entry starts afresh.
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

struct EntryLine
{
    const char* name;  // the label as the published files begin it
    const char* format;
    void* (*field)(YumaValues&);
};

// clang-format off
const EntryLine ENTRY[ENTRY_LINES] = {
    {"ID",                    "%hu", [](YumaValues& v) -> void* { return &v.svId; }    },
    {"Health",                "%d",  [](YumaValues& v) -> void* { return &v.health; }  },
    {"Eccentricity",          "%f",  [](YumaValues& v) -> void* { return &v.e; }       },
    {"Time of Applicability", "%lu", [](YumaValues& v) -> void* { return &v.toa; }     },
    {"Orbital Inclination",   "%lf", [](YumaValues& v) -> void* { return &v.i0; }      },
    {"Rate of Right Ascen",   "%f",  [](YumaValues& v) -> void* { return &v.OmegaDot; }},
    {"SQRT(A)",               "%lf", [](YumaValues& v) -> void* { return &v.sqrtA; }   },
    {"Right Ascen at Week",   "%lf", [](YumaValues& v) -> void* { return &v.Omega0; }  },
    {"Argument of Perigee",   "%lf", [](YumaValues& v) -> void* { return &v.omega; }   },
    {"Mean Anom",             "%lf", [](YumaValues& v) -> void* { return &v.M0; }      },
    {"Af0",                   "%f",  [](YumaValues& v) -> void* { return &v.af0; }     },
    {"Af1",                   "%f",  [](YumaValues& v) -> void* { return &v.af1; }     },
    {"week",                  "%hu", [](YumaValues& v) -> void* { return &v.week; }    },
};
// clang-format on

// Letters and digits only, in lower case: "SQRT(A)  (m 1/2)" is "sqrtam12".
std::string letters(const std::string& s)
{
    std::string out;
    for (char c : s) {
        const char lower = toLowerC(c);
        if (isDigitC(c) || (lower >= 'a' && lower <= 'z')) {
            out += lower;
        }
    }
    return out;
}

// Reads the lines of one file, counting them for the refusal texts.
class YumaLines
{
public:
    YumaLines(std::istream& in, const std::string& name) : in_(in), name_(name) {}

    bool next(std::string& line)
    {
        if (!readInputLine(in_, line, name_)) {
            return false;
        }
        if (++number_ == 1) {
            skipUtf8Bom(line);
        }
        // The C-string scans would stop at the NUL and take the line for shorter than it is.
        if (line.find('\0') != std::string::npos) {
            refuse(": line " + std::to_string(number_) + " holds a NUL byte");
        }
        return true;
    }

    long long number() const { return number_; }

    [[noreturn]] void refuse(const std::string& what) const
    {
        throw PelmorException(5, "Almanac_File " + name_ + what);
    }

private:
    std::istream& in_;
    const std::string& name_;
    long long number_ = 0;  // a file of more than 2^31 lines still counts right
};

// True when the label of line (the text before its colon) begins with the name of entry line
// want, letters and digits compared.
bool hasLabel(const std::string& line, const EntryLine& want)
{
    const std::string::size_type colon = line.find(':');
    return colon != std::string::npos
           && letters(line.substr(0, colon)).rfind(letters(want.name), 0) == 0;
}

// The entry line that line is, when it is one: one of the 13 labels and a number after it.
const EntryLine* entryLineOf(const std::string& line)
{
    for (const EntryLine& e : ENTRY) {
        if (hasLabel(line, e)) {
            YumaValues scratch;
            const char* value = line.c_str() + line.find(':') + 1;
            return scanField(value, e.format, e.field(scratch), IntegerForm::ZERO_DECIMALS_TOO)
                           == ScanResult::CONVERTED
                       ? &e
                       : nullptr;
        }
    }
    return nullptr;
}

// An entry opens with a line whose first character, blanks and tabs aside, is "*".
bool isOpener(const std::string& line)
{
    const std::string::size_type first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '*';
}

// The 13 lines after the opener on line opener; lineOf receives the number of each.
YumaValues readEntry(YumaLines& lines, long long opener, long long (&lineOf)[ENTRY_LINES])
{
    const std::string entry = ", entry of line " + std::to_string(opener);
    YumaValues v;
    std::string line;
    for (int k = 0; k < ENTRY_LINES; ++k) {
        const EntryLine& want = ENTRY[k];
        if (!lines.next(line)) {
            lines.refuse(entry + " is cut short after " + std::to_string(k) + " of its "
                         + std::to_string(ENTRY_LINES) + " lines");
        }
        lineOf[k] = lines.number();
        const std::string at = "line " + std::to_string(lines.number());
        if (!hasLabel(line, want)) {
            lines.refuse(entry + ": " + at + " is not its " + want.name + " line");
        }
        // YUMA files write the time of applicability as "319488.0000".
        if (scanField(line.c_str() + line.find(':') + 1, want.format, want.field(v),
                      IntegerForm::ZERO_DECIMALS_TOO)
            != ScanResult::CONVERTED) {
            lines.refuse(entry + ": " + at + " holds no number for " + want.name);
        }
    }
    return v;
}

// The 10-bit almanac week brought next to the reference week: the first week + k * 1024 that
// is no more than 512 weeks before it. Weeks at or above 1024, and reference weeks below 1024,
// are taken as they are. The result may pass the weeks a record holds: the caller judges it.
long long fixWeekRollover(std::int16_t week, int referenceWeek)
{
    long long w = week;
    if (w < 1024 && referenceWeek >= 1024) {
        const long long gap = static_cast<long long>(referenceWeek) - w;
        if (gap > 512) {
            // Same as adding 1024 while the gap exceeds 512: ceil((gap - 512) / 1024) steps.
            w += (gap - 512 + 1023) / 1024 * 1024;
        }
    }
    return w;
}

// The semicircle of IS-GPS-200 (20.3.3.4.3), as the almanac encoder divides by it.
constexpr double GPS_PI = 3.1415926535898;

// Refuses a value of an entry that its almanac page cannot carry (IS-GPS-200 Table 20-VI), as
// the encoder rounds it; the week as read and as fixed within the weeks a run carries.
void checkBroadcastFields(const YumaLines& lines,
                          long long opener,
                          const YumaValues& v,
                          long long fixedWeek,
                          const long long (&lineOf)[ENTRY_LINES])
{
    const std::string entry = ", entry of line " + std::to_string(opener) + ": line ";
    const auto refuse = [&](int k, const std::string& what) {
        lines.refuse(entry + std::to_string(lineOf[k]) + " (" + ENTRY[k].name + ") " + what);
    };
    const WholeValue wholes[] = {
        {1,  v.health,                      0, 255             },
        {3,  static_cast<long long>(v.toa), 0, MAX_TIME_OF_WEEK},
        {12, v.week,                        0, MAX_WEEK        },
    };
    refuseOutsideRanges(wholes, refuse);
    if (v.toa % ALMANAC_TIME_STEP != 0) {
        refuse(3, offStepText(ALMANAC_TIME_STEP));
    }
    if (fixedWeek < 0 || fixedWeek > MAX_WEEK) {
        refuse(12, "is week " + std::to_string(fixedWeek) + " after the roll-over fix, outside "
                       + wholeRangeText(0, MAX_WEEK));
    }
    // The page carries the inclination as its offset from 0.3 semicircles.
    const char* const sc = "semicircles";
    const char* const scs = "semicircles/s";
    const FieldValue scaled[] = {
        {2,  v.e,                 {16, -21, false, false, ""}                   },
        {4,  v.i0 / GPS_PI - 0.3, {16, -19, true, false, "semicircles from 0.3"}},
        {5,  v.OmegaDot / GPS_PI, {16, -38, true, false, scs}                   },
        {6,  v.sqrtA,             {24, -11, false, false, "m^1/2"}              },
        {7,  v.Omega0 / GPS_PI,   {24, -23, true, true, sc}                     },
        {8,  v.omega / GPS_PI,    {24, -23, true, true, sc}                     },
        {9,  v.M0 / GPS_PI,       {24, -23, true, true, sc}                     },
        {10, v.af0,               {11, -20, true, false, "s"}                   },
        {11, v.af1,               {11, -38, true, false, "s/s"}                 },
    };
    refuseBeyondFields(scaled, refuse);
}

AlmanacRecord recordOf(const YumaValues& v, int referenceWeek)
{
    AlmanacRecord rec{};
    // The week as the file's 16 bits, taken as a signed number.
    rec.week = static_cast<std::int16_t>(
        fixWeekRollover(static_cast<std::int16_t>(v.week), referenceWeek));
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
    return rec;
}

}  // namespace

int readYumaAlmanac(int referenceWeek,
                    const char* fileName,
                    AlmanacStore* store,
                    NameEncoding encoding)
{
    const std::string name = fileName;
    requireRegularInput(name, encoding);
    std::ifstream in(pathOfName(name, encoding), std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        return 0;
    }
    YumaLines lines(in, name);
    int stored = 0;
    bool inEntries = false;
    std::string line;
    while (lines.next(line)) {
        if (!isOpener(line)) {
            // A header may precede the entries, but not a line of an entry, which would be an
            // entry that lost its opener; after them a stray line is that, or a line too many of
            // the entry before.
            if (inEntries && !isBlankLine(line)) {
                lines.refuse(": line " + std::to_string(lines.number()) + " is outside an entry");
            }
            const EntryLine* e = inEntries ? nullptr : entryLineOf(line);
            if (e != nullptr) {
                lines.refuse(": line " + std::to_string(lines.number()) + " is an entry's "
                             + e->name + " line before the first entry's opener (\"*\")");
            }
            continue;
        }
        inEntries = true;
        const long long opener = lines.number();
        long long lineOf[ENTRY_LINES] = {};
        const YumaValues v = readEntry(lines, opener, lineOf);

        // Kepler's equation has no elliptic solution for such an entry, or its orbit overflows;
        // keeping it would hang or poison every later orbit of the satellite.
        const bool usableOrbit = hasUsableOrbit(v.e, v.sqrtA);
        // The whole SV ID decides: its low byte alone would file ID 257 as PRN 1.
        if (usableOrbit && v.svId >= 1 && v.svId <= MAX_PRN) {
            const AlmanacRecord rec = recordOf(v, referenceWeek);
            checkBroadcastFields(lines, opener, v,
                                 fixWeekRollover(static_cast<std::int16_t>(v.week), referenceWeek),
                                 lineOf);
            store->set(rec);
            ++stored;
        }
    }
    return stored != 0 ? 1 : 0;
}

}  // namespace pelmor
