// The system calls behind replacing a file whole: a new file beside it, the replacing move, and
// what the new file keeps of the old one.
// SPDX-License-Identifier: MIT
#include "platform/file_replace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#  include <fcntl.h>
#  include <io.h>
#  include <sys/stat.h>
#  include <windows.h>
#else
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace pelmor {

namespace {

constexpr int UNIQUE_LETTERS = 6;
constexpr int CREATE_ATTEMPTS = 100;
const char SUFFIX_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::uint64_t SUFFIX_ALPHABET_SIZE = sizeof SUFFIX_ALPHABET - 1;

// splitmix64: spreads a counter over 64 bits, so that names made one after another differ in
// every letter.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27U)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31U);
}

// Different for each call, also between threads and between processes started at once.
std::uint64_t nextSeed()
{
    static std::atomic<std::uint64_t> counter{0};
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
#if defined(_WIN32)
    const auto pid = static_cast<std::uint64_t>(GetCurrentProcessId());
#else
    const auto pid = static_cast<std::uint64_t>(getpid());
#endif
    return mix(ticks ^ mix(pid) ^ mix(counter.fetch_add(1) + 0x51ED270B27E5D1ULL));
}

}  // namespace

std::FILE* createUniqueFile(const std::filesystem::path& prefix, std::filesystem::path& name)
{
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        std::uint64_t seed = nextSeed();
        std::filesystem::path::string_type candidate = prefix.native();
        for (int k = 0; k < UNIQUE_LETTERS; ++k) {
            candidate += static_cast<std::filesystem::path::value_type>(
                SUFFIX_ALPHABET[seed % SUFFIX_ALPHABET_SIZE]);
            seed /= SUFFIX_ALPHABET_SIZE;
        }
        // Made before the file is: once it is open, nothing may throw.
        std::filesystem::path made(std::move(candidate));
#if defined(_WIN32)
        // Not inherited, as O_CLOEXEC below: a child process holding it would keep the move
        // from replacing the output.
        const int fd = _wopen(made.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT,
                              _S_IREAD | _S_IWRITE);
#else
        // 0666: the umask then gives the bits fopen gives a new file.
        const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return nullptr;
        }
#if defined(_WIN32)
        std::FILE* f = _fdopen(fd, "w");
#else
        std::FILE* f = fdopen(fd, "w");
#endif
        if (f == nullptr) {
#if defined(_WIN32)
            _close(fd);
#else
            close(fd);
#endif
            removeFile(made);
            return nullptr;
        }
        name = std::move(made);
        return f;
    }
    return nullptr;
}

bool isWritableFile(const std::filesystem::path& name)
{
    // Opened for writing without O_APPEND, O_TRUNC or O_CREAT: changes nothing, and Linux refuses
    // it for an append-only or immutable file.
#if defined(_WIN32)
    const int fd = _wopen(name.c_str(), _O_WRONLY);
    if (fd < 0) {
        return false;
    }
    _close(fd);
#else
    const int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    close(fd);
#endif
    return true;
}

#if defined(_WIN32)
namespace {

// The file or device itself, opened to ask about it (no access to its data); or
// INVALID_HANDLE_VALUE.
HANDLE openToQuery(const std::filesystem::path& name)
{
    return CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace
#endif

bool isCharacterDevice(const std::filesystem::path& name)
{
#if defined(_WIN32)
    const HANDLE h = openToQuery(name);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    return type == FILE_TYPE_CHAR;
#else
    std::error_code ec;
    return std::filesystem::is_character_file(name, ec);
#endif
}

std::uintmax_t hardLinkCount(const std::filesystem::path& name)
{
#if defined(_WIN32)
    const HANDLE h = openToQuery(name);
    if (h == INVALID_HANDLE_VALUE) {
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    const BOOL known = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return known ? info.nNumberOfLinks : 0;
#else
    std::error_code ec;
    const std::uintmax_t links = std::filesystem::hard_link_count(name, ec);
    return ec ? 0 : links;
#endif
}

bool isWritableFolder(const std::filesystem::path& name)
{
#if defined(_WIN32)
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat st = {};
    return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
           && faccessat(AT_FDCWD, name.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
#endif
}

bool canKeepOwner(const std::filesystem::path& name)
{
#if defined(_WIN32)
    (void)name;
    return true;
#else
    struct stat st = {};
    if (stat(name.c_str(), &st) != 0) {
        return true;  // nothing to keep
    }
    return st.st_uid == geteuid() || geteuid() == 0;
#endif
}

bool copyOwnerAndMode(std::FILE* f, const std::filesystem::path& original)
{
#if defined(_WIN32)
    (void)f;
    (void)original;
    return true;
#else
    struct stat old = {};
    struct stat made = {};
    const int fd = fileno(f);
    if (stat(original.c_str(), &old) != 0 || fstat(fd, &made) != 0) {
        return false;
    }
    if (old.st_uid != made.st_uid || old.st_gid != made.st_gid) {
        // A group the run's user is not in cannot be given; the owner is what matters.
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && old.st_uid != made.st_uid) {
            return false;
        }
    }
    // After the owner: a change of owner clears the set-user-ID bits.
    return fchmod(fd, old.st_mode & 07777) == 0;
#endif
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
#if defined(_WIN32)
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool removeFile(const std::filesystem::path& name) noexcept
{
#if defined(_WIN32)
    return _wremove(name.c_str()) == 0;
#else
    return std::remove(name.c_str()) == 0;
#endif
}

}  // namespace pelmor
