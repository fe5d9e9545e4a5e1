// Folder creation for the configuration-path helpers.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_PLATFORM_DIRECTORIES_H
#define PELMOR_PLATFORM_DIRECTORIES_H

namespace pelmor {

/// Creates one folder (its parent must exist). True when it was created, false when it exists
/// already or cannot be made; like CreateDirectoryA.
bool createDirectory(const char* path);

}  // namespace pelmor

#endif  // PELMOR_PLATFORM_DIRECTORIES_H
