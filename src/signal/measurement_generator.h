// Per-epoch satellite states and range observations of the three simulated GPS signals.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_MEASUREMENT_GENERATOR_H
#define PELMOR_SIGNAL_MEASUREMENT_GENERATOR_H

#include "navdata/almanac_store.h"
#include "navdata/ephemeris_store.h"
#include "navdata/iono_store.h"
#include "records/range_meas_message.h"
#include "records/solution_message.h"
#include "signal/satellite_table.h"
#include "signal/simulator_config.h"

#include <cstdint>

namespace pelmor {

class XSVS;
class XUTC;

/// Signals, one message each: 0 C/A code on L1, 1 P code on L1, 2 P code on L2.
constexpr int MEASUREMENT_SIGNAL_COUNT = 3;
/// Observations a message of the generator holds at most.
constexpr int OBSERVATIONS_PER_MESSAGE = 32;
/// Length of the user PRN list at most.
constexpr int MAX_USER_PRNS = 64;
/// An ephemeris gives a satellite state only this close to its toe [s]; a satellite whose
/// ephemeris is older or newer is not measured.
constexpr double EPHEMERIS_AGE_LIMIT = 7200.0;

/// Builds, once per epoch, the satellite table and the range-measurement messages of a receiver.
///
/// The generator owns its three messages and their observation storage; each message refers to
/// its row of that storage without owning it. A message and the table stay valid until the next
/// `generate`. Not copyable: the messages point into the object itself.
class MeasurementGenerator
{
public:
    MeasurementGenerator();
    ~MeasurementGenerator();
    MeasurementGenerator(const MeasurementGenerator&) = delete;
    MeasurementGenerator& operator=(const MeasurementGenerator&) = delete;

    /// A copy of the configuration.
    SimulatorConfig getConfig() const { return config_; }
    /// Replaces the configuration.
    void setConfig(const SimulatorConfig& config) { config_ = config; }

    /// User PRN list: the first min(n, 64) bytes of list; n = 0 selects the automatic list
    /// (the XSVS's PRNs, else 1 to 32). A null list with n > 0 is taken as n = 0.
    void setPrnList(std::uint8_t n, const std::uint8_t* list);

    /// One epoch from ephemerides (else almanacs) and the ionosphere; every pointer may be null.
    void generate(const SolutionMessage& receiver,
                  const EphemerisStore* ephemerides,
                  const AlmanacStore* almanac,
                  const IonoStore* iono,
                  const XUTC* overrides = nullptr);

    /// One epoch from an external satellite-state set; every pointer may be null.
    void generateFromXsvs(const SolutionMessage& receiver,
                          const XSVS* xsvs,
                          const IonoStore* iono,
                          const XUTC* overrides = nullptr);

    /// True when message s was filled at the last epoch.
    bool hasMessage(std::uint32_t s) const;

    /// The message of signal s (0 to 2), or null for any other s.
    RangeMeasMessage* getMessage(std::uint32_t s);
    const RangeMeasMessage* getMessage(std::uint32_t s) const;

    /// The satellites of the last epoch.
    const SatelliteTable* getSatelliteTable() const { return &satTable_; }

    /// The whole epoch: receiver state, satellite table, delays, then the messages.
    void computeSatelliteStates(const SolutionMessage& receiver,
                                const XSVS* xsvs,
                                const EphemerisStore* ephemerides,
                                const AlmanacStore* almanac,
                                const IonoStore* iono,
                                const XUTC* overrides);

    /// State of prn from its current ephemeris; false when it has none, is unhealthy, is 7200 s
    /// or more from its toe, or is below the mask. Uses the receiver state of this epoch.
    bool computeStateFromEphemeris(const EphemerisStore& store,
                                   std::uint8_t prn,
                                   SatelliteRecord& out) const;

    /// State of prn from its almanac entry (not measurable); false when missing, unhealthy or
    /// below the mask.
    bool computeStateFromAlmanac(const AlmanacStore& store,
                                 std::uint8_t prn,
                                 SatelliteRecord& out) const;

    /// State of prn from an external set; false when the set is not valid now, has no record
    /// of prn, or (PRN 1 to 32) the satellite is below the mask.
    bool computeStateFromXsvs(const XSVS& xsvs, std::uint8_t prn, SatelliteRecord& out) const;

    /// One observation of record on signal (0 to 2) in slot channel; overrideAge [s] scales the
    /// override rates. A signal outside 0 to 2 or a null out writes nothing.
    void fillRangeMeasurement(const SatelliteRecord& record,
                              std::uint32_t signal,
                              std::int32_t channel,
                              double receiverSeconds,
                              double overrideAge,
                              RangeObservation* out) const;

private:
    void computeReceiverState(const SolutionMessage& receiver);
    void applyDelays(const SolutionMessage& receiver,
                     const XSVS* xsvs,
                     const IonoStore* iono,
                     const XUTC* overrides);
    void fillMessages(const SolutionMessage& receiver, double overrideAge);

    RangeMeasMessage messages_[MEASUREMENT_SIGNAL_COUNT];
    RangeObservation obsBuffers_[MEASUREMENT_SIGNAL_COUNT][OBSERVATIONS_PER_MESSAGE];
    SatelliteTable satTable_;
    std::int32_t numMessages_ = 0;
    std::uint32_t messageMask_ = 0;
    SimulatorConfig config_;
    std::uint8_t numPrns_ = 0;
    std::uint8_t prns_[MAX_USER_PRNS] = {};
    ReceiverState receiver_;
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_MEASUREMENT_GENERATOR_H
