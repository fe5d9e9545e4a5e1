// The 25-page schedule and the contents of subframes 4 and 5.
// SPDX-License-Identifier: MIT
#include "signal/subframe_pages.h"

#include "nav_test_support.h"
#include "signal/nav_message_generator.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelmor {
namespace {

AlmanacRecord entry(std::uint8_t prn, std::uint8_t health = 0)
{
    AlmanacRecord a = navtest::almanacEntry(prn, 1843, 319488, 0.004f, 0.96);
    a.af0 = -5.7e-6f;
    a.health = health;
    return a;
}

AlmanacSet allBut(std::uint8_t missing)
{
    AlmanacSet set;
    for (std::uint8_t prn = 1; prn <= 32; ++prn) {
        if (prn != missing) {
            const std::unique_ptr<EncodedAlmanac> a(AlmanacSet::encode(entry(prn)));
            set.set(a.get());
        }
    }
    return set;
}

struct Page
{
    BitField w[8];
    std::uint32_t svId() const { return (w[0].value >> 16) & 0x3Fu; }
    std::uint32_t dataId() const { return w[0].value >> 22; }
    bool isFill() const
    {
        if ((w[0].value & 0xFFFFu) != 0x5555u || w[7].value != 0x155555u) {
            return false;
        }
        for (int i = 1; i < 7; ++i) {
            if (w[i].value != 0x555555u) {
                return false;
            }
        }
        return true;
    }
};

Page page(std::uint32_t subframeId,
          std::uint32_t p,
          const NavParams& params,
          const AlmanacSet& set,
          std::uint8_t ownPrn = 1)
{
    Page out;
    buildPageWords(subframeId, p, params, set, *set.get(ownPrn), out.w);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out.w[i].count, i == 7 ? 22u : 24u) << "word " << i + 3;
    }
    EXPECT_EQ(out.dataId(), 1u);
    return out;
}

TEST(SubframePages, ScheduleOfSubframe4)
{
    const NavParams params;
    const AlmanacSet set = allBut(0);
    // SV ID per page 1 to 25 (IS-GPS-200 Table 20-V).
    const std::uint32_t want[25] = {57, 25, 26, 27, 28, 57, 29, 30, 31, 32, 57, 62, 52,
                                    53, 54, 57, 55, 56, 58, 59, 57, 60, 61, 62, 63};
    for (std::uint32_t p = 1; p <= 25; ++p) {
        SCOPED_TRACE(p);
        const Page pg = page(4, p, params, set);
        EXPECT_EQ(pg.svId(), want[p - 1]);
        const bool fill = pg.svId() >= 53 && pg.svId() <= 62 && pg.svId() != 56;
        EXPECT_EQ(pg.isFill(), fill);
    }
}

TEST(SubframePages, ScheduleOfSubframe5)
{
    const NavParams params;
    const AlmanacSet set = allBut(0);
    for (std::uint32_t p = 1; p <= 24; ++p) {
        EXPECT_EQ(page(5, p, params, set).svId(), p);
    }
    const Page health = page(5, 25, params, set);
    EXPECT_EQ(health.svId(), 51u);
    EXPECT_EQ(health.w[0].value & 0xFFFFu, (78u << 8) | (819u & 0xFFu));  // toa 319488, WNa
    EXPECT_EQ(health.w[7].value, 0x155555u);
}

TEST(SubframePages, MissingEntryGivesFillAndHealth63)
{
    const NavParams params;
    const AlmanacSet set = allBut(7);
    const Page p7 = page(5, 7, params, set);
    EXPECT_EQ(p7.svId(), 0u);
    EXPECT_TRUE(p7.isFill());
    // SV 5 to 8 in word 5 of page 25: SV 7 is the third 6-bit field.
    const Page health = page(5, 25, params, set);
    EXPECT_EQ(health.w[2].value, 0x3Fu << 6);

    const AlmanacSet set26 = allBut(26);
    const Page sf4 = page(4, 25, params, set26);
    EXPECT_EQ(sf4.w[6].value, 0x3Fu << 18);  // SV 26 to 29
}

