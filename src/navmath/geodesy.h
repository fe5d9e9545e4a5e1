// WGS-84 geodesy and receiver-satellite geometry: local NED frames, geodetic <-> ECEF, look angles.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_GEODESY_H
#define PELMOR_NAVMATH_GEODESY_H

#include <cstdint>

namespace pelmor {

/// R := the ECEF-to-NED rotation at geodetic latitude and longitude [rad], nine doubles row-major
/// (rows north, east, down).
void ecefToNEDMatrix(double R[9], double latitude, double longitude);

/// The same rotation as ecefToNEDMatrix, as a 3 x 3 array.
void ecefToNEDMatrix3x3(double R[3][3], double latitude, double longitude);

/// R := the NED-to-ECEF rotation, the transpose of ecefToNEDMatrix.
void nedToECEFMatrix(double R[9], double latitude, double longitude);

/// ECEF position [m] of a geodetic latitude, longitude [rad] and height [m], the longitude turned
/// on by the Earth rotation over t seconds.
void llaToECEFRotated(double t, double latitude, double longitude, double height, double xyz[3]);

/// ECEF position [m] of a geodetic latitude, longitude [rad] and height [m].
void llaToECEF(double latitude, double longitude, double height, double xyz[3]);

/// Geodetic latitude, longitude [rad] and height [m] of an ECEF position, by one Bowring step, the
/// longitude turned back by the Earth rotation over t seconds (folded by sidereal days); in
/// (-2 pi, 2 pi), and in (-pi, pi] for t = 0. A point on the polar axis (x = y = 0) gives 0, 0, 0.
void ecefToLLARotated(
    double t, const double xyz[3], double* latitude, double* longitude, double* height);

/// ecefToLLARotated with t = 0.
void ecefToLLA(const double xyz[3], double* latitude, double* longitude, double* height);

/// Look angles of a satellite from a receiver (both ECEF [m]; R the ECEF-to-NED rotation at the
/// receiver): range [m], unit line of sight receiver to satellite in ECEF (los) and NED (losNed),
/// lookAngles = {azimuth in [0, 2 pi), elevation in [-pi/2, pi/2]} [rad], and visible = 1 when the
/// elevation is above mask [rad] (equal is not visible). A satellite straight below gets azimuth 0.
/// When the range is 0 or NaN only range and the raw differences in los are written.
void computeLookAngles(const double satellite[3],
                       const double receiver[3],
                       const double R[3][3],
                       double mask,
                       std::uint16_t* visible,
                       double lookAngles[2],
                       double losNed[3],
                       double los[3],
                       double* range);

/// As computeLookAngles, except that for a satellite straight below lookAngles[0] is left as the
/// caller set it.
void computeAzEl(const double satellite[3],
                 const double receiver[3],
                 const double R[3][3],
                 double mask,
                 std::uint16_t* visible,
                 double lookAngles[2],
                 double losNed[3],
                 double los[3],
                 double* range);

/// Distance [m] from a to b, with the unit vector from a to b in unit (all zero when a == b).
double lineOfSight(const double a[3], const double b[3], double unit[3]);

/// lineOfSight, with the unit vector also turned by R into local.
double lineOfSightLocal(
    const double a[3], const double b[3], const double R[3][3], double unit[3], double local[3]);

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_GEODESY_H
