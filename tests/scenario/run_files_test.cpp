// Outputs replaced whole: what refused, failed, killed and concurrent runs leave under the output
// names, what a replaced output keeps, and the outputs written at their place (links, FIFOs,
// devices).
// SPDX-License-Identifier: MIT
#include "scenario/pelmor_exception.h"
#include "scenario/scenario_run.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pelmor {
namespace {

namespace fs = std::filesystem;
using test_support::namesIn;
using test_support::readAll;

const std::string ALMANAC_2086 =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";

// A static run with rows 10 ms apart, of the given length: 60 s give a 4.3 MB measurement file.
std::string staticRun(int seconds)
{
    return "Static = 1\nLatitude_in_deg = 37.4275\nLongitude_in_deg = -122.1697\n"
           "Altitude_in_m = 30\nGPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\n"
           "outputRngDataIntvlMs = 10\nAlmanac_File = "
           + ALMANAC_2086 + "\nDuration_in_sec = " + std::to_string(seconds) + "\n";
}

const std::vector<std::string> OUTPUTS = {"m.csv", "a.csv", "e.csv"};

// The run's code in this process (0 when it succeeds); its text goes to text.
int runHere(const std::string& settingsFile, std::string* text = nullptr)
{
    try {
        runScenario(settingsFile);
    } catch (const PelmorException& e) {
        if (text != nullptr) {
            *text = e.getText();
        }
        return e.getCode();
    }
    return 0;
}

// Starts the run in a child process, which ends with the run's code after writing its text to
// textFd (when not -1); prepare runs first in the child.
pid_t startRun(const std::string& settingsFile, void (*prepare)() = nullptr, int textFd = -1)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (prepare != nullptr) {
            prepare();
        }
        std::string text;
        int code = 99;
        try {
            code = runHere(settingsFile, &text);
        } catch (...) {  // never back into the test framework's copy in the child
        }
        if (textFd != -1) {
            (void)!::write(textFd, text.data(), text.size());
        }
        ::_exit(code);
    }
    return pid;
}

// A child's exit code, or 128 and the signal that ended it.
int waitFor(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Sets the append-only attribute (chattr +a) on a file or folder and clears it again when it
// goes, so the folder can be removed.
class AppendOnly
{
public:
    explicit AppendOnly(std::string path) : path_(std::move(path)) {}
    ~AppendOnly()
    {
        if (set_) {
            change(false);
        }
    }
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;

    /// False, with error() set, when the file system or the process's rights do not allow it.
    bool set()
    {
        set_ = change(true);
        return set_;
    }
    int error() const { return error_; }

private:
    bool change(bool on)
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error_ = errno;
            return false;
        }
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!ok) {
            error_ = errno;
        }
        ::close(fd);
        return ok;
    }

    std::string path_;
    bool set_ = false;
    int error_ = 0;
};

// The folder a run as another user works in and the access it needs there; set before the fork,
// read in the child.
std::string otherUserFolder;
int otherUserAccess = 0;

class ReplacedOutputs : public test_support::RunFolder
{
protected:
    // A 3-s static run with the settings lines extra, as user nobody in a child process, the
    // almanac copied into the folder (the source tree may be closed to others): the run's code,
    // 97 when nobody lacks the access (as ::access takes it) to the folder.
    int runAsNobody(const std::string& extra, int access) const
    {
        fs::copy_file(ALMANAC_2086, path("almanac.txt"));
        std::string settings = staticRun(3);
        settings.replace(settings.find(ALMANAC_2086), ALMANAC_2086.size(), path("almanac.txt"));
        otherUserFolder = dir_.string();
        otherUserAccess = access;
        return waitFor(startRun(write("s.txt", settings + extra), [] {
            constexpr unsigned NOBODY = 65534;
            if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) {
                ::_exit(98);
            }
            if (::access(otherUserFolder.c_str(), otherUserAccess) != 0) {
                ::_exit(97);
            }
        }));
    }

    // Output lines naming m.csv, a.csv and e.csv in the folder.
    std::string outputs() const
    {
        return "csvFile = " + path("m.csv") + "\nAGPSFile = " + path("a.csv")
               + "\nephcsvFile = " + path("e.csv") + "\n";
    }

    // The three outputs as they are now.
    std::vector<std::string> contents() const
    {
        std::vector<std::string> c;
        for (const std::string& n : OUTPUTS) {
            c.push_back(readAll(path(n)));
        }
        return c;
    }

    // Earlier outputs of a 3-s run, to be kept by the run under test.
    std::vector<std::string> earlierOutputs() const
    {
        EXPECT_EQ(runHere(write("earlier.txt", staticRun(3) + outputs())), 0);
        std::vector<std::string> c = contents();
        for (const std::string& s : c) {
            EXPECT_GT(s.size(), 1000u);
        }
        return c;
    }

    void expectKept(const std::vector<std::string>& earlier) const
    {
        const std::vector<std::string> now = contents();
        for (std::size_t k = 0; k < OUTPUTS.size(); ++k) {
            EXPECT_TRUE(now[k] == earlier[k]) << OUTPUTS[k] << " changed";
        }
    }
};

