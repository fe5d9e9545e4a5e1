// Encoding of ephemerides and almanac entries into broadcast integers, and their per-PRN sets.
// SPDX-License-Identifier: MIT
#include "signal/encoded_sets.h"

#include "signal/nav_words.h"
#include "time/tow.h"

#include <cmath>

namespace pelmor {

namespace {

// The semicircle of IS-GPS-200 (20.3.3.4.3), not the double nearest to pi.
constexpr double GPS_PI = 3.1415926535898;

// x divided by the scale factor 2^scaleExp, as broadcast bits.
std::uint32_t scaled(double x, int scaleExp)
{
    return toBroadcastBits(std::ldexp(x, -scaleExp));
}

std::int32_t scaledSigned(double x, int scaleExp)
{
    return static_cast<std::int32_t>(scaled(x, scaleExp));
}

std::int32_t semicircles(double rad, int scaleExp)
{
    return scaledSigned(rad / GPS_PI, scaleExp);
}

template <typename Encoded>
void makeEmpty(Encoded* entries)
{
    for (int i = 0; i < 32; ++i) {
        entries[i] = Encoded{};
        entries[i].header.week = EMPTY_RECORD_WEEK;
    }
}

template <typename Encoded>
bool storeEntry(Encoded* current, Encoded* previous, const Encoded* e)
{
    if (e == nullptr || e->header.prn < 1 || e->header.prn > 32) {
        return false;
    }
    const int i = e->header.prn - 1;
    if (isValidRecord(current[i].header) && current[i].header.seconds == e->header.seconds) {
        return false;
    }
    previous[i] = current[i];
    current[i] = *e;
    return true;
}

}  // namespace

EphemerisSet::EphemerisSet()
{
    makeEmpty(current);
    makeEmpty(previous);
}

EncodedEphemeris* EphemerisSet::encode(const EphemerisRecord& rec)
{
    auto* e = new EncodedEphemeris{};
    e->header = rec.header;
    e->flags = rec.flags;
    e->IODC = rec.IODC;
    e->Tgd = scaledSigned(rec.Tgd, -31);
    e->toc = scaled(rec.toc, 4);
    e->af2 = scaledSigned(rec.af2, -55);
    e->af1 = scaledSigned(rec.af1, -43);
    e->af0 = scaledSigned(rec.af0, -31);
    e->URA = rec.URA;
    e->IODE = rec.IODE;
    e->Crs = scaledSigned(rec.Crs, -5);
    e->DeltaN = semicircles(rec.DeltaN, -43);
    e->M0 = semicircles(rec.M0, -31);
    e->Cuc = scaledSigned(rec.Cuc, -29);
    e->e = scaled(rec.e, -33);
    e->Cus = scaledSigned(rec.Cus, -29);
    e->sqrtA = scaled(rec.sqrtA, -19);
    e->toe = scaled(rec.toe, 4);
    e->fitFlag = rec.fitFlag;
    e->Cic = scaledSigned(rec.Cic, -29);
    e->Omega0 = semicircles(rec.Omega0, -31);
    e->Cis = scaledSigned(rec.Cis, -29);
    e->i0 = semicircles(rec.i0, -31);
    e->Crc = scaledSigned(rec.Crc, -5);
    e->omega = semicircles(rec.omega, -31);
    e->OmegaDot = semicircles(rec.OmegaDot, -43);
    e->IDOT = semicircles(rec.IDOT, -43);
    return e;
}

bool EphemerisSet::set(const EncodedEphemeris* e)
{
    return storeEntry(current, previous, e);
}

const EncodedEphemeris* EphemerisSet::get(std::uint32_t prn) const
{
    if (prn < 1 || prn > 32) {
        return nullptr;
    }
    if (isValidRecord(current[prn - 1].header)) {
        return &current[prn - 1];
    }
    if (isValidRecord(previous[prn - 1].header)) {
        return &previous[prn - 1];
    }
    return nullptr;
}

const EncodedEphemeris* EphemerisSet::getAt(std::uint32_t prn, const Tow& t) const
{
    if (prn < 1 || prn > 32) {
        return nullptr;
    }
    const double when = t.gpsSeconds();
    const EncodedEphemeris& cur = current[prn - 1];
    if (EphTime(cur.header).value() <= when) {
        return isValidRecord(cur.header) ? &cur : nullptr;
    }
    const EncodedEphemeris& prev = previous[prn - 1];
    if (EphTime(prev.header).value() <= when && isValidRecord(prev.header)) {
        return &prev;
    }
    return nullptr;
}

AlmanacSet::AlmanacSet()
{
    makeEmpty(current);
    makeEmpty(previous);
}

EncodedAlmanac* AlmanacSet::encode(const AlmanacRecord& rec)
{
    auto* a = new EncodedAlmanac{};
    a->header = rec.header;
    a->svId = rec.header.prn;
    a->health = rec.health;
    a->e = scaled(rec.e, -21);
    a->toa = scaled(rec.toa, 12);
    a->deltaI = scaledSigned(rec.i0 / GPS_PI - 0.3, -19);
    a->OmegaDot = semicircles(rec.OmegaDot, -38);
    a->sqrtA = scaled(rec.sqrtA, -11);
    a->Omega0 = semicircles(rec.Omega0, -23);
    a->omega = semicircles(rec.omega, -23);
    a->M0 = semicircles(rec.M0, -23);
    a->af0 = scaledSigned(rec.af0, -20);
    a->af1 = scaledSigned(rec.af1, -38);
    a->WNa = rec.week % 1024;
    return a;
}

bool AlmanacSet::set(const EncodedAlmanac* a)
{
    return storeEntry(current, previous, a);
}

const EncodedAlmanac* AlmanacSet::get(std::uint32_t prn) const
{
    if (prn < 1 || prn > 32 || !isValidRecord(current[prn - 1].header)) {
        return nullptr;
    }
    return &current[prn - 1];
}

}  // namespace pelmor
