// Per-satellite cubic model of the carrier range, carrying range and Doppler between epochs.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_RANGE_MODEL_H
#define PELMOR_SCENARIO_RANGE_MODEL_H

#include "records/range_meas_message.h"
#include "time/tow.h"

#include <cstdint>

namespace pelmor {

/// GPS L1 carrier wavelength [m]: 299792458 m/s over 1575.42 MHz (IS-GPS-200, 3.3.1.1).
constexpr double L1_WAVELENGTH = 0.19029367279836487;

/// One satellite's range model: the anchor (start of the span) or the fit (end of the span).
struct RangeHistory
{
    std::int32_t prn = 0;                 ///< 0 = never set
    Tow tow{std::int16_t{0}, 0L, 0.0};    ///< GPS time the record describes
    double range = 0.0;                   ///< pseudorange at tow [m]
    double carrierPhase = 0.0;            ///< carrier phase at tow [cycles]
    double rangeRateMs = 0.0;             ///< range rate * 0.001 (kept, read by nothing)
    double dopplerMs = 0.0;               ///< Doppler * 0.001 [cycles/ms]
    double accel = 0.0;                   ///< second-order coefficient of the carrier range [m/s^2]
    double jerk = 0.0;                    ///< third-order coefficient of the carrier range [m/s^3]
    double carrierRange[2] = {0.0, 0.0};  ///< carrier range at the start and end of the span [m]
    double carrierRate[2] = {0.0, 0.0};   ///< carrier-range rate at the start and end [m/s]
    std::uint8_t reserved = 0;            ///< always 0
};

/// Range [m] and Doppler [Hz] of one satellite at one output instant.
struct ModelledRange
{
    double range;
    double doppler;
};

/// The cubic of the carrier range (carrier phase times -L1_WAVELENGTH) through the anchor's
/// value and rate at its time and the observation's value and rate at t, over the span from the
/// anchor to t floored to 10 us (a span short of a 10 us step by no more than double rounding
/// counts as that step). An anchor never set (prn 0) is extrapolated back from obs by its
/// Doppler, which gives a line. When the two ends fit a line within 1 mm (within 1 mm times the
/// cube of the span in seconds, for spans under 1 s) the cubic terms are 0. The span must be
/// positive after the floor (rangeAtInstant ensures it).
RangeHistory fitRangeHistory(RangeHistory anchor, Tow t, RangeObservation obs);

/// Range and Doppler at instant u by the model from anchor to fit, with the difference between
/// obs.pr and the model at the fit's time spread linearly over the span. A span that is not
/// positive gives obs's own pr and freq.
ModelledRange evaluateRangeHistory(const RangeHistory& anchor,
                                   const RangeHistory& fit,
                                   const RangeObservation& obs,
                                   const Tow& u);

/// The anchor of a satellite first observed at the first epoch: obs's values at the epoch time.
RangeHistory firstRangeAnchor(const RangeObservation& obs, const Tow& epoch);

/// Restarts anchor one second before the epoch, with the values of that instant extrapolated
/// back from obs by its Doppler (range + freq * L1_WAVELENGTH, phase - freq), so that the rows
/// after a restart continue the satellite's motion. The cubic terms keep their values.
void reanchorRangeHistory(RangeHistory* anchor, const RangeObservation& obs, const Tow& epoch);

/// The range model of satellite obs.prn at output instant u of the epoch at time epoch: fits
/// (fit := fitRangeHistory(anchor, epoch, obs)) and evaluates when the anchor belongs to the PRN,
/// is younger than 2 * outputRngDataIntvlMs taken as seconds and the span is positive after the
/// 10 us floor; otherwise restarts the anchor (reanchorRangeHistory, fit := anchor) and gives
/// obs's pr carried from the epoch to u by obs's Doppler (pr - freq * L1_WAVELENGTH * (u -
/// epoch), the step that back-dates the anchor) and obs's own freq. A fit with values that are
/// not finite restarts as well, so no such record reaches the next epoch.
ModelledRange rangeAtInstant(RangeHistory* anchor,
                             RangeHistory* fit,
                             const Tow& epoch,
                             const RangeObservation& obs,
                             const Tow& u,
                             int outputRngDataIntvlMs);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_RANGE_MODEL_H
