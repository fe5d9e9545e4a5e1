// Checks shared by the readers of input files: paths that open but cannot be read, and the
// byte-order mark that some editors put at the start of a text file.
// SPDX-License-Identifier: MIT
#include "scenario/input_checks.h"

#include "platform/file_names.h"
#include "scenario/pelmor_exception.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace pelmor {

namespace {

const char UTF8_BOM[] = "\xEF\xBB\xBF";
constexpr std::size_t UTF8_BOM_SIZE = sizeof UTF8_BOM - 1;

}  // namespace

void requireRegularInput(const std::string& name, NameEncoding encoding)
{
    if (name.empty() || name.find('\0') != std::string::npos) {
        return;
    }
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(pathOfName(name, encoding), ec);
    if (ec || !std::filesystem::exists(st)) {
        return;
    }
    if (!std::filesystem::is_regular_file(st)) {
        throwReadError(name);
    }
}

void throwReadError(const std::string& name)
{
    throw PelmorException(8, "Could not read " + name);
}

void skipUtf8Bom(std::string& line)
{
    if (line.compare(0, UTF8_BOM_SIZE, UTF8_BOM) == 0) {
        line.erase(0, UTF8_BOM_SIZE);
    }
}

void skipUtf8Bom(char* line)
{
    if (std::strncmp(line, UTF8_BOM, UTF8_BOM_SIZE) == 0) {
        std::memmove(line, line + UTF8_BOM_SIZE, std::strlen(line + UTF8_BOM_SIZE) + 1);
    }
}

}  // namespace pelmor
