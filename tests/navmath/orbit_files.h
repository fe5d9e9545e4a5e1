// Small test-only readers of RINEX 2 GPS navigation files and SP3-c precise orbit files.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TESTS_NAVMATH_ORBIT_FILES_H
#define PELMOR_TESTS_NAVMATH_ORBIT_FILES_H

#include "navdata/nav_records.h"
#include "navmath/calendar.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace pelmor {
namespace testfiles {

/// GPS seconds of week of a GPS-time calendar date.
inline double secondsOfWeek(int year, int month, int day, int hour, int minute, double second)
{
    // The week number is dropped, so a time carries no record of its week and can only be compared
    // with times of the same week. Note the argument order: toGPSTime takes day, month, year, the
    // reverse of this function.
    std::uint32_t week = 0;
    double tow = 0.0;
    toGPSTime(day, month, year, hour, minute, second, 0.0, 0, &week, &tow);
    return tow;
}

/// Field i (19 characters wide) of a navigation data line that starts its fields at column first.
inline double rinexField(const std::string& line, std::size_t first, int i)
{
    // With first = 3, field 2 starts at column 3 + 19 * 2 = 41. The epoch line passes 22 instead,
    // because the satellite number and date come before its fields.
    const std::size_t at = first + 19 * static_cast<std::size_t>(i);
    // Writers may leave blank trailing fields off the line, so a missing field reads as zero.
    if (line.size() <= at) {
        return 0.0;
    }
    std::string f = line.substr(at, 19);
    // Fortran writers mark the exponent with D, where strtod would stop: 0.5D+04 would come out as
    // 0.5 instead of 5000.
    for (char& c : f) {
        if (c == 'D' || c == 'd') {
            c = 'E';
        }
    }
    return std::strtod(f.c_str(), nullptr);
}

/// The ephemerides of a RINEX 2 GPS navigation file, in file order; empty when it cannot be read.
inline std::vector<EphemerisRecord> readRinexNav(const std::string& path)
{
    std::vector<EphemerisRecord> out;
    std::ifstream in(path);
    std::string line;
    // Without an end-of-header line this loop consumes the whole file, and the result is empty.
    while (std::getline(in, line)) {
        if (line.find("END OF HEADER") != std::string::npos) {
            break;
        }
    }
    std::string l[8];
    // Each record is eight lines: l[0] holds the epoch and clock terms, l[1] to l[7] the rest.
    while (std::getline(in, l[0])) {
        bool complete = true;
        for (int k = 1; k < 8; ++k) {
            complete = complete && static_cast<bool>(std::getline(in, l[k]));
        }
        // A record cut off by the end of the file is dropped. The length test also keeps the
        // substr calls below in range, since substr throws when its start lies past the end.
        if (!complete || l[0].size() < 22) {
            break;
        }
        const int prn = std::atoi(l[0].substr(0, 2).c_str());
        const int yy = std::atoi(l[0].substr(3, 2).c_str());
        const int mo = std::atoi(l[0].substr(6, 2).c_str());
        const int dd = std::atoi(l[0].substr(9, 2).c_str());
        const int hh = std::atoi(l[0].substr(12, 2).c_str());
        const int mi = std::atoi(l[0].substr(15, 2).c_str());
        const double ss = std::strtod(l[0].substr(17, 5).c_str(), nullptr);
        // Two-digit years pivot at 80: 21 becomes 2021, 80 becomes 1980.
        const int year = yy < 80 ? 2000 + yy : 1900 + yy;

        EphemerisRecord r{};
        r.header.prn = static_cast<std::uint8_t>(prn);
        // Adding 0.5 makes the cast round to nearest. Without it, a time computed a hair under
        // 323984 would be stored as 323983.
        r.toc = static_cast<std::uint32_t>(secondsOfWeek(year, mo, dd, hh, mi, ss) + 0.5);
        r.af0 = static_cast<float>(rinexField(l[0], 22, 0));
        r.af1 = static_cast<float>(rinexField(l[0], 22, 1));
        r.af2 = static_cast<float>(rinexField(l[0], 22, 2));
        r.IODE = static_cast<std::uint8_t>(rinexField(l[1], 3, 0));
        r.Crs = static_cast<float>(rinexField(l[1], 3, 1));
        r.DeltaN = static_cast<float>(rinexField(l[1], 3, 2));
        r.M0 = rinexField(l[1], 3, 3);
        r.Cuc = static_cast<float>(rinexField(l[2], 3, 0));
        r.e = rinexField(l[2], 3, 1);
        r.Cus = static_cast<float>(rinexField(l[2], 3, 2));
        r.sqrtA = rinexField(l[2], 3, 3);
        r.toe = static_cast<std::uint32_t>(rinexField(l[3], 3, 0));
        r.Cic = static_cast<float>(rinexField(l[3], 3, 1));
        r.Omega0 = rinexField(l[3], 3, 2);
        r.Cis = static_cast<float>(rinexField(l[3], 3, 3));
        r.i0 = rinexField(l[4], 3, 0);
        r.Crc = static_cast<float>(rinexField(l[4], 3, 1));
        r.omega = rinexField(l[4], 3, 2);
        r.OmegaDot = static_cast<float>(rinexField(l[4], 3, 3));
        r.IDOT = static_cast<float>(rinexField(l[5], 3, 0));
        r.header.week = static_cast<std::int16_t>(rinexField(l[5], 3, 2));
        r.header.seconds = r.toc;
        const double health = rinexField(l[6], 3, 1);
        // The six health bits go to bits 2 to 7 and the low two stay clear, so flags >> 2 gives
        // the health back: 63 is stored as 252.
        r.flags = static_cast<std::uint8_t>((static_cast<int>(health) & 0x3F) << 2);
        r.Tgd = static_cast<float>(rinexField(l[6], 3, 2));
        r.IODC = static_cast<std::int16_t>(rinexField(l[6], 3, 3));
        out.push_back(r);
    }
    return out;
}

/// One GPS satellite at one epoch of an SP3 file.
struct Sp3Point
{
    double secondsOfWeek;
    int prn;
    double position[3];  ///< m, ECEF
    double clock;        ///< s; 0.0 when the file marks it unknown
    bool clockKnown;
};

/// The GPS position records of an SP3-c file (GPS time scale); empty when it cannot be read.
inline std::vector<Sp3Point> readSp3(const std::string& path)
{
    std::vector<Sp3Point> out;
    std::ifstream in(path);
    std::string line;
    // Position lines carry no time of their own, so the last epoch read is kept here for those
    // that follow.
    double sow = 0.0;
    while (std::getline(in, line)) {
        if (line.rfind("*  ", 0) == 0) {
            int y = 0;
            int mo = 0;
            int d = 0;
            int h = 0;
            int mi = 0;
            double s = 0.0;
            // Reading starts after the asterisk. An epoch line that does not yield six values
            // leaves the previous time in force.
            if (std::sscanf(line.c_str() + 1, "%d %d %d %d %d %lf", &y, &mo, &d, &h, &mi, &s)
                == 6) {
                sow = secondsOfWeek(y, mo, d, h, mi, s);
            }
        } else if (line.rfind("PG", 0) == 0 && line.size() >= 60) {
            // Other satellite systems have another letter after P and are skipped. Sixty
            // characters are just enough for the clock field, columns 46 to 59.
            Sp3Point p{};
            p.secondsOfWeek = sow;
            p.prn = std::atoi(line.substr(2, 2).c_str());
            for (int k = 0; k < 3; ++k) {
                // Coordinates are in kilometres in the file, at columns 4, 18 and 32.
                p.position[k] =
                    std::strtod(line.substr(4 + 14 * static_cast<std::size_t>(k), 14).c_str(),
                                nullptr)
                    * 1000.0;
            }
            const double clk = std::strtod(line.substr(46, 14).c_str(), nullptr);
            // SP3 marks an unknown clock with 999999.999999; real values are in microseconds,
            // hence the 1e-6.
            p.clockKnown = clk < 999999.0;
            p.clock = p.clockKnown ? clk * 1e-6 : 0.0;
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace testfiles
}  // namespace pelmor

#endif  // PELMOR_TESTS_NAVMATH_ORBIT_FILES_H
