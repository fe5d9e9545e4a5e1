// Text of the measurement and AGPS rows, built in a buffer and written with one call per row.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_ROW_FORMAT_H
#define PELMOR_SCENARIO_ROW_FORMAT_H

#include "records/range_meas_message.h"
#include "scenario/scenario_settings.h"

#include <cstdio>

namespace pelmor {

/// Writes the text of one measurement row (see writeMeasurementRow): "%ld," of the receiver
/// time in ms of week, then per PRN 1 to 32 "%d,%10.5f,%10.5f,%3.2f,%3.2f,%3.2f,%.0f," of the
/// first observation of the PRN (prn, pr, freq, cn0, phase_amb_accuracy, phase_ambiguity,
/// freq_dot) or ",,,,,,,", then "\n". The text is printf's, byte for byte.
void putMeasurementRow(const RangeMeasMessage& message, std::FILE* file);

/// Writes the text of one AGPS row (see writeAgpsRow): "%ld," of the whole seconds, then per
/// observed PRN "%d,%10.5f,%10.5f,%3.2f,%3.2f,%3.2f,%d,%d,%.2f,%.2f,", then "\n"; printf's text
/// byte for byte. A null settings writes both windows as 0.
void putAgpsRow(const RangeMeasMessage& message, std::FILE* file, const ScenarioSettings* settings);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_ROW_FORMAT_H
