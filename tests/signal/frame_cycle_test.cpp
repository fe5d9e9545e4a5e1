// A whole 12.5-minute frame cycle read out as the run reads it, checked by a decoder written for
// this test from IS-GPS-200 (20.3.2 to 20.3.5) against a real YUMA almanac.
// SPDX-License-Identifier: MIT
#include "nav_test_support.h"
#include "signal/nav_message_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmor {
namespace {

using navtest::field;
using navtest::signedField;

constexpr double SEMI = 3.1415926535898;  // IS-GPS-200 pi
constexpr std::int16_t WEEK = 1843;
constexpr std::uint32_t CYCLE_START = 319500;  // a multiple of 750 s: page 1 of the cycle

// --- the test's own decoder ----------------------------------------------------------------

// Parity equations of IS-GPS-200 Table 20-XIV as masks over d1..d24 (d1 = bit 23).
std::uint32_t mask(std::initializer_list<int> bits)
{
    std::uint32_t m = 0;
    for (int b : bits) {
        m |= 1u << (24 - b);
    }
    return m;
}

int parityOf(std::uint32_t x)
{
    int p = 0;
    for (; x != 0; x &= x - 1) {
        p ^= 1;
    }
    return p;
}

// True when the 30-bit word passes the parity check after a word whose last bits were
// d29s, d30s; *data receives the 24 source bits.
bool checkWord(std::uint32_t word, int d29s, int d30s, std::uint32_t* data)
{
    static const std::uint32_t M25 = mask({1, 2, 3, 5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23});
    static const std::uint32_t M26 = mask({2, 3, 4, 6, 7, 11, 12, 13, 14, 15, 18, 19, 21, 24});
    static const std::uint32_t M27 = mask({1, 3, 4, 5, 7, 8, 12, 13, 14, 15, 16, 19, 20, 22});
    static const std::uint32_t M28 = mask({2, 4, 5, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 23});
    static const std::uint32_t M29 = mask({1, 3, 5, 6, 7, 9, 10, 14, 15, 16, 17, 18, 21, 22, 24});
    static const std::uint32_t M30 = mask({3, 5, 6, 8, 9, 10, 11, 13, 15, 19, 22, 23, 24});
    std::uint32_t d = (word >> 6) & 0xFFFFFFu;
    if (d30s != 0) {
        d ^= 0xFFFFFFu;
    }
    *data = d;
    const int want[6] = {d29s ^ parityOf(d & M25), d30s ^ parityOf(d & M26),
                         d29s ^ parityOf(d & M27), d30s ^ parityOf(d & M28),
                         d30s ^ parityOf(d & M29), d29s ^ parityOf(d & M30)};
    for (int i = 0; i < 6; ++i) {
        if (static_cast<int>((word >> (5 - i)) & 1u) != want[i]) {
            return false;
        }
    }
    return true;
}

struct Decoded
{
    bool parityOk = true;
    std::uint32_t d[10] = {};  // source data of words 1 to 10
};

// Decodes consecutive subframes of a bit stream, carrying D29*/D30* across all words.
std::vector<Decoded> decodeStream(const std::vector<std::uint8_t>& bits)
{
    std::vector<Decoded> out;
    int d29s = 0;
    int d30s = 0;
    for (std::size_t s = 0; s + 300 <= bits.size(); s += 300) {
        Decoded sf;
        for (int w = 0; w < 10; ++w) {
            std::uint32_t word = 0;
            for (int b = 0; b < 30; ++b) {
                word = (word << 1) | bits[s + 30 * w + b];
            }
            sf.parityOk = checkWord(word, d29s, d30s, &sf.d[w]) && sf.parityOk;
            d29s = static_cast<int>((word >> 1) & 1u);
            d30s = static_cast<int>(word & 1u);
        }
        out.push_back(sf);
    }
    return out;
}

std::uint32_t join(std::uint32_t msb8, std::uint32_t lsb24)
{
    return (msb8 << 24) | lsb24;
}

// --- fixture ---------------------------------------------------------------------------------

const std::string ALMANAC =
    std::string(TEST_DATA_DIR) + "/almanac/yuma_wk1843_toa319488_2015-05-06.txt";

struct Cycle
{
    std::vector<AlmanacRecord> almanac;
    NavMessageGenerator gen;

