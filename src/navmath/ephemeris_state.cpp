// Satellite position, velocity and clock from one broadcast ephemeris (IS-GPS-200, 20.3.3.4.3).
// SPDX-License-Identifier: MIT
#include "navmath/ephemeris_state.h"

#include "navmath/constants.h"
#include "navmath/week_fold.h"

#include <cmath>

namespace pelmor {

// Broadcast orbit and clock parameters are turned into satellite position, velocity and clock, and
// from these into a modelled pseudorange. One routine does the orbit and clock work, solving
// Kepler's equation on each call; the two shorter entry points only choose its outputs. The
// pseudorange code first asks for the clock alone to find the transmit time, then computes the
// position twice to settle the Earth-rotation angle. No state is kept between calls.
void solveKepler(double M, double e, double* E)
{
    double ek = M;
    double dE = 1.0;
    int steps = 0;
    // Subtracting dE leaves ek = M + e sin(ek), and the starting value of 1.0 just gets the loop
    // going. The error shrinks by about a factor e per step: for M = 1 and e = 0.01 the first step
    // is about 8.4e-3 and the second about 4.5e-5.
    while (std::fabs(dE) > 1e-8 && steps < KEPLER_MAX_STEPS) {
        dE = ek - M - e * std::sin(ek);
        ek -= dE;
        ++steps;
    }
    *E = ek;
}

void ephemerisToSatState(const EphemerisRecord& record,
                         double t,
                         double tau,
                         double* position,
                         double* velocity,
                         double* clockBias,
                         double* clockDrift)
{
    const double toe = static_cast<double>(record.toe);
    const double sqrtA = record.sqrtA;
    const double e = record.e;

    // Both times are seconds of week, so a plain difference fails across the week change: t = 100
    // and toe = 604784 are 116 s apart, not -604684 s.
    const double tk = foldHalfWeek(t - toe);
    const double A = sqrtA * sqrtA;
    const double n = GPS_SQRT_MU / (sqrtA * sqrtA * sqrtA) + static_cast<double>(record.DeltaN);
    const double q = std::sqrt(1.0 - e * e);
    // This is mu divided by the orbital angular momentum, the speed scale of the in-plane velocity
    // below. Like n, it needs a non-zero sqrtA, and q needs e below 1.
    const double k = GPS_GM / (q * sqrtA * GPS_SQRT_MU);

    const double M = record.M0 + n * tk;
    double E = 0.0;
    solveKepler(M, e, &E);
    const double sinE = std::sin(E);
    const double cosE = std::cos(E);

    // The clock polynomial counts from toc, which may differ from the toe used for the orbit.
    const double dt = foldHalfWeek(t - static_cast<double>(record.toc));
    const double af0 = static_cast<double>(record.af0);
    const double af1 = static_cast<double>(record.af1);
    const double af2 = static_cast<double>(record.af2);
    // The relativistic term needs sinE, so Kepler's equation is solved even for a clock-only call;
    // the clock outputs are written before the early return for a null position.
    if (clockBias != nullptr) {
        *clockBias = af0 + af1 * dt + af2 * dt * dt + RELATIVISTIC_F * e * sqrtA * sinE
                     - static_cast<double>(record.Tgd);
    }
    if (clockDrift != nullptr) {
        *clockDrift = af1 + 2.0 * af2 * dt;
    }
    if (position == nullptr) {
        return;
    }

    const double g = 1.0 - e * cosE;
    // Dividing both arguments by g leaves the angle unchanged, as g is positive for e below 1, and
    // atan2 keeps the right quadrant over the whole orbit.
    const double nu = std::atan2(q * sinE / g, (cosE - e) / g);
    const double phi = nu + record.omega;
    const double s2 = std::sin(2.0 * phi);
    const double c2 = std::cos(2.0 * phi);
    const double du = static_cast<double>(record.Cus) * s2 + static_cast<double>(record.Cuc) * c2;
    const double dr = static_cast<double>(record.Crc) * c2 + static_cast<double>(record.Crs) * s2;
    const double di = static_cast<double>(record.Cic) * c2 + static_cast<double>(record.Cis) * s2;

    const double u = phi + du;
    const double r = A * (1.0 - e * e) / (1.0 + e * std::cos(nu)) + dr;
    const double idot = static_cast<double>(record.IDOT);
    const double i = record.i0 + idot * tk + di;
    const double xp = r * std::cos(u);
    const double yp = r * std::sin(u);

    const double nodeRate = static_cast<double>(record.OmegaDot) - WGS84_EARTH_ROTATION_RATE;
    // Omega0 refers to the start of the week, hence the separate toe term. tau turns the axes on
    // to the reception instant: 0.07 s of Earth rotation moves a point at 26,560 km from the axis
    // by roughly 135 m.
    const double Omega = record.Omega0 + nodeRate * (tk + tau) - WGS84_EARTH_ROTATION_RATE * toe;
    const double cO = std::cos(Omega);
    const double sO = std::sin(Omega);
    const double ci = std::cos(i);
    const double si = std::sin(i);

    const double x = xp * cO - yp * ci * sO;
    const double y = xp * sO + yp * ci * cO;
    const double z = yp * si;
    position[0] = x;
    position[1] = y;
    position[2] = z;

    if (velocity == nullptr) {
        return;
    }
    const double xpDot = -k * (std::sin(u) + e * std::sin(record.omega));
    const double ypDot = k * (std::cos(u) + e * std::cos(record.omega));
    // These are the product-rule derivatives of x, y and z. The node and inclination terms reuse
    // the finished coordinates, since yp * si is z.
    velocity[0] = xpDot * cO - ypDot * ci * sO - nodeRate * y + idot * z * sO;
    velocity[1] = xpDot * sO + ypDot * ci * cO + nodeRate * x - idot * z * cO;
    velocity[2] = ypDot * si + idot * yp * ci;
}

void ephemerisSatPosVel(const EphemerisRecord& record,
                        double t,
                        double tau,
                        double* position,
                        double* clockBias,
                        double* velocity)
{
    ephemerisToSatState(record, t, tau, position, velocity, clockBias, nullptr);
}

void ephemerisSatClock(const EphemerisRecord& record,
                       double t,
                       double* clockBias,
                       double* clockDrift)
{
    ephemerisToSatState(record, t, 0.0, nullptr, nullptr, clockBias, clockDrift);
}

double computePseudorange(double t,
                          const double receiver[3],
                          double rho0,
                          const EphemerisRecord& record,
                          double lineOfSight[3],
                          double* satellitePosition,
                          double* satelliteClockBias,
                          double offset)
{
    double ownPosition[3];
    double ownBias = 0.0;
    double* pos = satellitePosition != nullptr ? satellitePosition : ownPosition;
    double* bias = satelliteClockBias != nullptr ? satelliteClockBias : &ownBias;
    double scratchVelocity[3];

    // Receive time less rho0 / c is the transmit time as the satellite clock shows it; taking off
    // the bias b1 gives GPS time. The same bias lengthens the travel time, so b1 = 0.0001 s makes
    // tT 0.1 ms earlier and tau1 0.1 ms longer.
    const double t1 = t - rho0 / LIGHT_SPEED;
    double b1 = 0.0;
    double drift = 0.0;
    ephemerisSatClock(record, t1, &b1, &drift);
    const double tT = t1 - b1;
    const double tau1 = (rho0 - offset) / LIGHT_SPEED + b1;

    double d[3];
    // Besides returning the range, this refills d, from which the line of sight is formed; it must
    // run again after each change of pos.
    auto rangeTo = [&]() {
        double sum = 0.0;
        for (int j = 0; j < 3; ++j) {
            d[j] = pos[j] - receiver[j];
            sum += d[j] * d[j];
        }
        return std::sqrt(sum);
    };
    ephemerisSatPosVel(record, tT, tau1, pos, bias, scratchVelocity);
    double R = rangeTo();
    // Second pass: only the Earth-rotation term is refined, the transmit time stays.
    ephemerisSatPosVel(record, tT, R / LIGHT_SPEED, pos, bias, scratchVelocity);
    R = rangeTo();
    for (int j = 0; j < 3; ++j) {
        lineOfSight[j] = d[j] / R;
    }
    // A satellite clock that is ahead shortens the pseudorange: a bias of 0.0001 s takes off about
    // 29,979 m. offset is not added to the result.
    return R - LIGHT_SPEED * (*bias);
}

}  // namespace pelmor
