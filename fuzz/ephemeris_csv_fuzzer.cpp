// Fuzz target: the ephemeris CSV reader on arbitrary contents, then the block writer on what it
// stored.
// SPDX-License-Identifier: MIT
#include "navdata/ephemeris_store.h"
#include "scenario/ephemeris_csv.h"
#include "scenario/pelmor_exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The week stamped on every record is the caller's; the input's length picks one.
    static const std::int16_t WEEKS[] = {2086, 0, 1401, -1, 32767, -32768};
    const std::int16_t week = WEEKS[size % (sizeof WEEKS / sizeof WEEKS[0])];

    // fmemopen needs a writable buffer and refuses a zero size.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    std::FILE* in = size > 0 ? fmemopen(text.data(), size, "r") : nullptr;
    try {
        const pelmor::EphemerisStore store = pelmor::readEphemerisFile(in, week, "fuzz.csv");
        char* out = nullptr;
        std::size_t outSize = 0;
        std::FILE* f = open_memstream(&out, &outSize);
        if (f != nullptr) {
            pelmor::writeEphemerisBlock(store, f);
            std::fclose(f);
        }
        std::free(out);
    } catch (const pelmor::PelmorException&) {
        // A refusal is the reader's answer to bad input.
    }
    if (in != nullptr) {
        std::fclose(in);
    }
    return 0;
}
