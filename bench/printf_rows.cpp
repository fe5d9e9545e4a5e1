// The measurement and AGPS rows formatted with fprintf, one call per PRN group: linked into the
// printf benchmark in place of the library's row text, to show what printf formatting costs.
// SPDX-License-Identifier: MIT
#include "navmath/constants.h"
#include "records/csv_helpers.h"
#include "scenario/row_format.h"
#include "time/numeric_cast.h"

#include <cmath>

namespace pelmor {

namespace {

// Writes one text row per message, looking up PRN 1 to 32 in turn so that the groups come out in
// PRN order whatever the order of the observations. Both row functions share the lookup and the
// receiver time, and end each value with a comma, the last one included. They differ on an absent
// PRN: the measurement row keeps its columns empty, while the AGPS row leaves the group out.
constexpr int PRN_COUNT = 32;
constexpr double CHIPS_PER_SECOND = 1023000.0;
constexpr double CODE_PERIOD = 0.001;
constexpr int MS_PER_BIT = 20;
constexpr int BITS_PER_FRAME = 1500;

// Linear search in which the first match wins, so a repeated PRN is written once. Null means no
// storage or no match.
const RangeObservation* firstOfPrn(const RangeMeasMessage& message, int prn)
{
    if (message.obs == nullptr) {
        return nullptr;
    }
    for (int k = 0; k < message.numObs; ++k) {
        if (message.obs[k].prn == prn) {
            return &message.obs[k];
        }
    }
    return nullptr;
}

double rowSeconds(const RangeMeasMessage& message)
{
    return message.dataTime.getRcvrTime().secondsOfWeek();
}

}  // namespace

void putMeasurementRow(const RangeMeasMessage& message, std::FILE* file)
{
    // Rounding keeps a product that lands just below a whole millisecond from losing one.
    std::fprintf(file, "%ld,", static_cast<long>(roundHalfAway(rowSeconds(message) * 1000.0)));
    for (int prn = 1; prn <= PRN_COUNT; ++prn) {
        const RangeObservation* o = firstOfPrn(message, prn);
        if (o == nullptr) {
            // Seven commas stand for the seven values of a group, which keeps later PRNs in their
            // columns.
            std::fputs(",,,,,,,", file);
            continue;
        }
        std::fprintf(file, "%d,%10.5f,%10.5f,%3.2f,%3.2f,%3.2f,%.0f,", static_cast<int>(o->prn),
                     o->pr, o->freq, static_cast<double>(o->cn0), o->phase_amb_accuracy,
                     o->phase_ambiguity, o->freq_dot);
    }
    std::fputs("\n", file);
}

void putAgpsRow(const RangeMeasMessage& message, std::FILE* file, const ScenarioSettings* settings)
{
    const double s = rowSeconds(message);
    const double dopplerWindow = settings != nullptr ? settings->dopplerWindow : 0.0;
    const int codePhaseWindow = settings != nullptr ? settings->codePhaseWindow : 0;
    // Whole seconds only: 504000.9 is written as 504000.
    std::fprintf(file, "%ld,", static_cast<long>(roundHalfAway(std::trunc(s))));
    for (int prn = 1; prn <= PRN_COUNT; ++prn) {
        const RangeObservation* o = firstOfPrn(message, prn);
        if (o == nullptr) {
            continue;
        }
        // Receiver time less the travel time of the range, about 0.07 s for 2.1e7 m.
        const double tau = s - o->pr / LIGHT_SPEED;
        // Counts down through the code period: 0.00025 s into it is 255.75 chips, floored to 255,
        // giving 1022 - 255 = 767.
        const double codePhase =
            1022.0 - std::floor(std::fmod(tau, CODE_PERIOD) * CHIPS_PER_SECOND);
        // For tau = 504000.9375 s this is 504000937, written as 504000937 % 20 = 17. A whole week
        // is 604800000 ms, which fits 32 bits.
        const std::int32_t wholeMs = truncateToInt<std::int32_t>(std::floor(tau * 1000.0));
        // The same tau gives bit 25200046, which is 46 within its frame and 2 after the modulo by
        // 4.
        const std::int32_t bit =
            truncateToInt<std::int32_t>(std::floor(tau * 1000.0 / static_cast<double>(MS_PER_BIT)));
        std::fprintf(file, "%d,%10.5f,%10.5f,%3.2f,%3.2f,%3.2f,%d,%d,%.2f,%.2f,",
                     static_cast<int>(o->prn), o->freq, o->freq_dot, dopplerWindow, codePhase,
                     static_cast<double>(wholeMs % MS_PER_BIT),
                     static_cast<int>(modInt(bit % BITS_PER_FRAME, 4)), codePhaseWindow,
                     modDouble(o->phase_amb_accuracy, 360.0), modDouble(o->phase_ambiguity, 360.0));
    }
    std::fputs("\n", file);
}

}  // namespace pelmor
