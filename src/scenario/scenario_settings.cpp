// The scenario settings file: lines of "key = value", "!" starts a comment.
// SPDX-License-Identifier: MIT
#include "scenario/scenario_settings.h"

#include "scenario/input_checks.h"
#include "scenario/input_lines.h"
#include "scenario/pelmor_exception.h"
#include "scenario/settings_checks.h"

#include <cstdio>
#include <fstream>
#include <string>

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

const char* const ALL_KEYS[] = {
    KEY_STATIC,         KEY_LATITUDE,     KEY_LONGITUDE, KEY_ALTITUDE,       KEY_GPS_WEEK,
    KEY_START_TIME,     KEY_DURATION,     KEY_NMEA_FILE, KEY_SIM_DAY,        KEY_SIM_MON,
    KEY_SIM_YEAR,       KEY_ALMANAC_FILE, KEY_MASK,      KEY_CSV_FILE,       KEY_TITLE,
    KEY_EPH_CSV_FILE,   KEY_INTERVAL,     KEY_DO_TROPO,  KEY_ALPHA,          KEY_BETA,
    KEY_EPHEMERIS_FILE, KEY_AGPS_FILE,    KEY_VERSION,   KEY_DOPPLER_WINDOW, KEY_CODE_PHASE_WINDOW,
};

const char* const DEFAULT_VERSION = "Qmt default";

bool isKeyCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the blank or mark at i that an editor shows as nothing or as a blank: ASCII
// blanks and tabs, the UTF-8 no-break and other Unicode spaces, zero-width space and the
// byte-order mark, and a Latin-1 no-break space; 0 for anything else.
std::size_t blankAt(const std::string& s, std::size_t i)
{
    static const char* const MARKS[] = {
        "\xC2\xA0",                                                      // U+00A0 no-break space
        "\xE1\x9A\x80",                                                  // U+1680
        "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",  // U+2000 to U+200B
        "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87",
        "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\x8B",
        "\xE2\x80\xAF",  // U+202F narrow no-break space
        "\xE2\x81\x9F",  // U+205F
        "\xE3\x80\x80",  // U+3000 ideographic space
        "\xEF\xBB\xBF",  // U+FEFF byte-order mark
    };
    if (s[i] == ' ' || s[i] == '\t') {
        return 1;
    }
    for (const char* m : MARKS) {
        const std::size_t n = std::char_traits<char>::length(m);
        if (s.compare(i, n, m) == 0) {
            return n;
        }
    }
    return static_cast<unsigned char>(s[i]) == 0xA0 ? 1 : 0;
}

// The known key that text begins with, blanks and marks before it aside, as a whole word (not
// the start of a longer name); null when there is none.
const char* leadingKey(const std::string& text)
{
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && (n = blankAt(text, i)) != 0; i += n) {
    }
    for (const char* key : ALL_KEYS) {
        const std::size_t n = std::char_traits<char>::length(key);
        if (text.compare(i, n, key) == 0
            && (i + n == text.size() || !isKeyCharacter(text[i + n]))) {
            return key;
        }
    }
    return nullptr;
}

bool isKnownKey(const std::string& key)
{
    for (const char* k : ALL_KEYS) {
        if (key == k) {
            return true;
        }
    }
    return false;
}

