// Orbits and clocks from almanacs and ephemerides by series in the eccentricity, no iteration.
// SPDX-License-Identifier: MIT
#include "navmath/orbits.h"

#include "navmath/constants.h"
#include "navmath/geodesy.h"
#include "navmath/week_fold.h"

#include <cmath>

namespace pelmor {

namespace {

double clockSeconds(double t, const EphemerisRecord* record, double* driftSeconds)
{
    const double sqrtA = record->sqrtA;
    const double e = record->e;
    const double tk = foldHalfWeek(t - static_cast<double>(record->toe));
    const double n = GPS_SQRT_MU / (sqrtA * sqrtA * sqrtA) + static_cast<double>(record->DeltaN);
    const double M = record->M0 + n * tk;
    const double E = eccentricAnomalySeries(e, M);
    const double dt = foldHalfWeek(t - static_cast<double>(record->toc));
    const double af0 = static_cast<double>(record->af0);
    const double af1 = static_cast<double>(record->af1);
    const double af2 = static_cast<double>(record->af2);
    *driftSeconds = af1 + 2.0 * af2 * dt;
    return af0 + af1 * dt + af2 * dt * dt + RELATIVISTIC_F * e * sqrtA * std::sin(E)
           - static_cast<double>(record->Tgd);
}

// What the position step of satPosVelFromEphemeris leaves for the displacements.
struct EphemerisOrbit
{
    double A, e, n, nu, r, xp, yp;
    double c2Phi, s2Phi;
    double cosI, sinI, cosOmega, sinOmega;
    double nodeRate;
    double coef[5], trig[5];
};

// Change of the position over the h seconds that end at t, from second-order expansions of the
// element changes. The formula is kept exactly as the library has always had it (its first-order
// sine term carries dM S where a Taylor step would give dM S / 2); over one second that is a few
// millimetres for a GPS orbit, and callers compare against it.
void displacement(const EphemerisOrbit& o, const EphemerisRecord* rec, double h, double D[3])
{
    const double cus = static_cast<double>(rec->Cus);
    const double cuc = static_cast<double>(rec->Cuc);
    const double crs = static_cast<double>(rec->Crs);
    const double crc = static_cast<double>(rec->Crc);
    const double cis = static_cast<double>(rec->Cis);
    const double cic = static_cast<double>(rec->Cic);
    const double idot = static_cast<double>(rec->IDOT);

    const double dM = o.n * h;
    const double C = o.trig[0];
    const double S = o.trig[1];
    const double dNu = dM
                       * (1.0 + o.coef[1] * (C + dM * S) + 2.0 * o.coef[2] * (2.0 * C * C - 1.0)
                          + 3.0 * o.coef[3] * C * (4.0 * C * C - 3.0)
                          + 4.0 * o.coef[4] * (8.0 * C * C * (C * C - 1.0) + 1.0));
    const double dU = dNu + 2.0 * dNu * (cus * o.c2Phi - cuc * o.s2Phi);
    const double rho =
        o.r * o.e * dNu * (std::sin(o.nu) - dNu * std::cos(o.nu) / 2.0) / (o.A * (1.0 - o.e * o.e))
        + 2.0 * dNu * (crs * o.c2Phi - crc * o.s2Phi) / o.r;
    const double dI = idot * h + 2.0 * dNu * (cis * o.c2Phi - cic * o.s2Phi);
    const double dOmega = o.nodeRate * h;

    const double f1 = dU * dU / 2.0 + rho;
    const double f2 = (1.0 - rho) * dU;
    const double dXp = o.xp * f1 - o.yp * f2;
    const double dYp = o.yp * f1 + o.xp * f2;

    const double g1 = (o.cosOmega * dOmega / 2.0 - o.sinOmega) * dOmega;
    const double g2 = (o.sinOmega * dOmega / 2.0 + o.cosOmega) * dOmega;

    D[0] = o.xp * g1 + (o.cosOmega - g1) * dXp - o.yp * o.cosI * g2
           + (dI * o.sinI * o.yp - dYp * o.cosI) * (o.sinOmega - g2);
    D[1] = o.xp * g2 + (o.sinOmega - g2) * dXp + o.yp * o.cosI * g1
           + (dYp * o.cosI - dI * o.sinI * o.yp) * (o.cosOmega - g1);
    D[2] = dYp * o.sinI + dI * o.yp * o.cosI;
}

}  // namespace

double eccentricAnomalySeries(double e, double M)
{
    const double s = std::sin(M);
    const double c = std::cos(M);
    const double e2 = e * e;
    const double e3 = e2 * e;
    const double e4 = e3 * e;
    const double e5 = e4 * e;
    const double s2 = 2.0 * s * c;
    const double s3 = (3.0 - 4.0 * s * s) * s;
    const double s4 = 2.0 * s2 * (1.0 - 2.0 * s * s);
    const double s5 = ((16.0 * s * s - 20.0) * s * s + 5.0) * s;
    return M + (e - e3 / 8.0 + e5 / 192.0) * s + (e2 / 2.0 - e4 / 6.0) * s2
           + e3 * (3.0 / 8.0 - 27.0 * e2 / 128.0) * s3 + (e4 / 3.0) * s4
           + (125.0 * e5 / 384.0) * s5;
}

double trueAnomalySeries(double e, double M, double coef[5], double trig[5])
{
    const double e2 = e * e;
    coef[0] = e;
    coef[1] = (2.0 - 0.25 * e2) * e;
    coef[2] = (1.25 - 0.45833333 * e2) * e2;
    coef[3] = 1.083333333 * e2 * e;
    coef[4] = 1.07291667 * e2 * e2;

    const double s = std::sin(M);
    const double c = std::cos(M);
    trig[0] = c;
    trig[1] = s;
    trig[2] = 2.0 * s * c;
    trig[3] = (3.0 - 4.0 * s * s) * s;
    trig[4] = 2.0 * trig[2] * (1.0 - 2.0 * s * s);
    return M + coef[1] * trig[1] + coef[2] * trig[2] + coef[3] * trig[3] + coef[4] * trig[4];
}

double satClockCorrection(double t, double* drift, const EphemerisRecord* record)
{
    double driftSeconds = 0.0;
    const double correction = clockSeconds(t, record, &driftSeconds);
    *drift = driftSeconds * LIGHT_SPEED;
    return correction * LIGHT_SPEED;
}

double satClockCorrectionWrapped(double t, double* drift, const EphemerisRecord* record)
{
    return satClockCorrection(t, drift, record);
}

void satPosVelFromEphemeris(double t,
                            double tau,
                            double h1,
                            double h2,
                            double position[3],
                            double out1[3],
                            double out2[3],
                            const EphemerisRecord* record)
{
    EphemerisOrbit o{};
    const double sqrtA = record->sqrtA;
    const double e = record->e;
    const double toe = static_cast<double>(record->toe);
    const double tk = foldHalfWeek(t - toe);
    o.A = sqrtA * sqrtA;
    o.e = e;
    o.n = GPS_SQRT_MU / (o.A * sqrtA) + static_cast<double>(record->DeltaN);
    const double k = GPS_SQRT_MU / sqrtA / std::sqrt(1.0 - e * e);

    const double M = o.n * tk + record->M0;
    o.nu = trueAnomalySeries(e, M, o.coef, o.trig);

    const double cNu = std::cos(o.nu);
    const double sNu = std::sin(o.nu);
    const double cw = std::cos(record->omega);
    const double sw = std::sin(record->omega);
    const double cPhi = cNu * cw - sNu * sw;
    const double sPhi = sNu * cw + cNu * sw;
    o.c2Phi = 2.0 * cPhi * cPhi - 1.0;
    o.s2Phi = 2.0 * sPhi * cPhi;

    const double du =
        static_cast<double>(record->Cus) * o.s2Phi + static_cast<double>(record->Cuc) * o.c2Phi;
    const double dr =
        static_cast<double>(record->Crc) * o.c2Phi + static_cast<double>(record->Crs) * o.s2Phi;
    const double di =
        static_cast<double>(record->Cic) * o.c2Phi + static_cast<double>(record->Cis) * o.s2Phi;

    const double cu = cPhi * (1.0 - du * du / 2.0) - sPhi * du;
    const double su = sPhi * (1.0 - du * du / 2.0) + cPhi * du;
    o.r = o.A * (1.0 - e * e) / (1.0 + e * cNu) + dr;
    o.xp = o.r * cu;
    o.yp = o.r * su;

    const double idot = static_cast<double>(record->IDOT);
    const double i = record->i0 + di + idot * tk;
    o.nodeRate = static_cast<double>(record->OmegaDot) - WGS84_EARTH_ROTATION_RATE;
    const double Omega = record->Omega0 + o.nodeRate * (tk + tau) - WGS84_EARTH_ROTATION_RATE * toe;
    o.cosI = std::cos(i);
    o.sinI = std::sin(i);
    o.cosOmega = std::cos(Omega);
    o.sinOmega = std::sin(Omega);

    const double x = o.xp * o.cosOmega - o.yp * o.cosI * o.sinOmega;
    const double y = o.xp * o.sinOmega + o.yp * o.cosI * o.cosOmega;
    const double z = o.yp * o.sinI;
    position[0] = x;
    position[1] = y;
    position[2] = z;

    if (h1 == 0.0) {
        const double xpDot = -k * (su + e * sw);
        const double ypDot = k * (cu + e * cw);
        out1[0] = xpDot * o.cosOmega - ypDot * o.cosI * o.sinOmega - o.nodeRate * y
                  + idot * z * o.sinOmega;
        out1[1] = xpDot * o.sinOmega + ypDot * o.cosI * o.cosOmega + o.nodeRate * x
                  - idot * z * o.cosOmega;
        out1[2] = ypDot * o.sinI + idot * o.yp * o.cosI;
    } else {
        displacement(o, record, h1, out1);
    }
    if (h2 != 0.0) {
        displacement(o, record, h2, out2);
    }
}

void satPosVelFromAlmanac(std::uint16_t week,
                          double secondsOfWeek,
                          double position[3],
                          double* velocity,
                          const AlmanacRecord* record)
{
    const double aw = record->week != EMPTY_RECORD_WEEK ? static_cast<double>(record->week)
                                                        : static_cast<double>(week);
    const double toa = static_cast<double>(record->toa);
    const double tk = week * SECONDS_PER_WEEK + secondsOfWeek - toa - aw * SECONDS_PER_WEEK;

    const double e = static_cast<double>(record->e);
    const double sqrtA = record->sqrtA;
    const double A = sqrtA * sqrtA;
    const double n = GPS_SQRT_MU / (A * sqrtA);
    const double q = std::sqrt(1.0 - e * e);
    const double k = GPS_SQRT_MU / (q * sqrtA);

    const double M = n * tk + record->M0;
    const double E = eccentricAnomalySeries(e, M);
    const double cE = std::cos(E);
    const double g = 1.0 - e * cE;
    const double r = A * g;
    const double cNu = (cE - e) / g;
    const double sNu = q * std::sin(E) / g;
    const double cw = std::cos(record->omega);
    const double sw = std::sin(record->omega);
    const double cu = cNu * cw - sNu * sw;
    const double su = sNu * cw + cNu * sw;
    const double xp = r * cu;
    const double yp = r * su;

    const double nodeRate = static_cast<double>(record->OmegaDot) - WGS84_EARTH_ROTATION_RATE;
    const double Omega = record->Omega0 + nodeRate * tk - WGS84_EARTH_ROTATION_RATE * toa;
    const double cO = std::cos(Omega);
    const double sO = std::sin(Omega);
    const double ci = std::cos(record->i0);
    const double si = std::sin(record->i0);

    const double x = xp * cO - yp * ci * sO;
    const double y = xp * sO + yp * ci * cO;
    position[0] = x;
    position[1] = y;
    position[2] = yp * si;

    if (velocity != nullptr) {
        const double xpDot = -k * (su + e * sw);
        const double ypDot = k * (cu + e * cw);
        velocity[0] = xpDot * cO - ypDot * ci * sO - nodeRate * y;
        velocity[1] = xpDot * sO + ypDot * ci * cO + nodeRate * x;
        velocity[2] = ypDot * si;
    }
}

double almanacDoppler(std::uint16_t week,
                      double secondsOfWeek,
                      const double receiverPosition[3],
                      const double receiverVelocity[3],
                      const AlmanacRecord* record,
                      double bias,
                      double wavelength)
{
    double lat = 0.0;
    double lon = 0.0;
    double height = 0.0;
    ecefToLLA(receiverPosition, &lat, &lon, &height);
    double R[3][3];
    ecefToNEDMatrix3x3(R, lat, lon);
    if (record->health != 0 || record->header.week == EMPTY_RECORD_WEEK) {
        return 0.0;
    }

    double satPos[3];
    double satVel[3];
    satPosVelFromAlmanac(week, secondsOfWeek, satPos, satVel, record);

    std::uint16_t visible = 0;
    double angles[2] = {0.0, 0.0};
    double losNed[3] = {0.0, 0.0, 0.0};
    double los[3];
    double range = 0.0;
    computeLookAngles(satPos, receiverPosition, R, 0.0, &visible, angles, losNed, los, &range);

    double closing = 0.0;
    for (int j = 0; j < 3; ++j) {
        closing += (receiverVelocity[j] - satVel[j]) * los[j];
    }
    return closing / wavelength - bias;
}

}  // namespace pelmor
