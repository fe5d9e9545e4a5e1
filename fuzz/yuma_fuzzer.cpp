// Fuzz target: the YUMA almanac reader on arbitrary file contents.
// SPDX-License-Identifier: MIT
#include "fuzz_input_file.h"
#include "navdata/almanac_store.h"
#include "scenario/pelmor_exception.h"
#include "scenario/yuma_reader.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reference week comes from the settings file, so any int can reach the reader; the
    // input's length picks one, which keeps the file itself a plain almanac.
    static const int REFERENCE_WEEKS[] = {2086, 0, 1023, 1024, 1401, -1, INT_MAX, INT_MIN};
    const int referenceWeek = REFERENCE_WEEKS[size % (sizeof REFERENCE_WEEKS / sizeof(int))];

    const std::string& path = pelmor::fuzzInputPath("yuma");
    if (!pelmor::writeFuzzInput(path, data, size)) {
        return 0;
    }
    pelmor::AlmanacStore store;
    try {
        (void)pelmor::readYumaAlmanac(referenceWeek, path.c_str(), &store);
    } catch (const pelmor::PelmorException&) {
        // A refusal is the reader's answer to bad input.
    }
    return 0;
}
