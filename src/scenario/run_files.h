// The run's file handles: opened in a fixed order, closed exactly once on every path.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_RUN_FILES_H
#define PELMOR_SCENARIO_RUN_FILES_H

#include "scenario/scenario_settings.h"

#include <cstdio>
#include <filesystem>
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

/// How a regular-file output is written: to a new file beside it that is given its name when the
/// run has succeeded, or (a file with more than one link, of another owner, or in a folder the
/// run may not make files in) at its place. An unfinished new file is removed when the plan goes.
struct OutputPlan
{
    std::filesystem::path target;   ///< the file written or replaced: the output, through its links
    std::filesystem::path newFile;  ///< the new file while it is written
    bool pending = false;  ///< found writable by openRunFiles, left for openRunOutputs to open
    bool inPlace = false;

    OutputPlan() = default;
    OutputPlan(const OutputPlan&) = delete;
    OutputPlan& operator=(const OutputPlan&) = delete;
    ~OutputPlan();
};

/// The six files of a run. Unnamed files stay null.
struct RunFiles
{
    FilePtr almanac;  ///< checked only; the YUMA reader opens the file again by name
    FilePtr ephemerisOut;
    FilePtr ephemerisIn;
    FilePtr agpsOut;
    FilePtr measurementOut;
    FilePtr trajectory;  ///< checked only; the NMEA reader opens the file again by name
    OutputPlan ephemerisPlan;
    OutputPlan agpsPlan;
    OutputPlan measurementPlan;

    RunFiles() = default;
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;
    /// Closes the outputs before the plans remove their unfinished new files (Windows cannot
    /// remove an open file).
    ~RunFiles();
};

/// Checks the named files in the order almanac, ephemeris output, ephemeris input, AGPS output,
/// measurement output, trajectory, and throws PelmorException(8) on the first that cannot be
/// opened (an ephemeris output that cannot be opened is only reported on stderr). The inputs are
/// opened; an output that is a regular file or does not exist yet is only checked, without
/// anything being created or changed (the file must be writable; a new output's folder must
/// take a new file, an existing output in a folder that does not is written in place), and left
/// pending for openRunOutputs; any other output (a device, a FIFO) is opened now.
/// Before that it refuses (code 8) an output that is settingsFile (the path of the settings file
/// read), an input or another output, a character device aside, and an input that is not a
/// regular file. The settings themselves are checked before (checkScenarioSettings).
void openRunFiles(const ScenarioSettings& settings,
                  RunFiles& files,
                  const std::string& settingsFile);

/// Opens the pending outputs for writing, in the order ephemeris, AGPS, measurement: first the
/// new hidden files in their folders (".<name>." and six letters), then the outputs whose plans
/// write them in place, which opening empties; fails as openRunFiles does. Call it once the run's
/// inputs are read and judged.
void openRunOutputs(RunFiles& files);

/// Throws PelmorException(8, "Error writing file <name>") for the first open output whose error
/// flag is set: a write that failed earlier (a full disk) ends the run without waiting for the
/// end. Costs one flag test per output.
void checkRunOutputs(const ScenarioSettings& settings, const RunFiles& files);

/// Flushes and closes the open files in the order measurement output, AGPS output, ephemeris
/// output, trajectory, almanac, then gives each new file its output's name in the same order;
/// throws PelmorException(8, "Error writing file <name>") naming the first output whose data
/// could not be written completely or whose new file could not take its name.
void closeRunFiles(const ScenarioSettings& settings, RunFiles& files);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_RUN_FILES_H
