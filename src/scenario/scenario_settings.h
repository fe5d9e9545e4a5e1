// The scenario settings file: lines of "key = value", "!" starts a comment.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_SCENARIO_SETTINGS_H
#define PELMOR_SCENARIO_SCENARIO_SETTINGS_H

#include "platform/file_names.h"

#include <string>

namespace pelmor {

/// The 25 keys of a settings file; the three position keys fill `lla`.
struct ScenarioSettings
{
    bool Static = false;      ///< true: fixed position; false: NMEA trajectory
    bool doTropo = false;     ///< true: "NATO" troposphere; false: "NONE"
    int GPS_Week = 0;         ///< start week of a static run
    int Duration_in_sec = 0;  ///< one-second epochs of a static run
    int Simulation_Mon = 0;   ///< date of the first NMEA fix
    int Simulation_Day = 0;
    int Simulation_Year = 0;
    int outputRngDataIntvlMs = 0;     ///< measurement row spacing [ms], at least 1
    int codePhaseWindow = 0;          ///< written into every AGPS group
    double lla[3] = {0.0, 0.0, 0.0};  ///< latitude [deg], longitude [deg], altitude [m]
    double GPS_Start_Time_in_sec = 0.0;
    double Mask_in_deg = 0.0;
    double iono_params_alpha[4] = {0.0, 0.0, 0.0, 0.0};
    double iono_params_beta[4] = {0.0, 0.0, 0.0, 0.0};
    double dopplerWindow = 0.0;    ///< written into every AGPS group
    std::string AGPSFile;          ///< AGPS CSV output; empty: none
    std::string csvFile;           ///< measurement CSV output; empty: none
    std::string ephcsvFile;        ///< ephemeris CSV output; empty: none
    std::string Ephemeris_File;    ///< ephemeris CSV input; empty: made from the almanac
    std::string Source_NMEA_file;  ///< NMEA trajectory input
    std::string Almanac_File;      ///< YUMA almanac (required)
    std::string scenariotitle;
    std::string Version;
    /// How the six file names spell their files: UTF8 when the settings file has a UTF-8
    /// byte-order mark or is all valid UTF-8, else ANSI (which matters on Windows only).
    NameEncoding fileNames = NameEncoding::ANSI;
};

/// Reads a settings file. Blank lines, comments and lines that name no key are skipped; a line
/// with an empty value is skipped; a key given twice takes its later value. A key that is not
/// one of the 25 is ignored with one line on standard error naming the file, the line and the
/// key. A UTF-8 byte-order mark at the start of the file is skipped; a carriage return at the end
/// of a line belongs to the line end. The mark, like a file of valid UTF-8 only, makes the file
/// names UTF-8 (fileNames); name itself is in the ANSI code page. Numbers are read by the rules of
/// settings_checks.h. Throws PelmorException 8: "Error attempting to open file." when it cannot be
/// opened; "Could not read <name>" when it is not a regular file or a read fails; a text naming the
/// line for a NUL byte, and for a line that begins with one of the 25 keys (blanks, Unicode spaces
/// and byte-order marks before it aside) but is not "key = value" (a colon or no separator, a
/// no-break space or a mark glued to the key); and one naming key and value for a number that
/// does not follow its rule.
ScenarioSettings readSettingsFile(const std::string& name);

/// Splits one line into trimmed key and value at the first "=" after cutting any "!" comment;
/// both empty when the line has no "=".
void parseKeyValueLine(const std::string& line, std::string& key, std::string& value);

/// s without leading and trailing blanks, tabs and line feeds (carriage returns are kept).
std::string trim(std::string s);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_SCENARIO_SETTINGS_H
