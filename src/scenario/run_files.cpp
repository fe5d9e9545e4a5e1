// The run's file handles: opened in a fixed order, closed exactly once on every path.
// SPDX-License-Identifier: MIT
#include "scenario/run_files.h"

#include "platform/file_names.h"
#include "scenario/input_checks.h"
#include "scenario/pelmor_exception.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace pelmor {

namespace {

namespace fs = std::filesystem;

// The path a name opens: a symbolic link to a file that does not exist yet is followed to the
// file that opening it for writing would create.
fs::path followLinks(const fs::path& name, std::error_code& ec)
{
    fs::path p = fs::absolute(name, ec);
    for (int hops = 0; !ec && hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path target = fs::read_symlink(p, ec);
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

// Same file when both exist and are one file, or when their absolute, normalised paths agree
// as the platform compares names (an output that does not exist yet, also when named through a
// link; on Windows in any letter case).
bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool eq = fs::equivalent(a, b, ec);
        if (!ec) {
            return eq;
        }
    }
    ec.clear();
    const fs::path pa = fs::weakly_canonical(followLinks(a, ec), ec);
    if (ec) {
        return sameFileName(a, b);
    }
    const fs::path pb = fs::weakly_canonical(followLinks(b, ec), ec);
    if (ec) {
        return sameFileName(a, b);
    }
    return sameFileName(pa, pb);
}

// Opening an output for writing truncates it: refuse an output that is the settings file, an
// input or another output before anything is opened for writing.
void checkDistinctFiles(const ScenarioSettings& s, const std::string& settingsFile)
{
    const auto named = [&s](const std::string& name) {
        return pathOfName(name, s.fileNames);
    };
    const std::vector<std::pair<const char*, const std::string*>> outputs = {
        {"ephcsvFile", &s.ephcsvFile},
        {"AGPSFile",   &s.AGPSFile  },
        {"csvFile",    &s.csvFile   }
    };
    const std::vector<std::pair<const char*, const std::string*>> inputs = {
        {"Almanac_File",     &s.Almanac_File    },
        {"Ephemeris_File",   &s.Ephemeris_File  },
        {"Source_NMEA_file", &s.Source_NMEA_file}
    };
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string& out = *outputs[i].second;
        if (out.empty()) {
            continue;
        }
        if (!settingsFile.empty()
            && sameFile(named(out), pathOfName(settingsFile, NameEncoding::ANSI))) {
            throw PelmorException(8, std::string(outputs[i].first)
                                         + " is the same file as the settings file: " + out);
        }
        for (const auto& in : inputs) {
            if (!in.second->empty() && sameFile(named(out), named(*in.second))) {
                throw PelmorException(8, std::string(outputs[i].first) + " is the same file as "
                                             + in.first + ": " + out);
            }
        }
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::string& other = *outputs[j].second;
            if (!other.empty() && sameFile(named(out), named(other))) {
                throw PelmorException(8, std::string(outputs[i].first) + " is the same file as "
                                             + outputs[j].first + ": " + out);
            }
        }
    }
}

// The inputs must be regular files: a folder opens on some systems and then fails at its first
// read, which the readers would take for the end of the file.
void checkRegularInputs(const ScenarioSettings& s)
{
    requireRegularInput(s.Ephemeris_File, s.fileNames);
    requireRegularInput(s.Source_NMEA_file, s.fileNames);
}

// By the wide name on Windows; a name with a NUL byte does not open.
FilePtr openOwned(const std::string& name, const char* mode, NameEncoding encoding)
{
    return FilePtr(openFile(name, mode, encoding));
}

const char* const AGPS_OPEN_FAILURE = "Could not open output AGPS File";
const char* const MEASUREMENT_OPEN_FAILURE = "Could not open output measurement file";

// An ephemeris output that cannot be opened is not a failure: the run goes on without it.
void reportEphemerisOutput()
{
    std::fputs("Could not open the ephemeris output file\n", stderr);
    std::fflush(stderr);
}

// Opening an output for writing truncates it or creates it, which must wait until the inputs are
// read. Until then a regular file, or a name that does not exist yet, is only tried without
// changing anything: an existing file is opened to append and closed (nothing written), a new
// one is created and removed again; pending is set and openRunOutputs opens it. Anything else (a
// device, a FIFO) has no content to lose and is opened for writing at once: a FIFO's reader
// would take the end of a trial for the end of the data. False when the name cannot be opened.
bool prepareOutput(const std::string& name, NameEncoding encoding, FilePtr& file, bool& pending)
{
    if (name.find('\0') != std::string::npos) {
        return false;
    }
    const fs::path path = pathOfName(name, encoding);
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    const bool isNew = st.type() == fs::file_type::not_found;
    if (!isNew && !ec && !fs::is_regular_file(st)) {
        file = openOwned(name, "w", encoding);
        return static_cast<bool>(file);
    }
    FilePtr trial = openOwned(name, "a", encoding);
    if (!trial) {
        return false;
    }
    trial.reset();
    if (isNew) {
        // Through a link to a file not yet written, the trial created the link's target.
        std::error_code removeEc;
        const fs::path created = followLinks(path, removeEc);
        if (!removeEc) {
            fs::remove(created, removeEc);
        }
    }
    pending = true;
    return true;
}

