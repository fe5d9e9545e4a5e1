// Cost per call of the satellite-state routines of the navigation mathematics.
// SPDX-License-Identifier: MIT
#include "navmath/ephemeris_state.h"
#include "navmath/orbits.h"
#include "navmath/sample_ephemeris.h"

#include <benchmark/benchmark.h>

namespace {

using pelmor::AlmanacRecord;
using pelmor::EphemerisRecord;

// PRN 1 of the IGS broadcast file of 2021-04-28, toe 324000.
EphemerisRecord ephemeris()
{
    return pelmor::testfiles::brdcPrn1Ephemeris();
}

// PRN 1 of the YUMA almanac of week 2086, toa 503808.
AlmanacRecord almanac()
{
    // Value initialisation zeroes the fields that are not assigned below.
    AlmanacRecord a{};
    a.header.week = 2086;
    a.header.seconds = 503808;
    a.header.prn = 1;
    a.svId = 1;
    a.week = 2086;
    a.toa = 503808;
    a.e = 0.9250164032E-002f;
    a.i0 = 0.9785563052;
    a.OmegaDot = -0.7771752296E-008f;
    a.sqrtA = 5153.594238;
    a.Omega0 = -0.5806106047;
    a.omega = 0.758720904;
    a.M0 = 2.779790776;
    return a;
}

void BM_EphemerisToSatState(benchmark::State& state)
{
    const EphemerisRecord r = ephemeris();
    // The time sweeps 324000 - 3600 to 324000 + 3600 s, one hour either side of toe, and then
    // starts over. At 0.37 s a step, a sweep takes about 19460 calls.
    double t = 320400.0;
    double pos[3];
    double vel[3];
    double bias = 0.0;
    double drift = 0.0;
    for (auto _ : state) {
        pelmor::ephemerisToSatState(r, t, 0.075, pos, vel, &bias, &drift);
        benchmark::DoNotOptimize(pos);
        benchmark::DoNotOptimize(vel);
        benchmark::DoNotOptimize(bias);
        benchmark::DoNotOptimize(drift);
        // A new time on each call keeps the compiler from computing the state once and reusing it.
        t += 0.37;
        if (t > 327600.0) {
            t = 320400.0;
        }
    }
}
BENCHMARK(BM_EphemerisToSatState);

void BM_SatPosVelFromAlmanac(benchmark::State& state)
{
    const AlmanacRecord a = almanac();
    // The sweep from 500000 to 510000 s encloses the toa of 503808 s, reaching 3808 s before it
    // and 6192 s after it.
    double t = 500000.0;
    double pos[3];
    double vel[3];
    for (auto _ : state) {
        pelmor::satPosVelFromAlmanac(2086, t, pos, vel, &a);
        benchmark::DoNotOptimize(pos);
        benchmark::DoNotOptimize(vel);
        t += 0.37;
        if (t > 510000.0) {
            t = 500000.0;
        }
    }
}
BENCHMARK(BM_SatPosVelFromAlmanac);

void BM_SatPosVelFromAlmanacPositionOnly(benchmark::State& state)
{
    const AlmanacRecord a = almanac();
    double t = 500000.0;
    double pos[3];
    for (auto _ : state) {
        // The null velocity pointer is what sets this apart from the benchmark above. Keep the
        // sweep and step equal in both, so that the difference in time shows what asking for the
        // velocity costs.
        pelmor::satPosVelFromAlmanac(2086, t, pos, nullptr, &a);
        benchmark::DoNotOptimize(pos);
        t += 0.37;
        if (t > 510000.0) {
            t = 500000.0;
        }
    }
}
BENCHMARK(BM_SatPosVelFromAlmanacPositionOnly);

}  // namespace
