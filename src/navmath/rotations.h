// Rotations and attitude: cross products, DCMs, Euler angles, quaternions, Earth orientation.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_ROTATIONS_H
#define PELMOR_NAVMATH_ROTATIONS_H

#include "navdata/week_time.h"

namespace pelmor {

// Vectors are three doubles, 3 x 3 matrices nine doubles in row-major order; angles in radians.
// A DCM from Euler angles (pitch, roll, yaw) is the body-to-NED matrix of the sequence yaw about
// z, pitch about y, roll about x.

/// Attitude quaternion: q0 scalar part, q1..q3 vector part, q4 an unused fifth element (set to 0
/// by the routines that produce a quaternion).
struct Quaternion
{
    double q0;
    double q1;
    double q2;
    double q3;
    double q4;
};

/// out = a x b; out must not be a or b.
void crossProduct(const double a[3], const double b[3], double out[3]);

/// M = I + [v x], the first-order rotation by the small angle vector v.
void smallAngleRotation(const double v[3], double M[9]);

/// The same as smallAngleRotation().
void smallAngleRotationMatrix(const double v[3], double M[9]);

/// M = [v x], the skew-symmetric cross-product matrix of v.
void skewMatrix(const double v[3], double M[9]);

/// Body-to-NED DCM of (pitch, roll, yaw) into dcm and its quaternion into q; either may be null.
void eulerToDcmAndQuaternion(double pitch, double roll, double yaw, double dcm[9], Quaternion* q);

/// Body-to-NED DCM of (pitch, roll, yaw).
void eulerToDcm(double dcm[9], double pitch, double roll, double yaw);

/// Unit line of sight towards azimuth and elevation (NED), expressed in body axes of the attitude.
void lineOfSightToBody(
    double azimuth, double elevation, double pitch, double roll, double yaw, double out[3]);

/// Quaternion of a DCM. False (q1..q3 unwritten, q0 negative) when the trace is below -1 by more
/// than 4e-12; near a half turn (|q0| < 1e-12) the vector part comes from the diagonal.
bool dcmToQuaternion(const double dcm[9], Quaternion* q);

/// DCM of a quaternion.
void quaternionToDcm(const Quaternion* q, double dcm[9]);

/// out = p * q, the Hamilton product; out must not be p or q.
void quaternionProduct(const Quaternion* p, const Quaternion* q, Quaternion* out);

/// M = rotation by angle about z: ((cos, -sin, 0), (sin, cos, 0), (0, 0, 1)).
void rotationAboutZ(double angle, double M[9]);

/// Pitch, roll and heading - headingOffset (in [0, 2 pi]) of a body-to-NED DCM. At a pitch of
/// exactly +-90 degrees roll is set to 0 and the heading taken from the remaining elements.
void dcmToAttitude(
    double headingOffset, const double dcm[9], double* pitch, double* roll, double* heading);

/// Three angles of a DCM: first from the third column, second and third from the third column and
/// row. When the third column has no horizontal part (first angle +-90 degrees) the other two are
/// not defined and are set to 0.
void dcmToEuler(const double dcm[9], double* first, double* second, double* third);

/// The same values as dcmToEuler().
void dcmToEulerAngles(const double dcm[9], double* first, double* second, double* third);

/// ECEF-to-NED rotation at geodetic latitude and longitude [rad].
void ecefToNedDcm(double latitude, double longitude, double dcm[9]);

/// ECEF-to-J2000 inertial rotation at the UTC calendar instant of date (tow and week unused):
/// IAU 1976 precession, the twenty largest terms of the IAU 1980 nutation, apparent sidereal time
/// and zero polar motion. r_inertial = out * r_ecef.
void ecefToEciMatrix(const GpsCalendarRecord* date, double out[9]);

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_ROTATIONS_H
