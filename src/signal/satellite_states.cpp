// Per-epoch state of one satellite from its ephemeris, its almanac entry or an external set.
// SPDX-License-Identifier: MIT
#include "navmath/ephemeris_state.h"
#include "navmath/orbits.h"
#include "signal/measurement_generator.h"
#include "signal/xsvs.h"

#include <cmath>
#include <cstdint>

namespace pelmor {

namespace {

constexpr double SPEED_OF_LIGHT = 299792458.0;
// First guess of the range, about the distance of a GPS satellite at the zenith.
constexpr double FIRST_RANGE_GUESS = 2.0e7;
constexpr std::int32_t HALF_WEEK = 302400;
constexpr std::int16_t UNSET_WEEK = 32767;

bool isUnhealthy(const EphemerisRecord& e)
{
    return (e.flags >> 2) != 0;  // bits 2 to 7 hold the SV health
}

// Velocity, clock drift and drift rate from the states h seconds either side of out's.
void setCentralDifferences(SatelliteRecord& out,
                           double h,
                           const double posPlus[3],
                           const double posMinus[3],
                           double biasPlus,
                           double biasMinus)
{
    out.clockDrift = (biasPlus - biasMinus) / (2.0 * h);
    for (int i = 0; i < 3; ++i) {
        out.vel[i] = (posPlus[i] - posMinus[i]) / (2.0 * h);
    }
    out.clockDriftRate = ((biasPlus - out.clockBias) / h - (out.clockBias - biasMinus) / h) / h;
}

}  // namespace

bool MeasurementGenerator::computeStateFromEphemeris(const EphemerisStore& store,
                                                     std::uint8_t prn,
                                                     SatelliteRecord& out) const
{
    const EphemerisRecord* e = store.get(prn);
    if (e == nullptr || isUnhealthy(*e)) {
        return false;
    }

    // The week of toe: the header's reference time may lie across a week end from toe.
    std::int16_t toeWeek = e->header.week;
    const std::int32_t d = static_cast<std::int32_t>(static_cast<std::int64_t>(e->header.seconds)
                                                     - static_cast<std::int64_t>(e->toe));
    if (d > HALF_WEEK) {
        ++toeWeek;
    } else if (d <= -HALF_WEEK) {
        --toeWeek;
    }
    const Tow toeTime(toeWeek, static_cast<long>(e->toe));
    const double age = std::trunc(receiver_.gpsTime - toeTime);
    if (!(std::fabs(age) < EPHEMERIS_AGE_LIMIT)) {
        return false;
    }

    const double h = config_.diffStep;
    const double bias = receiver_.clockBias;
    out.prn = prn;
    out.measurable = 1;
    out.range = FIRST_RANGE_GUESS;

    Tow t = receiver_.receiverTime - (out.range + bias) / SPEED_OF_LIGHT;
    ephemerisToSatState(*e, t.secondsOfWeek(), out.range / SPEED_OF_LIGHT, out.pos, nullptr,
                        nullptr, nullptr);
    out.computeLineOfSight(receiver_.pos);
    out.computeAzimuthElevation(receiver_.ecefToNed);
    if (out.elevation < config_.elevationMask) {
        return false;
    }

    // Second pass with the refined range; azimuth and elevation stay those of the first.
    t = receiver_.receiverTime - (bias + out.range) / SPEED_OF_LIGHT;
    const double tau = out.range / SPEED_OF_LIGHT;
    const double sow = t.secondsOfWeek();
    ephemerisToSatState(*e, sow, tau, out.pos, nullptr, &out.clockBias, nullptr);
    out.computeLineOfSight(receiver_.pos);

    double posPlus[3];
    double posMinus[3];
    double biasPlus = 0.0;
    double biasMinus = 0.0;
    ephemerisToSatState(*e, sow + h, tau, posPlus, nullptr, &biasPlus, nullptr);
    ephemerisToSatState(*e, sow - h, tau, posMinus, nullptr, &biasMinus, nullptr);

    setCentralDifferences(out, h, posPlus, posMinus, biasPlus, biasMinus);
    out.computeRangeRate(receiver_.pos, receiver_.vel, receiver_.acc, h, posPlus, posMinus);
    return true;
}

bool MeasurementGenerator::computeStateFromAlmanac(const AlmanacStore& store,
                                                   std::uint8_t prn,
                                                   SatelliteRecord& out) const
{
    const AlmanacRecord* a = store.get(prn);
    if (a == nullptr || a->health != 0) {
        return false;
    }

    const double h = config_.diffStep;
    const double bias = receiver_.clockBias;
    out.prn = prn;
    out.measurable = 0;  // azimuth and elevation only: an almanac is too coarse to measure
    out.range = FIRST_RANGE_GUESS;

    Tow t = receiver_.receiverTime - (out.range + bias) / SPEED_OF_LIGHT;
    satPosVelFromAlmanac(static_cast<std::uint16_t>(t.getWeek()), t.secondsOfWeek(), out.pos,
                         nullptr, a);
    out.computeLineOfSight(receiver_.pos);
    out.computeAzimuthElevation(receiver_.ecefToNed);
    if (out.elevation < config_.elevationMask) {
        return false;
    }

    t = receiver_.receiverTime - (bias + out.range) / SPEED_OF_LIGHT;
    satPosVelFromAlmanac(static_cast<std::uint16_t>(t.getWeek()), t.secondsOfWeek(), out.pos,
                         nullptr, a);
    // An unset almanac week means the caller's week, as in the almanac orbit.
    const std::int16_t almanacWeek = a->week != UNSET_WEEK ? a->week : t.getWeek();
    const double af1 = static_cast<double>(a->af1);
    out.clockBias =
        static_cast<double>(a->af0) + af1 * (t - Tow(almanacWeek, static_cast<long>(a->toa)));
    out.computeLineOfSight(receiver_.pos);

    double posPlus[3];
    double posMinus[3];
    t += h;
    satPosVelFromAlmanac(static_cast<std::uint16_t>(t.getWeek()), t.secondsOfWeek(), posPlus,
                         nullptr, a);
    const double biasPlus = out.clockBias + af1 * h;
    t -= 2.0 * h;
    satPosVelFromAlmanac(static_cast<std::uint16_t>(t.getWeek()), t.secondsOfWeek(), posMinus,
                         nullptr, a);
    const double biasMinus = out.clockBias - af1 * h;

    setCentralDifferences(out, h, posPlus, posMinus, biasPlus, biasMinus);
    out.computeRangeRate(receiver_.pos, receiver_.vel, receiver_.acc, h, posPlus, posMinus);
    return true;
}

bool MeasurementGenerator::computeStateFromXsvs(const XSVS& xsvs,
                                                std::uint8_t prn,
                                                SatelliteRecord& out) const
{
    if (!xsvs.isValidAt(receiver_.gpsTime)) {
        return false;
    }
    const XsvsSatelliteRecord* element = xsvs.findElement(prn);
    if (element == nullptr) {
        return false;
    }

    const double h = config_.diffStep;
    const double bias = receiver_.clockBias;
    out.prn = prn;
    out.measurable = element->status == 0 ? 1 : 0;
    out.range = FIRST_RANGE_GUESS;

    Tow t = receiver_.receiverTime - (out.range + bias) / SPEED_OF_LIGHT;
    if (!xsvs.getSatPosition(t, prn, out.pos, nullptr, nullptr, nullptr)) {
        return false;
    }
    out.computeLineOfSight(receiver_.pos);
    out.computeAzimuthElevation(receiver_.ecefToNed);
    // Satellites above PRN 32 (not GPS) pass whatever their elevation.
    if (prn >= 1 && prn <= 32 && out.elevation < config_.elevationMask) {
        return false;
    }

    t = receiver_.receiverTime - (bias + out.range) / SPEED_OF_LIGHT;
    if (!xsvs.getSatPosition(t, prn, out.pos, out.vel, &out.clockBias, &out.clockDrift)) {
        return false;
    }
    out.computeLineOfSight(receiver_.pos);

    out.clockDriftRate = 0.0;
    double posPlus[3];
    double posMinus[3];
    for (int i = 0; i < 3; ++i) {
        posPlus[i] = out.pos[i] + h * out.vel[i];
        posMinus[i] = out.pos[i] - h * out.vel[i];
    }
    out.computeRangeRate(receiver_.pos, receiver_.vel, receiver_.acc, h, posPlus, posMinus);
    return true;
}

}  // namespace pelmor
