// WGS-84 geodesy and receiver-satellite geometry: local NED frames, geodetic <-> ECEF, look angles.
// SPDX-License-Identifier: MIT
#include "navmath/geodesy.h"

#include "navmath/constants.h"

#include <algorithm>
#include <cmath>

namespace pelmor {

namespace {

void fillNed(double r[9], double latitude, double longitude)
{
    const double sp = std::sin(latitude);
    const double cp = std::cos(latitude);
    const double sl = std::sin(longitude);
    const double cl = std::cos(longitude);
    r[0] = -sp * cl;
    r[1] = -sp * sl;
    r[2] = cp;
    r[3] = -sl;
    r[4] = cl;
    r[5] = 0.0;
    r[6] = -cp * cl;
    r[7] = -cp * sl;
    r[8] = -sp;
}

// Shared body of the two look-angle routines; keepAzimuthBelow selects the computeAzEl variant.
void lookAngles(const double satellite[3],
                const double receiver[3],
                const double R[3][3],
                double mask,
                std::uint16_t* visible,
                double angles[2],
                double losNed[3],
                double los[3],
                double* range,
                bool keepAzimuthBelow)
{
    *range = 0.0;
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        los[i] = satellite[i] - receiver[i];
        sum += los[i] * los[i];
    }
    *range = std::sqrt(sum);
    if (*range == 0.0 || std::isnan(*range)) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        los[i] /= *range;
    }
    for (int i = 0; i < 3; ++i) {
        losNed[i] = R[i][0] * los[0] + R[i][1] * los[1] + R[i][2] * los[2];
    }
    // Rounding can leave the down component of a unit vector just beyond +-1; asin of that is NaN.
    angles[1] = std::asin(std::clamp(-losNed[2], -1.0, 1.0));
    if (losNed[2] != 1.0) {
        double az = std::atan2(losNed[1], losNed[0]);
        if (az < 0.0) {
            az += FULL_TURN;
        }
        angles[0] = az;
    } else if (!keepAzimuthBelow) {
        angles[0] = 0.0;
    }
    *visible = angles[1] > mask ? 1 : 0;
}

}  // namespace

void ecefToNEDMatrix(double R[9], double latitude, double longitude)
{
    fillNed(R, latitude, longitude);
}

void ecefToNEDMatrix3x3(double R[3][3], double latitude, double longitude)
{
    double r[9];
    fillNed(r, latitude, longitude);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = r[3 * i + j];
        }
    }
}

void nedToECEFMatrix(double R[9], double latitude, double longitude)
{
    double r[9];
    fillNed(r, latitude, longitude);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[3 * i + j] = r[3 * j + i];
        }
    }
}

void llaToECEFRotated(double t, double latitude, double longitude, double height, double xyz[3])
{
    const double lon = longitude + WGS84_EARTH_ROTATION_RATE * t;
    const double sp = std::sin(latitude);
    const double cp = std::cos(latitude);
    const double n = WGS84_A / std::sqrt(1.0 - WGS84_E2 * sp * sp);
    xyz[0] = (height + n) * cp * std::cos(lon);
    xyz[1] = (height + n) * cp * std::sin(lon);
    xyz[2] = (n * WGS84_ONE_MINUS_E2 + height) * sp;
}

void llaToECEF(double latitude, double longitude, double height, double xyz[3])
{
    llaToECEFRotated(0.0, latitude, longitude, height, xyz);
}

void ecefToLLARotated(
    double t, const double xyz[3], double* latitude, double* longitude, double* height)
{
    const double x = xyz[0];
    const double y = xyz[1];
    const double z = xyz[2];
    if (x == 0.0 && y == 0.0) {
        *latitude = 0.0;
        *longitude = 0.0;
        *height = 0.0;
        return;
    }
    const double a = WGS84_A;
    const double a2 = a * a;
    const double b2 = a2 * (1.0 - WGS84_E2);
    const double b = std::sqrt(b2);
    const double ep2 = (a2 - b2) / b2;

    const double p = std::sqrt(x * x + y * y);
    const double q = std::sqrt((z * a) * (z * a) + (p * b) * (p * b));
    const double sinTheta = z * a / q;
    const double cosTheta = p * b / q;

    const double u = z + ep2 * b * sinTheta * sinTheta * sinTheta;
    const double v = p - a * WGS84_E2 * cosTheta * cosTheta * cosTheta;
    const double w = std::sqrt(u * u + v * v);
    const double sp = u / w;
    const double cp = v / w;
    const double phi = std::atan(sp / cp);

    const double n = a2 / std::sqrt(a2 * cp * cp + b2 * sp * sp);
    *latitude = phi;
    *height = p / cp - n;
    const double lon = std::atan2(y, x) - WGS84_EARTH_ROTATION_RATE * std::fmod(t, SIDEREAL_DAY);
    *longitude = std::fmod(lon, FULL_TURN);
}

void ecefToLLA(const double xyz[3], double* latitude, double* longitude, double* height)
{
    ecefToLLARotated(0.0, xyz, latitude, longitude, height);
}

void computeLookAngles(const double satellite[3],
                       const double receiver[3],
                       const double R[3][3],
                       double mask,
                       std::uint16_t* visible,
                       double lookAnglesOut[2],
                       double losNed[3],
                       double los[3],
                       double* range)
{
    lookAngles(satellite, receiver, R, mask, visible, lookAnglesOut, losNed, los, range, false);
}

void computeAzEl(const double satellite[3],
                 const double receiver[3],
                 const double R[3][3],
                 double mask,
                 std::uint16_t* visible,
                 double lookAnglesOut[2],
                 double losNed[3],
                 double los[3],
                 double* range)
{
    lookAngles(satellite, receiver, R, mask, visible, lookAnglesOut, losNed, los, range, true);
}

double lineOfSight(const double a[3], const double b[3], double unit[3])
{
    double d[3];
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        d[i] = b[i] - a[i];
        sum += d[i] * d[i];
    }
    const double r = std::sqrt(sum);
    for (int i = 0; i < 3; ++i) {
        // Coincident points have no direction; a zero vector keeps NaN out of the callers.
        unit[i] = r > 0.0 ? d[i] / r : 0.0;
    }
    return r;
}

double lineOfSightLocal(
    const double a[3], const double b[3], const double R[3][3], double unit[3], double local[3])
{
    const double r = lineOfSight(a, b, unit);
    for (int i = 0; i < 3; ++i) {
        local[i] = R[i][0] * unit[0] + R[i][1] * unit[1] + R[i][2] * unit[2];
    }
    return r;
}

}  // namespace pelmor
