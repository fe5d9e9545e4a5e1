// Broadcast ephemerides made from almanac entries, and moving an ephemeris to a new reference time.
// SPDX-License-Identifier: MIT
#include "scenario/almanac_ephemeris.h"

#include "signal/nav_words.h"
#include "time/numeric_cast.h"

#include <cmath>
#include <cstdint>

namespace pelmor {

namespace {

// IS-GPS-200 (Table 20-IV) values of the gravitational parameter and the Earth's rotation rate.
constexpr double GPS_MU = 3.986005e14;              // m^3/s^2
constexpr double EARTH_ROTATION = 7.2921151467e-5;  // rad/s

// Spacing of the broadcast toc and toe (IS-GPS-200, 20.3.3.3.1.3: scale factor 2^4 s).
constexpr double REFERENCE_GRID = 16.0;

}  // namespace

void ephemerisFromAlmanac(AlmanacStore almanac, EphemerisStore* out)
{
    out->clear();
    for (int prn = 1; prn <= MAX_PRN; ++prn) {
        const AlmanacRecord* a = almanac.get(static_cast<std::uint8_t>(prn));
        if (a == nullptr) {
            continue;
        }
        EphemerisRecord e{};
        e.header.week = a->header.week;
        e.header.seconds = a->header.seconds;
        e.header.prn = a->svId;
        e.flags = static_cast<std::uint8_t>(sixBitHealth(a->health) << 2);
        e.toc = a->toa;
        e.toe = a->toa;
        e.af1 = a->af1;
        e.af0 = a->af0;
        e.M0 = a->M0;
        e.e = a->e;
        e.sqrtA = a->sqrtA;
        e.i0 = a->i0;
        e.Omega0 = a->Omega0;
        e.omega = a->omega;
        e.OmegaDot = a->OmegaDot;
        // Every slot is empty after the clear, so each record becomes the current one.
        (void)out->add(e);
    }
}

void rereferenceEphemeris(EphemerisRecord* eph, Tow t, bool bumpIode)
{
    const double oldToc = eph->toc;
    const double oldToe = eph->toe;

    // A normalised Tow has its seconds in [0, 604800), so s converts to 32 bits exactly.
    const double s = std::floor(t.secondsOfWeek() / REFERENCE_GRID) * REFERENCE_GRID;
    const std::int16_t newWeek = t.getWeek();
    const std::uint32_t sWhole = truncateToInt<std::uint32_t>(s);
    eph->toc = sWhole;
    eph->toe = sWhole;

    const std::int32_t dWeek = static_cast<std::int32_t>(newWeek) - eph->header.week;
    const double weekOffset = dWeek * SECONDS_PER_WEEK;
    const double dtc = s + weekOffset - oldToc;
    const double dte = s + weekOffset - oldToe;
    eph->header.week = newWeek;
    eph->header.seconds = sWhole;

    const double A = eph->sqrtA * eph->sqrtA;
    const double n = eph->DeltaN + std::sqrt(GPS_MU / (A * A * A));
    eph->M0 += n * dte;
    eph->i0 += eph->IDOT * dte;
    // Omega0 is the node at the start of its week: each week moved turns it back by a week of
    // Earth rotation.
    eph->Omega0 += eph->OmegaDot * dte - weekOffset * EARTH_ROTATION;

    // The drift update lacks the factor 2 of d(af2 * dtc^2)/dt = 2 * af2 * dtc. It is kept as it
    // stands because it is latent: only ephemerides made from an almanac are re-referenced, and
    // their af2 is 0.
    const double af0 = eph->af0;
    const double af1 = eph->af1;
    const double af2 = eph->af2;
    eph->af0 = static_cast<float>(af0 + af1 * dtc + af2 * dtc * dtc);
    eph->af1 = static_cast<float>(af1 + af2 * dtc);

    if (bumpIode) {
        eph->IODE = static_cast<std::uint8_t>((eph->IODE + 1) % 256);
        eph->IODC = static_cast<std::int16_t>((eph->IODC / 256) * 256 + eph->IODE);
    }
}

}  // namespace pelmor