    Cycle()
    {
        almanac = navtest::readYuma(ALMANAC, WEEK);
        IonoRecord iono{};
        const double alpha[4] = {1.11758709e-8, 2.23517418e-8, -5.96046448e-8, -1.19209290e-7};
        const double beta[4] = {98304.0, 131072.0, -131072.0, -589824.0};
        for (int i = 0; i < 4; ++i) {
            iono.alpha[i] = alpha[i];
            iono.beta[i] = beta[i];
        }
        gen.setIonoParams(iono);
        gen.navParams.dtLS = 17;
        gen.navParams.dtLSF = 17;
        gen.navParams.tot = 78;
        gen.navParams.WNt = WEEK % 256;
        gen.navParams.WNLSF = 1851 % 256;
        gen.navParams.DN = 3;
        for (const AlmanacRecord& a : almanac) {
            gen.setEphemeris(navtest::ephemerisFrom(a));
            gen.setAlmanac(a);
            gen.setHealth(a);
        }
    }

    const AlmanacRecord* entry(std::uint32_t prn) const
    {
        for (const AlmanacRecord& a : almanac) {
            if (a.svId == prn) {
                return &a;
            }
        }
        return nullptr;
    }

    // The bits as the run asks for them: per 1-s interval the subframes at both ends, then the
    // interval's bits.
    std::vector<std::uint8_t> read(std::uint32_t prn, double stepSeconds, int steps)
    {
        std::vector<std::uint8_t> bits;
        for (int k = 0; k < steps; ++k) {
            const Tow u(WEEK, CYCLE_START + k * stepSeconds);
            const Tow v(WEEK, CYCLE_START + (k + 1) * stepSeconds);
            gen.buildSubframe(prn, u);
            gen.buildSubframe(prn, v);
            NavBitBuffer buf;
            EXPECT_TRUE(gen.getNavBits(static_cast<std::int32_t>(prn), u, v, &buf)) << k;
            bits.insert(bits.end(), buf.bits, buf.bits + buf.count);
        }
        return bits;
    }
};

void expectWithinLsb(double got, double want, double lsb, const char* name)
{
    EXPECT_LE(std::fabs(got - want), lsb * (1.0 + 1e-9))
        << name << " got " << got << " want " << want;
}

void checkEphemeris(const Decoded& sf1,
                    const Decoded& sf2,
                    const Decoded& sf3,
                    const EphemerisRecord& e)
{
    const std::uint32_t* d = sf1.d;
    EXPECT_EQ(field(d[2], 1, 10), static_cast<std::uint32_t>(WEEK % 1024));
    EXPECT_EQ(field(d[2], 11, 2), e.flags & 1u);
    EXPECT_EQ(field(d[2], 13, 4), e.URA);
    EXPECT_EQ(field(d[2], 17, 6), static_cast<std::uint32_t>(e.flags >> 2));
    EXPECT_EQ((field(d[2], 23, 2) << 8) | field(d[7], 1, 8), static_cast<std::uint32_t>(e.IODC));
    EXPECT_EQ(field(d[3], 1, 1), (e.flags >> 1) & 1u);
    expectWithinLsb(signedField(field(d[6], 17, 8), 8) * std::ldexp(1.0, -31), e.Tgd,
                    std::ldexp(1.0, -31), "Tgd");
    expectWithinLsb(field(d[7], 9, 16) * 16.0, e.toc, 16.0, "toc");
    expectWithinLsb(signedField(field(d[8], 1, 8), 8) * std::ldexp(1.0, -55), e.af2,
                    std::ldexp(1.0, -55), "af2");
    expectWithinLsb(signedField(field(d[8], 9, 16), 16) * std::ldexp(1.0, -43), e.af1,
                    std::ldexp(1.0, -43), "af1");
    expectWithinLsb(signedField(field(d[9], 1, 22), 22) * std::ldexp(1.0, -31), e.af0,
                    std::ldexp(1.0, -31), "af0");

    d = sf2.d;
    EXPECT_EQ(field(d[2], 1, 8), e.IODE);
    expectWithinLsb(signedField(field(d[2], 9, 16), 16) * std::ldexp(1.0, -5), e.Crs,
                    std::ldexp(1.0, -5), "Crs");
    expectWithinLsb(signedField(field(d[3], 1, 16), 16) * std::ldexp(SEMI, -43), e.DeltaN,
                    std::ldexp(SEMI, -43), "DeltaN");
    expectWithinLsb(signedField(join(field(d[3], 17, 8), d[4]), 32) * std::ldexp(SEMI, -31), e.M0,
                    std::ldexp(SEMI, -31), "M0");
    expectWithinLsb(signedField(field(d[5], 1, 16), 16) * std::ldexp(1.0, -29), e.Cuc,
                    std::ldexp(1.0, -29), "Cuc");
    expectWithinLsb(join(field(d[5], 17, 8), d[6]) * std::ldexp(1.0, -33), e.e,
                    std::ldexp(1.0, -33), "e");
    expectWithinLsb(signedField(field(d[7], 1, 16), 16) * std::ldexp(1.0, -29), e.Cus,
                    std::ldexp(1.0, -29), "Cus");
    expectWithinLsb(join(field(d[7], 17, 8), d[8]) * std::ldexp(1.0, -19), e.sqrtA,
                    std::ldexp(1.0, -19), "sqrtA");
    expectWithinLsb(field(d[9], 1, 16) * 16.0, e.toe, 16.0, "toe");
    EXPECT_EQ(field(d[9], 17, 1), e.fitFlag);
    EXPECT_EQ(field(d[9], 18, 5), 31u);  // AODO when pages come from the almanac

    d = sf3.d;
    expectWithinLsb(signedField(field(d[2], 1, 16), 16) * std::ldexp(1.0, -29), e.Cic,
                    std::ldexp(1.0, -29), "Cic");
    expectWithinLsb(signedField(join(field(d[2], 17, 8), d[3]), 32) * std::ldexp(SEMI, -31),
                    e.Omega0, std::ldexp(SEMI, -31), "Omega0");
    expectWithinLsb(signedField(field(d[4], 1, 16), 16) * std::ldexp(1.0, -29), e.Cis,
                    std::ldexp(1.0, -29), "Cis");
    expectWithinLsb(signedField(join(field(d[4], 17, 8), d[5]), 32) * std::ldexp(SEMI, -31), e.i0,
                    std::ldexp(SEMI, -31), "i0");
    expectWithinLsb(signedField(field(d[6], 1, 16), 16) * std::ldexp(1.0, -5), e.Crc,
                    std::ldexp(1.0, -5), "Crc");
    expectWithinLsb(signedField(join(field(d[6], 17, 8), d[7]), 32) * std::ldexp(SEMI, -31),
                    e.omega, std::ldexp(SEMI, -31), "omega");
    expectWithinLsb(signedField(d[8], 24) * std::ldexp(SEMI, -43), e.OmegaDot,
                    std::ldexp(SEMI, -43), "OmegaDot");
    EXPECT_EQ(field(d[9], 1, 8), e.IODE);
    expectWithinLsb(signedField(field(d[9], 9, 14), 14) * std::ldexp(SEMI, -43), e.IDOT,
                    std::ldexp(SEMI, -43), "IDOT");
}

void checkAlmanacPage(const Decoded& sf, const AlmanacRecord& a)
{
    const std::uint32_t* d = sf.d;
    EXPECT_EQ(field(d[2], 3, 6), a.svId);
    expectWithinLsb(field(d[2], 9, 16) * std::ldexp(1.0, -21), a.e, std::ldexp(1.0, -21), "e");
    expectWithinLsb(field(d[3], 1, 8) * 4096.0, a.toa, 4096.0, "toa");
    expectWithinLsb((0.3 + signedField(field(d[3], 9, 16), 16) * std::ldexp(1.0, -19)) * SEMI, a.i0,
                    std::ldexp(SEMI, -19), "i0");
    expectWithinLsb(signedField(field(d[4], 1, 16), 16) * std::ldexp(SEMI, -38), a.OmegaDot,
                    std::ldexp(SEMI, -38), "OmegaDot");
    EXPECT_EQ(field(d[4], 17, 8), a.health);
    expectWithinLsb(d[5] * std::ldexp(1.0, -11), a.sqrtA, std::ldexp(1.0, -11), "sqrtA");
    expectWithinLsb(signedField(d[6], 24) * std::ldexp(SEMI, -23), a.Omega0, std::ldexp(SEMI, -23),
                    "Omega0");
    expectWithinLsb(signedField(d[7], 24) * std::ldexp(SEMI, -23), a.omega, std::ldexp(SEMI, -23),
                    "omega");
    expectWithinLsb(signedField(d[8], 24) * std::ldexp(SEMI, -23), a.M0, std::ldexp(SEMI, -23),
                    "M0");
    const std::uint32_t af0 = (field(d[9], 1, 8) << 3) | field(d[9], 20, 3);
    expectWithinLsb(signedField(af0, 11) * std::ldexp(1.0, -20), a.af0, std::ldexp(1.0, -20),
                    "af0");
    expectWithinLsb(signedField(field(d[9], 9, 11), 11) * std::ldexp(1.0, -38), a.af1,
                    std::ldexp(1.0, -38), "af1");
}

// --- tests -----------------------------------------------------------------------------------

TEST(FrameCycleDecoder, AcceptsReferenceSubframes)
{
    // GNSSTk EngNav_T.cpp: three subframes whose ten words all pass.
    const std::uint32_t sf[3][10] = {
        {0x22c000e4, 0x215ba160, 0x00180012, 0x1fffffc0, 0x3fffffc3, 0x3fffffff, 0x3fffc035,
         0x16d904f3, 0x003fdb90, 0x247c1339},
        {0x22c000e4, 0x215bc2f0, 0x16c2eb4d, 0x032c41a3, 0x26abc7dc, 0x0289c0dd, 0x0d5ecc3b,
         0x0036b67f, 0x034f4de5, 0x1904c0a1},
        {0x22c000e4, 0x215be378, 0x3ffcc344, 0x1a8441f1, 0x3ff80b61, 0x1c8deb4b, 0x0a34d530,
         0x14a50138, 0x3fee8c2f, 0x16c35c83},
    };
    for (int s = 0; s < 3; ++s) {
        std::uint32_t prev = 0;
        for (int w = 0; w < 10; ++w) {
            std::uint32_t data = 0;
            EXPECT_TRUE(checkWord(sf[s][w], (prev >> 1) & 1, prev & 1, &data)) << s << " " << w;
            if (w == 1) {
                EXPECT_EQ(field(data, 1, 17) * 6u, 409902u + 6u * s);
                EXPECT_EQ(field(data, 20, 3), static_cast<std::uint32_t>(s + 1));
            }
            prev = sf[s][w];
        }
    }
    std::uint32_t data = 0;
    EXPECT_FALSE(checkWord(0x22c000e4 ^ 0x100, 0, 0, &data));
}

TEST(FrameCycle, WholeCycleDecodesBack)
{
    Cycle c;
    ASSERT_EQ(c.almanac.size(), 31u) << ALMANAC;
    ASSERT_EQ(c.entry(8), nullptr);  // PRN 08 is absent from this almanac

    for (std::uint32_t prn : {1u, 17u, 32u}) {
        SCOPED_TRACE(prn);
        const AlmanacRecord* own = c.entry(prn);
        ASSERT_NE(own, nullptr);
        const EphemerisRecord eph = navtest::ephemerisFrom(*own);
        const std::vector<std::uint8_t> bits = c.read(prn, 1.0, 750);
        ASSERT_EQ(bits.size(), 37500u);
        const std::vector<Decoded> sfs = decodeStream(bits);
        ASSERT_EQ(sfs.size(), 125u);
        // Spent subframes are gone: left are the last one read and the one built at the end.
        EXPECT_EQ(c.gen.getQueue(prn)->size(), 2u);

        int almanacPages = 0;
        for (std::size_t k = 0; k < sfs.size(); ++k) {
            SCOPED_TRACE(k);
            const Decoded& sf = sfs[k];
            const std::uint32_t start = CYCLE_START + 6u * static_cast<std::uint32_t>(k);
            EXPECT_TRUE(sf.parityOk);
            EXPECT_EQ(field(sf.d[0], 1, 8), 0x8Bu);
            EXPECT_EQ(field(sf.d[1], 1, 17) * 6u, start + 6u);
            const std::uint32_t id = field(sf.d[1], 20, 3);
            EXPECT_EQ(id, k % 5 + 1);
            if (id == 3) {
                checkEphemeris(sfs[k - 2], sfs[k - 1], sf, eph);
            }
            if (id < 4) {
                continue;
            }
            const std::uint32_t page =
                static_cast<std::uint32_t>(k / 5) + 1;  // the cycle starts at page 1
            EXPECT_EQ(field(sf.d[2], 1, 2), 1u);        // data ID
            const std::uint32_t svId = field(sf.d[2], 3, 6);
            std::uint32_t almanacPrn = 0;
            if (id == 5) {
                if (page == 25) {
                    EXPECT_EQ(svId, 51u);
                    EXPECT_EQ(field(sf.d[2], 9, 8), 319488u / 4096u);
                    EXPECT_EQ(field(sf.d[2], 17, 8), 819u % 256u);
                    for (std::uint32_t sv = 1; sv <= 24; ++sv) {
                        const std::uint32_t h =
                            field(sf.d[3 + (sv - 1) / 4], 1 + 6 * ((sv - 1) % 4), 6);
                        EXPECT_EQ(h, sv == 8 ? 63u : 0u) << "SV " << sv;
                    }
                } else {
                    almanacPrn = page;
                }
            } else {
                const std::uint32_t sf4[25] = {57, 25, 26, 27, 28, 57, 29, 30, 31, 32, 57, 62, 52,
                                               53, 54, 57, 55, 56, 58, 59, 57, 60, 61, 62, 63};
                EXPECT_EQ(svId, sf4[page - 1]) << "page " << page;
                if ((page >= 2 && page <= 5) || (page >= 7 && page <= 10)) {
                    almanacPrn = page <= 5 ? page + 23 : page + 22;
                }
                if (page == 18) {
                    const std::uint32_t* d = sf.d;
                    expectWithinLsb(signedField(field(d[2], 9, 8), 8) * std::ldexp(1.0, -30),
                                    1.11758709e-8, std::ldexp(1.0, -30), "alpha0");
                    expectWithinLsb(signedField(field(d[4], 1, 8), 8) * std::ldexp(1.0, 14),
                                    131072.0, std::ldexp(1.0, 14), "beta1");
                    expectWithinLsb(signedField(field(d[4], 17, 8), 8) * std::ldexp(1.0, 16),
                                    -589824.0, std::ldexp(1.0, 16), "beta3");
                    EXPECT_EQ(field(d[7], 9, 8), 78u);           // tot
                    EXPECT_EQ(field(d[7], 17, 8), WEEK % 256u);  // WNt
                    EXPECT_EQ(field(d[8], 1, 8), 17u);           // dtLS
                    EXPECT_EQ(field(d[8], 9, 8), 1851u % 256u);  // WNLSF
                    EXPECT_EQ(field(d[8], 17, 8), 3u);           // DN
                    EXPECT_EQ(field(d[9], 1, 8), 17u);           // dtLSF
                }
                if (page == 25) {
                    EXPECT_EQ(field(sf.d[2], 9, 16), 0x1111u);
                    for (std::uint32_t sv = 25; sv <= 32; ++sv) {
                        const std::uint32_t h =
                            sv == 25 ? field(sf.d[7], 19, 6)
                                     : field(sf.d[8 + (sv - 26) / 4], 1 + 6 * ((sv - 26) % 4), 6);
                        EXPECT_EQ(h, 0u) << "SV " << sv;
                    }
                }
            }
            if (almanacPrn != 0) {
                const AlmanacRecord* a = c.entry(almanacPrn);
                if (a == nullptr) {
                    EXPECT_EQ(svId, 0u) << "PRN " << almanacPrn;
                } else {
                    SCOPED_TRACE(almanacPrn);
                    checkAlmanacPage(sf, *a);
                    ++almanacPages;
                }
            }
        }
        EXPECT_EQ(almanacPages, 31);
    }
}

TEST(FrameCycle, IntervalLengthDoesNotChangeTheStream)
{
    // 20 ms rows give one bit each, 6 s rows 300: the concatenation is the same stream.
    Cycle fine;
    Cycle coarse;
    const std::vector<std::uint8_t> a = fine.read(17, 0.02, 1500);
    const std::vector<std::uint8_t> b = coarse.read(17, 6.0, 5);
    ASSERT_EQ(a.size(), 1500u);
    ASSERT_EQ(b.size(), 1500u);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace pelmor
