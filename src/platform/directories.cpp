// Folder creation for the configuration-path helpers.
// SPDX-License-Identifier: MIT
#include "platform/directories.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/stat.h>
#  include <sys/types.h>
#endif

namespace pelmor {

bool createDirectory(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
#if defined(_WIN32)
    return CreateDirectoryA(path, nullptr) != 0;
#else
    return mkdir(path, 0777) == 0;
#endif
}

}  // namespace pelmor
