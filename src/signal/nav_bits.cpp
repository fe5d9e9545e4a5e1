// Bit cursor arithmetic, covered-time spans and the readout of navigation bits at 50 bit/s.
// SPDX-License-Identifier: MIT
#include "signal/nav_bits.h"

#include "signal/nav_message_generator.h"

#include <cmath>

namespace pelmor {

namespace {

constexpr std::uint32_t BITS_PER_SECOND = 50;
constexpr std::uint32_t BITS_PER_SUBFRAME = 300;

std::uint16_t weekOf(const Subframe& s)
{
    return static_cast<std::uint16_t>(s.week & 0xFFFFu);
}

// The cursor lies beyond the subframe's last bit, in its week or a later one.
bool hasPassed(const Subframe& s, const NavBitCursor& c)
{
    const std::uint16_t w = weekOf(s);
    return w < c.week || (w == c.week && c.bitOfWeek >= s.firstBit + BITS_PER_SUBFRAME);
}

bool covers(const Subframe& s, const NavBitCursor& c)
{
    return weekOf(s) == c.week && c.bitOfWeek >= s.firstBit
           && c.bitOfWeek < s.firstBit + BITS_PER_SUBFRAME;
}

}  // namespace

// The instants lie on whole milliseconds, but their fractions cannot hold most of them exactly
// (0.01 s is no double), and at a half-bit instant that rounding would tip the half either way:
// near a whole millisecond the bit is taken in whole numbers.
Tow navBitStart(const Tow& t)
{
    constexpr long BITS_PER_SECOND = 50;
    constexpr long MS_PER_BIT = 20;
    const double ms = t.getFrac() * 1000.0;
    const double wholeMs = std::round(ms);
    long bit = 0;
    if (std::fabs(ms - wholeMs) / 1000.0 <= NAV_BIT_INSTANT_TOLERANCE) {
        bit = (static_cast<long>(wholeMs) + MS_PER_BIT / 2) / MS_PER_BIT;
    } else {
        bit = static_cast<long>(t.getFrac() * BITS_PER_SECOND + 0.5);
    }
    const long bitOfWeek = t.getSec() * BITS_PER_SECOND + bit;
    return Tow(t.getWeek(), bitOfWeek / BITS_PER_SECOND,
               static_cast<double>(bitOfWeek % BITS_PER_SECOND) / BITS_PER_SECOND);
}

NavBitCursor& NavBitCursor::fromTow(const Tow& t)
{
    week = static_cast<std::uint16_t>(t.getWeek());
    const std::int32_t sec = t.getSec() > 0 ? t.getSec() : 0;
    // A normalised fraction lies in [0, 1), so the rounded bit is 0 to 50.
    const auto fracBits = static_cast<std::uint32_t>(t.getFrac() * BITS_PER_SECOND + 0.5);
    bitOfWeek = static_cast<std::uint32_t>(sec) * BITS_PER_SECOND + fracBits;
    normalize();
    return *this;
}

NavBitCursor& NavBitCursor::advance()
{
    ++bitOfWeek;
    normalize();
    return *this;
}

void NavBitCursor::normalize()
{
    if (bitOfWeek >= NAV_BITS_PER_WEEK) {
        week = static_cast<std::uint16_t>(week + bitOfWeek / NAV_BITS_PER_WEEK);
        bitOfWeek %= NAV_BITS_PER_WEEK;
    }
    superframe = bitOfWeek / 37500u;
    page = (bitOfWeek / 1500u) % 25u;
    subframe = (bitOfWeek / 300u) % 5u;
    word = (bitOfWeek / 30u) % 10u;
    bit = bitOfWeek % 30u;
}

void SubframeSpans::reset()
{
    for (int i = 0; i < 32; ++i) {
        first[i] = Tow();
        last[i] = Tow();
    }
}

void SubframeSpans::extend(std::uint32_t prn, const Tow& t)
{
    if (prn < 1 || prn > 32) {
        return;
    }
    if (!first[prn - 1].isValid()) {
        first[prn - 1] = t;
    }
    last[prn - 1] = t + 6.0;
}

void SubframeSpans::shrink(std::uint32_t prn)
{
    if (prn < 1 || prn > 32 || !first[prn - 1].isValid()) {
        return;
    }
    first[prn - 1] += 6.0;
    if (!(first[prn - 1] < last[prn - 1])) {
        first[prn - 1] = Tow();
        last[prn - 1] = Tow();
    }
}

void SubframeSpans::spanOf(Tow* firstOut,
                           Tow* lastOut,
                           std::int32_t n,
                           const std::uint8_t* prns) const
{
    Tow a;
    Tow b;
    bool any = false;
    const std::int32_t count = (n < 1 || prns == nullptr) ? 32 : n;
    for (std::uint32_t prn = 1; prn <= 32; ++prn) {
        bool selected = n < 1 || prns == nullptr;
        for (std::int32_t k = 0; !selected && k < count; ++k) {
            selected = prns[k] == prn;
        }
        if (!selected) {
            continue;
        }
        if (!first[prn - 1].isValid()) {
            a = Tow();
            b = Tow();
            any = false;
            break;
        }
        if (!any || first[prn - 1] > a) {
            a = first[prn - 1];
        }
        if (!any || last[prn - 1] < b) {
            b = last[prn - 1];
        }
        any = true;
    }
    if (firstOut != nullptr) {
        *firstOut = any ? a : Tow();
    }
    if (lastOut != nullptr) {
        *lastOut = any ? b : Tow();
    }
}

bool NavMessageGenerator::extractNavBits(const Tow& from,
                                         const Tow& to,
                                         std::uint32_t prn,
                                         NavBitBuffer* out)
{
    if (out == nullptr || prn < 1 || prn > 32) {
        return false;
    }
    NavBitCursor a;
    NavBitCursor b;
    a.fromTow(from);
    b.fromTow(to);
    // Wide and signed: a long interval must not wrap to a small count, and an end before the
    // start gives no bits.
    const std::int64_t span =
        (static_cast<std::int64_t>(b.week) - static_cast<std::int64_t>(a.week))
            * static_cast<std::int64_t>(NAV_BITS_PER_WEEK)
        + static_cast<std::int64_t>(b.bitOfWeek) - static_cast<std::int64_t>(a.bitOfWeek);
    const std::int64_t clamped = span < 0 ? 0 : (span > NAV_BITS_MAX ? NAV_BITS_MAX : span);
    out->count = static_cast<std::uint16_t>(clamped);
    out->firstBit = a.bitOfWeek;

    SubframeQueue& queue = queues[prn - 1];
    bool complete = true;
    NavBitCursor c = a;
    for (std::uint16_t i = 0; i < out->count; ++i) {
        while (!queue.empty() && hasPassed(*queue.front(), c)) {
            delete popSubframe(prn);
        }
        const Subframe* front = queue.empty() ? nullptr : queue.front();
        if (front != nullptr && covers(*front, c)) {
            out->bits[i] = static_cast<std::uint8_t>((front->words[c.word] >> (29u - c.bit)) & 1u);
        } else {
            // No subframe was built for this bit (a later one stays queued): alternating fill.
            out->bits[i] = static_cast<std::uint8_t>(c.bitOfWeek & 1u);
            complete = false;
        }
        // c stays normalised: within a word only the bit index moves.
        if (c.bit + 1 < 30u && c.bitOfWeek + 1 < NAV_BITS_PER_WEEK) {
            ++c.bitOfWeek;
            ++c.bit;
        } else {
            c.advance();
        }
    }
    return complete;
}

}  // namespace pelmor
