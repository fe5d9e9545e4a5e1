// The measurement CSV (one row per output instant, 32 PRN groups) and the AGPS CSV
// (acquisition-assistance values of the observed satellites, about one row per second).
// SPDX-License-Identifier: MIT
#include "scenario/measurement_csv.h"

#include "records/csv_helpers.h"
#include "scenario/row_format.h"

namespace pelmor {

namespace {

constexpr int PRN_COUNT = 32;

const char* const MEASUREMENT_GROUP_TITLE =
    ",PRN,Range(m),Doppler(Hz),Power (dBm),Azimuth(degree),Elevation(degree),Data";

const char* const AGPS_GROUP_TITLE =
    ",SVID/PRN,Doppler(0th),Doppler(1st),Doppler_WIN, Code Phase, Integer Code Phase,"
    "GPS Bit Number,Code Phase Search Window,Azimuth,Elevation";

}  // namespace

void writeMeasurementHeader(const double position[3],
                            std::FILE* file,
                            const std::string& title,
                            std::int16_t week,
                            std::int32_t secondsOfWeek,
                            std::int32_t duration,
                            const std::string& version)
{
    writeCsvPreamble(position, file, title, week, secondsOfWeek, duration, version);
    std::fputs("GPS TOW (msec)", file);
    for (int i = 0; i < PRN_COUNT; ++i) {
        std::fputs(MEASUREMENT_GROUP_TITLE, file);
    }
    std::fputs("\n", file);
}

void writeMeasurementRow(const RangeMeasMessage& message,
                         std::FILE* file,
                         const ScenarioSettings* /*settings*/)
{
    putMeasurementRow(message, file);
}

void writeAgpsHeader(const double position[3],
                     std::FILE* file,
                     const std::string& title,
                     std::int16_t week,
                     std::int32_t secondsOfWeek,
                     std::int32_t duration,
                     std::int32_t n,
                     const std::string& version)
{
    writeCsvPreamble(position, file, title, week, secondsOfWeek, duration, version);
    std::fputs("GPS TOW", file);
    for (std::int32_t i = 0; i < n; ++i) {
        std::fputs(AGPS_GROUP_TITLE, file);
    }
    std::fputs("\n", file);
}

void writeAgpsRow(const RangeMeasMessage& message,
                  std::FILE* file,
                  const ScenarioSettings* settings)
{
    putAgpsRow(message, file, settings);
}

}  // namespace pelmor
