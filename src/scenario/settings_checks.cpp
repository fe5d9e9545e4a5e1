// The rules a scenario's settings meet: how each kind of value is read, and which values the run
// can carry out.
// SPDX-License-Identifier: MIT
#include "scenario/settings_checks.h"

#include "scenario/pelmor_exception.h"
#include "signal/nav_words.h"
#include "time/tow.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace pelmor {

namespace {

// A value such as "nan" or "1e999" reads as a number that is not finite; it would fill every
// row with NaN instead of failing. (The coefficient lists cannot read one.)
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
    if (s.Static && (s.GPS_Week < 0 || s.GPS_Week > 32766)) {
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
    return carried >= 0 && carried <= 32766;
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
    if (s.Duration_in_sec > 0
        && !fitsRunTime(s.GPS_Week,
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
