// Benchmark of one epoch of the measurement generator with 32 satellites.
// SPDX-License-Identifier: MIT
#include "navmath/geodesy.h"
#include "signal/measurement_generator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pelmor;

// Orbital elements of the YUMA file, enough for Kepler-only ephemerides.
std::vector<EphemerisRecord> loadEphemerides(const std::string& path, int week)
{
    std::vector<EphemerisRecord> out;
    std::ifstream in(path);
    std::string line;
    // One record is carried across lines: an ID: line clears it, the matching lines fill it in and
    // the Af1 line stores it. Af1 must therefore come last among the lines read here, since a
    // value after it would miss its own record.
    EphemerisRecord e{};
    // Parses the number after the first colon; strtod skips the padding spaces. Without a colon,
    // npos + 1 wraps to 0 and parsing starts at the beginning of the line.
    auto value = [](const std::string& l) {
        return std::strtod(l.c_str() + l.find(':') + 1, nullptr);
    };
    while (std::getline(in, line)) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // that does not scan the rest.
        if (line.rfind("ID:", 0) == 0) {
            e = EphemerisRecord{};
            e.header.week = static_cast<std::int16_t>(week);
            e.IODC = 1;
        } else if (line.rfind("Eccentricity:", 0) == 0) {
            e.e = value(line);
        } else if (line.rfind("Time of Applicability", 0) == 0) {
            // Orbit and clock share one reference time, so all three fields are set together.
            e.toe = e.toc = e.header.seconds = static_cast<std::uint32_t>(value(line));
        } else if (line.rfind("Orbital Inclination", 0) == 0) {
            e.i0 = value(line);
        } else if (line.rfind("Rate of Right Ascen", 0) == 0) {
            e.OmegaDot = static_cast<float>(value(line));
        } else if (line.rfind("SQRT(A)", 0) == 0) {
            e.sqrtA = value(line);
        } else if (line.rfind("Right Ascen at Week", 0) == 0) {
            e.Omega0 = value(line);
        } else if (line.rfind("Argument of Perigee", 0) == 0) {
            e.omega = value(line);
        } else if (line.rfind("Mean Anom", 0) == 0) {
            e.M0 = value(line);
        } else if (line.rfind("Af0", 0) == 0) {
            e.af0 = static_cast<float>(value(line));
        } else if (line.rfind("Af1", 0) == 0) {
            e.af1 = static_cast<float>(value(line));
            out.push_back(e);
        }
    }
    return out;
}

void BM_GenerateEpoch32Satellites(benchmark::State& state)
{
    const int week = 1843;
    const std::vector<EphemerisRecord> orbits = loadEphemerides(
        std::string(PELMOR_BENCH_DATA_DIR) + "/almanac/yuma_wk1843_toa319488_2015-05-06.txt", week);
    // A file that cannot be opened yields no lines and so an empty vector. Leaving here also keeps
    // the modulo by orbits.size() below from dividing by zero.
    if (orbits.empty()) {
        state.SkipWithError("almanac not found");
        return;
    }
    // 32 PRNs: the file's orbits, the missing slot filled by a phase-shifted copy.
    EphemerisStore store;
    for (int prn = 1; prn <= 32; ++prn) {
        // Orbits are taken by position in the file and renumbered. With 31 orbits, PRN 32 reads
        // index 31 % 31 = 0, the first orbit again, and the shift of M0 by 1 radian keeps the two
        // satellites apart.
        EphemerisRecord e = orbits[static_cast<std::size_t>(prn - 1) % orbits.size()];
        e.header.prn = static_cast<std::uint8_t>(prn);
        if (prn > static_cast<int>(orbits.size())) {
            e.M0 += 1.0;
        }
        store.add(e);
    }
    IonoRecord iono{};
    iono.header.week = static_cast<std::int16_t>(week);
    iono.alpha[0] = 3.82e-8;
    iono.beta[0] = 1.43e5;
    IonoStore ionoStore;
    ionoStore.set(iono);

    MeasurementGenerator g;
    // Starting from the generator's own configuration leaves the settings not named below at their
    // existing values.
    SimulatorConfig c = g.getConfig();
    c.elevationMask = -90.0;  // every satellite through the whole computation
    c.signalMask = 7;
    c.tropoModel = "NATO";
    g.setConfig(c);

    SolutionMessage sol;
    sol.latitude = 37.5;
    sol.longitude = -122.25;
    sol.altitude = 10.0;
    // llaToECEF is given radians, hence the factor pi/180 on both angles; the altitude is passed
    // unscaled.
    llaToECEF(sol.latitude * 0.0174532925199433, sol.longitude * 0.0174532925199433, sol.altitude,
              sol.ant_pos_wgs);
    Tow t(static_cast<std::int16_t>(week), 319488L);
    // Each iteration moves the epoch by one second: step 6999 gives 319488 + 6999 = 326487 s, and
    // step 7000 is back at 319488 s.
    std::int64_t step = 0;
    for (auto _ : state) {
        // Stay within the two hours around toe.
        const Tow now = t + static_cast<double>(step % 7000);
        sol.dataTime.set(0, now, 0.0);
        g.generate(sol, &store, nullptr, &ionoStore);
        benchmark::DoNotOptimize(g.getMessage(0)->obs[0].pr);
        ++step;
    }
    state.counters["satellites"] = g.getSatelliteTable()->count;
    // One item is one epoch, not one satellite, so the reported rate is epochs per second.
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per epoch");
}
BENCHMARK(BM_GenerateEpoch32Satellites);

}  // namespace
