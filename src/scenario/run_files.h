// The run's file handles: opened in a fixed order, closed exactly once on every path.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_RUN_FILES_H
#define PELMOR_SCENARIO_RUN_FILES_H

#include "scenario/scenario_settings.h"

#include <cstdio>
#include <memory>
#include <string>

namespace pelmor {

struct FileCloser
{
    void operator()(std::FILE* f) const
    {
        if (f != nullptr) {
            std::fclose(f);
        }
    }
};

/// An open standard buffered file stream, closed when released.
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

/// The six files of a run. Unnamed files stay null.
struct RunFiles
{
    FilePtr almanac;  ///< checked only; the YUMA reader opens the file again by name
    FilePtr ephemerisOut;
    FilePtr ephemerisIn;
    FilePtr agpsOut;
    FilePtr measurementOut;
    FilePtr trajectory;  ///< checked only; the NMEA reader opens the file again by name
    /// Outputs that openRunFiles found writable and left for openRunOutputs to open.
    bool ephemerisOutPending = false;
    bool agpsOutPending = false;
    bool measurementOutPending = false;
};

/// Checks the named files in the order almanac, ephemeris output, ephemeris input, AGPS output,
/// measurement output, trajectory, and throws PelmorException(8) on the first that cannot be
/// opened (an ephemeris output that cannot be opened is only reported on stderr). The inputs are
/// opened; an output that is a regular file or does not exist yet is only tried without being
/// changed (opening it for writing would truncate it, which waits until the inputs are read) and
/// left pending for openRunOutputs; any other output (a device, a FIFO) is opened now. Before
/// that it refuses (code 8) an output that is settingsFile (the path of the settings file read),
/// an input or another output, and an input that is not a regular file. The settings themselves
/// are checked before (checkScenarioSettings).
void openRunFiles(const ScenarioSettings& settings,
                  RunFiles& files,
                  const std::string& settingsFile);

/// Opens the pending outputs for writing, in the order ephemeris, AGPS, measurement, failing as
/// openRunFiles does (only when another program changed the path since its trial). Call it once
/// the run's inputs are read and judged.
void openRunOutputs(const ScenarioSettings& settings, RunFiles& files);

/// Throws PelmorException(8, "Error writing file <name>") for the first open output whose error
/// flag is set: a write that failed earlier (a full disk) ends the run without waiting for the
/// end. Costs one flag test per output.
void checkRunOutputs(const ScenarioSettings& settings, const RunFiles& files);

/// Flushes and closes the open files in the order measurement output, AGPS output, ephemeris
/// output, trajectory, almanac; throws PelmorException(8) naming the first output whose data
/// could not be written completely.
void closeRunFiles(const ScenarioSettings& settings, RunFiles& files);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_RUN_FILES_H
