// End-to-end static runs: rows and bytes per second of the whole run, beside a floor that writes
// the same bytes, already formatted, row by row to the same folder.
// SPDX-License-Identifier: MIT
#include "scenario/scenario_run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The rows' formatting this executable was linked with (see bench/CMakeLists.txt).
#ifdef PELMOR_BENCH_PRINTF_ROWS
constexpr const char* RUN_NAME = "RunPrintfRows";
#else
constexpr const char* RUN_NAME = "Run";
#endif

const char* const FILE_NAMES[] = {"m.csv", "a.csv", "e.csv"};

// Output folder: PELMOR_BENCH_DIR, else a folder below the working directory.
fs::path outputDir()
{
    const char* env = std::getenv("PELMOR_BENCH_DIR");
    fs::path dir = env != nullptr && *env != '\0' ? fs::path(env) : fs::path("pelmor_bench_out");
    fs::create_directories(dir);
    return dir;
}

// Settings of a static run with the example's receiver and models; outputs in dir.
std::string writeSettings(const fs::path& dir, int duration, int intervalMs)
{
    const fs::path p = dir / "settings.txt";
    std::ofstream(p) << "Static = 1\n"
                        "Latitude_in_deg = 37.4275\nLongitude_in_deg = -122.1697\n"
                        "Altitude_in_m = 30.0\nGPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\n"
                     << "Duration_in_sec = " << duration << "\n"
                     << "outputRngDataIntvlMs = " << intervalMs << "\n"
                     << "Mask_in_deg = 5.0\ndoTropo = 1\n"
                        "iono_params_alpha = 0.7451e-08 -0.1490e-07 -0.5960e-07 0.1192e-06\n"
                        "iono_params_beta = 0.9216e+05 -0.1147e+06 -0.1311e+06 0.7209e+06\n"
                        "dopplerWindow = 500.0\ncodePhaseWindow = 20\n"
                     << "Almanac_File = " << PELMOR_BENCH_DATA_DIR
                     << "/almanac/yuma_wk2086_toa503808_2020-01-03.txt\n"
                     << "csvFile = " << (dir / FILE_NAMES[0]).string() << "\n"
                     << "AGPSFile = " << (dir / FILE_NAMES[1]).string() << "\n"
                     << "ephcsvFile = " << (dir / FILE_NAMES[2]).string() << "\n"
                     << "scenariotitle = bench\nVersion = 1.0.0\n";
    return p.string();
}

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines of a file, each with its line end.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

struct RunSize
{
    double rows = 0.0;   // measurement rows
    double bytes = 0.0;  // of the three files
};

RunSize sizeOf(const fs::path& dir)
{
    RunSize s;
    for (const char* name : FILE_NAMES) {
        s.bytes += static_cast<double>(fs::file_size(dir / name));
    }
    s.rows = static_cast<double>(linesOf(readAll(dir / FILE_NAMES[0])).size() - 2);
    return s;
}

void setCounters(benchmark::State& state, const RunSize& size)
{
    state.counters["rows/s"] =
        benchmark::Counter(size.rows, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] =
        benchmark::Counter(size.bytes / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rows"] = size.rows;
    state.counters["MB"] = size.bytes / 1.0e6;
}

// The whole run: set-up, epochs, rows and files.
void runBenchmark(benchmark::State& state)
{
    const fs::path dir = outputDir();
    const std::string settings =
        writeSettings(dir, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        pelmor::runScenario(settings);
    }
    setCounters(state, sizeOf(dir));
}

#ifndef PELMOR_BENCH_PRINTF_ROWS
// The run's bytes, formatted beforehand, written one row at a time to the same three files in
// the order the run writes them (an AGPS row before the measurement rows of its epoch).
void floorBenchmark(benchmark::State& state)
{
    const fs::path dir = outputDir();
    pelmor::runScenario(
        writeSettings(dir, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    const RunSize size = sizeOf(dir);
    std::vector<std::vector<std::string>> lines;
    for (const char* name : FILE_NAMES) {
        lines.push_back(linesOf(readAll(dir / name)));
    }
    const std::vector<std::string>& m = lines[0];
    const std::vector<std::string>& a = lines[1];
    const std::vector<std::string>& e = lines[2];
    // Measurement rows per AGPS row, as the epochs deliver them.
    const std::size_t perEpoch = (m.size() + a.size() - 1) / a.size();
    for (auto _ : state) {
        std::FILE* out[3];
        for (int k = 0; k < 3; ++k) {
            out[k] = std::fopen((dir / FILE_NAMES[k]).string().c_str(), "w");
        }
        for (const std::string& l : e) {
            std::fwrite(l.data(), 1, l.size(), out[2]);
        }
        std::size_t mi = 0;
        for (const std::string& l : a) {
            std::fwrite(l.data(), 1, l.size(), out[1]);
            for (std::size_t k = 0; k < perEpoch && mi < m.size(); ++k, ++mi) {
                std::fwrite(m[mi].data(), 1, m[mi].size(), out[0]);
            }
        }
        for (; mi < m.size(); ++mi) {
            std::fwrite(m[mi].data(), 1, m[mi].size(), out[0]);
        }
        for (std::FILE* f : out) {
            std::fclose(f);
        }
    }
    setCounters(state, size);
}
#endif

// 1 hour at 100 ms and 10 minutes at 1 ms; the medians of several runs are what to compare on a
// shared machine.
void cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"seconds", "ms"})
        ->Args({3600, 100})
        ->Args({600, 1})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
}

const int registered = [] {
    cases(benchmark::RegisterBenchmark(RUN_NAME, runBenchmark));
#ifndef PELMOR_BENCH_PRINTF_ROWS
    cases(benchmark::RegisterBenchmark("Floor", floorBenchmark));
    // The same hour with one measurement row per hour: the epochs' own cost (measurement
    // generation, AGPS and ephemeris rows), which no output path can save.
    benchmark::RegisterBenchmark("EpochsOnly", runBenchmark)
        ->ArgNames({"seconds", "ms"})
        ->Args({3600, 3600000})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
#endif
    return 0;
}();

}  // namespace