TEST(SubframePages, HealthBytesInPageAndTables)
{
    AlmanacSet set = allBut(0);
    AlmanacRecord next3 = entry(3, 0xC5);
    next3.header.seconds = 323584;
    const std::unique_ptr<EncodedAlmanac> a3(AlmanacSet::encode(next3));
    ASSERT_TRUE(set.set(a3.get()));
    AlmanacRecord next25 = entry(25, 0xC5);
    next25.header.seconds = 323584;
    const std::unique_ptr<EncodedAlmanac> a25(AlmanacSet::encode(next25));
    ASSERT_TRUE(set.set(a25.get()));
    const NavParams params;
    EXPECT_EQ(page(5, 3, params, set).w[2].value & 0xFFu, 0xC5u);
    // The tables' 6 bits: signal health 0x05 and, for navigation-data health 110, the summary bit.
    EXPECT_EQ(page(5, 25, params, set).w[1].value, 0x25u << 6);     // SV 1 to 4
    EXPECT_EQ(page(4, 25, params, set).w[5].value & 0x3Fu, 0x25u);  // SV 25
}

TEST(SubframePages, ConfigurationPageFromAlmanac)
{
    const NavParams params;
    const Page p = page(4, 25, params, allBut(0));
    EXPECT_EQ(p.svId(), 63u);
    EXPECT_EQ(p.w[0].value & 0xFFFFu, 0x1111u);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(p.w[i].value, 0x111111u);
    }
    EXPECT_EQ(p.w[5].value, (0x1111u << 8) | (1u << 6));
    EXPECT_EQ(p.w[6].value, 0u);
    EXPECT_EQ(p.w[7].value, 5u);
}

TEST(SubframePages, IonosphereAndUtc)
{
    NavParams params;
    // Subframe 4 page 18 of 11 May 2016 (libswiftnav check_ionosphere.c, real receiver data):
    // words 3 to 5.
    const double alpha[4] = {1.11758709e-8, 2.23517418e-8, -5.96046448e-8, -1.19209290e-7};
    const double beta[4] = {98304.0, 131072.0, -131072.0, -589824.0};
    for (int i = 0; i < 4; ++i) {
        params.alpha[i] = alpha[i];
        params.beta[i] = beta[i];
    }
    params.tot = 140;
    params.WNt = 220;
    params.dtLS = 15;
    params.WNLSF = 232;
    params.DN = 4;
    params.dtLSF = 16;
    const Page p = page(4, 18, params, allBut(0));
    EXPECT_EQ(p.w[0].value, (0x1E0300C9u >> 6) & 0xFFFFFFu);
    EXPECT_EQ(p.w[1].value, (0x7FFF8C24u >> 6) & 0xFFFFFFu);
    EXPECT_EQ(p.w[2].value, (0x023FBDC2u >> 6) & 0xFFFFFFu);
    EXPECT_EQ(p.w[3].value, 0u);  // A1 = 0
    EXPECT_EQ(p.w[4].value, 0u);  // A0 = 0
    EXPECT_EQ(p.w[5].value, (0u << 16) | (140u << 8) | 220u);
    EXPECT_EQ(p.w[6].value, (15u << 16) | (232u << 8) | 4u);
    EXPECT_EQ(p.w[7].value, (16u << 14) | 0x1555u);

    params.alpha[1] = -7.450580596923828e-09;
    EXPECT_EQ(page(4, 18, params, allBut(0)).w[0].value & 0xFFu, 0xFFu);

    params.A0 = 1;  // 2^30 in the 32-bit field
    const Page a0 = page(4, 18, params, allBut(0));
    EXPECT_EQ(a0.w[4].value, 0x400000u);
    EXPECT_EQ(a0.w[5].value >> 16, 0u);
}

TEST(SubframePages, NmctOfZerosFromAlmanac)
{
    const NavParams params;
    const Page p = page(4, 13, params, allBut(0));
    EXPECT_EQ(p.svId(), 52u);
    EXPECT_EQ(p.w[0].value & 0xFFFFu, 0u);
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(p.w[i].value, 0u);
    }
}

