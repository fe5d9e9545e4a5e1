// UNB4 meteorological table, Niell (1996) mapping coefficients and their latitude lookup.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TROPOSPHERE_UNB4_H
#define PELMOR_TROPOSPHERE_UNB4_H

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace pelmor {

/// Number of latitude rows in every troposphere table (15, 30, 45, 60 and 75 degrees).
inline constexpr std::size_t TROPO_TABLE_ROWS = 5;

/// Latitudes [deg] of the table rows.
inline constexpr std::array<double, TROPO_TABLE_ROWS> TROPO_TABLE_LATITUDES = {15.0, 30.0, 45.0,
                                                                               60.0, 75.0};

/// A troposphere table: one row of N values per table latitude.
template <std::size_t N>
using TropoLatitudeTable = std::array<std::array<double, N>, TROPO_TABLE_ROWS>;

/// Columns of `UNB4_MET_TABLE`: average and seasonal amplitude of each value.
enum Unb4MetColumn : std::size_t {
    UNB4_P_AVG,  ///< pressure [hPa]
    UNB4_P_AMP,
    UNB4_T_AVG,  ///< temperature [K]
    UNB4_T_AMP,
    UNB4_E_AVG,  ///< water vapour pressure [hPa]
    UNB4_E_AMP,
    UNB4_LAMBDA_AVG,  ///< water vapour decrease factor
    UNB4_LAMBDA_AMP,
    UNB4_MET_COLUMNS
};

/// UNB4 surface meteorological values by absolute latitude.
inline constexpr TropoLatitudeTable<UNB4_MET_COLUMNS> UNB4_MET_TABLE = {
    {
     {1013.25, 0.0, 301.7, 0.0, 26.31, 0.0, 2.77, 0.0},
     {1017.25, -3.75, 298.65, 4.5, 21.79, 8.85, 3.15, 0.33},
     {1015.75, -2.25, 292.4, 7.75, 11.66, 7.24, 2.57, 0.46},
     {1011.75, -1.75, 281.35, 8.8, 6.78, 5.36, 1.81, 0.74},
     {1013.0, -0.5, 278.9, 9.0, 4.11, 3.39, 1.55, 0.30},
     }
};

/// UNB4 temperature lapse rate [K/m], the same at every latitude and season.
inline constexpr double UNB4_LAPSE_RATE = 0.0065;

/// Columns of `NIELL_HYDROSTATIC_TABLE`: average and seasonal amplitude of a, b and c.
enum NiellHydrostaticColumn : std::size_t {
    NIELL_A_AVG,
    NIELL_A_AMP,
    NIELL_B_AVG,
    NIELL_B_AMP,
    NIELL_C_AVG,
    NIELL_C_AMP,
    NIELL_HYDROSTATIC_COLUMNS
};

/// Niell (1996) hydrostatic mapping coefficients by absolute latitude.
inline constexpr TropoLatitudeTable<NIELL_HYDROSTATIC_COLUMNS> NIELL_HYDROSTATIC_TABLE = {
    {
     {1.2769934e-3, 0.0, 2.9153695e-3, 0.0, 62.610505e-3, 0.0},
     {1.2683230e-3, 1.2709626e-5, 2.9152299e-3, 2.1414979e-5, 62.837393e-3, 9.0128400e-5},
     {1.2465397e-3, 2.6523662e-5, 2.9288445e-3, 3.0160779e-5, 63.721774e-3, 4.3497037e-5},
     {1.2196049e-3, 3.4000452e-5, 2.9022565e-3, 7.2562722e-5, 63.824265e-3, 84.795348e-5},
     {1.2045996e-3, 4.1202191e-5, 2.9024912e-3, 11.723375e-5, 64.258455e-3, 170.37206e-5},
     }
};

/// Niell (1996) hydrostatic height-correction coefficients a, b and c.
inline constexpr double NIELL_HEIGHT_A = 2.53e-5;
inline constexpr double NIELL_HEIGHT_B = 5.49e-3;
inline constexpr double NIELL_HEIGHT_C = 1.14e-3;

/// Niell (1996) wet mapping coefficients a, b and c by absolute latitude (no seasonal term).
inline constexpr TropoLatitudeTable<3> NIELL_WET_TABLE = {
    {
     {5.8021897e-4, 1.4275268e-3, 4.3472961e-2},
     {5.6794847e-4, 1.5138625e-3, 4.6729510e-2},
     {5.8118019e-4, 1.4572752e-3, 4.3908931e-2},
     {5.9727542e-4, 1.5007428e-3, 4.4626982e-2},
     {6.1641693e-4, 1.7599082e-3, 5.4736038e-2},
     }
};

/// Row of a troposphere table at a latitude [deg], by its absolute value: at 15 degrees and
/// below the 15-degree row, at 75 and above the 75-degree row, between them linear
/// interpolation from the lower enclosing row (so 30, 45 and 60 give their rows exactly).
/// A latitude that is not a number gives a row of NaN.
template <std::size_t N>
std::array<double, N> interpolateByLatitude(const TropoLatitudeTable<N>& table, double latitudeDeg)
{
    const double absLat = std::fabs(latitudeDeg);
    if (std::isnan(absLat)) {
        std::array<double, N> row{};
        row.fill(std::numeric_limits<double>::quiet_NaN());
        return row;
    }
    if (absLat <= TROPO_TABLE_LATITUDES.front()) {
        return table.front();
    }
    if (absLat >= TROPO_TABLE_LATITUDES.back()) {
        return table.back();
    }
    // absLat lies in (15, 75) here, so the lower row index is 0 to 3.
    std::size_t i = static_cast<std::size_t>((absLat - 15.0) / 15.0);
    if (i > TROPO_TABLE_ROWS - 2) {
        i = TROPO_TABLE_ROWS - 2;
    }
    const double fraction = (absLat - TROPO_TABLE_LATITUDES[i]) / 15.0;
    std::array<double, N> row{};
    for (std::size_t k = 0; k < N; ++k) {
        row[k] = table[i][k] + fraction * (table[i + 1][k] - table[i][k]);
    }
    return row;
}

}  // namespace pelmor

#endif  // PELMOR_TROPOSPHERE_UNB4_H
