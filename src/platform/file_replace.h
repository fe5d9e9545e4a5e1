// The system calls behind replacing a file whole: a new file beside it, the replacing move, and
// what the new file keeps of the old one.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_PLATFORM_FILE_REPLACE_H
#define PELMOR_PLATFORM_FILE_REPLACE_H

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace pelmor {

// Paths as pathOfName (platform/file_names.h) makes them: on Windows the wide names, so that a
// name from a UTF-8 settings file is the file it names.

/// Creates a file named prefix followed by six letters and digits that no file has yet, and opens
/// it for writing (text mode on Windows, as fopen's "w"). The file gets the permissions a new file
/// gets from fopen (0666 less the umask on POSIX). On success sets name to the file's name and
/// returns the stream; null when no such file can be made (the folder is missing or not
/// writable).
std::FILE* createUniqueFile(const std::filesystem::path& prefix, std::filesystem::path& name);

/// True when the existing file name can be opened for writing without being changed: false for a
/// file the run may not write, and (on Linux) for an append-only or immutable one, which cannot
/// be truncated or replaced either. Nothing is created, truncated or written.
bool isWritableFile(const std::filesystem::path& name);

/// True when name is a character device, which holds nothing to lose: /dev/null, or on Windows
/// NUL, CON or COM1, which the C library's status calls report as missing.
bool isCharacterDevice(const std::filesystem::path& name);

/// The hard links of the existing file name, 0 when they cannot be read; on Windows from the
/// file's own information, as the C library's status reports 1 for every file.
std::uintmax_t hardLinkCount(const std::filesystem::path& name);

/// True when the folder exists and the run may create files in it. On Windows only whether it
/// exists: its rights show when a file is made.
bool isWritableFolder(const std::filesystem::path& name);

/// True when a file the run makes can be given the owner of the existing file name: the run's
/// user owns it, or may give files away (root). Always true on Windows.
bool canKeepOwner(const std::filesystem::path& name);

/// Gives the open file f the permission bits, owner and (where allowed) group of the existing
/// file original; nothing on Windows. False when original cannot be read or the owner cannot be
/// kept.
bool copyOwnerAndMode(std::FILE* f, const std::filesystem::path& original);

/// Renames from onto to in one step, replacing a file named to: rename on POSIX, MoveFileEx with
/// MOVEFILE_REPLACE_EXISTING on Windows. Readers of to see the old file or the new one, never a
/// part. False when it could not be done; nothing changed then.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

/// Removes the file name; false when it could not be removed. Allocates nothing, so it can run
/// while an exception unwinds.
bool removeFile(const std::filesystem::path& name) noexcept;

}  // namespace pelmor

#endif  // PELMOR_PLATFORM_FILE_REPLACE_H
