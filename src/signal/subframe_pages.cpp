// Page schedule and page contents of subframes 4 and 5.
// SPDX-License-Identifier: MIT
#include "signal/subframe_pages.h"

#include "signal/nav_message_generator.h"

#include <cmath>

namespace pelmor {

namespace {

constexpr std::uint32_t DATA_ID = 1;  // LNAV data ID 01

enum class PageKind {
    Almanac,
    Stored,  // fill, or a stored image in stored-page mode
    Fill,
    Nmct,
    IonoUtc,
    Health,
};

struct PageSlot
{
    PageKind kind;
    std::uint32_t value;  // the PRN of an almanac page, else the SV ID
};

// Subframe 4 pages 1 to 25 (IS-GPS-200 Table 20-V).
constexpr PageSlot SF4_PAGES[25] = {
    {PageKind::Stored,  57},
    {PageKind::Almanac, 25},
    {PageKind::Almanac, 26},
    {PageKind::Almanac, 27},
    {PageKind::Almanac, 28},
    {PageKind::Stored,  57},
    {PageKind::Almanac, 29},
    {PageKind::Almanac, 30},
    {PageKind::Almanac, 31},
    {PageKind::Almanac, 32},
    {PageKind::Stored,  57},
    {PageKind::Stored,  62},
    {PageKind::Nmct,    52},
    {PageKind::Stored,  53},
    {PageKind::Stored,  54},
    {PageKind::Stored,  57},
    {PageKind::Fill,    55},
    {PageKind::IonoUtc, 56},
    {PageKind::Stored,  58},
    {PageKind::Stored,  59},
    {PageKind::Stored,  57},
    {PageKind::Stored,  60},
    {PageKind::Stored,  61},
    {PageKind::Stored,  62},
    {PageKind::Health,  63},
};

constexpr int STORED_IMAGES = 60;

BitField pageHead(std::uint32_t svId)
{
    return BitField(DATA_ID, 2) + BitField(svId, 6);
}

void fillWords(std::uint32_t svId, BitField words[8])
{
    words[0] = pageHead(svId) + BitField(0x5555u, 16);
    for (int w = 1; w < 7; ++w) {
        words[w] = BitField(0x555555u, 24);
    }
    words[7] = BitField(0x155555u, 22);
}

// Cuts a stream of page bits into words 3 to 10 (16 bits after the head, six of 24, one of 22).
class PageStream
{
public:
    void put(std::uint32_t value, std::uint32_t count)
    {
        for (std::uint32_t i = count; i-- > 0;) {
            bits_[n_++] = static_cast<std::uint8_t>((value >> i) & 1u);
        }
    }
    void cut(std::uint32_t svId, BitField words[8]) const
    {
        int k = 0;
        auto take = [&](std::uint32_t count) {
            std::uint32_t v = 0;
            for (std::uint32_t i = 0; i < count; ++i) {
                v = (v << 1) | bits_[k++];
            }
            return BitField(v, count);
        };
        words[0] = pageHead(svId) + take(16);
        for (int w = 1; w < 7; ++w) {
            words[w] = take(24);
        }
        words[7] = take(22);
    }

private:
    std::uint8_t bits_[182] = {};
    int n_ = 0;
};

void nmctWords(const NavParams& p, BitField words[8])
{
    PageStream s;
    if (p.buildFromAlmanac()) {
        s.put(0, 2);
        for (int i = 0; i < 30; ++i) {
            s.put(0, 6);
        }
    } else {
        s.put(p.AI, 2);
        for (std::uint32_t erd : p.ERD) {
            s.put(erd, 6);
        }
    }
    s.cut(SVID_NMCT, words);
}

BitField scaledField(double value, int scaleExp, std::uint32_t width)
{
    return BitField(toBroadcastBits(std::ldexp(value, -scaleExp)), width);
}

void ionoUtcWords(const NavParams& p, BitField words[8])
{
    const std::uint32_t a0 = toBroadcastBits(std::ldexp(static_cast<double>(p.A0), 30));
    BitField fields[8];
    for (int k = 0; k < 4; ++k) {
        fields[k] = scaledField(p.alpha[k], IONO_ALPHA_SCALE_EXP[k], IONO_FIELD_BITS);
        fields[4 + k] = scaledField(p.beta[k], IONO_BETA_SCALE_EXP[k], IONO_FIELD_BITS);
    }
    words[0] = pageHead(SVID_IONO_UTC) + fields[0] + fields[1];
    words[1] = fields[2] + fields[3] + fields[4];
    words[2] = fields[5] + fields[6] + fields[7];
    words[3] = scaledField(static_cast<double>(p.A1), -50, 24);
    words[4] = BitField(a0 >> 8, 24);
    words[5] = BitField(a0, 8) + BitField(p.tot, 8) + BitField(p.WNt, 8);
    words[6] = BitField(static_cast<std::uint8_t>(p.dtLS), 8) + BitField(p.WNLSF, 8)
               + BitField(static_cast<std::uint32_t>(p.DN) & 7u, 8);
    words[7] = BitField(static_cast<std::uint8_t>(p.dtLSF), 8) + BitField(0x1555u, 14);
}

// 6-bit health of SV 1 to 32 for the page-25 tables.
std::uint32_t healthOf(std::uint32_t sv, const NavParams& p, const AlmanacSet& almanacs)
{
    if (!p.buildFromAlmanac()) {
        return p.svHealth[sv - 1] & 0x3Fu;
    }
    const EncodedAlmanac* a = almanacs.get(sv);
    return a != nullptr ? sixBitHealth(a->health) : 0x3Fu;
}

// A-S flag and 3-bit configuration code of SV 1 to 32.
std::uint32_t configOf(std::uint32_t sv, const NavParams& p)
{
    if (p.buildFromAlmanac()) {
        return 0x1u;
    }
    return ((p.antiSpoof[sv - 1] & 1u) << 3) | (p.svConfig[sv - 1] & 7u);
}

BitField configs(std::uint32_t firstSv, std::uint32_t n, const NavParams& p)
{
    BitField f;
    for (std::uint32_t sv = firstSv; sv < firstSv + n; ++sv) {
        f = f + BitField(configOf(sv, p), 4);
    }
    return f;
}

BitField healths(std::uint32_t firstSv,
                 std::uint32_t n,
                 const NavParams& p,
                 const AlmanacSet& almanacs)
{
    BitField f;
    for (std::uint32_t sv = firstSv; sv < firstSv + n; ++sv) {
        f = f + BitField(healthOf(sv, p, almanacs), 6);
    }
    return f;
}

void sf4HealthWords(const NavParams& p, const AlmanacSet& almanacs, BitField words[8])
{
    words[0] = pageHead(SVID_SF4_HEALTH) + configs(1, 4, p);
    words[1] = configs(5, 6, p);
    words[2] = configs(11, 6, p);
    words[3] = configs(17, 6, p);
    words[4] = configs(23, 6, p);
    words[5] = configs(29, 4, p) + BitField(1u, 2) + healths(25, 1, p, almanacs);
    words[6] = healths(26, 4, p, almanacs);
    words[7] = healths(30, 3, p, almanacs) + BitField(5u, 4);
}

void sf5HealthWords(const NavParams& p,
                    const AlmanacSet& almanacs,
                    const EncodedAlmanac& own,
                    BitField words[8])
{
    words[0] = pageHead(SVID_SF5_HEALTH) + BitField(own.toa, 8)
               + BitField(static_cast<std::uint32_t>(own.WNa), 8);
    for (std::uint32_t w = 1; w < 7; ++w) {
        words[w] = healths(4 * w - 3, 4, p, almanacs);
    }
    words[7] = BitField(0x155555u, 22);
}

void almanacWords(std::uint32_t prn, const AlmanacSet& almanacs, BitField words[8])
{
    const EncodedAlmanac* a = almanacs.get(prn);
    if (a == nullptr) {
        fillWords(0, words);
        return;
    }
    NavMessageGenerator::packAlmanacWords(a, words);
    words[0] = pageHead(a->svId) + words[0];
}

void storedWords(std::uint32_t svId, const NavParams& p, BitField words[8])
{
    // Only SV IDs 0 to 59 have an image; 60 to 62 are sent as fill.
    if (p.buildFromAlmanac() || svId >= static_cast<std::uint32_t>(STORED_IMAGES)) {
        fillWords(svId, words);
        return;
    }
    const BitField* image = p.pageImages[svId];
    words[0] = pageHead(svId) + image[0];
    for (int w = 1; w < 8; ++w) {
        words[w] = image[w];
    }
}

}  // namespace

void NavMessageGenerator::packAlmanacWords(const EncodedAlmanac* a, BitField words[8])
{
    const auto u = [](std::int32_t v) {
        return static_cast<std::uint32_t>(v);
    };
    const std::uint32_t af0 = u(a->af0);
    words[0] = BitField(a->e, 16);
    words[1] = BitField(a->toa, 8) + BitField(u(a->deltaI), 16);
    words[2] = BitField(u(a->OmegaDot), 16) + BitField(a->health, 8);
    words[3] = BitField(a->sqrtA, 24);
    words[4] = BitField(u(a->Omega0), 24);
    words[5] = BitField(u(a->omega), 24);
    words[6] = BitField(u(a->M0), 24);
    words[7] = BitField(af0 >> 3, 8) + BitField(u(a->af1), 11) + BitField(af0, 3);
}

void buildPageWords(std::uint32_t subframeId,
                    std::uint32_t page,
                    const NavParams& params,
                    const AlmanacSet& almanacs,
                    const EncodedAlmanac& own,
                    BitField words[8])
{
    if (page < 1 || page > 25) {
        fillWords(0, words);
        return;
    }
    if (subframeId == 5) {
        if (page == 25) {
            sf5HealthWords(params, almanacs, own, words);
        } else {
            almanacWords(page, almanacs, words);
        }
        return;
    }
    const PageSlot& slot = SF4_PAGES[page - 1];
    switch (slot.kind) {
        case PageKind::Almanac:
            almanacWords(slot.value, almanacs, words);
            break;
        case PageKind::Stored:
            storedWords(slot.value, params, words);
            break;
        case PageKind::Fill:
            fillWords(slot.value, words);
            break;
        case PageKind::Nmct:
            nmctWords(params, words);
            break;
        case PageKind::IonoUtc:
            ionoUtcWords(params, words);
            break;
        case PageKind::Health:
            sf4HealthWords(params, almanacs, words);
            break;
    }
}

}  // namespace pelmor