// The new file of output: its name hidden behind a dot, six letters after it.
bool isNewFileOf(const std::string& name, const std::string& output)
{
    const std::string prefix = "." + output + ".";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// A run that fails before it opens a FIFO would leave its reader waiting: a writer that comes
// and goes ends the reader's wait. Nothing happens when the reader is done already.
void unblockReader(const std::string& fifo)
{
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
    }
}

const std::vector<std::string> FOLDER_AFTER_RUNS = {"a.csv", "e.csv", "earlier.txt", "m.csv",
                                                    "s.txt"};

// ---- An output that can be appended to but not replaced -------------------------------------

TEST_F(ReplacedOutputs, AppendOnlyOutputChangesNothing)
{
    // The trial opened each output to append, which succeeds, then the real opens truncated the
    // outputs one by one until the append-only one failed.
    struct Case
    {
        const char* output;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"m.csv", 8, "Could not open output measurement file"},
        {"a.csv", 8, "Could not open output AGPS File"       },
        {"e.csv", 0, ""                                      }, // reported, the run goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const std::vector<std::string> earlier = earlierOutputs();
        AppendOnly attribute(path(c.output));
        if (!attribute.set()) {
            GTEST_SKIP() << "cannot set the append-only attribute here ("
                         << std::strerror(attribute.error())
                         << "): it needs CAP_LINUX_IMMUTABLE and a file system that keeps it";
        }
        ::testing::internal::CaptureStderr();
        std::string text;
        EXPECT_EQ(runHere(write("s.txt", staticRun(4) + outputs()), &text), c.code);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(namesIn(dir_), FOLDER_AFTER_RUNS);
        if (c.code != 0) {
            expectKept(earlier);
            continue;
        }
        EXPECT_EQ(printed, "Could not open the ephemeris output file\n");
        const std::vector<std::string> now = contents();
        EXPECT_TRUE(now[2] == earlier[2]);
        EXPECT_GT(now[0].size(), earlier[0].size());  // the 4-s run's
        EXPECT_GT(now[1].size(), earlier[1].size());
    }
}

TEST_F(ReplacedOutputs, RefusedRunInAnAppendOnlyFolderCreatesNothing)
{
    // The trial created each new output and could not remove it again.
    const std::string badAlmanac = write("bad.yuma", "no almanac here\n");
    const std::string settings =
        write("s.txt", staticRun(3) + "Almanac_File = " + badAlmanac + "\n" + outputs());
    const std::vector<std::string> before = namesIn(dir_);
    AppendOnly attribute(dir_.string());
    if (!attribute.set()) {
        GTEST_SKIP() << "cannot set the append-only attribute here ("
                     << std::strerror(attribute.error())
                     << "): it needs CAP_LINUX_IMMUTABLE and a file system that keeps it";
    }
    EXPECT_EQ(runHere(settings), 5);
    EXPECT_EQ(namesIn(dir_), before);
}

// ---- Runs that fail, are killed, or run at the same time -----------------------------------

TEST_F(ReplacedOutputs, WriteFailureInTheMiddleKeepsEarlierOutputs)
{
    // A file-size limit of 1 MB in the child: its 4.3 MB measurement file fails part way, as on
    // a full disk.
    const std::vector<std::string> earlier = earlierOutputs();
    int text[2];
    ASSERT_EQ(::pipe(text), 0);
    const pid_t pid = startRun(
        write("s.txt", staticRun(60) + outputs()),
        [] {
            const rlimit limit = {1 << 20, 1 << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        },
        text[1]);
    ::close(text[1]);
    EXPECT_EQ(waitFor(pid), 8);
    char buf[512] = {};
    const ssize_t n = ::read(text[0], buf, sizeof buf - 1);
    ::close(text[0]);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0),
              "Error writing file " + path("m.csv"));
    expectKept(earlier);
    EXPECT_EQ(namesIn(dir_), FOLDER_AFTER_RUNS);
}

