// The measurement CSV (one row per output instant, 32 PRN groups) and the AGPS CSV
// (acquisition-assistance values of the observed satellites, about one row per second).
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_MEASUREMENT_CSV_H
#define PELMOR_SCENARIO_MEASUREMENT_CSV_H

#include "records/range_meas_message.h"
#include "scenario/scenario_settings.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace pelmor {

/// Writes the CSV preamble line (arguments passed on unchanged) and the measurement title line.
void writeMeasurementHeader(const double position[3],
                            std::FILE* file,
                            const std::string& title,
                            std::int16_t week,
                            std::int32_t secondsOfWeek,
                            std::int32_t duration,
                            const std::string& version);

/// Writes one measurement row: the receiver time of message in ms of week (rounded half away
/// from zero), then for PRN 1 to 32 the first observation of that PRN as prn, range [m],
/// Doppler [Hz], power (cn0, dBW), azimuth and elevation [deg] and the data value (freq_dot), or
/// seven empty values; every value is followed by a comma. settings is not read (may be null).
void writeMeasurementRow(const RangeMeasMessage& message,
                         std::FILE* file,
                         const ScenarioSettings* settings);

/// Writes the CSV preamble line and the AGPS title line with n column groups.
void writeAgpsHeader(const double position[3],
                     std::FILE* file,
                     const std::string& title,
                     std::int16_t week,
                     std::int32_t secondsOfWeek,
                     std::int32_t duration,
                     std::int32_t n,
                     const std::string& version);

/// Writes one AGPS row: the whole seconds of week of the receiver time, then one group per
/// observed PRN (1 to 32, in order, first observation of each): PRN, Doppler [Hz], Doppler rate
/// [Hz/s], the settings' dopplerWindow, code phase [chips, counted down from 1022], whole ms
/// within the data bit, data bit within the frame modulo 4, the settings' codePhaseWindow,
/// azimuth and elevation folded into [0, 360) [deg]. The code values are those of the transmit
/// time, receiver time - pr / c. A null settings writes both windows as 0.
void writeAgpsRow(const RangeMeasMessage& message,
                  std::FILE* file,
                  const ScenarioSettings* settings);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_MEASUREMENT_CSV_H
