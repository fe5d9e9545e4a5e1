// Configuration of the measurement generator and the receiver state of one epoch.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_SIMULATOR_CONFIG_H
#define PELMOR_SIGNAL_SIMULATOR_CONFIG_H

#include "time/tow.h"

#include <cstdint>
#include <string>

namespace pelmor {

/// Settings of the measurement generator, read by every epoch.
struct SimulatorConfig
{
    /// Bit s enables signal s (0 C/A on L1, 1 P on L1, 2 P on L2); higher bits are ignored.
    std::uint32_t signalMask = 1;
    /// Carrier-to-noise density [dB-Hz] of every carrier when no override applies.
    double nominalCn0 = 50.0;
    /// Elevation mask [deg]; a satellite below it does not enter the table (equal passes).
    double elevationMask = 0.0;
    /// Step h of the central differences for velocity, clock drift and range rate.
    double diffStep = 1.0;
    /// Troposphere model name handed to `Tropo`; "NONE" gives no delay.
    std::string tropoModel = "NONE";
    /// Boltzmann constant [J/K]; only turns an override's received power into C/N0.
    double boltzmann = 1.38e-23;
    /// Non-zero: the messages keep slots for measurable satellites with PRN above 32.
    std::uint8_t reserveHighPrnSlots = 0;
};

/// The receiver at the current epoch, taken from its navigation solution.
struct ReceiverState
{
    /// Receiver time of the epoch; not set until the first epoch.
    Tow receiverTime;
    /// GPS time of the epoch; not set until the first epoch.
    Tow gpsTime;
    double pos[3] = {0.0, 0.0, 0.0};  ///< ECEF position [m]
    double vel[3] = {0.0, 0.0, 0.0};  ///< ECEF velocity [m/s]
    double acc[3] = {0.0, 0.0, 0.0};  ///< ECEF acceleration [m/s^2]
    double clockBias = 0.0;           ///< receiver clock bias [m]
    double clockDrift = 0.0;          ///< receiver clock drift [m/s]
    double clockDriftRate = 0.0;      ///< receiver clock drift rate [m/s^2]
    /// Rotation from ECEF to the receiver's north-east-down frame, row-major.
    double ecefToNed[3][3] = {
        {0.0, 0.0, 0.0},
        {0.0, 0.0, 0.0},
        {0.0, 0.0, 0.0}
    };
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_SIMULATOR_CONFIG_H
