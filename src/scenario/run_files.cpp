// The run's file handles: opened in a fixed order, closed exactly once on every path.
// SPDX-License-Identifier: MIT
#include "scenario/run_files.h"

#include "platform/file_names.h"
#include "platform/file_replace.h"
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

// Writing an output replaces what its file held: refuse an output that is the settings file, an
// input or another output before anything is written. A character device (/dev/null) holds
// nothing to lose, so several outputs may name one.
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
        if (out.empty() || isCharacterDevice(named(out))) {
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

// The folder a new file beside path goes in: "." for a bare name.
fs::path folderOf(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// A new file's name keeps enough of its output's to say whose it is, within a file-name limit.
constexpr std::size_t NEW_FILE_NAME_KEPT = 200;

// An output that is a regular file, or a name that does not exist yet, must not change before
// the inputs are read: here it is only checked (nothing is created, truncated or written) and
// left pending for openRunOutputs, with the way it will be written. Replacing a file would break
// its hard links and give it the run's owner, and needs a new file in its folder, so a file with
// more than one link, of an owner the run cannot give it, or in a folder the run may not make
// files in, is written in place as before. Anything else (a device, a FIFO) has no
// content to lose and is opened for writing at once: opened only to check it, a FIFO would give
// its reader an end of the data. False when the output cannot be written.
bool prepareOutput(const std::string& name, NameEncoding encoding, FilePtr& file, OutputPlan& plan)
{
    if (name.find('\0') != std::string::npos) {
        return false;
    }
    const fs::path path = pathOfName(name, encoding);
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    const bool exists = st.type() != fs::file_type::not_found;
    if (isCharacterDevice(path) || (exists && !ec && !fs::is_regular_file(st))) {
        file = openOwned(name, "w", encoding);
        return static_cast<bool>(file);
    }
    // Through a symbolic link the link stays and its target is replaced.
    plan.target = path;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        // The last hop's status reports its target as missing: not an error here.
        plan.target = followLinks(path, ec);
    }
    if (!plan.target.has_filename()) {
        return false;
    }
    const bool folderTakesNewFiles = isWritableFolder(folderOf(plan.target));
    if (exists) {
        if (!isWritableFile(plan.target)) {
            return false;
        }
        plan.inPlace =
            hardLinkCount(plan.target) > 1 || !canKeepOwner(plan.target) || !folderTakesNewFiles;
    } else if (!folderTakesNewFiles) {
        return false;
    }
    plan.pending = true;
    return true;
}

// Opens a pending output: its new file, or the file itself when it is written in place.
FilePtr openPlannedOutput(OutputPlan& plan)
{
    plan.pending = false;
    if (plan.inPlace) {
        return FilePtr(openPath(plan.target, "w"));
    }
    const fs::path::string_type base = plan.target.filename().native();
    fs::path::string_type hidden(1, fs::path::value_type('.'));
    hidden += base.substr(0, NEW_FILE_NAME_KEPT);
    hidden += fs::path::value_type('.');
    FilePtr file(createUniqueFile(plan.target.parent_path() / fs::path(hidden), plan.newFile));
    if (!file) {
        return file;
    }
    std::error_code ec;
    if (fs::is_regular_file(plan.target, ec) && !copyOwnerAndMode(file.get(), plan.target)) {
        file.reset();
        removeFile(plan.newFile);
        plan.newFile.clear();
    }
    return file;
}

// Gives a finished new file its output's name.
void commitOutput(OutputPlan& plan, const std::string& name)
{
    if (plan.newFile.empty()) {
        return;
    }
    if (!replaceFile(plan.newFile, plan.target)) {
        throw PelmorException(8, "Error writing file " + name);
    }
    plan.newFile.clear();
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

OutputPlan::~OutputPlan()
{
    if (!newFile.empty()) {
        removeFile(newFile);
    }
}

RunFiles::~RunFiles()
{
    ephemerisOut.reset();
    agpsOut.reset();
    measurementOut.reset();
}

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
        if (!prepareOutput(s.ephcsvFile, s.fileNames, files.ephemerisOut, files.ephemerisPlan)) {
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
        if (!prepareOutput(s.AGPSFile, s.fileNames, files.agpsOut, files.agpsPlan)) {
            throw PelmorException(8, AGPS_OPEN_FAILURE);
        }
    }
    if (!s.csvFile.empty()) {
        if (!prepareOutput(s.csvFile, s.fileNames, files.measurementOut, files.measurementPlan)) {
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

void openRunOutputs(RunFiles& files)
{
    // The new files first: an output written at its place is emptied when it opens, so it opens
    // only once no other output can fail to.
    for (const bool inPlace : {false, true}) {
        if (files.ephemerisPlan.pending && files.ephemerisPlan.inPlace == inPlace) {
            files.ephemerisOut = openPlannedOutput(files.ephemerisPlan);
            if (!files.ephemerisOut) {
                reportEphemerisOutput();
            }
        }
        if (files.agpsPlan.pending && files.agpsPlan.inPlace == inPlace) {
            files.agpsOut = openPlannedOutput(files.agpsPlan);
            if (!files.agpsOut) {
                throw PelmorException(8, AGPS_OPEN_FAILURE);
            }
        }
        if (files.measurementPlan.pending && files.measurementPlan.inPlace == inPlace) {
            files.measurementOut = openPlannedOutput(files.measurementPlan);
            if (!files.measurementOut) {
                throw PelmorException(8, MEASUREMENT_OPEN_FAILURE);
            }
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
    // Only once every output is complete: a failure above leaves all earlier files.
    commitOutput(files.measurementPlan, s.csvFile);
    commitOutput(files.agpsPlan, s.AGPSFile);
    commitOutput(files.ephemerisPlan, s.ephcsvFile);
}

}  // namespace pelmor
