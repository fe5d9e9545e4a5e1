// Test fixtures for the navigation message: YUMA entries, hand-made ephemerides, word decoding.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TESTS_SIGNAL_NAV_TEST_SUPPORT_H
#define PELMOR_TESTS_SIGNAL_NAV_TEST_SUPPORT_H

#include "navdata/nav_records.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace pelmor::navtest {

/// The almanac entries of a YUMA file, read here field by field so the tests need no reader of
/// the library; `fullWeek` replaces the file's week mod 1024.
inline std::vector<AlmanacRecord> readYuma(const std::string& path, std::int16_t fullWeek)
{
    std::vector<AlmanacRecord> out;
    std::ifstream in(path);
    std::string line;
    AlmanacRecord r{};
    int fields = 0;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, colon);
        const double v = std::strtod(line.c_str() + colon + 1, nullptr);
        if (key.rfind("ID", 0) == 0) {
            r = AlmanacRecord{};
            r.svId = static_cast<std::uint8_t>(v);
            fields = 1;
        } else if (key.rfind("Health", 0) == 0) {
            r.health = static_cast<std::uint8_t>(v);
        } else if (key.rfind("Eccentricity", 0) == 0) {
            r.e = static_cast<float>(v);
        } else if (key.rfind("Time of Applicability", 0) == 0) {
            r.toa = static_cast<std::uint32_t>(v);
        } else if (key.rfind("Orbital Inclination", 0) == 0) {
            r.i0 = v;
        } else if (key.rfind("Rate of Right Ascen", 0) == 0) {
            r.OmegaDot = static_cast<float>(v);
        } else if (key.rfind("SQRT(A)", 0) == 0) {
            r.sqrtA = v;
        } else if (key.rfind("Right Ascen at Week", 0) == 0) {
            r.Omega0 = v;
        } else if (key.rfind("Argument of Perigee", 0) == 0) {
            r.omega = v;
        } else if (key.rfind("Mean Anom", 0) == 0) {
            r.M0 = v;
        } else if (key.rfind("Af0", 0) == 0) {
            r.af0 = static_cast<float>(v);
        } else if (key.rfind("Af1", 0) == 0) {
            r.af1 = static_cast<float>(v);
        } else if (key.rfind("week", 0) == 0 && fields == 1) {
            r.week = fullWeek;
            r.header.week = fullWeek;
            r.header.seconds = r.toa;
            r.header.prn = r.svId;
            out.push_back(r);
            fields = 0;
        }
    }
    return out;
}

/// A hand-made almanac entry: week and toa (in the header too), eccentricity e, inclination i0
/// [rad], sqrt(A) 5153.6 m^(1/2); every other field 0.
inline AlmanacRecord almanacEntry(
    std::uint8_t prn, std::int16_t week, std::uint32_t toa, float e, double i0)
{
    AlmanacRecord a{};
    a.header.week = week;
    a.header.seconds = toa;
    a.header.prn = prn;
    a.svId = prn;
    a.week = week;
    a.toa = toa;
    a.e = e;
    a.i0 = i0;
    a.sqrtA = 5153.6;
    return a;
}

/// A broadcast ephemeris made by hand from an almanac entry, with small non-zero harmonic and
/// clock terms of both signs so every field of subframes 1 to 3 carries bits.
inline EphemerisRecord ephemerisFrom(const AlmanacRecord& a)
{
    EphemerisRecord e{};
    e.header = a.header;
    e.flags = 0x01;  // codes on L2, healthy
    e.IODC = static_cast<std::int16_t>(0x200 + a.svId);
    e.Tgd = -1.1641532182693481e-08f;
    e.toc = a.toa - a.toa % 16;
    e.af2 = 0.0f;
    e.af1 = a.af1;
    e.af0 = a.af0;
    e.URA = 2;
    e.IODE = static_cast<std::uint8_t>(a.svId);
    e.Crs = -41.25f;
    e.DeltaN = 4.5e-9f;
    e.M0 = a.M0;
    e.Cuc = -2.1e-6f;
    e.e = a.e;
    e.Cus = 8.3e-6f;
    e.sqrtA = a.sqrtA;
    e.toe = e.toc;
    e.fitFlag = 0;
    e.Cic = 1.3e-7f;
    e.Omega0 = a.Omega0;
    e.Cis = -6.0e-8f;
    e.i0 = a.i0;
    e.Crc = 212.5f;
    e.omega = a.omega;
    e.OmegaDot = a.OmegaDot;
    e.IDOT = -3.2e-10f;
    return e;
}

/// The 24 source data bits of a transmitted word, undoing the complement after D30* = 1.
inline std::uint32_t sourceData(std::uint32_t word, std::uint32_t previousWord)
{
    const std::uint32_t d = (word >> 6) & 0xFFFFFFu;
    return (previousWord & 1u) != 0 ? d ^ 0xFFFFFFu : d;
}

/// Bits [first, first + n) of a 24-bit data word, d1 = bit 1, as an unsigned number.
inline std::uint32_t field(std::uint32_t data, int first, int n)
{
    return (data >> (24 - (first + n - 1))) & ((1u << n) - 1u);
}

/// Two's complement value of an n-bit field.
inline std::int64_t signedField(std::uint64_t v, int n)
{
    const std::uint64_t sign = std::uint64_t{1} << (n - 1);
    return static_cast<std::int64_t>(v ^ sign) - static_cast<std::int64_t>(sign);
}

}  // namespace pelmor::navtest

#endif  // PELMOR_TESTS_SIGNAL_NAV_TEST_SUPPORT_H
