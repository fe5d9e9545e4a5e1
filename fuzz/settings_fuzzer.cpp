// Fuzz target: the scenario settings reader on arbitrary file contents.
// SPDX-License-Identifier: MIT
#include "fuzz_input_file.h"
#include "scenario/pelmor_exception.h"
#include "scenario/scenario_settings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = pelmor::fuzzInputPath("settings");
    if (!pelmor::writeFuzzInput(path, data, size)) {
        return 0;
    }
    try {
        const pelmor::ScenarioSettings st = pelmor::readSettingsFile(path);
        (void)st;
    } catch (const pelmor::PelmorException&) {
        // A refusal is the reader's answer to bad input.
    }
    return 0;
}
