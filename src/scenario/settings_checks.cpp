// The rules a scenario's settings meet: how each kind of value is read, and which values the run
// can carry out.
// SPDX-License-Identifier: MIT
#include "scenario/settings_checks.h"

#include "scenario/field_ranges.h"
#include "scenario/field_scan.h"
#include "scenario/pelmor_exception.h"
#include "signal/nav_words.h"
#include "time/tow.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace pelmor {

namespace {

const char* const LIST_FORM = " (up to four numbers separated by blanks)";

std::string quoted(const std::string& key, const std::string& value)
{
    return key + ": \"" + value + "\"";
}

const char* const NOT_DECIMAL = " is not a decimal number";
const char* const REAL_OUT_OF_RANGE = " is beyond the range of a double";

// The settings reader gives finite numbers only, but settings filled in by a caller may hold a NaN
// or an infinity, which would fill every row with NaN instead of failing.
void checkFiniteNumbers(const ScenarioSettings& s)
{
    const std::pair<const char*, const double*> values[] = {
        {"Latitude_in_deg",       &s.lla[0]               },
        {"Longitude_in_deg",      &s.lla[1]               },
        {"Altitude_in_m",         &s.lla[2]               },
        {"GPS_Start_Time_in_sec", &s.GPS_Start_Time_in_sec},
        {"Mask_in_deg",           &s.Mask_in_deg          },
        {"dopplerWindow",         &s.dopplerWindow        },
    };
    for (const auto& v : values) {
        if (!std::isfinite(*v.second)) {
            throw PelmorException(8, std::string(v.first) + " is not a finite number");
        }
    }
    // The start week travels as a signed 16-bit week, 32767 meaning "not set".
    if (s.Static && (s.GPS_Week < 0 || s.GPS_Week > MAX_WEEK)) {
        throw PelmorException(8, "GPS_Week must be 0 to 32766");
    }
}

// A static run builds its epoch times from GPS_Week and double seconds: the whole seconds go
// through a 32-bit value, which would saturate, and the week carried from them must stay a real
// week (32767 marks a time that is not set, and the 16-bit week would wrap beyond it).
bool fitsRunTime(int week, double seconds)
{
    if (!(seconds > -2147483649.0 && seconds < 2147483648.0)) {
        return false;
    }
    const Tow t(static_cast<std::int16_t>(0), seconds);
    const int carried = week + t.getWeek();
    return carried >= 0 && carried <= MAX_WEEK;
}

void checkStaticTimes(const ScenarioSettings& s)
{
    if (!s.Static) {
        return;
    }
    const char* const range =
        " must lie within 2^31 s of the start of GPS_Week and within GPS weeks 0 to 32766";
    if (!fitsRunTime(s.GPS_Week, s.GPS_Start_Time_in_sec)) {
        throw PelmorException(8, std::string("GPS_Start_Time_in_sec") + range);
    }
    // Rows begin at the second epoch: a shorter run would end with headers only, as a success.
    if (s.Duration_in_sec < MIN_STATIC_DURATION) {
        throw PelmorException(8, "Duration_in_sec must be at least "
                                     + std::to_string(MIN_STATIC_DURATION)
                                     + " s, the shortest static run that writes measurement rows");
    }
    if (!fitsRunTime(s.GPS_Week,
                     s.GPS_Start_Time_in_sec + static_cast<double>(s.Duration_in_sec))) {
        throw PelmorException(
            8, std::string("Duration_in_sec: the end of the run (GPS_Start_Time_in_sec plus "
                           "Duration_in_sec)")
                   + range);
    }
}

// Subframe 4 page 18 carries each coefficient in 8 signed bits at its own scale; a value beyond
// them would be broadcast wrapped while the ranges use it as it is. The test rounds as the page
// encoder does, so exactly the values that would wrap are refused.
void checkIonoCoefficients(const ScenarioSettings& s)
{
    struct Field
    {
        const char* key;
        const double* values;
        const int* scaleExp;
    };
    const Field fields[] = {
        {"iono_params_alpha", s.iono_params_alpha, IONO_ALPHA_SCALE_EXP},
        {"iono_params_beta",  s.iono_params_beta,  IONO_BETA_SCALE_EXP },
    };
    constexpr double FIELD_SPAN = 1u << IONO_FIELD_BITS;
    constexpr std::int32_t FIELD_MAX = (1 << (IONO_FIELD_BITS - 1)) - 1;
    for (const Field& f : fields) {
        for (int k = 0; k < 4; ++k) {
            const double scaled = std::ldexp(f.values[k], -f.scaleExp[k]);
            // Far outside the field (or not a number): refused before the encoder's 32-bit cut.
            bool fits = std::fabs(scaled) < FIELD_SPAN;
            if (fits) {
                const auto n = static_cast<std::int32_t>(toBroadcastBits(scaled));
                fits = n >= -FIELD_MAX - 1 && n <= FIELD_MAX;
            }
            if (!fits) {
                throw PelmorException(8, std::string(f.key) + "[" + std::to_string(k)
                                             + "] does not fit its navigation-message field ("
                                             + std::to_string(-FIELD_MAX - 1) + " to "
                                             + std::to_string(FIELD_MAX) + " times 2^"
                                             + std::to_string(f.scaleExp[k]) + ")");
            }
        }
    }
}

}  // namespace

