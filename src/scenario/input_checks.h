// Checks shared by the readers of input files: paths that open but cannot be read, and the
// byte-order mark that some editors put at the start of a text file.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_INPUT_CHECKS_H
#define PELMOR_SCENARIO_INPUT_CHECKS_H

#include "platform/file_names.h"

#include <string>

namespace pelmor {

/// Throws PelmorException(8, "Could not read <name>") when name exists but is not a regular file
/// (a folder, a device): on some systems such a path opens and then fails at its first read. A
/// name that does not exist, or that holds a NUL byte, passes: opening it then fails with the
/// caller's own text. encoding: how name spells the file (platform/file_names.h).
void requireRegularInput(const std::string& name, NameEncoding encoding = NameEncoding::ANSI);

/// Throws PelmorException(8, "Could not read <name>"): a read of the input failed.
[[noreturn]] void throwReadError(const std::string& name);

/// Removes a UTF-8 byte-order mark (EF BB BF) from the start of line. Give it the first line of
/// a file only: the mark means something only there.
void skipUtf8Bom(std::string& line);

/// The same for a NUL-terminated line piece.
void skipUtf8Bom(char* line);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_INPUT_CHECKS_H