// Flush and close one output; a failed flush or close or an error flag means data was lost.
void closeOutput(FilePtr& f, const std::string& name)
{
    if (!f) {
        return;
    }
    std::FILE* raw = f.release();
    const bool failed = std::fflush(raw) != 0 || std::ferror(raw) != 0;
    const bool closeFailed = std::fclose(raw) != 0;
    if (failed || closeFailed) {
        throw PelmorException(8, "Error writing file " + name);
    }
}

void checkOutput(const FilePtr& f, const std::string& name)
{
    if (f && std::ferror(f.get()) != 0) {
        throw PelmorException(8, "Error writing file " + name);
    }
}

}  // namespace

void openRunFiles(const ScenarioSettings& s, RunFiles& files, const std::string& settingsFile)
{
    if (s.Almanac_File.empty()) {
        throw PelmorException(8, " Error: Pelmor requires input an almanac file");
    }
    requireRegularInput(s.Almanac_File, s.fileNames);
    files.almanac = openOwned(s.Almanac_File, "r", s.fileNames);
    if (!files.almanac) {
        throw PelmorException(8, "Could not open almanac file");
    }
    checkDistinctFiles(s, settingsFile);
    checkRegularInputs(s);
    if (!s.ephcsvFile.empty()) {
        if (!prepareOutput(s.ephcsvFile, s.fileNames, files.ephemerisOut,
                           files.ephemerisOutPending)) {
            reportEphemerisOutput();
        }
    }
    if (!s.Ephemeris_File.empty()) {
        files.ephemerisIn = openOwned(s.Ephemeris_File, "r", s.fileNames);
        if (!files.ephemerisIn) {
            throw PelmorException(8, "Could not open input ephemeris file " + s.Ephemeris_File);
        }
    }
    if (!s.AGPSFile.empty()) {
        if (!prepareOutput(s.AGPSFile, s.fileNames, files.agpsOut, files.agpsOutPending)) {
            throw PelmorException(8, AGPS_OPEN_FAILURE);
        }
    }
    if (!s.csvFile.empty()) {
        if (!prepareOutput(s.csvFile, s.fileNames, files.measurementOut,
                           files.measurementOutPending)) {
            throw PelmorException(8, MEASUREMENT_OPEN_FAILURE);
        }
    }
    if (!s.Source_NMEA_file.empty()) {
        files.trajectory = openOwned(s.Source_NMEA_file, "r", s.fileNames);
        if (!files.trajectory) {
            throw PelmorException(8, "Could not open input trajectory file");
        }
    }
}

void openRunOutputs(const ScenarioSettings& s, RunFiles& files)
{
    if (files.ephemerisOutPending) {
        files.ephemerisOutPending = false;
        files.ephemerisOut = openOwned(s.ephcsvFile, "w", s.fileNames);
        if (!files.ephemerisOut) {
            reportEphemerisOutput();
        }
    }
    if (files.agpsOutPending) {
        files.agpsOutPending = false;
        files.agpsOut = openOwned(s.AGPSFile, "w", s.fileNames);
        if (!files.agpsOut) {
            throw PelmorException(8, AGPS_OPEN_FAILURE);
        }
    }
    if (files.measurementOutPending) {
        files.measurementOutPending = false;
        files.measurementOut = openOwned(s.csvFile, "w", s.fileNames);
        if (!files.measurementOut) {
            throw PelmorException(8, MEASUREMENT_OPEN_FAILURE);
        }
    }
}

void checkRunOutputs(const ScenarioSettings& s, const RunFiles& files)
{
    checkOutput(files.measurementOut, s.csvFile);
    checkOutput(files.agpsOut, s.AGPSFile);
    checkOutput(files.ephemerisOut, s.ephcsvFile);
}

void closeRunFiles(const ScenarioSettings& s, RunFiles& files)
{
    closeOutput(files.measurementOut, s.csvFile);
    closeOutput(files.agpsOut, s.AGPSFile);
    closeOutput(files.ephemerisOut, s.ephcsvFile);
    files.trajectory.reset();
    files.almanac.reset();
    files.ephemerisIn.reset();
}

}  // namespace pelmor
