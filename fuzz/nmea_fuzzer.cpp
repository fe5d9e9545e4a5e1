// Fuzz target: the NMEA track reader (GGA fixes and spline velocities) on arbitrary contents.
// SPDX-License-Identifier: MIT
#include "fuzz_input_file.h"
#include "records/solution_message.h"
#include "scenario/nmea_reader.h"
#include "scenario/pelmor_exception.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct TrackDate
{
    std::uint16_t year;
    std::uint16_t month;
    std::uint16_t day;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The run checks the date before reading, so only valid dates come here; the input's length
    // picks one, month and year ends and leap days among them.
    static const TrackDate DATES[] = {
        {2016, 4,  11},
        {2020, 2,  28},
        {2020, 2,  29},
        {2019, 12, 31},
        {1980, 1,  6 },
        {2100, 12, 31},
        {2016, 12, 31},
    };
    const TrackDate& d = DATES[size % (sizeof DATES / sizeof DATES[0])];

    const std::string& path = pelmor::fuzzInputPath("nmea");
    if (!pelmor::writeFuzzInput(path, data, size)) {
        return 0;
    }
    std::vector<pelmor::SolutionMessage*> track;
    try {
        pelmor::readNMEAFile(path, d.year, d.month, d.day, track);
    } catch (const pelmor::PelmorException&) {
        // Too few fixes is the reader's answer to bad input; the fixes read stay ours to free.
    }
    for (pelmor::SolutionMessage* m : track) {
        delete m;
    }
    return 0;
}