TEST_F(ReplacedOutputs, KilledRunLeavesOnlyItsHiddenNewFiles)
{
    // A day at 10 ms filled the outputs' own names until the signal came, the earlier results
    // gone.
    const std::vector<std::string> earlier = earlierOutputs();
    const std::string day = write("s.txt", staticRun(86400) + outputs());
    for (const int sig : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig);
        // As a terminal delivers them: a test started in the background ignores SIGINT.
        const pid_t pid = startRun(day, [] {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
        });
        // Until the run is writing rows: its new measurement file has grown past 100 kB.
        bool writing = false;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!writing && std::chrono::steady_clock::now() < giveUp) {
            for (const std::string& n : namesIn(dir_)) {
                std::error_code ec;
                writing =
                    writing
                    || (isNewFileOf(n, "m.csv") && fs::file_size(path(n), ec) > 100000 && !ec);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(pid, sig);
        EXPECT_EQ(waitFor(pid), 128 + sig);
        ASSERT_TRUE(writing);
        expectKept(earlier);
        // Beside the earlier files, one new file of each output, named as such.
        int newFiles = 0;
        for (const std::string& n : namesIn(dir_)) {
            if (n == "s.txt" || n == "earlier.txt" || n == "m.csv" || n == "a.csv"
                || n == "e.csv") {
                continue;
            }
            bool known = false;
            for (const std::string& output : OUTPUTS) {
                known = known || isNewFileOf(n, output);
            }
            EXPECT_TRUE(known) << n;
            ++newFiles;
            fs::remove(path(n));
        }
        EXPECT_EQ(newFiles, 3);
    }
}

TEST_F(ReplacedOutputs, TwoRunsAtOnceLeaveOneRunsWholeFileEach)
{
    // A 120-s and a 60-s run started together: both ended 0 and left files mixed of both.
    const std::string longer = write("long.txt", staticRun(120) + outputs());
    const std::string shorter = write("short.txt", staticRun(60) + outputs());
    ASSERT_EQ(runHere(longer), 0);
    const std::vector<std::string> longFiles = contents();
    ASSERT_EQ(runHere(shorter), 0);
    const std::vector<std::string> shortFiles = contents();
    for (std::size_t k = 0; k < OUTPUTS.size(); ++k) {
        ASSERT_NE(longFiles[k], shortFiles[k]) << OUTPUTS[k];
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const pid_t a = startRun(longer);
        const pid_t b = startRun(shorter);
        EXPECT_EQ(waitFor(a), 0);
        EXPECT_EQ(waitFor(b), 0);
        const std::vector<std::string> now = contents();
        for (std::size_t k = 0; k < OUTPUTS.size(); ++k) {
            EXPECT_TRUE(now[k] == longFiles[k] || now[k] == shortFiles[k])
                << OUTPUTS[k] << " is neither run's file";
        }
        EXPECT_EQ(namesIn(dir_),
                  (std::vector<std::string>{"a.csv", "e.csv", "long.txt", "m.csv", "short.txt"}));
    }
}

// ---- What a replaced output keeps -----------------------------------------------------------

TEST_F(ReplacedOutputs, ExistingOutputKeepsItsPermissionsAndOwner)
{
    const mode_t umask = ::umask(022);
    ::umask(umask);
    const bool root = ::geteuid() == 0;
    for (const mode_t mode : {0600, 0640, 0604, 0664}) {
        SCOPED_TRACE(mode);
        fs::remove(path("a.csv"));  // a new output: the bits fopen gives
        write("m.csv", "earlier\n");
        ASSERT_EQ(::chmod(path("m.csv").c_str(), mode), 0);
        if (root) {
            ASSERT_EQ(::chown(path("m.csv").c_str(), 4321, 4322), 0);
        }
        ASSERT_EQ(runHere(write("s.txt", staticRun(3) + outputs())), 0);
        struct stat m = {};
        struct stat a = {};
        ASSERT_EQ(::stat(path("m.csv").c_str(), &m), 0);
        ASSERT_EQ(::stat(path("a.csv").c_str(), &a), 0);
        EXPECT_GT(m.st_size, 1000);
        EXPECT_EQ(m.st_mode & 07777, mode);
        EXPECT_EQ(a.st_mode & 07777, 0666 & ~umask);
        if (root) {
            EXPECT_EQ(m.st_uid, 4321u);
            EXPECT_EQ(m.st_gid, 4322u);
        }
    }
}

