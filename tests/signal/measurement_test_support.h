// Test inputs for the measurement generator: almanac-made ephemerides and receiver solutions.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TESTS_SIGNAL_MEASUREMENT_TEST_SUPPORT_H
#define PELMOR_TESTS_SIGNAL_MEASUREMENT_TEST_SUPPORT_H

#include "navdata/nav_records.h"
#include "navmath/geodesy.h"
#include "records/solution_message.h"
#include "time/tow.h"

#include <cstdint>

namespace pelmor::testing_support {

inline constexpr double DEG = 0.0174532925199433;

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
