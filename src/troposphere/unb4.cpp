// UNB4 troposphere: met table, zenith delays and the Niell (1996) mapping functions.
// SPDX-License-Identifier: MIT
#include "troposphere/unb4.h"

#include "troposphere/tropo.h"

#include <cmath>

namespace pelmor {

namespace {

constexpr double DEG_TO_RAD = 0.0174532925199433;
constexpr double K1 = 77.604;                         // K/hPa
constexpr double K3 = 382000.0;                       // K^2/hPa
constexpr double RD = 287.054;                        // J/(kg K)
constexpr double GM = 9.784;                          // m/s^2
constexpr double G_OVER_RD = 0.03416308429772796;     // 9.80665 / 287.054
constexpr double SEASON_RATE = 0.017202423838958522;  // 2 pi / 365.25 [rad/day]
constexpr double SEASON_PHASE_DAY = 28.0;
constexpr double HALF_YEAR_DAYS = 182.625;

// Niell's continued fraction, normalised to 1 at zenith.
double continuedFraction(double x, double a, double b, double c)
{
    return (1.0 + a / (1.0 + b / (1.0 + c))) / (x + a / (x + b / (x + c)));
}

// d/dE of the continued fraction at x = sin E [1/rad].
double continuedFractionDerivative(double sinE, double cosE, double a, double b, double c)
{
    const double t1 = b / (sinE + c);
    const double t2 = a / (sinE + t1);
    const double n = 1.0 + a / (1.0 + b / (1.0 + c));
    const double xc = sinE + c;
    const double xt1 = sinE + t1;
    const double xt2 = sinE + t2;
    return -n / (xt2 * xt2) * (cosE - a * cosE * (1.0 - b / (xc * xc)) / (xt1 * xt1));
}

}  // namespace

double Tropo::Tropo_unb4(double latitudeDeg, double height, int dayOfYear, double elevationDeg)
{
    // One seasonal phase for both hemispheres, as the UNB4 table is defined.
    const double season =
        std::cos((static_cast<double>(dayOfYear) - SEASON_PHASE_DAY) * SEASON_RATE);
    const auto row = interpolateByLatitude(UNB4_MET_TABLE, latitudeDeg);

    const double p0 = row[UNB4_P_AVG] - row[UNB4_P_AMP] * season;
    const double t0 = row[UNB4_T_AVG] - row[UNB4_T_AMP] * season;
    const double e0 = row[UNB4_E_AVG] - row[UNB4_E_AMP] * season;
    const double lambda = row[UNB4_LAMBDA_AVG] - row[UNB4_LAMBDA_AMP] * season;

    const double beta = UNB4_LAPSE_RATE;
    const double t = t0 - beta * height;
    const double ratio = t / t0;
    const double p = p0 * std::pow(ratio, G_OVER_RD / beta);
    const double e = e0 * std::pow(ratio, (lambda + 1.0) * G_OVER_RD / beta);

    double zhd = 0.0;
    double zwd = 0.0;
    unbZenithDelays(p, t, e, beta, lambda, height, latitudeDeg * DEG_TO_RAD, &zhd, &zwd);

    double mh = 0.0;
    double mw = 0.0;
    niellHydrostaticMapping(static_cast<double>(dayOfYear), latitudeDeg, height, elevationDeg, &mh,
                            nullptr);
    niellWetMapping(latitudeDeg, elevationDeg, &mw, nullptr);

    return zhd * mh + zwd * mw;
}

void Tropo::unbZenithDelays(double pressure,
                            double temperature,
                            double vapourPressure,
                            double beta,
                            double lambda,
                            double height,
                            double latitude,
                            double* zenithHydrostatic,
                            double* zenithWet)
{
    // Gravity at the site relative to its mean value (latitude and height).
    const double f = 1.0 - 0.00266 * std::cos(2.0 * latitude) - 2.8e-7 * height;
    if (zenithHydrostatic != nullptr) {
        *zenithHydrostatic = (1e-6 * RD * K1 / GM) / f * pressure;
    }
    if (zenithWet != nullptr) {
        *zenithWet =
            1e-6 * RD * K3 / (GM * f * (lambda + 1.0) - beta * RD) * vapourPressure / temperature;
    }
}

void Tropo::niellHydrostaticMapping(double dayOfYear,
                                    double latitudeDeg,
                                    double height,
                                    double elevationDeg,
                                    double* mapping,
                                    double* derivative)
{
    double day = dayOfYear;
    if (latitudeDeg < 0.0) {
        day = day + HALF_YEAR_DAYS;
    }
    const double season = std::cos((day - SEASON_PHASE_DAY) * SEASON_RATE);
    const auto row = interpolateByLatitude(NIELL_HYDROSTATIC_TABLE, latitudeDeg);
    const double a = row[NIELL_A_AVG] - row[NIELL_A_AMP] * season;
    const double b = row[NIELL_B_AVG] - row[NIELL_B_AMP] * season;
    const double c = row[NIELL_C_AVG] - row[NIELL_C_AMP] * season;

    const double elevation = elevationDeg * DEG_TO_RAD;
    const double sinE = std::sin(elevation);
    const double cosE = std::cos(elevation);

    if (mapping != nullptr) {
        const double m = continuedFraction(sinE, a, b, c);
        const double heightTerm =
            (1.0 / sinE - continuedFraction(sinE, NIELL_HEIGHT_A, NIELL_HEIGHT_B, NIELL_HEIGHT_C))
            * (height / 1000.0);
        *mapping = m + heightTerm;
    }
    if (derivative != nullptr) {
        *derivative = continuedFractionDerivative(sinE, cosE, a, b, c);
    }
}

void Tropo::niellWetMapping(double latitudeDeg,
                            double elevationDeg,
                            double* mapping,
                            double* derivative)
{
    const auto row = interpolateByLatitude(NIELL_WET_TABLE, latitudeDeg);
    const double elevation = elevationDeg * DEG_TO_RAD;
    const double sinE = std::sin(elevation);
    const double cosE = std::cos(elevation);
    if (mapping != nullptr) {
        *mapping = continuedFraction(sinE, row[0], row[1], row[2]);
    }
    if (derivative != nullptr) {
        *derivative = continuedFractionDerivative(sinE, cosE, row[0], row[1], row[2]);
    }
}

}  // namespace pelmor
