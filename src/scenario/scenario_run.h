// The scenario driver: one whole run from the settings file to the output files.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_SCENARIO_RUN_H
#define PELMOR_SCENARIO_SCENARIO_RUN_H

#include <string>

namespace pelmor {

/// Runs the scenario of the settings file on the caller's thread. Throws PelmorException on
/// every failure of the run; files are closed and per-run objects released on every path.
void runScenario(std::string settingsFile);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_SCENARIO_RUN_H
