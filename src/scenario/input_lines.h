// Lines of a text input, with a failure inside the read kept apart from the end of the file.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_INPUT_LINES_H
#define PELMOR_SCENARIO_INPUT_LINES_H

#include "platform/c_numbers.h"
#include "scenario/input_checks.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <string>

namespace pelmor {

/// std::getline of the next line of the input file called name. A stream only sets badbit
/// when something fails inside getline, so a failed read and an exception thrown there (an
/// exhausted allocation) would both end the loop as the end of the file does. Here the
/// exception leaves as itself, and a failed read raises code 8 "Could not read " + name.
inline bool readInputLine(std::istream& in, std::string& line, const std::string& name)
{
    in.exceptions(std::ios::badbit);
    try {
        return static_cast<bool>(std::getline(in, line));
    } catch (const std::ios_base::failure&) {
        throwReadError(name);
    }
}

/// The next whole line of file, of any length, without its line feed; NUL bytes are kept in it.
/// False at the end of the file with nothing read, and when a read fails (the caller tests
/// ferror).
inline bool readFileLine(std::FILE* file, std::string& line)
{
    line.clear();
    int c = 0;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\n') {
            return true;
        }
        line += static_cast<char>(c);
    }
    return !line.empty() && std::ferror(file) == 0;
}

/// True when line holds nothing but white space (or nothing).
inline bool isBlankLine(const std::string& line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return isSpaceC(c); });
}

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_INPUT_LINES_H