int readIntegerSetting(const std::string& key, const std::string& value)
{
    long long n = 0;
    switch (readInteger(value, INT32_MIN, INT32_MAX, n)) {
        case NumberReading::NUMBER:
            return static_cast<int>(n);
        case NumberReading::NOT_A_NUMBER:
            throw PelmorException(8, quoted(key, value) + " is not an integer");
        case NumberReading::OUT_OF_RANGE:
            break;
    }
    throw PelmorException(8, quoted(key, value) + " is out of range (-2147483648 to 2147483647)");
}

double readRealSetting(const std::string& key, const std::string& value)
{
    double v = 0.0;
    switch (readDecimal(value, v)) {
        case NumberReading::NUMBER:
            return v;
        case NumberReading::NOT_A_NUMBER:
            throw PelmorException(8, quoted(key, value) + NOT_DECIMAL);
        case NumberReading::OUT_OF_RANGE:
            break;
    }
    throw PelmorException(8, quoted(key, value) + REAL_OUT_OF_RANGE);
}

void readCoefficientSetting(const std::string& key, const std::string& value, double out[4])
{
    const char* const blanks = " \t";
    double read[4] = {};
    int count = 0;
    std::size_t at = value.find_first_not_of(blanks);
    while (at != std::string::npos) {
        const std::size_t stop = value.find_first_of(blanks, at);
        const std::string token = value.substr(at, stop == std::string::npos ? stop : stop - at);
        if (count == 4) {
            throw PelmorException(8, quoted(key, token) + " is a fifth number" + LIST_FORM);
        }
        switch (readDecimal(token, read[count])) {
            case NumberReading::NUMBER:
                break;
            case NumberReading::NOT_A_NUMBER:
                throw PelmorException(8, quoted(key, token) + NOT_DECIMAL + LIST_FORM);
            case NumberReading::OUT_OF_RANGE:
                throw PelmorException(8, quoted(key, token) + REAL_OUT_OF_RANGE);
        }
        ++count;
        at = stop == std::string::npos ? stop : value.find_first_not_of(blanks, stop);
    }
    for (int k = 0; k < count; ++k) {
        out[k] = read[k];
    }
}

void checkScenarioSettings(const ScenarioSettings& s)
{
    if (s.outputRngDataIntvlMs < 1) {
        throw PelmorException(8, "outputRngDataIntvlMs must be at least 1 ms");
    }
    checkFiniteNumbers(s);
    checkStaticTimes(s);
    checkIonoCoefficients(s);
}

}  // namespace pelmor
