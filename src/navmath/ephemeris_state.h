// Satellite position, velocity and clock from one broadcast ephemeris (IS-GPS-200, 20.3.3.4.3).
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_EPHEMERIS_STATE_H
#define PELMOR_NAVMATH_EPHEMERIS_STATE_H

#include "navdata/nav_records.h"

namespace pelmor {

/// Most steps solveKepler takes; a valid GPS orbit (e < 0.03) needs fewer than ten.
constexpr int KEPLER_MAX_STEPS = 1000;

/// Satellite state at GPS seconds of week t from a broadcast ephemeris. position [m] and velocity
/// [m/s] are ECEF in the Earth-fixed frame of the instant t + tau (tau, the signal travel time
/// [s], turns only the node longitude); clockBias [s] includes the relativistic term and minus
/// the L1 group delay; clockDrift [s/s]. Each null output is skipped; the velocity is computed
/// only together with the position. The velocity leaves out the rates of the harmonic corrections
/// and of the mean-motion difference (errors up to a few dm/s).
void ephemerisToSatState(const EphemerisRecord& record,
                         double t,
                         double tau,
                         double* position,
                         double* velocity,
                         double* clockBias,
                         double* clockDrift);

/// ephemerisToSatState without the drift; note the clock bias comes before the velocity.
void ephemerisSatPosVel(const EphemerisRecord& record,
                        double t,
                        double tau,
                        double* position,
                        double* clockBias,
                        double* velocity);

/// ephemerisToSatState for the clock only, with tau = 0.
void ephemerisSatClock(const EphemerisRecord& record,
                       double t,
                       double* clockBias,
                       double* clockDrift);

/// Eccentric anomaly E [rad] of mean anomaly M [rad] and eccentricity e by fixed-point iteration
/// E = M + e sin E, until a step is at most 1e-8 rad. At least one step is taken; after
/// KEPLER_MAX_STEPS steps (possible only for e near or beyond 1) the last iterate is written; a
/// NaN step ends the iteration.
void solveKepler(double M, double e, double* E);

/// Modelled pseudorange [m] at receive time of week t [s] for a receiver at receiver [m] (ECEF),
/// from the a-priori pseudorange rho0 [m] and offset [m] (used only for the first travel time):
/// the light time is refined once for the Earth rotation. Writes the unit line of sight receiver
/// to satellite, and, when not null, the satellite position [m] and clock bias [s] at transmit.
double computePseudorange(double t,
                          const double receiver[3],
                          double rho0,
                          const EphemerisRecord& record,
                          double lineOfSight[3],
                          double* satellitePosition,
                          double* satelliteClockBias,
                          double offset);

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_EPHEMERIS_STATE_H
