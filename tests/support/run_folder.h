// A folder of the running test for the files of whole runs, and the file helpers of such tests.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TESTS_SUPPORT_RUN_FOLDER_H
#define PELMOR_TESTS_SUPPORT_RUN_FOLDER_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelmor::test_support {

/// A fixture with an empty folder of its own, named after the test and the process (two suites
/// running at once never share one), removed after the test.
class RunFolder : public ::testing::Test
{
protected:
    std::filesystem::path dir_;

    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir())
               / ("pelmor_" + std::string(info->test_suite_name()) + "_" + info->name() + "_"
                  + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    /// The path of name in the folder.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    /// Writes text to name in the folder as it is (binary) and returns its path.
    std::string write(const std::string& name, const std::string& text) const
    {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

/// The whole content of a file; empty when it cannot be read.
inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The names in a folder, sorted; hidden ones (a run's unfinished new files) included.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// Descriptors the process holds; the listing's own descriptor is counted every time alike.
inline int openDescriptors()
{
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it) {
        ++n;
    }
    return n;
}

}  // namespace pelmor::test_support

#endif  // PELMOR_TESTS_SUPPORT_RUN_FOLDER_H
