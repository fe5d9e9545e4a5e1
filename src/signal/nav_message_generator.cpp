// The generator's setters, queue ownership and purges.
// SPDX-License-Identifier: MIT
#include "signal/nav_message_generator.h"

namespace pelmor {

NavMessageGenerator::~NavMessageGenerator()
{
    for (auto& queue : queues) {
        for (Subframe* s : queue) {
            delete s;
        }
        queue.clear();
    }
}

void NavMessageGenerator::setIonoParams(const IonoRecord& r)
{
    for (int i = 0; i < 4; ++i) {
        navParams.alpha[i] = r.alpha[i];
        navParams.beta[i] = r.beta[i];
    }
}

void NavMessageGenerator::setEphemeris(const EphemerisRecord& r)
{
    const EncodedEphemeris* e = EphemerisSet::encode(r);
    ephemerisSet.set(e);
    delete e;
}

void NavMessageGenerator::setAlmanac(const AlmanacRecord& r)
{
    const EncodedAlmanac* a = AlmanacSet::encode(r);
    almanacSet.set(a);
    delete a;
}

void NavMessageGenerator::setHealth(const AlmanacRecord& r)
{
    if (r.health != 0 && r.svId >= 1 && r.svId <= 32) {
        navParams.svHealth[r.svId - 1] = sixBitHealth(r.health);
    }
}

bool NavMessageGenerator::getNavBits(std::int32_t prn,
                                     const Tow& from,
                                     const Tow& to,
                                     NavBitBuffer* out)
{
    if (prn < 1 || prn > 32 || out == nullptr) {
        return false;
    }
    return extractNavBits(from, to, static_cast<std::uint32_t>(prn), out);
}

Subframe* NavMessageGenerator::popSubframe(std::uint32_t prn)
{
    if (prn < 1 || prn > 32 || queues[prn - 1].empty()) {
        return nullptr;
    }
    spans.shrink(prn);
    Subframe* s = queues[prn - 1].front();
    queues[prn - 1].pop_front();
    return s;
}

void NavMessageGenerator::purgeBefore(std::uint32_t prn, const Tow& t)
{
    if (prn < 1 || prn > 32) {
        return;
    }
    SubframeQueue& queue = queues[prn - 1];
    if (!t.isValid()) {
        while (!queue.empty()) {
            delete popSubframe(prn);
        }
        return;
    }
    // The subframe of t's interval and the one before it stay.
    const Tow limit = Tow(t.getWeek(), static_cast<long>((t.getSec() / 6) * 6)) - 6.0;
    while (!queue.empty()) {
        const Subframe& s = *queue.front();
        const Tow start(static_cast<std::int16_t>(s.week), static_cast<long>(s.towCount) * 6L);
        if (!(start < limit)) {
            break;
        }
        delete popSubframe(prn);
    }
}

void NavMessageGenerator::purgeAllBefore(const Tow& t)
{
    for (std::uint32_t prn = 1; prn <= 32; ++prn) {
        purgeBefore(prn, t);
    }
}

void NavMessageGenerator::clearAll()
{
    purgeAllBefore(Tow());
}

void NavMessageGenerator::addSubframe(Subframe* s)
{
    if (s == nullptr || s->prn < 1 || s->prn > 32) {
        return;
    }
    spans.extend(s->prn,
                 Tow(static_cast<std::int16_t>(s->week), static_cast<long>(s->towCount) * 6L));
    queues[s->prn - 1].push_back(s);
}

SubframeQueue* NavMessageGenerator::getQueue(std::uint32_t prn)
{
    if (prn < 1 || prn > 32) {
        return nullptr;
    }
    return &queues[prn - 1];
}

void NavMessageGenerator::getSpan(Tow* first,
                                  Tow* last,
                                  std::int32_t n,
                                  const std::uint8_t* prns) const
{
    spans.spanOf(first, last, n, prns);
}

}  // namespace pelmor
