// The rules a scenario's settings meet: how each kind of value is read, and which values the run
// can carry out.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_SETTINGS_CHECKS_H
#define PELMOR_SCENARIO_SETTINGS_CHECKS_H

#include "scenario/scenario_settings.h"

#include <string>

namespace pelmor {

/// Refuses with PelmorException(8) settings the run cannot carry out, in this order:
/// outputRngDataIntvlMs below 1; a position, start time, mask or Doppler window that is not
/// finite; for a static run a GPS_Week outside 0 to 32766, and a start or an end (start plus
/// Duration_in_sec) more than 2^31 s from the start of GPS_Week or outside weeks 0 to 32766; an
/// ionosphere coefficient that its navigation-message field cannot carry.
void checkScenarioSettings(const ScenarioSettings& settings);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_SETTINGS_CHECKS_H
