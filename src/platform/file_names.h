// File names as the platform reads and compares them: on Windows a name from a UTF-8 settings
// file opens by its wide name, and names that differ only in letter case are one file.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_PLATFORM_FILE_NAMES_H
#define PELMOR_PLATFORM_FILE_NAMES_H

#include <cstdio>
#include <filesystem>
#include <string>

namespace pelmor {

/// How the bytes of a file name spell it on Windows: in the ANSI code page, as the C library's
/// narrow functions read them, or in UTF-8. Elsewhere a name is its bytes under either.
enum class NameEncoding {
    ANSI,
    UTF8,
};

/// The path that name spells, for std::filesystem and the file streams; on Windows made from the
/// wide name, never through the host's locale. A name with a NUL byte gives an empty path.
std::filesystem::path pathOfName(const std::string& name, NameEncoding encoding);

/// std::fopen of name (_wfopen of its wide name on Windows); null when it does not open, and for
/// a name with a NUL byte, which would open a shorter name.
std::FILE* openFile(const std::string& name, const char* mode, NameEncoding encoding);

/// std::fopen of a path made by pathOfName (_wfopen on Windows); null when it does not open or
/// the path is empty.
std::FILE* openPath(const std::filesystem::path& path, const char* mode);

/// Whether text is valid UTF-8: no stray or missing continuation bytes, overlong forms,
/// surrogates or code points above U+10FFFF.
bool isValidUtf8(const std::string& text);

/// Whether two absolute, normal paths are one name as the platform's file system compares
/// names: on Windows without regard to letter case (ordinal, by the system's upper-case table)
/// and to "/" against "\"; elsewhere exactly.
bool sameFileName(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace pelmor

#endif  // PELMOR_PLATFORM_FILE_NAMES_H
