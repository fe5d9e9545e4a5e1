// UTC parameters from the start time, registration of the satellites and the data value.
// SPDX-License-Identifier: MIT
#include "signal/nav_data.h"

#include "time/utc_date_time.h"

namespace pelmor {

void setNavUtcParameters(NavParams* navParams, Tow start)
{
    if (navParams == nullptr) {
        return;
    }
    navParams->A1 = 0;
    navParams->A0 = 0;
    UtcDateTime utc;
    utc.setFromGps(static_cast<std::uint16_t>(start.getWeek()), start.secondsOfWeek());
    navParams->dtLS = static_cast<std::int8_t>(utc.leapSecondsAt());
    navParams->tot = static_cast<std::uint8_t>(start.getSec() >> 12);
    navParams->WNt = static_cast<std::uint8_t>(start.getWeek() & 0xFF);

    const double g = start.getWeek() * 604800.0 + start.getSec();
    const double next = UtcDateTime::nextLeapSecondAfter(g);
    leapSecondEvent(next, &navParams->WNLSF, &navParams->DN);
    navParams->dtLSF = static_cast<std::int8_t>(next > g ? navParams->dtLS + 1 : navParams->dtLS);
}

void leapSecondEvent(double leapGpsSeconds, std::uint8_t* WNLSF, std::int8_t* DN)
{
    // The instant is UTC midnight, some leap seconds into a GPS day; half a day earlier lies
    // inside the day that ends with the leap second, whatever the count of earlier leaps.
    const Tow dayOfEvent(leapGpsSeconds - 43200.0);
    if (WNLSF != nullptr) {
        *WNLSF = static_cast<std::uint8_t>(dayOfEvent.getWeek() & 0xFF);
    }
    if (DN != nullptr) {
        *DN = static_cast<std::int8_t>(dayOfEvent.getSec() / 86400 + 1);
    }
}

void registerSatellites(NavMessageGenerator* generator,
                        const EphemerisStore& ephemerides,
                        const AlmanacStore& almanac)
{
    if (generator == nullptr) {
        return;
    }
    for (int prn = 1; prn <= 32; ++prn) {
        if (const EphemerisRecord* e = ephemerides.get(prn)) {
            generator->setEphemeris(*e);
        }
        if (const AlmanacRecord* a = almanac.get(static_cast<std::uint8_t>(prn))) {
            generator->setAlmanac(*a);
            generator->setHealth(*a);
        }
    }
}

double navBitsValue(const NavBitBuffer& buffer)
{
    double value = 0.0;
    double weight = 1.0;
    const std::uint16_t n = buffer.count < NAV_BITS_MAX ? buffer.count : NAV_BITS_MAX;
    for (std::uint16_t j = 1; j < n; ++j) {
        weight *= 2.0;
    }
    for (std::uint16_t j = 0; j < n; ++j) {
        value += buffer.bits[j] * weight;
        weight /= 2.0;
    }
    return value;
}

double navDataValue(NavMessageGenerator* generator,
                    std::uint32_t prn,
                    const Tow& from,
                    const Tow& to)
{
    return navDataValue(generator, prn, from, to, from, to);
}

double navDataValue(NavMessageGenerator* generator,
                    std::uint32_t prn,
                    const Tow& from,
                    const Tow& to,
                    const Tow& bitsFrom,
                    const Tow& bitsTo)
{
    if (generator == nullptr) {
        return 0.0;
    }
    // Asked once per row and satellite: one buffer per thread rather than 300 bytes cleared
    // each time (only the bits read are used).
    thread_local NavBitBuffer buffer;
    generator->buildSubframe(prn, from);
    generator->buildSubframe(prn, to);
    generator->getNavBits(static_cast<std::int32_t>(prn), bitsFrom, bitsTo, &buffer);
    return navBitsValue(buffer);
}

}  // namespace pelmor
