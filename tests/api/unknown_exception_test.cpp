// The export's catch-all: a failure that is not the library's own exception (here an exhausted
// allocation, injected by this test binary's replacement of the global allocation functions)
// ends pelmor_go with code 7 and the text "Unknown exception!", with every file closed.
// SPDX-License-Identifier: MIT
#include "pelmor.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Allocations are counted only while armed; the one numbered failAt (1 = the first) throws
// std::bad_alloc, once. Single-threaded: the tests and the run share the thread.
bool armed = false;
long allocationCount = 0;
long failAt = 0;
bool failed = false;

void* allocate(std::size_t size)
{
    if (armed) {
        ++allocationCount;
        if (allocationCount == failAt) {
            armed = false;
            failed = true;
            throw std::bad_alloc();
        }
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

// Every plain and nothrow form, so that each block is released by the allocator that made it.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

namespace fs = std::filesystem;
using pelmor::test_support::openDescriptors;
using pelmor::test_support::readAll;

const std::string ALMANAC_2086 =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";

struct Outcome
{
    int code;
    std::string text;
    int textLength;
    std::string printed;
};

class UnknownException : public pelmor::test_support::RunFolder
{
protected:
    // pelmor_go with the allocation numbered failAtAllocation failing (0: none fails); counts the
    // run's allocations.
    static Outcome go(const std::string& settingsPath, long failAtAllocation, long* allocations)
    {
        Outcome o;
        ::testing::internal::CaptureStdout();
        allocationCount = 0;
        failAt = failAtAllocation;
        failed = false;
        armed = true;
        o.code = pelmor_go(settingsPath.c_str());
        armed = false;
        *allocations = allocationCount;
        o.printed = ::testing::internal::GetCapturedStdout();
        char buf[256];
        o.textLength = getZelErrorText(buf);
        o.text = buf;
        return o;
    }
};

TEST_F(UnknownException, AllocationFailureAnywhereInARunIsCode7)
{
    // Two short runs that pass every stage and reader between them: settings (with ionosphere
    // coefficients), the YUMA almanac, ephemerides from it, troposphere, headers and rows of the
    // three outputs; then an NMEA track with an ephemeris CSV as input.
    const std::string outputs = "csvFile = " + path("m.csv") + "\nAGPSFile = " + path("a.csv")
                                + "\nephcsvFile = " + path("e.csv") + "\n";
    const std::string common =
        "Mask_in_deg = 5\ndoTropo = 1\n"
        "iono_params_alpha = 0.7451e-08 -0.1490e-07 -0.5960e-07 0.1192e-06\n"
        "iono_params_beta = 0.9216e+05 -0.1147e+06 -0.1311e+06 0.7209e+06\n"
        "scenariotitle = T\nVersion = V\nAlmanac_File = "
        + ALMANAC_2086 + "\n" + outputs;
    const std::string staticRun =
        write("static.txt",
              "Static = 1\nLatitude_in_deg = 37.4275\nLongitude_in_deg = -122.1697\n"
              "Altitude_in_m = 30\nGPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\n"
              "Duration_in_sec = 3\noutputRngDataIntvlMs = 250\n"
                  + common);
    long total = 0;
    ASSERT_EQ(go(staticRun, 0, &total).code, 0);
    fs::copy_file(path("e.csv"), path("input_e.csv"));
    std::string track;
    for (int i = 0; i < 4; ++i) {
        track += "$GPGGA,20000" + std::to_string(i)
                 + ".00,3725.6500,N,12210.1820,W,1,08,1.0,30.0,M,0.0,M,,\n";
    }
    const std::string trackRun =
        write("track.txt",
              "Static = 0\nSimulation_Year = 2020\nSimulation_Mon = 1\nSimulation_Day = 3\n"
              "outputRngDataIntvlMs = 500\nSource_NMEA_file = "
                  + write("track.nmea", track) + "\nEphemeris_File = " + path("input_e.csv") + "\n"
                  + common);

    const std::vector<std::string> names = {"m.csv", "a.csv", "e.csv"};
    const int descriptors = openDescriptors();
    const std::vector<std::string> folder = pelmor::test_support::namesIn(dir_);
    for (const std::string& settings : {staticRun, trackRun}) {
        SCOPED_TRACE(settings);
        // Twice: the first run of a kind in the process also makes what the process keeps.
        ASSERT_EQ(go(settings, 0, &total).code, 0);
        const Outcome ok = go(settings, 0, &total);
        ASSERT_EQ(ok.code, 0) << ok.text;
        ASSERT_GT(total, 100);
        std::vector<std::string> files;
        for (const std::string& n : names) {
            files.push_back(readAll(path(n)));
        }
        // Each allocation of the run in turn, from the settings path's string to the last row.
        // The run either reports the failure at the export, or was not disturbed by it at all
        // (the few allocations whose failure the library gets round without any effect, such as
        // the zero image of a message's reset).
        int reported = 0;
        for (long k = 1; k <= total; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(total));
            long count = 0;
            const Outcome o = go(settings, k, &count);
            ASSERT_TRUE(failed);
            ASSERT_EQ(openDescriptors(), descriptors);
            ASSERT_EQ(pelmor::test_support::namesIn(dir_), folder);  // its new files removed
            if (o.code == 0) {
                ASSERT_EQ(o.text, "");
                ASSERT_EQ(o.printed, "");
                for (std::size_t i = 0; i < names.size(); ++i) {
                    ASSERT_TRUE(readAll(path(names[i])) == files[i]) << names[i] << " differs";
                }
                continue;
            }
            ASSERT_EQ(o.code, 7) << o.text;
            ASSERT_EQ(o.text, "Unknown exception!");
            ASSERT_EQ(o.textLength, 18);
            ASSERT_EQ(o.printed, "Got unknown exception\n");
            ++reported;
        }
        EXPECT_GE(reported * 10L, total * 9L);

        // Nothing of the failed runs stays behind: the next run ends 0 with an empty text and
        // writes the same files.
        const Outcome again = go(settings, 0, &total);
        EXPECT_EQ(again.code, 0);
        EXPECT_EQ(again.text, "");
        EXPECT_EQ(again.printed, "");
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(readAll(path(names[i])) == files[i]) << names[i];
        }
    }
}

}  // namespace
