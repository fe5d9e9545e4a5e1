// The file calls behind replaced outputs: unique new files, the replacing move, the checks that
// change nothing.
// SPDX-License-Identifier: MIT
#include "platform/file_replace.h"

#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace pelmor {
namespace {

namespace fs = std::filesystem;
using test_support::namesIn;
using test_support::readAll;

// Exercises the file calls inside a folder provided by the fixture, and judges them by the
// folder's contents as well as by their return values. Unique files are made from several threads
// at once, then checked after the threads have joined. The other tests cover failures, where
// neither the folder nor an existing target may change.
class FileReplace : public test_support::RunFolder
{};

TEST_F(FileReplace, NewFilesAreDistinctAcrossThreads)
{
    // Four threads making files with one prefix at once: every file is new, none is opened twice.
    constexpr int THREADS = 4;
    constexpr int FILES = 250;
    const std::string prefix = path(".m.csv.");
    std::vector<std::vector<std::string>> made(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is copied because the loop goes on changing it. Each thread appends only to its own
        // entry of made, which has its full size beforehand, so no lock is needed.
        threads.emplace_back([&, t] {
            for (int k = 0; k < FILES; ++k) {
                fs::path name;
                std::FILE* f = createUniqueFile(prefix, name);
                if (f != nullptr) {
                    std::fputs(name.c_str(), f);
                    std::fclose(f);
                    made[t].push_back(name.string());
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // The mask can only be read by setting it, so it is put back at once. It belongs to the whole
    // process, hence the wait until the threads are done.
    const mode_t umask = ::umask(022);
    ::umask(umask);
    std::set<std::string> names;
    for (const std::vector<std::string>& m : made) {
        ASSERT_EQ(m.size(), static_cast<std::size_t>(FILES));
        for (const std::string& n : m) {
            // The unique part adds six characters to the prefix.
            EXPECT_EQ(n.size(), prefix.size() + 6);
            EXPECT_EQ(n.compare(0, prefix.size(), prefix), 0) << n;
            EXPECT_EQ(readAll(n), n);  // written by its own maker only
            struct stat st = {};
            EXPECT_EQ(::stat(n.c_str(), &st), 0);
            // With a mask of 022, for example, the mode has to be 0644.
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~umask);  // as fopen makes a file
            names.insert(n);
        }
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(THREADS * FILES));
}

TEST_F(FileReplace, NothingIsMadeWhereNoFileCanBe)
{
    fs::path name = "unchanged";
    EXPECT_EQ(createUniqueFile(path("none/.m.csv."), name), nullptr);
    // On failure the output name keeps its old value.
    EXPECT_EQ(name, "unchanged");
    EXPECT_FALSE(isWritableFolder(path("none")));
    EXPECT_FALSE(isWritableFolder(write("file", "x")));
    EXPECT_TRUE(isWritableFolder(dir_.string()));
    EXPECT_FALSE(isWritableFile(path("missing")));
    // The one entry is the file written above, so the writability checks left no probe file
    // behind.
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"file"});
}

TEST_F(FileReplace, ReplacingMoveIsWholeOrNothing)
{
    const std::string earlier = write("m.csv", "earlier\n");
    EXPECT_TRUE(replaceFile(write(".m.csv.AAAAAA", "new\n"), earlier));
    EXPECT_EQ(readAll(earlier), "new\n");
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"m.csv"});
    // The source does not exist, so the move fails and the earlier target keeps its text.
    EXPECT_FALSE(replaceFile(path(".m.csv.BBBBBB"), earlier));
    EXPECT_EQ(readAll(earlier), "new\n");
    EXPECT_TRUE(removeFile(earlier));
    EXPECT_FALSE(removeFile(earlier));
}

}  // namespace
}  // namespace pelmor
