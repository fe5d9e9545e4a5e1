// Per-epoch satellite states and range observations: ownership, configuration and the epoch.
// SPDX-License-Identifier: MIT
#include "signal/measurement_generator.h"

#include "navmath/error_models.h"
#include "navmath/geodesy.h"
#include "navmath/matrix.h"
#include "signal/signal_overrides.h"
#include "signal/xsvs.h"
#include "troposphere/tropo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pelmor {

namespace {

constexpr double DEG_TO_RAD = 0.0174532925199433;
constexpr int GPS_PRN_COUNT = 32;
// Squared L1/L2 and L1/L5 frequency ratios: the ionospheric delay scales with 1/f^2.
constexpr double GAMMA_L1_L2 = 1.6469444444444445;
constexpr double GAMMA_L1_L5 = 1.7932703213610053;
constexpr double L2_CN0_STEP_DB = 3.0;

}  // namespace

MeasurementGenerator::MeasurementGenerator()
{
    std::memset(static_cast<void*>(obsBuffers_), 0, sizeof(obsBuffers_));
    for (int s = 0; s < MEASUREMENT_SIGNAL_COUNT; ++s) {
        RangeMeasMessage& m = messages_[s];
        m.reset();
        // The row belongs to the generator; the message only borrows it (ownsObs 0).
        m.attachObs(obsBuffers_[s], OBSERVATIONS_PER_MESSAGE);
    }
}

MeasurementGenerator::~MeasurementGenerator()
{
    // Detach first: no observations and no array, so the messages' destructors free nothing.
    for (RangeMeasMessage& m : messages_) {
        m.attachObs(nullptr, 0);
    }
}

void MeasurementGenerator::setPrnList(std::uint8_t n, const std::uint8_t* list)
{
    if (list == nullptr) {
        n = 0;
    }
    numPrns_ = std::min<std::uint8_t>(n, MAX_USER_PRNS);
    if (numPrns_ > 0) {
        std::memcpy(prns_, list, numPrns_);
    }
}

void MeasurementGenerator::generate(const SolutionMessage& receiver,
                                    const EphemerisStore* ephemerides,
                                    const AlmanacStore* almanac,
                                    const IonoStore* iono,
                                    const XUTC* overrides)
{
    computeSatelliteStates(receiver, nullptr, ephemerides, almanac, iono, overrides);
}

void MeasurementGenerator::generateFromXsvs(const SolutionMessage& receiver,
                                            const XSVS* xsvs,
                                            const IonoStore* iono,
                                            const XUTC* overrides)
{
    computeSatelliteStates(receiver, xsvs, nullptr, nullptr, iono, overrides);
}

bool MeasurementGenerator::hasMessage(std::uint32_t s) const
{
    return s < 32 && ((messageMask_ >> s) & 1u) != 0;
}

RangeMeasMessage* MeasurementGenerator::getMessage(std::uint32_t s)
{
    return s < MEASUREMENT_SIGNAL_COUNT ? &messages_[s] : nullptr;
}

const RangeMeasMessage* MeasurementGenerator::getMessage(std::uint32_t s) const
{
    return s < MEASUREMENT_SIGNAL_COUNT ? &messages_[s] : nullptr;
}

void MeasurementGenerator::computeReceiverState(const SolutionMessage& receiver)
{
    receiver_.receiverTime = receiver.dataTime.getRcvrTime();
    receiver_.gpsTime = receiver.dataTime.getGpsTime();
    receiver_.clockBias = receiver.Bu;
    receiver_.clockDrift = receiver.Fu;
    receiver_.clockDriftRate = receiver.FuDot;
    for (int i = 0; i < 3; ++i) {
        receiver_.pos[i] = receiver.ant_pos_wgs[i];
    }
    ecefToNEDMatrix3x3(receiver_.ecefToNed, receiver.latitude * DEG_TO_RAD,
                       receiver.longitude * DEG_TO_RAD);
    double nedToEcef[9];
    transposeMatrix(&receiver_.ecefToNed[0][0], nedToEcef, 3, 3);
    multiplyMatrix(nedToEcef, receiver.vel_ned, receiver_.vel, 3, 3, 1);
    multiplyMatrix(nedToEcef, receiver.acc_ned, receiver_.acc, 3, 3, 1);
}

