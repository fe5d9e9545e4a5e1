// Slant tropospheric delay of a satellite signal with one of five selectable models.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TROPOSPHERE_TROPO_H
#define PELMOR_TROPOSPHERE_TROPO_H

#include <cstdint>
#include <string>

namespace pelmor {

/// Model codes of `Tropo`, in the order of their names.
enum TropoModel : std::int32_t {
    TROPO_NONE = 0,       ///< "NONE": no delay
    TROPO_WAAS = 1,       ///< "WAAS": RTCA DO-229 model
    TROPO_ALTSHULER = 2,  ///< "ALTSHULER": Altshuler's empirical formula
    TROPO_NATO = 3,       ///< "NATO": three-layer standard-atmosphere refractivity profile
    TROPO_UNB4 = 4,       ///< "UNB4": UNB4 meteorological table with Niell mapping
};

/// Text thrown (as a plain `const char*`) for a model name or code that is none of the five.
inline constexpr const char* TROPO_UNKNOWN_MODEL_TEXT = "Tropo: unknown model";

/// Tropospheric delay model chosen once at construction.
///
/// Interface units: latitude, longitude and elevation in degrees, heights in metres, delays in
/// metres, GPS time as week and seconds of week. Soft problems (low elevation, bad month) never
/// throw: the model writes them to `message` and goes on.
class Tropo
{
public:
    /// Model code, one of `TropoModel`.
    std::int32_t model;
    /// Last warning or soft error written by a model; each new text replaces the previous one.
    std::string message;

    /// Model from its code 0 to 4; any other code throws the text "Tropo: unknown model".
    explicit Tropo(int code);
    /// Model from its exact, case-sensitive name ("NONE", "WAAS", "ALTSHULER", "NATO", "UNB4");
    /// any other text throws the text "Tropo: unknown model".
    explicit Tropo(std::string name);

    /// Slant delay [m] of the object's model at a GPS time, a receiver position and elevation.
    /// The local date is taken at the longitude's nearest whole-hour zone, GPS time as UTC.
    double getDelay(std::uint16_t week,
                    double secondsOfWeek,
                    double latitudeDeg,
                    double longitudeDeg,
                    double height,
                    double elevationDeg);

    /// RTCA DO-229 delay [m] for height [m], latitude [deg], day of year and elevation [deg].
    /// Below 5 degrees of elevation it writes a warning to `message` and still computes.
    double Tropo_waas(double height, double latitudeDeg, double dayOfYear, double elevationDeg);

    /// Altshuler delay [m] for elevation [deg], height [m], latitude [deg] and month 1 to 12.
    /// Elevation 0 or an invalid month gives 0.0 with a text in `message`.
    double Tropo_altshuler(double elevationDeg, double height, double latitudeDeg, int month);

    /// NATO standard-atmosphere delay [m] for height [m] and elevation [deg].
    double Tropo_nato(double height, double elevationDeg);

    /// UNB4 delay [m]: UNB4 met table, zenith delays and Niell mappings, for latitude [deg],
    /// height [m], day of year and elevation [deg].
    double Tropo_unb4(double latitudeDeg, double height, int dayOfYear, double elevationDeg);

    /// Zenith hydrostatic and wet delays [m] from pressure P [hPa], temperature T [K], water
    /// vapour pressure e [hPa], lapse rate beta [K/m], vapour decrease factor lambda, height [m]
    /// and latitude [rad]. A null output pointer is skipped.
    void unbZenithDelays(double pressure,
                         double temperature,
                         double vapourPressure,
                         double beta,
                         double lambda,
                         double height,
                         double latitude,
                         double* zenithHydrostatic,
                         double* zenithWet);

    /// Niell (1996) hydrostatic mapping value, with height correction, and its derivative with
    /// respect to elevation [1/rad] (without the height term), for day of year, latitude [deg],
    /// height [m] and elevation [deg]. A null output pointer is skipped.
    void niellHydrostaticMapping(double dayOfYear,
                                 double latitudeDeg,
                                 double height,
                                 double elevationDeg,
                                 double* mapping,
                                 double* derivative);

    /// Niell (1996) wet mapping value and its derivative with respect to elevation [1/rad], for
    /// latitude [deg] and elevation [deg]. A null output pointer is skipped.
    void niellWetMapping(double latitudeDeg,
                         double elevationDeg,
                         double* mapping,
                         double* derivative);
};

}  // namespace pelmor

#endif  // PELMOR_TROPOSPHERE_TROPO_H
