// Temporary files for the scenario tests: named after the running test, or anonymous C files.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TESTS_SCENARIO_SCENARIO_TEST_FILES_H
#define PELMOR_TESTS_SCENARIO_SCENARIO_TEST_FILES_H

#include "navdata/nav_records.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelmor {
namespace testing_files {

/// A file in the test temporary folder, removed when the object goes.
class TempFile
{
public:
    explicit TempFile(const std::string& tag)
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + tag;
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = ::testing::TempDir() + "pelmor_" + name + "_" + std::to_string(::getpid()) + ".txt";
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    /// Writes text as it is (binary: NUL bytes and line ends kept) and returns the path.
    const std::string& write(const std::string& text) const
    {
        std::ofstream(path_, std::ios::binary) << text;
        return path_;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// Closes an owned C file.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
/// An owned C file, such as an anonymous std::tmpfile().
using File = std::unique_ptr<std::FILE, FileCloser>;

/// The whole content of an open file, read from its start.
inline std::string contentOf(std::FILE* f)
{
    std::rewind(f);
    std::string s;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        s.append(buf, n);
    }
    return s;
}

using test_support::readAll;

/// The fields of one CSV line; a line ending in a comma has an empty last field.
inline std::vector<std::string> splitCsvLine(const std::string& line)
{
    std::vector<std::string> r;
    std::string field;
    std::istringstream s(line);
    while (std::getline(s, field, ',')) {
        r.push_back(field);
    }
    if (!line.empty() && line.back() == ',') {
        r.push_back("");
    }
    return r;
}

/// The fields of the lines of a CSV file from line first on (0-based): 2 skips the preamble and
/// title lines of a run's output.
inline std::vector<std::vector<std::string>> csvRows(const std::string& path, std::size_t first = 0)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    for (std::size_t n = 0; std::getline(in, line); ++n) {
        if (n >= first) {
            rows.push_back(splitCsvLine(line));
        }
    }
    return rows;
}

/// Rows of the 34-column ephemeris CSV with every value in full (nine significant digits
/// identify a float, seventeen a double), so a file of them reads back to the records
/// themselves: what the run takes from a file can then be told from what the file holds.
inline void writeEphemerisRowsInFull(std::FILE* f, const std::vector<EphemerisRecord>& records)
{
    const double pi = 3.1415926535898;
    for (const EphemerisRecord& r : records) {
        const int health = (r.flags >> 2) & 63;
        std::fprintf(f,
                     "%d,%d,%d,%d,%d,%d,%d,2796202,11184810,11184810,43690,%.9g,%u,%.9g,%.9g,%.9g,"
                     "%.9g,%.17g,%.17g,%.9g,%.17g,%.9g,%.17g,%u,%d,27900,%.9g,%.17g,%.9g,%.17g,"
                     "%.9g,%.17g,%.17g,%.17g\n",
                     r.header.prn, health, r.flags & 1, r.URA, health, r.IODC, (r.flags >> 1) & 1,
                     double{r.Tgd}, r.toc, double{r.af2}, double{r.af1}, double{r.af0},
                     double{r.Crs}, r.DeltaN / pi, r.M0 / pi, double{r.Cuc}, r.e, double{r.Cus},
                     r.sqrtA, r.toe, r.fitFlag, double{r.Cic}, r.Omega0 / pi, double{r.Cis},
                     r.i0 / pi, double{r.Crc}, r.omega / pi, r.OmegaDot / pi, r.IDOT / pi);
    }
}

}  // namespace testing_files
}  // namespace pelmor

#endif  // PELMOR_TESTS_SCENARIO_SCENARIO_TEST_FILES_H
