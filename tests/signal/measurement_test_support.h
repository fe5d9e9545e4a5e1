// Test inputs for the measurement generator: a small YUMA parser, almanac-made ephemerides and
// receiver solutions.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TESTS_SIGNAL_MEASUREMENT_TEST_SUPPORT_H
#define PELMOR_TESTS_SIGNAL_MEASUREMENT_TEST_SUPPORT_H

#include "navdata/nav_records.h"
#include "navmath/geodesy.h"
#include "records/solution_message.h"
#include "time/tow.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace pelmor::testing_support {

inline constexpr double DEG = 0.0174532925199433;

/// Almanac entries of a YUMA file; week fields resolved by adding rolloverWeeks.
/// An unreadable file gives no entries (the caller asserts on the count).
inline std::vector<AlmanacRecord> readYuma(const std::string& path, int rolloverWeeks)
{
    std::vector<AlmanacRecord> out;
    std::ifstream in(path);
    std::string line;
    AlmanacRecord rec{};
    bool open = false;
    auto value = [](const std::string& l) {
        const std::size_t colon = l.find(':');
        return std::strtod(l.c_str() + colon + 1, nullptr);
    };
    auto starts = [](const std::string& l, const char* key) {
        return l.rfind(key, 0) == 0;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (starts(line, "ID:")) {
            rec = AlmanacRecord{};
            rec.svId = static_cast<std::uint8_t>(value(line));
            rec.header.prn = rec.svId;
            open = true;
        } else if (!open) {
            continue;
        } else if (starts(line, "Health:")) {
            rec.health = static_cast<std::uint8_t>(std::strtol(line.c_str() + 7, nullptr, 10));
        } else if (starts(line, "Eccentricity:")) {
            rec.e = static_cast<float>(value(line));
        } else if (starts(line, "Time of Applicability")) {
            rec.toa = static_cast<std::uint32_t>(value(line));
            rec.header.seconds = rec.toa;
        } else if (starts(line, "Orbital Inclination")) {
            rec.i0 = value(line);
        } else if (starts(line, "Rate of Right Ascen")) {
            rec.OmegaDot = static_cast<float>(value(line));
        } else if (starts(line, "SQRT(A)")) {
            rec.sqrtA = value(line);
        } else if (starts(line, "Right Ascen at Week")) {
            rec.Omega0 = value(line);
        } else if (starts(line, "Argument of Perigee")) {
            rec.omega = value(line);
        } else if (starts(line, "Mean Anom")) {
            rec.M0 = value(line);
        } else if (starts(line, "Af0")) {
            rec.af0 = static_cast<float>(value(line));
        } else if (starts(line, "Af1")) {
            rec.af1 = static_cast<float>(value(line));
        } else if (starts(line, "week:")) {
            rec.week = static_cast<std::int16_t>(value(line) + rolloverWeeks);
            rec.header.week = rec.week;
            out.push_back(rec);
            open = false;
        }
    }
    return out;
}

/// A Kepler-only broadcast ephemeris with the almanac's elements, toe = toc = toa.
inline EphemerisRecord ephemerisFromAlmanac(const AlmanacRecord& a)
{
    EphemerisRecord e{};
    e.header.week = a.week;
    e.header.seconds = a.toa;
    e.header.prn = a.svId;
    e.flags = 0;
    e.IODC = 1;
    e.toc = a.toa;
    e.toe = a.toa;
    e.af0 = a.af0;
    e.af1 = a.af1;
    e.sqrtA = a.sqrtA;
    e.e = a.e;
    e.M0 = a.M0;
    e.omega = a.omega;
    e.i0 = a.i0;
    e.Omega0 = a.Omega0;
    e.OmegaDot = a.OmegaDot;
    return e;
}

/// A receiver at rest (or moving with velNed [m/s]) at latitude/longitude [deg] and height [m],
/// tagged with receiver time t (GPS time = receiver time) and millisecond count rcvrMs.
inline SolutionMessage makeSolution(double latDeg,
                                    double lonDeg,
                                    double height,
                                    const Tow& t,
                                    const double velNed[3] = nullptr,
                                    std::uint64_t rcvrMs = 0)
{
    SolutionMessage s;
    s.latitude = latDeg;
    s.longitude = lonDeg;
    s.altitude = height;
    if (velNed != nullptr) {
        for (int i = 0; i < 3; ++i) {
            s.vel_ned[i] = velNed[i];
        }
    }
    llaToECEF(latDeg * DEG, lonDeg * DEG, height, s.ant_pos_wgs);
    s.dataTime.set(rcvrMs, t, 0.0);
    s.timeTag = GpsWeekTime(t.secondsOfWeek(), t.getWeek());
    return s;
}

}  // namespace pelmor::testing_support

#endif  // PELMOR_TESTS_SIGNAL_MEASUREMENT_TEST_SUPPORT_H
