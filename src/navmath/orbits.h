// Orbits and clocks from almanacs and ephemerides by series in the eccentricity, no iteration.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_ORBITS_H
#define PELMOR_NAVMATH_ORBITS_H

#include "navdata/nav_records.h"

#include <cstdint>

namespace pelmor {

/// Eccentric anomaly [rad] of mean anomaly M [rad] by the series to e^5; within 4e-11 rad of
/// Kepler's equation for e <= 0.02.
double eccentricAnomalySeries(double e, double M);

/// True anomaly [rad] of mean anomaly M [rad] by the series to e^4; within 6e-9 rad for e <= 0.02.
/// Also writes the series coefficients coef and trig = {cos M, sin M, sin 2M, sin 3M, sin 4M}.
double trueAnomalySeries(double e, double M, double coef[5], double trig[5]);

/// Satellite clock correction [m] at GPS seconds of week t, relativistic term included and the
/// L1 group delay taken off; drift [m/s].
double satClockCorrection(double t, double* drift, const EphemerisRecord* record);

/// The same values as satClockCorrection.
double satClockCorrectionWrapped(double t, double* drift, const EphemerisRecord* record);

/// Ephemeris position [m] at t (seconds of week) by the anomaly series, in the Earth-fixed frame
/// of t + tau. out1 := the velocity [m/s] when h1 == 0, else the displacement over h1 seconds
/// ending at t; out2 := the displacement over h2 when h2 != 0, else not written.
void satPosVelFromEphemeris(double t,
                            double tau,
                            double h1,
                            double h2,
                            double position[3],
                            double out1[3],
                            double out2[3],
                            const EphemerisRecord* record);

/// Almanac position [m] and, when velocity is not null, velocity [m/s] (ECEF) at GPS week and
/// seconds of week. The almanac's own week (or, when it is 32767, the given week) references toa;
/// the time from toa is not folded.
void satPosVelFromAlmanac(std::uint16_t week,
                          double secondsOfWeek,
                          double position[3],
                          double* velocity,
                          const AlmanacRecord* record);

/// Doppler [Hz] of an almanac satellite seen by a receiver at receiverPosition [m] moving at
/// receiverVelocity [m/s] (ECEF): the closing speed over wavelength [m], minus bias [Hz]; 0.0 for
/// an empty or unhealthy record.
double almanacDoppler(std::uint16_t week,
                      double secondsOfWeek,
                      const double receiverPosition[3],
                      const double receiverVelocity[3],
                      const AlmanacRecord* record,
                      double bias,
                      double wavelength);

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_ORBITS_H
