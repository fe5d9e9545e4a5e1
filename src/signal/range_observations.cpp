// Range observations of the three signals from the satellite table of one epoch.
// SPDX-License-Identifier: MIT
#include "signal/measurement_generator.h"

#include <cstdint>

namespace pelmor {

namespace {

constexpr double SPEED_OF_LIGHT = 299792458.0;
constexpr std::uint16_t TRACKING_STATE = 610;  // 0x262
constexpr std::uint8_t SYNC_FLAGS = 159;       // 0x9F

struct SignalConstants
{
    int carrier;        // carrier block of the satellite record
    double wavelength;  // c / f [m]
    double ionoFactor;  // (f_L1 / f)^2
    double cn0Offset;   // [dB]
};

// C/A on L1, P on L1, P on L2 (1575.42 MHz and 1227.6 MHz).
constexpr SignalConstants SIGNALS[MEASUREMENT_SIGNAL_COUNT] = {
    {CARRIER_L1, 0.19029367279836487, 1.0,                3.0},
    {CARRIER_L1, 0.19029367279836487, 1.0,                0.0},
    {CARRIER_L2, 0.24421021342456825, 1.6469444444444445, 0.0},
};

bool isGpsPrn(std::uint8_t prn)
{
    return prn >= 1 && prn <= 32;
}

}  // namespace

void MeasurementGenerator::fillRangeMeasurement(const SatelliteRecord& record,
                                                std::uint32_t signal,
                                                std::int32_t channel,
                                                double receiverSeconds,
                                                double overrideAge,
                                                RangeObservation* out) const
{
    if (signal >= MEASUREMENT_SIGNAL_COUNT || out == nullptr) {
        return;
    }
    const SignalConstants& sig = SIGNALS[signal];
    const CarrierState& carrier = record.carriers[sig.carrier];
    const double lambda = sig.wavelength;
    const double g = sig.ionoFactor;
    const double age = overrideAge;

    out->channel = static_cast<std::uint8_t>(channel);
    out->prn = record.prn;
    out->state = TRACKING_STATE;
    out->syncFlags = SYNC_FLAGS;
    out->locktime = static_cast<float>(receiverSeconds);

    const double rho = record.range + receiver_.clockBias - SPEED_OF_LIGHT * record.clockBias;
    out->pr = rho + record.rangeBias + age * record.rangeBiasRate
              + g * (record.ionoDelay + age * record.ionoRate);
    // Positive for an approaching satellite: the range shrinks.
    out->freq = -(record.rangeRate + receiver_.clockDrift - SPEED_OF_LIGHT * record.clockDrift
                  + record.rangeBiasRate - g * record.ionoRate)
                / lambda;
    out->freq_dot =
        -(record.rangeAccel + receiver_.clockDriftRate - SPEED_OF_LIGHT * record.clockDriftRate)
        / lambda;
    // The phase advances through the ionosphere where the code is delayed, and carries neither
    // the range bias nor the ionospheric delay themselves, only their time-scaled rates.
    out->carrierPhase = -(rho + age * record.rangeBiasRate - g * age * record.ionoRate) / lambda
                        + carrier.phaseOffset;
    out->cn0 = static_cast<float>(sig.cn0Offset + carrier.cn0);
    out->sigma_pr = static_cast<float>(carrier.sigma);
}

void MeasurementGenerator::fillMessages(const SolutionMessage& receiver, double overrideAge)
{
    const SatelliteTable& table = satTable_;
    int reserved = 0;
    if (config_.reserveHighPrnSlots != 0) {
        for (int i = 0; i < table.count && reserved < OBSERVATIONS_PER_MESSAGE; ++i) {
            const SatelliteRecord& r = table.records[i];
            if (r.prn > 32 && r.measurable != 0) {
                ++reserved;
            }
        }
    }
    const double receiverSeconds =
        static_cast<double>(static_cast<std::int64_t>(receiver.dataTime.getRcvrMs())) * 0.001;

    numMessages_ = 0;
    messageMask_ = 0;
    for (std::uint32_t s = 0; s < MEASUREMENT_SIGNAL_COUNT; ++s) {
        RangeMeasMessage& m = messages_[s];
        RangeObservation* obs = obsBuffers_[s];
        m.timeTag = receiver.timeTag;
        m.dataTime = receiver.dataTime;
        m.codeType = static_cast<std::uint8_t>(s);
        m.numObs = 0;
        if (((config_.signalMask >> s) & 1u) == 0) {
            continue;
        }
        int n = 0;
        for (int i = 0; i < table.count && n < OBSERVATIONS_PER_MESSAGE - reserved; ++i) {
            const SatelliteRecord& r = table.records[i];
            if (isGpsPrn(r.prn) && r.measurable != 0) {
                fillRangeMeasurement(r, s, n, receiverSeconds, overrideAge, &obs[n]);
                ++n;
            }
        }
        for (int i = 0; i < table.count && n < OBSERVATIONS_PER_MESSAGE; ++i) {
            const SatelliteRecord& r = table.records[i];
            if (r.prn > 32 && r.measurable != 0) {
                fillRangeMeasurement(r, s, n, receiverSeconds, overrideAge, &obs[n]);
                ++n;
            }
        }
        m.numObs = static_cast<std::uint8_t>(n);
        messageMask_ |= 1u << s;
        ++numMessages_;
    }
}

}  // namespace pelmor