void MeasurementGenerator::computeSatelliteStates(const SolutionMessage& receiver,
                                                  const XSVS* xsvs,
                                                  const EphemerisStore* ephemerides,
                                                  const AlmanacStore* almanac,
                                                  const IonoStore* iono,
                                                  const XUTC* overrides)
{
    computeReceiverState(receiver);

    std::uint8_t list[MAX_USER_PRNS];
    int n = 0;
    if (numPrns_ > 0) {
        n = numPrns_;
        std::memcpy(list, prns_, numPrns_);
    } else if (xsvs != nullptr) {
        n = MAX_USER_PRNS;
        xsvs->getPrnList(&n, list);
        n = std::clamp(n, 0, MAX_USER_PRNS);
    } else {
        n = GPS_PRN_COUNT;
        for (int i = 0; i < n; ++i) {
            list[i] = static_cast<std::uint8_t>(i + 1);
        }
    }

    SatelliteTable& table = satTable_;
    table.count = 0;
    for (int i = 0; i < n && table.count < SATELLITE_TABLE_SIZE; ++i) {
        const std::uint8_t prn = list[i];
        SatelliteRecord& candidate = table.records[table.count];
        bool ok = false;
        if (xsvs != nullptr) {
            ok = computeStateFromXsvs(*xsvs, prn, candidate);
        } else if (prn >= 1 && prn <= GPS_PRN_COUNT) {
            if (ephemerides != nullptr) {
                ok = computeStateFromEphemeris(*ephemerides, prn, candidate);
            }
            if (!ok && almanac != nullptr) {
                ok = computeStateFromAlmanac(*almanac, prn, candidate);
            }
        }
        if (!ok) {
            continue;
        }
        ++table.count;
        if (overrides != nullptr) {
            // One table record per override record of the PRN; copies beyond the table's room
            // are dropped.
            const int k = overrides->countByPrn(prn);
            for (int m = 1; m < k && table.count < SATELLITE_TABLE_SIZE; ++m) {
                table.records[table.count] = candidate;
                ++table.count;
            }
        }
    }

    double overrideAge = 0.0;
    if (overrides != nullptr) {
        overrideAge = receiver_.receiverTime - overrides->tag.getRcvrTime();
    }

    applyDelays(receiver, xsvs, iono, overrides);
    fillMessages(receiver, overrideAge);
}

void MeasurementGenerator::applyDelays(const SolutionMessage& receiver,
                                       const XSVS* xsvs,
                                       const IonoStore* iono,
                                       const XUTC* overrides)
{
    const double noiseFloor = 10.0 * std::log10(config_.boltzmann);
    const bool useTropo = config_.tropoModel != "NONE";
    const IonoRecord* ionoRecord = (iono != nullptr && iono->isValid()) ? iono->get() : nullptr;

    SatelliteTable& table = satTable_;
    int j = 0;
    while (j < table.count) {
        const std::uint8_t prn = table.records[j].prn;
        const int k = overrides != nullptr ? overrides->countByPrn(prn) : 0;
        if (k > 0) {
            for (int m = 0; m < k && j + m < table.count; ++m) {
                const SignalOverrideRecord* o = overrides->getByPrn(prn, m);
                if (o == nullptr) {
                    break;
                }
                SatelliteRecord& r = table.records[j + m];
                r.rangeBias = o->rangeBias;
                r.rangeBiasRate = o->rangeBiasRate;
                r.ionoDelay = o->ionoDelay;
                r.ionoRate = o->ionoRate;
                CarrierState& l1 = r.carriers[CARRIER_L1];
                CarrierState& l2 = r.carriers[CARRIER_L2];
                CarrierState& l5 = r.carriers[CARRIER_L5];
                l1.phaseOffset = o->l1PhaseOffset;
                l1.cn0 = 10.0 * std::log10(o->l1Power) - noiseFloor;
                l1.sigma = std::sqrt(o->codeVariance + o->ionoVariance);
                l2.phaseOffset = o->l2PhaseOffset;
                l2.cn0 = o->l2Power > 0.0 ? 10.0 * std::log10(o->l2Power) - noiseFloor
                                          : l1.cn0 - L2_CN0_STEP_DB;
                l2.sigma = std::sqrt(o->codeVariance + GAMMA_L1_L2 * GAMMA_L1_L2 * o->ionoVariance);
                l5.phaseOffset = o->l5PhaseOffset;
                l5.cn0 = o->l5Power > 0.0 ? 10.0 * std::log10(o->l5Power) - noiseFloor : 0.0;
                l5.sigma = std::sqrt(o->codeVariance + GAMMA_L1_L5 * GAMMA_L1_L5 * o->ionoVariance);
            }
            j += k;
            continue;
        }

        SatelliteRecord& r = table.records[j];
        r.rangeBias = 0.0;
        r.rangeBiasRate = 0.0;
        if (ionoRecord != nullptr) {
            r.ionoDelay = klobucharIonoDelay(r.losNed, receiver.latitude * DEG_TO_RAD,
                                             receiver.longitude * DEG_TO_RAD,
                                             receiver_.gpsTime.secondsOfWeek(), ionoRecord);
        } else if (xsvs != nullptr) {
            const XsvsSatelliteRecord* e = xsvs->findElement(prn);
            r.ionoDelay = e != nullptr ? static_cast<double>(e->ionoDelay) : 0.0;
        } else {
            r.ionoDelay = 0.0;
        }
        r.ionoRate = 0.0;
        if (useTropo) {
            // Throws the model's text for an unknown name, before any message is touched.
            Tropo tropo(config_.tropoModel);
            r.rangeBias = tropo.getDelay(static_cast<std::uint16_t>(receiver_.gpsTime.getWeek()),
                                         receiver_.gpsTime.secondsOfWeek(), receiver.latitude,
                                         receiver.longitude, receiver.altitude, r.elevation);
        }
        for (CarrierState& c : r.carriers) {
            c.cn0 = config_.nominalCn0;
            c.phaseOffset = 0.0;
            c.sigma = 0.0;
        }
        r.carriers[CARRIER_L2].cn0 -= L2_CN0_STEP_DB;
        ++j;
    }
}

}  // namespace pelmor