TEST(SubframePages, StoredPageMode)
{
    NavParams params;
    params.fromAlmanac = 0;
    params.AI = 2;
    for (int i = 0; i < 30; ++i) {
        params.ERD[i] = static_cast<std::uint32_t>(i + 1);
    }
    params.pageImages[57][0] = BitField(0x1234u, 16);
    params.pageImages[57][3] = BitField(0xABCDEFu, 24);
    params.antiSpoof[0] = 1;
    params.svConfig[0] = 2;
    params.svHealth[31] = 0x21;
    const AlmanacSet set = allBut(0);

    const Page stored = page(4, 1, params, set);
    EXPECT_EQ(stored.svId(), 57u);
    EXPECT_EQ(stored.w[0].value & 0xFFFFu, 0x1234u);
    EXPECT_EQ(stored.w[3].value, 0xABCDEFu);

    // SV IDs 60 to 62 have no image: fill, never a read beyond the 60 images.
    for (std::uint32_t p : {12u, 22u, 23u, 24u}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(page(4, p, params, set).isFill());
    }

    // AI (2) then ERD 1..30 of 6 bits, split across the words.
    const Page nmct = page(4, 13, params, set);
    EXPECT_EQ(nmct.w[0].value & 0xFFFFu, (2u << 14) | (1u << 8) | (2u << 2) | (3u >> 4));
    EXPECT_EQ(nmct.w[1].value,
              ((3u & 0xFu) << 20) | (4u << 14) | (5u << 8) | (6u << 2) | (7u >> 4));
    EXPECT_EQ(nmct.w[7].value, ((27u & 0xFu) << 18) | (28u << 12) | (29u << 6) | 30u);

    const Page config = page(4, 25, params, set);
    EXPECT_EQ((config.w[0].value >> 12) & 0xFu, 0xAu);   // A-S 1, configuration 010
    EXPECT_EQ((config.w[7].value >> 4) & 0x3Fu, 0x21u);  // health of SV 32
}

// Pages the stored-page mode does not take from the tables: page 17 stays fill, page 18 carries
// the ionosphere and UTC parameters, the almanac pages the almanacs; the health tables of both
// page-25s come from svHealth.
TEST(SubframePages, StoredPageModeKeepsTheOtherPages)
{
    NavParams params;
    params.fromAlmanac = 0;
    for (auto& image : params.pageImages) {
        image[0] = BitField(0x0F0Fu, 16);
    }
    params.dtLS = 17;
    params.svHealth[0] = 0x2A;
    params.svHealth[24] = 0x15;
    const AlmanacSet set = allBut(0);
    const NavParams fromAlmanac;

    const Page p17 = page(4, 17, params, set);
    EXPECT_EQ(p17.svId(), 55u);
    EXPECT_TRUE(p17.isFill());

    const Page p18 = page(4, 18, params, set);
    EXPECT_EQ(p18.svId(), 56u);
    EXPECT_EQ(p18.w[6].value >> 16, 17u);

    for (std::uint32_t p : {2u, 10u}) {
        SCOPED_TRACE(p);
        const Page stored = page(4, p, params, set);
        const Page almanac = page(4, p, fromAlmanac, set);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(stored.w[i].value, almanac.w[i].value) << "word " << i + 3;
        }
    }
    EXPECT_EQ(page(5, 9, params, set).svId(), 9u);

    const Page sf5 = page(5, 25, params, set);
    EXPECT_EQ(sf5.w[1].value >> 18, 0x2Au);  // SV 1 of SV 1 to 4
    EXPECT_EQ(sf5.w[1].value & 0x3FFFFu, 0u);
    const Page sf4 = page(4, 25, params, set);
    EXPECT_EQ(sf4.w[5].value & 0x3Fu, 0x15u);  // SV 25
}

TEST(SubframePages, AlmanacPageFields)
{
    AlmanacRecord r = entry(2);
    r.af0 = -5.722045898e-06f;  // -6 * 2^-20
    r.af1 = 3.637978807e-12f;   // 1 * 2^-38
    const std::unique_ptr<EncodedAlmanac> a(AlmanacSet::encode(r));
    BitField w[8];
    NavMessageGenerator::packAlmanacWords(a.get(), w);
    EXPECT_EQ(w[0].count, 16u);
    // From the almanac values, scaled by hand: e = 0.004 (as a float) / 2^-21 = 8388.608 gives
    // 8389; toa 319488 s / 2^12 = 78; deltaI (0.96 / pi - 0.3) / 2^-19 = 2923.9 gives 2924;
    // sqrtA 5153.6 / 2^-11 = 10554572.8 gives 10554573.
    EXPECT_EQ(w[0].value, 8389u);
    EXPECT_EQ(w[1].value, (78u << 16) | 2924u);
    EXPECT_EQ(w[1].count, 24u);
    EXPECT_EQ(w[3].value, 10554573u);
    // af0 = -6: 11 bits 0x7FA, MSBs 0xFF, LSBs 010; af1 = 1.
    EXPECT_EQ(w[7].value, (0xFFu << 14) | (1u << 3) | 2u);
    EXPECT_EQ(w[7].count, 22u);
}

}  // namespace
}  // namespace pelmor