void applySetting(ScenarioSettings& st, double lla[3], const std::string& key, const std::string& v)
{
    if (key == KEY_STATIC) {
        st.Static = readIntegerSetting(key, v) != 0;
    } else if (key == KEY_LATITUDE) {
        lla[0] = readRealSetting(key, v);
    } else if (key == KEY_LONGITUDE) {
        lla[1] = readRealSetting(key, v);
    } else if (key == KEY_ALTITUDE) {
        lla[2] = readRealSetting(key, v);
    } else if (key == KEY_GPS_WEEK) {
        st.GPS_Week = readIntegerSetting(key, v);
    } else if (key == KEY_START_TIME) {
        st.GPS_Start_Time_in_sec = readRealSetting(key, v);
    } else if (key == KEY_DURATION) {
        st.Duration_in_sec = readIntegerSetting(key, v);
    } else if (key == KEY_NMEA_FILE) {
        st.Source_NMEA_file = v;
    } else if (key == KEY_SIM_DAY) {
        st.Simulation_Day = readIntegerSetting(key, v);
    } else if (key == KEY_SIM_MON) {
        st.Simulation_Mon = readIntegerSetting(key, v);
    } else if (key == KEY_SIM_YEAR) {
        st.Simulation_Year = readIntegerSetting(key, v);
    } else if (key == KEY_ALMANAC_FILE) {
        st.Almanac_File = v;
    } else if (key == KEY_MASK) {
        st.Mask_in_deg = readRealSetting(key, v);
    } else if (key == KEY_CSV_FILE) {
        st.csvFile = v;
    } else if (key == KEY_TITLE) {
        st.scenariotitle = v;
    } else if (key == KEY_EPH_CSV_FILE) {
        st.ephcsvFile = v;
    } else if (key == KEY_INTERVAL) {
        st.outputRngDataIntvlMs = readIntegerSetting(key, v);
    } else if (key == KEY_DO_TROPO) {
        st.doTropo = readIntegerSetting(key, v) != 0;
    } else if (key == KEY_ALPHA) {
        readCoefficientSetting(key, v, st.iono_params_alpha);
    } else if (key == KEY_BETA) {
        readCoefficientSetting(key, v, st.iono_params_beta);
    } else if (key == KEY_EPHEMERIS_FILE) {
        st.Ephemeris_File = v;
    } else if (key == KEY_AGPS_FILE) {
        st.AGPSFile = v;
    } else if (key == KEY_VERSION) {
        st.Version = v;
    } else if (key == KEY_DOPPLER_WINDOW) {
        st.dopplerWindow = readRealSetting(key, v);
    } else if (key == KEY_CODE_PHASE_WINDOW) {
        st.codePhaseWindow = readIntegerSetting(key, v);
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
    std::ifstream in(pathOfName(name, NameEncoding::ANSI), std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        throw PelmorException(8, "Error attempting to open file.");
    }
    double lla[3] = {0.0, 0.0, 0.0};
    std::string line;
    std::string key;
    std::string value;
    long long lineNumber = 0;  // long is 32 bits on Windows
    bool marked = false;
    bool utf8 = true;
    while (readInputLine(in, line, name)) {
        if (++lineNumber == 1) {
            const std::size_t size = line.size();
            skipUtf8Bom(line);
            marked = line.size() != size;
        }
        utf8 = utf8 && isValidUtf8(line);
        // A NUL byte cuts a name or number short wherever the text reaches C: not a text file.
        if (line.find('\0') != std::string::npos) {
            throw PelmorException(
                8, "Line " + std::to_string(lineNumber) + " of the settings file holds a NUL byte");
        }
        // A carriage return before the line feed, or at the end of the last line, is part of the
        // line end.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        parseKeyValueLine(line, key, value);
        if (!isKnownKey(key)) {
            // A line that names a key but is not "key = value" (a colon, no separator, a no-break
            // space or a mark glued to the key) would leave that setting at its default.
            const char* named = leadingKey(line.substr(0, line.find('!')));
            if (named != nullptr) {
                throw PelmorException(8, "Line " + std::to_string(lineNumber)
                                             + " of the settings file begins with the key " + named
                                             + " but is not \"" + named + " = value\"");
            }
            // A misspelt key would be ignored unseen.
            if (!key.empty()) {
                std::fputs(("Settings file " + name + ", line " + std::to_string(lineNumber)
                            + ": unknown key \"" + key + "\" ignored\n")
                               .c_str(),
                           stderr);
            }
            continue;
        }
        if (value.empty()) {
            continue;
        }
        applySetting(st, lla, key, value);
    }
    st.fileNames = marked || utf8 ? NameEncoding::UTF8 : NameEncoding::ANSI;
    st.lla[0] = lla[0];
    st.lla[1] = lla[1];
    st.lla[2] = lla[2];
    return st;
}

}  // namespace pelmor