TEST_F(ReplacedOutputs, OutputOfAnotherUserIsWrittenAtItsPlace)
{
    // Replaced, it would become the run's file; written at its place it stays its owner's.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as another user";
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    write("m.csv", "earlier\n");
    ASSERT_EQ(::chmod(path("m.csv").c_str(), 0666), 0);
    struct stat before = {};
    ASSERT_EQ(::stat(path("m.csv").c_str(), &before), 0);
    const int code = runAsNobody(
        "csvFile = " + path("m.csv") + "\nAGPSFile = " + path("a.csv") + "\n", W_OK | X_OK);
    if (code == 97) {
        GTEST_SKIP() << "the test folder " << dir_ << " cannot be reached by another user";
    }
    EXPECT_EQ(code, 0);
    struct stat m = {};
    struct stat a = {};
    ASSERT_EQ(::stat(path("m.csv").c_str(), &m), 0);
    ASSERT_EQ(::stat(path("a.csv").c_str(), &a), 0);
    EXPECT_EQ(m.st_ino, before.st_ino);
    EXPECT_EQ(m.st_uid, before.st_uid);
    EXPECT_GT(m.st_size, 1000);
    EXPECT_EQ(a.st_uid, 65534u);  // a new output is the run's
}

TEST_F(ReplacedOutputs, OutputInAFolderClosedToNewFilesIsWrittenAtItsPlace)
{
    // The run may write the file but make no file beside it: written at its place, as before,
    // not refused.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as another user";
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    write("m.csv", "earlier\n");
    ASSERT_EQ(::chown(path("m.csv").c_str(), 65534, 65534), 0);  // the run's own file
    struct stat before = {};
    ASSERT_EQ(::stat(path("m.csv").c_str(), &before), 0);
    const int code = runAsNobody("csvFile = " + path("m.csv") + "\n", X_OK);
    if (code == 97) {
        GTEST_SKIP() << "the test folder " << dir_ << " cannot be reached by another user";
    }
    EXPECT_EQ(code, 0);
    struct stat m = {};
    ASSERT_EQ(::stat(path("m.csv").c_str(), &m), 0);
    EXPECT_EQ(m.st_ino, before.st_ino);
    EXPECT_GT(m.st_size, 1000);
    EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"almanac.txt", "m.csv", "s.txt"}));
}

TEST_F(ReplacedOutputs, LinkedOutputs)
{
    // Through a symbolic link the link stays and its target is replaced, in the target's folder;
    // a file with a second hard link is written at its place, so both names keep seeing it.
    fs::create_directories(dir_ / "real");
    write("real/m.csv", "earlier\n");
    fs::create_symlink("real/m.csv", dir_ / "m.csv");
    write("a.csv", "earlier\n");
    fs::create_hard_link(dir_ / "a.csv", dir_ / "a2.csv");
    ASSERT_EQ(runHere(write("s.txt", staticRun(3) + outputs())), 0);
    EXPECT_TRUE(fs::is_symlink(path("m.csv")));
    EXPECT_EQ(fs::read_symlink(path("m.csv")), "real/m.csv");
    EXPECT_GT(readAll(path("real/m.csv")).size(), 1000u);
    EXPECT_EQ(namesIn(dir_ / "real"), std::vector<std::string>{"m.csv"});
    EXPECT_TRUE(fs::equivalent(path("a.csv"), path("a2.csv")));
    EXPECT_EQ(fs::hard_link_count(path("a.csv")), 2u);
    EXPECT_GT(readAll(path("a2.csv")).size(), 1000u);
    EXPECT_EQ(namesIn(dir_),
              (std::vector<std::string>{"a.csv", "a2.csv", "e.csv", "m.csv", "real", "s.txt"}));
}

TEST_F(ReplacedOutputs, FifoAndDeviceOutputsAreWrittenAtTheirPlace)
{
    ASSERT_EQ(runHere(write("s.txt", staticRun(3) + outputs())), 0);
    const std::string agps = readAll(path("a.csv"));
    fs::remove(path("m.csv"));
    fs::remove(path("a.csv"));
    fs::remove(path("e.csv"));

    // A FIFO's reader gets the rows as a file would hold them; several outputs may name one
    // character device.
    const std::string fifo = path("a.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = readAll(fifo); });
    const std::string devices =
        "csvFile = /dev/null\nAGPSFile = " + fifo + "\nephcsvFile = /dev/null\n";
    EXPECT_EQ(runHere(write("s.txt", staticRun(3) + devices)), 0);
    unblockReader(fifo);
    reader.join();
    EXPECT_TRUE(got == agps);
    EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"a.fifo", "s.txt"}));

    // A FIFO is no device: two outputs on one would mix their rows.
    std::string text;
    EXPECT_EQ(
        runHere(write("s.txt", staticRun(3) + "csvFile = " + fifo + "\nAGPSFile = " + fifo + "\n"),
                &text),
        8);
    EXPECT_EQ(text, "AGPSFile is the same file as csvFile: " + fifo);
}

}  // namespace
}  // namespace pelmor
