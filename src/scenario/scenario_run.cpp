// The scenario driver: settings and files, receiver track and models, the epoch loop.
// SPDX-License-Identifier: MIT
#include "scenario/scenario_run.h"

#include "scenario/run_files.h"
#include "scenario/scenario_settings.h"

namespace pelmor {

void runScenario(std::string settingsFile)
{
    const ScenarioSettings settings = readSettingsFile(settingsFile);
    RunFiles files;
    openRunFiles(settings, files);
    closeRunFiles(settings, files);
}

}  // namespace pelmor
