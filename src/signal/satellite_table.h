// Per-epoch satellite states of the measurement generator: one record per usable satellite.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_SATELLITE_TABLE_H
#define PELMOR_SIGNAL_SATELLITE_TABLE_H

#include <cstdint>

namespace pelmor {

/// Number of records a `SatelliteTable` holds.
constexpr int SATELLITE_TABLE_SIZE = 64;

/// Carrier indices of `SatelliteRecord::carriers`.
constexpr int CARRIER_L1 = 0;
constexpr int CARRIER_L2 = 1;
constexpr int CARRIER_L5 = 2;

/// Per-carrier values of one satellite.
struct CarrierState
{
    double phaseOffset;  ///< added to the carrier phase [cycles]
    double cn0;          ///< carrier-to-noise density [dB-Hz]
    double sigma;        ///< pseudorange standard deviation [m]
};

/// One satellite at one epoch, as seen from the receiver.
struct SatelliteRecord
{
    std::uint8_t prn;
    /// 1: observations are made; 0: kept only for azimuth and elevation (almanac satellites).
    std::uint8_t measurable;
    double pos[3];  ///< ECEF position at transmit time, in the Earth-fixed frame of reception [m]
    double vel[3];  ///< ECEF velocity [m/s]
    double clockBias;       ///< satellite clock bias [s]
    double clockDrift;      ///< [s/s]
    double clockDriftRate;  ///< [s/s^2]
    double los[3];          ///< unit vector receiver minus satellite (ECEF)
    double range;           ///< geometric range [m]
    double rangeRate;       ///< [m/s]
    double rangeAccel;      ///< [m/s^2]
    double losNed[3];       ///< `los` in the receiver's NED frame
    double azimuth;        ///< [deg] from north through east, in (-180, 180]; not wrapped to 0..360
    double elevation;      ///< [deg]
    double ionoDelay;      ///< ionospheric delay on L1 [m]
    double ionoRate;       ///< [m/s]
    double rangeBias;      ///< extra range [m]: the tropospheric delay unless an override sets it
    double rangeBiasRate;  ///< [m/s]
    CarrierState carriers[3];  ///< L1, L2, L5

    /// Sets every field to zero.
    void reset();

    /// `los` := receiver - `pos` normalised, `range` := its length. A zero length leaves `los`
    /// zero rather than dividing by it.
    void computeLineOfSight(const double receiverPos[3]);

    /// `losNed` := rotation x `los`; elevation and azimuth [deg] of the direction to the
    /// satellite (-`losNed`). The asin argument is clamped to [-1, 1] so rounding never gives NaN.
    void computeAzimuthElevation(const double ecefToNed[3][3]);

    /// Range rate and acceleration by central differences over +-h: the receiver is carried with
    /// constant acceleration, the satellite is at satPlus / satMinus. `range` must be current.
    void computeRangeRate(const double receiverPos[3],
                          const double receiverVel[3],
                          const double receiverAcc[3],
                          double h,
                          const double satPlus[3],
                          const double satMinus[3]);
};

/// The satellites of one epoch; only `records[0 .. count-1]` are meaningful.
struct SatelliteTable
{
    std::int32_t count;  ///< valid records, 0 to 64
    SatelliteRecord records[SATELLITE_TABLE_SIZE];

    SatelliteTable();

    /// The last valid record with this PRN, or null when there is none.
    const SatelliteRecord* findByPrn(std::uint8_t prn) const;
    SatelliteRecord* findByPrn(std::uint8_t prn);
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_SATELLITE_TABLE_H
