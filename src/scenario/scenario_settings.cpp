// The scenario settings file: lines of "key = value", "!" starts a comment.
// SPDX-License-Identifier: MIT
#include "scenario/scenario_settings.h"

#include "scenario/input_checks.h"
#include "scenario/input_lines.h"
#include "scenario/pelmor_exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pelmor {

namespace {

// Key texts of the settings file, in the order they are tried.
const char* const KEY_STATIC = "Static";
const char* const KEY_LATITUDE = "Latitude_in_deg";
const char* const KEY_LONGITUDE = "Longitude_in_deg";
const char* const KEY_ALTITUDE = "Altitude_in_m";
const char* const KEY_GPS_WEEK = "GPS_Week";
const char* const KEY_START_TIME = "GPS_Start_Time_in_sec";
const char* const KEY_DURATION = "Duration_in_sec";
const char* const KEY_NMEA_FILE = "Source_NMEA_file";
const char* const KEY_SIM_DAY = "Simulation_Day";
const char* const KEY_SIM_MON = "Simulation_Mon";
const char* const KEY_SIM_YEAR = "Simulation_Year";
const char* const KEY_ALMANAC_FILE = "Almanac_File";
const char* const KEY_MASK = "Mask_in_deg";
const char* const KEY_CSV_FILE = "csvFile";
const char* const KEY_TITLE = "scenariotitle";
const char* const KEY_EPH_CSV_FILE = "ephcsvFile";
const char* const KEY_INTERVAL = "outputRngDataIntvlMs";
const char* const KEY_DO_TROPO = "doTropo";
const char* const KEY_ALPHA = "iono_params_alpha";
const char* const KEY_BETA = "iono_params_beta";
const char* const KEY_EPHEMERIS_FILE = "Ephemeris_File";
const char* const KEY_AGPS_FILE = "AGPSFile";
const char* const KEY_VERSION = "Version";
const char* const KEY_DOPPLER_WINDOW = "dopplerWindow";
const char* const KEY_CODE_PHASE_WINDOW = "codePhaseWindow";

const char* const DEFAULT_VERSION = "Qmt default";

// atoi's reading (blanks, sign, digits up to the first other character), saturated instead of
// undefined when the number does not fit.
int toInt(const std::string& s)
{
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// atof's reading; strtod gives +-HUGE_VAL where atof's result would be undefined.
double toDouble(const std::string& s)
{
    return std::strtod(s.c_str(), nullptr);
}

// Up to four blank-separated numbers; reading stops at the first that cannot be read, leaving
// that element and the later ones as they were.
void readCoefficients(const std::string& s, double out[4])
{
    std::istringstream in(s);
    // An exception inside an extraction (an exhausted allocation) leaves as itself instead of
    // only setting badbit, which would read as the end of the list.
    in.exceptions(std::ios::badbit);
    for (int k = 0; k < 4; ++k) {
        double v = 0.0;
        if (!(in >> v)) {
            return;
        }
        out[k] = v;
    }
}

void applySetting(ScenarioSettings& st, double lla[3], const std::string& key, const std::string& v)
{
    if (key == KEY_STATIC) {
        st.Static = toInt(v) != 0;
    } else if (key == KEY_LATITUDE) {
        lla[0] = toDouble(v);
    } else if (key == KEY_LONGITUDE) {
        lla[1] = toDouble(v);
    } else if (key == KEY_ALTITUDE) {
        lla[2] = toDouble(v);
    } else if (key == KEY_GPS_WEEK) {
        st.GPS_Week = toInt(v);
    } else if (key == KEY_START_TIME) {
        st.GPS_Start_Time_in_sec = toDouble(v);
    } else if (key == KEY_DURATION) {
        st.Duration_in_sec = toInt(v);
    } else if (key == KEY_NMEA_FILE) {
        st.Source_NMEA_file = v;
    } else if (key == KEY_SIM_DAY) {
        st.Simulation_Day = toInt(v);
    } else if (key == KEY_SIM_MON) {
        st.Simulation_Mon = toInt(v);
    } else if (key == KEY_SIM_YEAR) {
        st.Simulation_Year = toInt(v);
    } else if (key == KEY_ALMANAC_FILE) {
        st.Almanac_File = v;
    } else if (key == KEY_MASK) {
        st.Mask_in_deg = toDouble(v);
    } else if (key == KEY_CSV_FILE) {
        st.csvFile = v;
    } else if (key == KEY_TITLE) {
        st.scenariotitle = v;
    } else if (key == KEY_EPH_CSV_FILE) {
        st.ephcsvFile = v;
    } else if (key == KEY_INTERVAL) {
        st.outputRngDataIntvlMs = toInt(v);
    } else if (key == KEY_DO_TROPO) {
        st.doTropo = toInt(v) != 0;
    } else if (key == KEY_ALPHA) {
        readCoefficients(v, st.iono_params_alpha);
    } else if (key == KEY_BETA) {
        readCoefficients(v, st.iono_params_beta);
    } else if (key == KEY_EPHEMERIS_FILE) {
        st.Ephemeris_File = v;
    } else if (key == KEY_AGPS_FILE) {
        st.AGPSFile = v;
    } else if (key == KEY_VERSION) {
        st.Version = v;
    } else if (key == KEY_DOPPLER_WINDOW) {
        st.dopplerWindow = toDouble(v);
    } else if (key == KEY_CODE_PHASE_WINDOW) {
        st.codePhaseWindow = toInt(v);
    }
}

}  // namespace

std::string trim(std::string s)
{
    const char* const blanks = " \t\n";
    const std::string::size_type first = s.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::string::size_type last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

void parseKeyValueLine(const std::string& line, std::string& key, std::string& value)
{
    key.clear();
    value.clear();
    std::string text = line;
    const std::string::size_type bang = text.find('!');
    if (bang != std::string::npos) {
        text.erase(bang);
    }
    const std::string::size_type eq = text.find('=');
    if (eq == std::string::npos) {
        return;
    }
    key = trim(text.substr(0, eq));
    value = trim(text.substr(eq + 1));
}

ScenarioSettings readSettingsFile(const std::string& name)
{
    ScenarioSettings st;
    st.Version = DEFAULT_VERSION;
    requireRegularInput(name);
    std::ifstream in(name, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        throw PelmorException(8, "Error attempting to open file.");
    }
    double lla[3] = {0.0, 0.0, 0.0};
    std::string line;
    std::string key;
    std::string value;
    bool firstLine = true;
    while (readInputLine(in, line, name)) {
        if (firstLine) {
            skipUtf8Bom(line);
            firstLine = false;
        }
        // A carriage return before the line feed is part of the line end.
        if (!in.eof() && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        parseKeyValueLine(line, key, value);
        if (key.empty() || value.empty()) {
            continue;
        }
        applySetting(st, lla, key, value);
    }
    st.lla[0] = lla[0];
    st.lla[1] = lla[1];
    st.lla[2] = lla[2];
    return st;
}

}  // namespace pelmor
