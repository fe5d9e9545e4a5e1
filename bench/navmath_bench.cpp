// Cost per call of the satellite-state routines of the navigation mathematics.
// SPDX-License-Identifier: MIT
#include "navmath/ephemeris_state.h"
#include "navmath/orbits.h"

#include <benchmark/benchmark.h>

namespace {

using pelmor::AlmanacRecord;
using pelmor::EphemerisRecord;

// PRN 1 of the IGS broadcast file of 2021-04-28, toe 324000.
EphemerisRecord ephemeris()
{
    EphemerisRecord r{};
    r.header.week = 2155;
    r.header.prn = 1;
    r.toc = 324000;
    r.toe = 324000;
    r.af0 = static_cast<float>(0.703961588442e-03);
    r.af1 = static_cast<float>(-0.104591890704e-10);
    r.Crs = static_cast<float>(-0.955937500000e+02);
    r.DeltaN = static_cast<float>(0.376265672976e-08);
    r.M0 = 0.227351630565e-01;
    r.Cuc = static_cast<float>(-0.493787229061e-05);
    r.e = 0.107865143800e-01;
    r.Cus = static_cast<float>(0.112298876047e-04);
    r.sqrtA = 0.515368997574e+04;
    r.Cic = static_cast<float>(-0.204890966415e-07);
    r.Omega0 = -0.293682445076e+01;
    r.Cis = static_cast<float>(0.139698386192e-06);
    r.i0 = 0.984429241864e+00;
    r.Crc = static_cast<float>(0.173312500000e+03);
    r.omega = 0.833976005465e+00;
    r.OmegaDot = static_cast<float>(-0.778246702813e-08);
    r.IDOT = static_cast<float>(-0.735744932444e-10);
    r.Tgd = static_cast<float>(0.512227416039e-08);
    return r;
}

// PRN 1 of the YUMA almanac of week 2086, toa 503808.
AlmanacRecord almanac()
{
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
