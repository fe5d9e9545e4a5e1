// Generated LNAV subframes 1 to 3, stripped of parity, decode back to the ephemeris they carry.
// SPDX-License-Identifier: MIT
#include "nav_test_support.h"
#include "navmath/ephemeris_list.h"
#include "signal/nav_message_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pelmor {
namespace {

constexpr double SEMICIRCLE_PI = 3.1415926535898;

// The 720 data bits of subframes 1, 2 and 3, most significant bit first, as a receiver holds
// them after the parity check: each word's 24 source bits, undoing the complement after D30*.
std::vector<std::uint8_t> dataBits(const Subframe* const frames[3])
{
    std::vector<std::uint8_t> bits(90, 0);
    std::uint32_t previous = 0;  // word 10 of every subframe ends in 00
    int bit = 0;
    for (int f = 0; f < 3; ++f) {
        for (std::uint32_t word : frames[f]->words) {
            const std::uint32_t data = navtest::sourceData(word, previous);
            previous = word;
            for (int k = 23; k >= 0; --k, ++bit) {
                if (((data >> k) & 1U) != 0) {
                    bits[bit / 8] = static_cast<std::uint8_t>(bits[bit / 8] | (0x80U >> (bit % 8)));
                }
            }
        }
    }
    return bits;
}

struct ScaledField
{
    const char* name;
    double sent;
    double got;
    double lsb;  // one unit of the broadcast field's last place (IS-GPS-200, Tables 20-I, 20-III)
};

std::vector<ScaledField> scaledFields(const EphemerisRecord& s, const EphemerisRecord& g)
{
    const double pi = SEMICIRCLE_PI;
    return {
        {"Tgd",      s.Tgd,      g.Tgd,      0x1p-31     },
        {"af2",      s.af2,      g.af2,      0x1p-55     },
        {"af1",      s.af1,      g.af1,      0x1p-43     },
        {"af0",      s.af0,      g.af0,      0x1p-31     },
        {"Crs",      s.Crs,      g.Crs,      0x1p-5      },
        {"DeltaN",   s.DeltaN,   g.DeltaN,   0x1p-43 * pi},
        {"M0",       s.M0,       g.M0,       0x1p-31 * pi},
        {"Cuc",      s.Cuc,      g.Cuc,      0x1p-29     },
        {"e",        s.e,        g.e,        0x1p-33     },
        {"Cus",      s.Cus,      g.Cus,      0x1p-29     },
        {"sqrtA",    s.sqrtA,    g.sqrtA,    0x1p-19     },
        {"Cic",      s.Cic,      g.Cic,      0x1p-29     },
        {"Omega0",   s.Omega0,   g.Omega0,   0x1p-31 * pi},
        {"Cis",      s.Cis,      g.Cis,      0x1p-29     },
        {"i0",       s.i0,       g.i0,       0x1p-31 * pi},
        {"Crc",      s.Crc,      g.Crc,      0x1p-5      },
        {"omega",    s.omega,    g.omega,    0x1p-31 * pi},
        {"OmegaDot", s.OmegaDot, g.OmegaDot, 0x1p-43 * pi},
        {"IDOT",     s.IDOT,     g.IDOT,     0x1p-43 * pi},
    };
}

TEST(LnavDecodeRoundTrip, EphemeridesFromRealAlmanac)
{
    const std::string path =
        std::string(TEST_DATA_DIR) + "/almanac/yuma_wk2086_toa503808_2020-01-03.txt";
    const std::vector<AlmanacRecord> almanac = navtest::readYuma(path, 2086);
    ASSERT_GE(almanac.size(), 24U) << path;

    for (const AlmanacRecord& a : almanac) {
        SCOPED_TRACE("PRN " + std::to_string(a.svId));
        const EphemerisRecord sent = navtest::ephemerisFrom(a);
        NavMessageGenerator gen;
        gen.setEphemeris(sent);
        gen.setAlmanac(a);

        // The first frame after the reference time: subframes 1, 2 and 3 at 6-s steps.
        const double frameStart = std::ceil(a.toa / 30.0) * 30.0;
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(gen.buildSubframe(a.svId, Tow(std::int16_t{2086}, frameStart + 6.0 * k)));
        }
        const Subframe* frames[3];
        for (auto& f : frames) {
            f = gen.popSubframe(a.svId);
            ASSERT_NE(f, nullptr);
        }
        const std::vector<std::uint8_t> bits = dataBits(frames);
        for (const Subframe* f : frames) {
            delete f;
        }

        EphemerisRecord got{};
        ASSERT_TRUE(decodeEphemerisSubframes(a.svId, bits.data(), &got));
        EXPECT_EQ(got.header.prn, a.svId);
        EXPECT_EQ(got.header.week, 2086 % 1024);  // the broadcast week, not resolved
        EXPECT_EQ(got.header.seconds, static_cast<std::uint32_t>(frameStart));
        EXPECT_EQ(got.flags, sent.flags);
        EXPECT_EQ(got.URA, sent.URA);
        EXPECT_EQ(got.IODC, sent.IODC);
        EXPECT_EQ(got.IODE, sent.IODE);
        EXPECT_EQ(got.toc, sent.toc);
        EXPECT_EQ(got.toe, sent.toe);
        EXPECT_EQ(got.fitFlag, sent.fitFlag);
        for (const ScaledField& f : scaledFields(sent, got)) {
            EXPECT_LE(std::fabs(f.got - f.sent), f.lsb) << f.name;
        }
    }
}

}  // namespace
}  // namespace pelmor
