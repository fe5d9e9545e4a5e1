// Error models: broadcast (Klobuchar) ionosphere, a simple troposphere, GPS-UTC offset, the
// ionosphere-free combination and the thermal-noise jitter of tracking loops.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_ERROR_MODELS_H
#define PELMOR_NAVMATH_ERROR_MODELS_H

#include "navdata/nav_records.h"
#include "navdata/week_time.h"

#include <cstdint>

namespace pelmor {

/// Broadcast UTC parameters (IS-GPS-200, 20.3.3.5.1.6); header week 32767 marks no parameters.
struct UtcRecord
{
    NavRecordHeader header;
    double A0;          ///< s, constant term of GPS-UTC
    double A1;          ///< s/s, first-order term
    std::int8_t dtLS;   ///< s, leap seconds GPS-UTC
    std::uint16_t WNt;  ///< week of the reference time
    std::uint32_t tot;  ///< s, reference time of week
};

/// L1 ionospheric delay [m] of the broadcast model (IS-GPS-200, 20.3.3.5.2.5) for a unit line of
/// sight losNed from the satellite to the receiver (down component +sin E above the horizon), the
/// receiver's geodetic latitude and longitude [rad] and GPS seconds of week. 0.0 for a record with
/// header week 32767. At or below the pole of the Earth-angle formula (elevation -0.11 semicircle,
/// about -19.8 deg) the pierce point is undefined and only the constant term c F 5e-9 remains.
/// Non-finite inputs give NaN; the local time is folded by fmod, so no input makes it loop.
double klobucharIonoDelay(const double losNed[3],
                          double latitude,
                          double longitude,
                          double gpsSecondsOfWeek,
                          const IonoRecord* record);

/// Simple exponential troposphere [m] for a unit line of sight losNed from the receiver to the
/// satellite and the receiver height [m] (negative counts as 0); 83.6 m at elevations up to about
/// 1.5 deg.
double tropoDelaySimple(const double losNed[3], double height);

/// GPS - UTC [s] at GPS time t from the broadcast UTC parameters; 0.0 for header week 32767.
double gpsUTCOffset(const UtcRecord* record, const WeekTow* t);

/// Ionosphere-free combination (b - gamma a) / (1 - gamma) of an L1 value a and an L2 value b.
double ionoFreeCombination(double a, double b);

/// Thermal-noise code jitter [m] of a coherent early-minus-late DLL: loop bandwidth bn [Hz],
/// x = 1/T [Hz] for predetection time T, cn0Db [dB-Hz], correlator spacing d [chips].
double dllThermalJitter(double bn, double x, double cn0Db, double d);

/// Thermal-noise carrier jitter [m] of a PLL: loop bandwidth bn [Hz], x = 1/T [Hz], cn0Db
/// [dB-Hz], carrier wavelength [m].
double pllThermalJitter(double bn, double x, double cn0Db, double wavelength);

/// Placeholder delay model: 0.0.
double zeroDelay();

/// Placeholder ionosphere model: 0.0.
double zeroIonoDelay();

/// Placeholder correction: 0.0.
double zeroCorrection();

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_ERROR_MODELS_H
