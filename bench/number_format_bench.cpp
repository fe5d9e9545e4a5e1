// Cost per value of the rows' fixed-point text: formatFixed beside snprintf, for each format.
// SPDX-License-Identifier: MIT
#include "scenario/number_format.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// Values of the size a column holds: ranges, Doppler, power, angles, data values.
std::vector<double> columnValues(double low, double high)
{
    // The fixed seed makes the sequence repeatable, so fast and library format identical values
    // when given the same limits.
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> d(low, high);
    // The size must stay a power of two, because the loops wrap their index with & 4095: index
    // 4096 reads element 0 again.
    std::vector<double> v(4096);
    for (double& x : v) {
        x = d(rng);
    }
    return v;
}

void fast(benchmark::State& state, int width, int precision, double low, double high)
{
    const std::vector<double> v = columnValues(low, high);
    char buf[pelmor::FIXED_TEXT_ROOM];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pelmor::formatFixed(buf, v[i++ & 4095], width, precision));
        // Makes the compiler treat memory as read here, so the characters written to buf count as
        // used.
        benchmark::ClobberMemory();
    }
}

void library(benchmark::State& state, const char* format, double low, double high)
{
    const std::vector<double> v = columnValues(low, high);
    char buf[pelmor::FIXED_TEXT_ROOM];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, format, v[i++ & 4095]));
        benchmark::ClobberMemory();
    }
}

// Each pair must agree in limits and format: 10, 5 here stands for "%10.5f" below. The width is a
// minimum, so longer numbers are not cut.
BENCHMARK_CAPTURE(fast, range, 10, 5, 1.9e7, 2.6e7);
BENCHMARK_CAPTURE(library, range, "%10.5f", 1.9e7, 2.6e7);
BENCHMARK_CAPTURE(fast, doppler, 10, 5, -5000.0, 5000.0);
BENCHMARK_CAPTURE(library, doppler, "%10.5f", -5000.0, 5000.0);
BENCHMARK_CAPTURE(fast, angle, 3, 2, -180.0, 360.0);
BENCHMARK_CAPTURE(library, angle, "%3.2f", -180.0, 360.0);
BENCHMARK_CAPTURE(fast, agps_angle, 0, 2, 0.0, 360.0);
BENCHMARK_CAPTURE(library, agps_angle, "%.2f", 0.0, 360.0);
// Width 0 and precision 0 match "%.0f"; most values drawn here have 15 digits.
BENCHMARK_CAPTURE(fast, data, 0, 0, 0.0, 1.0e15);
BENCHMARK_CAPTURE(library, data, "%.0f", 0.0, 1.0e15);

}  // namespace
