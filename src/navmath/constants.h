// Physical and broadcast constants shared by the navigation mathematics (WGS-84, IS-GPS-200).
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_CONSTANTS_H
#define PELMOR_NAVMATH_CONSTANTS_H

namespace pelmor {

/// WGS-84 semi-major axis [m].
constexpr double WGS84_A = 6378137.0;
/// WGS-84 first eccentricity squared.
constexpr double WGS84_E2 = 0.006694379990141317;
/// 1 - e^2, as a constant of its own.
constexpr double WGS84_ONE_MINUS_E2 = 0.9933056200098587;
/// WGS-84 Earth rotation rate [rad/s].
constexpr double WGS84_EARTH_ROTATION_RATE = 7.2921151467e-5;
/// Sidereal day [s], the period of the Earth rotation rate.
constexpr double SIDEREAL_DAY = 86164.09890377302;
/// The full turn used to fold angles and phases (2 pi to the digits of the broadcast pi).
constexpr double FULL_TURN = 6.2831853071796;
/// The value of pi that turns broadcast semicircles into radians (IS-GPS-200, 20.3.3.5.2.4).
constexpr double GPS_SEMICIRCLE_PI = 3.1415926535898;
/// Speed of light in vacuum [m/s].
constexpr double LIGHT_SPEED = 299792458.0;
/// Square root of the WGS-84 gravitational parameter as GPS uses it [m^1.5/s].
constexpr double GPS_SQRT_MU = 19964981.84321739;
/// WGS-84 gravitational parameter as GPS uses it [m^3/s^2].
constexpr double GPS_GM = 3.986005e14;
/// Relativistic clock constant F [s/m^0.5] (IS-GPS-200, 20.3.3.3.3.1).
constexpr double RELATIVISTIC_F = -4.442807633e-10;
/// Half a GPS week [s], the limit beyond which time differences are folded.
constexpr double HALF_WEEK = 302400.0;

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_CONSTANTS_H
