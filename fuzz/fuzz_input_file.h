// A per-process scratch file that holds the current fuzz input, for readers that open by name.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_FUZZ_FUZZ_INPUT_FILE_H
#define PELMOR_FUZZ_FUZZ_INPUT_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace pelmor {

/// Path of the scratch file of this process (in TMPDIR, else /dev/shm or /tmp), removed at exit.
inline const std::string& fuzzInputPath(const char* tag)
{
    static const std::string path = [tag] {
        // Memory-backed /dev/shm makes the write and the reader's open about ten times faster.
        const char* dir = std::getenv("TMPDIR");
        std::string p = (dir != nullptr && *dir != '\0') ? dir
                        : access("/dev/shm", W_OK) == 0  ? "/dev/shm"
                                                         : "/tmp";
        p += "/pelmor-fuzz-";
        p += tag;
        p += "-" + std::to_string(static_cast<long>(getpid()));
        return p;
    }();
    static const bool registered = [] {
        std::atexit([] { std::remove(path.c_str()); });
        return true;
    }();
    (void)registered;
    return path;
}

/// Replaces the scratch file's contents with the input; false when it cannot be written (the
/// input is then skipped, as it says nothing about the reader).
inline bool writeFuzzInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

}  // namespace pelmor

#endif  // PELMOR_FUZZ_FUZZ_INPUT_FILE_H
