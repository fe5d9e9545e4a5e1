// File names by the platform's rules: wide names and case-insensitive comparison on Windows.
// SPDX-License-Identifier: MIT
#include "platform/file_names.h"

#include <cstdint>

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace pelmor {

namespace {

#if defined(_WIN32)
// The wide text of bytes in a code page; empty for empty bytes or when they do not convert.
std::wstring wideOf(const std::string& bytes, UINT codePage)
{
    if (bytes.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (n <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, &wide[0], n);
    return wide;
}
#endif

}  // namespace

std::filesystem::path pathOfName(const std::string& name, NameEncoding encoding)
{
    if (name.find('\0') != std::string::npos) {
        return std::filesystem::path();
    }
#if defined(_WIN32)
    return std::filesystem::path(wideOf(name, encoding == NameEncoding::UTF8 ? CP_UTF8 : CP_ACP));
#else
    (void)encoding;
    return std::filesystem::path(name);
#endif
}

std::FILE* openFile(const std::string& name, const char* mode, NameEncoding encoding)
{
    if (name.empty() || name.find('\0') != std::string::npos) {
        return nullptr;
    }
    return openPath(pathOfName(name, encoding), mode);
}

std::FILE* openPath(const std::filesystem::path& path, const char* mode)
{
    if (path.empty()) {
        return nullptr;
    }
#if defined(_WIN32)
    std::wstring wideMode;
    for (const char* m = mode; *m != '\0'; ++m) {
        wideMode += static_cast<wchar_t>(static_cast<unsigned char>(*m));
    }
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

bool isValidUtf8(const std::string& text)
{
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t cp = 0;
        std::uint32_t least = 0;
        if ((b & 0xE0) == 0xC0) {
            length = 2;
            cp = b & 0x1Fu;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            cp = b & 0x0Fu;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            cp = b & 0x07u;
            least = 0x10000;
        } else {
            return false;
        }
        if (n - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool sameFileName(const std::filesystem::path& a, const std::filesystem::path& b)
{
#if defined(_WIN32)
    std::filesystem::path pa = a;
    std::filesystem::path pb = b;
    pa.make_preferred();
    pb.make_preferred();
    const std::wstring& wa = pa.native();
    const std::wstring& wb = pb.native();
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                                static_cast<int>(wb.size()), TRUE)
           == CSTR_EQUAL;
#else
    return a == b;
#endif
}

}  // namespace pelmor
