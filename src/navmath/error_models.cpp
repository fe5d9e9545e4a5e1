// Error models: broadcast (Klobuchar) ionosphere, a simple troposphere, GPS-UTC offset, the
// ionosphere-free combination and the thermal-noise jitter of tracking loops.
// SPDX-License-Identifier: MIT
#include "navmath/error_models.h"

#include "navmath/calendar.h"
#include "navmath/constants.h"

#include <algorithm>
#include <cmath>

namespace pelmor {

namespace {

constexpr double GAMMA_L1_L2 = 1.6469444444444448;  // (1575.42 / 1227.6)^2
constexpr double ONE_MINUS_GAMMA_L1_L2 = -0.6469444444444448;
constexpr double TROPO_SCALE_HEIGHT = 6900.0;         // m
constexpr double TROPO_ZENITH_COEFFICIENT = 0.00032;  // times the scale height: 2.208 m
constexpr double TROPO_LOW_ELEVATION_SINE = 0.0264055;
constexpr double TROPO_LOW_ELEVATION_CAP = 83.6;      // m
constexpr double CODE_CHIP_LENGTH = 293.0;            // m, C/A chip
constexpr double KLOBUCHAR_EARTH_ANGLE_POLE = -0.11;  // semicircles

}  // namespace

double klobucharIonoDelay(const double losNed[3],
                          double latitude,
                          double longitude,
                          double gpsSecondsOfWeek,
                          const IonoRecord* record)
{
    if (record->header.week == EMPTY_RECORD_WEEK) {
        return 0.0;
    }
    const double pi = GPS_SEMICIRCLE_PI;
    const double phiU = latitude / pi;
    const double lambdaU = longitude / pi;
    const double E = std::asin(std::clamp(losNed[2], -1.0, 1.0)) / pi;

    double A = 0.0;
    if (!(std::fabs(losNed[0]) < 1e-10 && std::fabs(losNed[1]) < 1e-10)) {
        A = std::atan2(-losNed[1], -losNed[0]);
    }
    A /= pi;

    const double d = 0.53 - E;
    const double F = 1.0 + 16.0 * d * d * d;
    if (!(E > KLOBUCHAR_EARTH_ANGLE_POLE)) {
        // 0.0137 / (E + 0.11) has its pole here: no pierce point, only the constant term.
        return LIGHT_SPEED * F * 5e-9;
    }
    const double psi = 0.0137 / (E + 0.11) - 0.022;

    const double h = std::sqrt(losNed[0] * losNed[0] + losNed[1] * losNed[1]);
    double cosA = 0.0;
    double sinA = 0.0;
    if (!(h < 1e-10)) {
        cosA = std::cos(A * pi);
        sinA = std::sin(A * pi);
    }

    double phiI = phiU + psi * cosA;
    if (phiI > 0.416) {
        phiI = 0.416;
    } else if (phiI < -0.416) {
        phiI = -0.416;
    }
    const double lambdaI = lambdaU + psi * sinA / std::cos(phiI * pi);
    const double phiM = phiI + 0.064 * std::cos((lambdaI - 1.617) * pi);

    double amp = 0.0;
    double per = 0.0;
    double p = 1.0;
    for (int n = 0; n < 4; ++n) {
        amp += record->alpha[n] * p;
        per += record->beta[n] * p;
        p *= phiM;
    }
    if (amp < 0.0) {
        amp = 0.0;
    }
    if (per < 72000.0) {
        per = 72000.0;
    }

    // Folded in one step: fmod is exact, so this equals stepping by whole days, and an Earth angle
    // near its pole (a huge lambdaI) cannot make a stepping loop run without end.
    double tLocal = std::fmod(43200.0 * lambdaI + gpsSecondsOfWeek, SECONDS_PER_DAY);
    if (tLocal < 0.0) {
        tLocal += SECONDS_PER_DAY;
    }
    if (tLocal >= SECONDS_PER_DAY) {
        tLocal -= SECONDS_PER_DAY;
    }

    const double x = (tLocal - 50400.0) * FULL_TURN / per;
    if (std::fabs(x) >= 1.57) {
        amp = 0.0;
    }
    const double x2 = x * x;
    return LIGHT_SPEED * F * (amp * (1.0 - (0.5 - x2 / 24.0) * x2) + 5e-9);
}

double tropoDelaySimple(const double losNed[3], double height)
{
    const double h = height > 0.0 ? height : 0.0;
    const double s = -losNed[2];
    if (s > TROPO_LOW_ELEVATION_SINE) {
        return TROPO_ZENITH_COEFFICIENT * TROPO_SCALE_HEIGHT * std::exp(-h / TROPO_SCALE_HEIGHT)
               / s;
    }
    return TROPO_LOW_ELEVATION_CAP * std::exp(-h / TROPO_SCALE_HEIGHT);
}

double gpsUTCOffset(const UtcRecord* record, const WeekTow* t)
{
    if (record->header.week == EMPTY_RECORD_WEEK) {
        return 0.0;
    }
    const WeekTow reference{static_cast<std::int16_t>(record->WNt),
                            static_cast<double>(record->tot)};
    WeekTow d{};
    subtractGPSTimes(t, &reference, &d);
    const double dt = d.week * SECONDS_PER_WEEK + d.seconds;
    return record->dtLS + record->A0 + record->A1 * dt;
}

double ionoFreeCombination(double a, double b)
{
    return (b - GAMMA_L1_L2 * a) / ONE_MINUS_GAMMA_L1_L2;
}

double dllThermalJitter(double bn, double x, double cn0Db, double d)
{
    const double cn0 = std::pow(10.0, cn0Db / 10.0);
    return CODE_CHIP_LENGTH * std::sqrt(bn * d * (1.0 + 2.0 * x / (cn0 * (2.0 - d))) / (2.0 * cn0));
}

double pllThermalJitter(double bn, double x, double cn0Db, double wavelength)
{
    const double cn0 = std::pow(10.0, cn0Db / 10.0);
    // Bn times the ratio, in that order: the grouping fixes the last digit of the result.
    return (wavelength / FULL_TURN) * std::sqrt(bn * ((1.0 + x / (2.0 * cn0)) / cn0));
}

double zeroDelay()
{
    return 0.0;
}

double zeroIonoDelay()
{
    return 0.0;
}

double zeroCorrection()
{
    return 0.0;
}

}  // namespace pelmor
