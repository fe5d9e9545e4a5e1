// Per-epoch satellite states of the measurement generator: geometry of one record.
// SPDX-License-Identifier: MIT
#include "signal/satellite_table.h"

#include "navmath/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pelmor {

namespace {

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

double distance3(const double a[3], const double b[3])
{
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void SatelliteRecord::reset()
{
    // Every member is a plain number, so zero bytes are zero values.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void SatelliteRecord::computeLineOfSight(const double receiverPos[3])
{
    for (int i = 0; i < 3; ++i) {
        los[i] = receiverPos[i] - pos[i];
    }
    range = std::sqrt(los[0] * los[0] + los[1] * los[1] + los[2] * los[2]);
    if (range > 0.0) {
        for (double& v : los) {
            v /= range;
        }
    }
}

void SatelliteRecord::computeAzimuthElevation(const double ecefToNed[3][3])
{
    multiplyMatrix(&ecefToNed[0][0], los, losNed, 3, 3, 1);
    // los points from the satellite to the receiver: the direction to the satellite is -losNed,
    // so its down component is -losNed[2] and the elevation asin(losNed[2]).
    elevation = std::asin(std::clamp(losNed[2], -1.0, 1.0)) * DEGREES_PER_RADIAN;
    azimuth = std::atan2(-losNed[1], -losNed[0]) * DEGREES_PER_RADIAN;
    // atan2 gives -180 for a signed zero east component; keep the range (-180, 180].
    if (azimuth <= -180.0) {
        azimuth += 360.0;
    }
}

void SatelliteRecord::computeRangeRate(const double receiverPos[3],
                                       const double receiverVel[3],
                                       const double receiverAcc[3],
                                       double h,
                                       const double satPlus[3],
                                       const double satMinus[3])
{
    double plus[3];
    double minus[3];
    for (int i = 0; i < 3; ++i) {
        const double carried = (h * h / 2.0) * receiverAcc[i];
        plus[i] = receiverPos[i] + h * receiverVel[i] + carried;
        minus[i] = receiverPos[i] - h * receiverVel[i] + carried;
    }
    const double rPlus = distance3(plus, satPlus);
    const double rMinus = distance3(minus, satMinus);
    rangeRate = (rPlus - rMinus) / (2.0 * h);
    rangeAccel = ((rPlus - range) / h - (range - rMinus) / h) / h;
}

SatelliteTable::SatelliteTable() : count(0)
{
    for (SatelliteRecord& r : records) {
        r.reset();
    }
}

const SatelliteRecord* SatelliteTable::findByPrn(std::uint8_t prn) const
{
    const int n = std::clamp(count, 0, SATELLITE_TABLE_SIZE);
    for (int i = n - 1; i >= 0; --i) {
        if (records[i].prn == prn) {
            return &records[i];
        }
    }
    return nullptr;
}

SatelliteRecord* SatelliteTable::findByPrn(std::uint8_t prn)
{
    return const_cast<SatelliteRecord*>(static_cast<const SatelliteTable&>(*this).findByPrn(prn));
}

}  // namespace pelmor
