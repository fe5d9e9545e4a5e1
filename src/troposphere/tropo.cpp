// Tropo construction, date handling and the WAAS, Altshuler and NATO models.
// SPDX-License-Identifier: MIT
#include "troposphere/tropo.h"

#include "navdata/week_time.h"
#include "navmath/calendar.h"
#include "platform/c_numbers.h"
#include "troposphere/unb4.h"

#include <cmath>
#include <utility>

namespace pelmor {

namespace {

// Computes the tropospheric delay of a satellite signal in metres with a model chosen at
// construction by code or by name. getDelay turns the GPS time and longitude into a local date,
// then hands day of year or month, as the model needs, to the matching Tropo_ method. The WAAS and
// Altshuler methods also put a warning text into the member message. getDelay does not clear that
// text, so it can stem from an earlier call.
constexpr double DEG_TO_RAD = 0.0174532925199433;

// The position of a name is its model code, so the order must match the TROPO_ constants and the
// length must match MODEL_COUNT.
constexpr const char* MODEL_NAMES[] = {"NONE", "WAAS", "ALTSHULER", "NATO", "UNB4"};
constexpr int MODEL_COUNT = 5;

// February always counts 28 days here: the day of year of a leap year runs one short after it.
constexpr int DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// RTCA DO-229 (Appendix A) meteorological table: average and seasonal variation of each value.
enum WaasColumn : std::size_t {
    // The order is that of the cells in each table row, an average followed by its seasonal
    // amplitude. WAAS_COLUMNS, last, gives the row width.
    WAAS_P_AVG,
    WAAS_P_AMP,
    WAAS_T_AVG,
    WAAS_T_AMP,
    WAAS_E_AVG,
    WAAS_E_AMP,
    WAAS_BETA_AVG,
    WAAS_BETA_AMP,
    WAAS_LAMBDA_AVG,
    WAAS_LAMBDA_AMP,
    WAAS_COLUMNS
};

// The first row has zero amplitudes, so the season has no effect there.
constexpr TropoLatitudeTable<WAAS_COLUMNS> WAAS_MET_TABLE = {
    {
     {1013.25, 0.0, 299.65, 0.0, 26.31, 0.0, 0.0063, 0.0, 2.77, 0.0},
     {1017.25, -3.75, 294.15, 7.0, 21.79, 8.85, 0.00605, 0.00025, 3.15, 0.33},
     {1015.75, -2.25, 283.15, 11.0, 11.66, 7.24, 0.00558, 0.00032, 2.57, 0.46},
     {1011.75, -1.75, 272.15, 15.0, 6.78, 5.36, 0.00539, 0.00081, 1.81, 0.74},
     {1013.0, -0.5, 263.65, 14.5, 4.11, 3.39, 0.00453, 0.00062, 1.55, 0.30},
     }
};

[[noreturn]] void throwUnknownModel()
{
    // A plain text, not a library exception: the export's catch-all reports it.
    throw TROPO_UNKNOWN_MODEL_TEXT;
}

std::string formatElevationWarning(double elevationDeg)
{
    static const char* const FORMAT =
        "Warning: %f (degree) < tropospheric WAAS model minimum applicable elevation of 5 "
        "degrees";
    return formatC(FORMAT, elevationDeg);
}

}  // namespace

Tropo::Tropo(int code) : model(code)
{
    // Throwing here means that no object with an unknown code can exist, which getDelay's switch
    // builds on.
    if (code < 0 || code >= MODEL_COUNT) {
        throwUnknownModel();
    }
}

Tropo::Tropo(std::string name) : model(TROPO_NONE)
{
    for (int code = 0; code < MODEL_COUNT; ++code) {
        // The match is exact and case-sensitive: "WAAS" is found, "waas" ends in the throw below.
        if (name == MODEL_NAMES[code]) {
            model = code;
            return;
        }
    }
    throwUnknownModel();
}

double Tropo::getDelay(std::uint16_t week,
                       double secondsOfWeek,
                       double latitudeDeg,
                       double longitudeDeg,
                       double height,
                       double elevationDeg)
{
    if (model == TROPO_NONE) {
        return 0.0;
    }

    // Nearest whole-hour zone, halves away from zero.
    const double z = longitudeDeg / 15.0;
    // Longitude -100 gives z = -6.67 and zone -7; 7.5 gives exactly 0.5 and zone 1.
    const double zoneHours = z > 0.0 ? std::trunc(z + 0.5) : std::trunc(z - 0.5);

    GpsCalendarRecord local{};
    local.week = week;
    local.tow = secondsOfWeek;
    // Only the month and day are used, so passing 0 leap seconds matters only within seconds of
    // local midnight.
    gpsTimeToCalendar(&local, zoneHours, 0);

    const int month = local.month;
    // The range check keeps an unexpected month from indexing outside the table.
    const int daysBefore = (month >= 1 && month <= 12) ? DAYS_BEFORE_MONTH[month - 1] : 0;
    const int dayOfYear = local.day + daysBefore;

    // The methods take their arguments in different orders, and most are doubles, so a swapped
    // pair would still compile.
    switch (model) {
        case TROPO_WAAS:
            return Tropo_waas(height, latitudeDeg, static_cast<double>(dayOfYear), elevationDeg);
        case TROPO_ALTSHULER:
            return Tropo_altshuler(elevationDeg, height, latitudeDeg, month);
        case TROPO_NATO:
            return Tropo_nato(height, elevationDeg);
        case TROPO_UNB4:
            return Tropo_unb4(latitudeDeg, height, dayOfYear, elevationDeg);
        default:
            return 0.0;
    }
}

double Tropo::Tropo_waas(double height, double latitudeDeg, double dayOfYear, double elevationDeg)
{
    constexpr double K1 = 77.604;    // K/hPa
    constexpr double K2 = 382000.0;  // K^2/hPa
    constexpr double RD = 287.054;   // J/(kg K)
    constexpr double GM = 9.784;     // m/s^2
    constexpr double G = 9.80665;    // m/s^2

    // The seasons of the southern hemisphere run half a year behind.
    const double dMin = latitudeDeg >= 0.0 ? 28.0 : 211.0;
    const auto row = interpolateByLatitude(WAAS_MET_TABLE, latitudeDeg);
    // The cosine is 1 on day dMin, where each value is its average minus its amplitude. The second
    // row's temperature is then 294.15 - 7 = 287.15 K, rising to about 301.15 K half a year later.
    // Negative pressure amplitudes make pressure highest on dMin instead.
    const double season = std::cos((dayOfYear - dMin) * 6.2831853071796 / 365.25);

    const double p = row[WAAS_P_AVG] - row[WAAS_P_AMP] * season;
    const double t = row[WAAS_T_AVG] - row[WAAS_T_AMP] * season;
    const double e = row[WAAS_E_AVG] - row[WAAS_E_AMP] * season;
    const double beta = row[WAAS_BETA_AVG] - row[WAAS_BETA_AMP] * season;
    const double lambda = row[WAAS_LAMBDA_AVG] - row[WAAS_LAMBDA_AMP] * season;

    // Zenith delays at zero height; a pressure of 1013.25 hPa gives a dry part of about 2.307 m.
    const double zDry = 1e-6 * K1 * RD * p / GM;
    const double zWet = (1e-6 * K2 * RD / ((lambda + 1.0) * GM - beta * RD)) * (e / t);

    // Scales both zenith delays down with height. It has to stay positive for the powers below, so
    // height must be under t / beta, about 47.6 km for 299.65 K and 0.0063 K/m.
    const double b = 1.0 - beta * height / t;
    const double dDry = std::pow(b, G / (RD * beta)) * zDry;
    const double dWet = std::pow(b, (lambda + 1.0) * G / (RD * beta) - 1.0) * zWet;

    // Only a warning: the delay is still computed and returned.
    if (elevationDeg < 5.0) {
        message = formatElevationWarning(elevationDeg);
    }

    const double sinE = std::sin(elevationDeg * DEG_TO_RAD);
    // Exactly 1 at the zenith, since 1.001 squared is 1.002001, and still finite at the horizon,
    // about 22.4.
    const double mapping = 1.001 / std::sqrt(0.002001 + sinE * sinE);
    return (dDry + dWet) * mapping;
}

double Tropo::Tropo_altshuler(double elevationDeg, double height, double latitudeDeg, int month)
{
    const double h = height * 3.281 / 1000.0;  // thousands of feet

    // Must come before the division by elevationDeg below.
    if (elevationDeg == 0.0) {
        message = "Tropo_altshuler: elev = 0";
        return 0.0;
    }

    // The fit works in degrees, not radians. Its leading term is adjusted by the distance from 30
    // degrees, where d30 vanishes.
    const double r = 1.0 / elevationDeg;
    const double d30 = elevationDeg - 30.0;
    const double fE =
        ((31.507 * r * (1.0 + 0.0001 * d30 * d30) - 105.0574) * r + 138.8926) * r + 0.1556;

    const double q = 1.0 / (h + 8.6286);
    const double fH = ((-703.82166 * q + 122.73592) * q - 2.08809) * q + 0.0097;

    // Each quarter is represented by its middle, in months from the start of the year: January to
    // March gives 1.5, hence the angle pi / 8 below.
    double ms = 0.0;
    if (month >= 1 && month <= 3) {
        ms = 1.5;
    } else if (month >= 4 && month <= 6) {
        ms = 4.5;
    } else if (month >= 7 && month <= 9) {
        ms = 7.5;
    } else if (month >= 10 && month <= 12) {
        ms = 10.5;
    } else {
        message = "Tropo_altshuler: invalid month";
        return 0.0;
    }

    const double a = 3.1415926535898 * ms / 12.0;
    const double sinA = std::sin(a);
    const double phi = latitudeDeg;
    const double ns =
        369.03 - 0.92442 * phi + 0.19361 * phi * sinA * sinA - 0.05958 * phi * std::cos(a);

    const double ns315 = ns - 315.0;
    const double fN = (6.81758 / (h + 3.28084) + 0.3048 * (h + 3.28084) + 0.00423 * ns - 1.33333)
                      * 3.28084 * (1.0 - 1.41723e-06 * ns315 * ns315);

    // The last factor is 1 / 3.281, the inverse of the scale used for h, and brings the result to
    // metres.
    return fE * fN * fH * 0.304785127;
}

double Tropo::Tropo_nato(double height, double elevationDeg)
{
    const double ns = 324.8;
    // About -44.8, which makes n1 below about 280.
    const double deltaN = -7.32 * std::exp(0.005577 * ns);
    const double h = height / 1000.0;  // km

    double zenithMm = 0.0;
    if (h <= 1.0) {
        // At h = 1 the first two terms vanish and 2162 mm remain; the next layer starts at about
        // 2159 mm.
        zenithMm = (1.0 - h) * ns + 0.5 * deltaN * (1.0 - h * h) + 1430.0 + 732.0;
    } else if (h <= 9.0) {
        const double n1 = ns + deltaN;
        const double c = std::log(n1 / 105.0);
        // At h = 9 both exponentials equal exp(-c), so the bracket is 0 and just the 732 mm
        // remain.
        zenithMm = (8.0 * n1 / c) * (std::exp((1.0 - h) * 0.125 * c) - std::exp(-c)) + 732.0;
    } else {
        // 105 / 0.1424: the top layer does not join the 732 mm of the layers below at 9 km.
        zenithMm = 737.3595505617977 * std::exp(-0.1424 * (h - 9.0));
    }

    const double zenith = zenithMm * 0.001;
    const double e = elevationDeg * DEG_TO_RAD;
    // The 0.0455 keeps the quotient finite at elevation 0, where the zenith delay is multiplied by
    // about 31.8. At 90 degrees and zero height the result is about 2.464 m.
    return zenith / (std::sin(e) + 0.00143 / (std::tan(e) + 0.0455));
}

}  // namespace pelmor
