// Tests of the navigation-solution message: defaults, copies, body layout and description.
// SPDX-License-Identifier: MIT
#include "records/solution_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pelmor {
namespace {

// Fills every serialised field with a distinct value.
void fillSolution(SolutionMessage& m)
{
    double v = 1.0;
    auto next = [&v]() {
        return v += 0.125;
    };
    m.solnState.set(-7);
    m.latitude = next();
    m.longitude = next();
    m.altitude = next();
    for (double& x : m.vel_ned)
        x = next();
    for (double& x : m.acc_ned)
        x = next();
    m.pitch = next();
    m.roll = next();
    m.heading = next();
    for (double& x : m.wib_b)
        x = next();
    m.Pxx = next();
    m.Pxy = next();
    m.Pxz = next();
    m.Pyy = next();
    m.Pyz = next();
    m.Pzz = next();
    for (double& x : m.sig_vel)
        x = next();
    for (double& x : m.sig_prh)
        x = next();
    m.Bu = next();
    m.Fu = next();
    m.FuDot = next();
    m.sig_Bu = next();
    m.sig_Fu = next();
    m.sig_FuDot = next();
    m.utcOffset = next();
    for (auto& row : m.C_wa2wgs) {
        for (double& x : row)
            x = next();
    }
    for (double& x : m.Q_body2wa)
        x = next();
    for (double& x : m.ant_pos_wgs)
        x = next();
    m.dataTime.set(123456789u, Tow(2200, 345600L, 0.25), -0.5);
}

void expectSameSolution(const SolutionMessage& a, const SolutionMessage& b)
{
    EXPECT_EQ(a.solnState.get(), b.solnState.get());
    // Fields from latitude to ant_pos_wgs are 51 doubles in declaration order on both sides.
    const auto* fa = static_cast<const SolutionFields*>(&a);
    const auto* fb = static_cast<const SolutionFields*>(&b);
    EXPECT_EQ(fa->latitude, fb->latitude);
    EXPECT_EQ(std::memcmp(fa->vel_ned, fb->vel_ned, sizeof fa->vel_ned), 0);
    EXPECT_EQ(std::memcmp(fa->acc_ned, fb->acc_ned, sizeof fa->acc_ned), 0);
    EXPECT_EQ(fa->heading, fb->heading);
    EXPECT_EQ(std::memcmp(fa->wib_b, fb->wib_b, sizeof fa->wib_b), 0);
    EXPECT_EQ(fa->Pxx, fb->Pxx);
    EXPECT_EQ(fa->Pzz, fb->Pzz);
    EXPECT_EQ(std::memcmp(fa->sig_prh, fb->sig_prh, sizeof fa->sig_prh), 0);
    EXPECT_EQ(fa->sig_FuDot, fb->sig_FuDot);
    EXPECT_EQ(fa->utcOffset, fb->utcOffset);
    EXPECT_EQ(std::memcmp(fa->C_wa2wgs, fb->C_wa2wgs, sizeof fa->C_wa2wgs), 0);
    EXPECT_EQ(std::memcmp(fa->Q_body2wa, fb->Q_body2wa, sizeof fa->Q_body2wa), 0);
    EXPECT_EQ(std::memcmp(fa->ant_pos_wgs, fb->ant_pos_wgs, sizeof fa->ant_pos_wgs), 0);
    EXPECT_EQ(a.dataTime, b.dataTime);
}

double doubleAt(const char* bytes, std::size_t offset)
{
    unsigned char b[8];
    std::memcpy(b, bytes + offset, 8);
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) {
        u = (u << 8) | b[i];
    }
    double d = 0.0;
    std::memcpy(&d, &u, 8);
    return d;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

TEST(SolutionMessage, NewMessage)
{
    SolutionMessage m;
    EXPECT_EQ(m.getId(), 74);
    EXPECT_EQ(m.header.size, 0u);
    EXPECT_EQ(m.solnState.get(), 0);
    EXPECT_EQ(m.latitude, 0.0);
    EXPECT_EQ(m.ant_pos_wgs[2], 0.0);
    EXPECT_EQ(m.dataTime, RcvrTaggedTime());
    EXPECT_EQ(m.computeSize(), 438u);
    EXPECT_EQ(m.header.size, 438u);
    EXPECT_EQ(m.serialize(nullptr, true), 438);

    const SolutionMessage sized(5, 17);
    EXPECT_EQ(sized.getId(), 5);
    EXPECT_EQ(sized.header.size, 17u);
}

TEST(SolutionMessage, CopyTakesTimeTagFromDataTimeAssignmentKeepsSource)
{
    SolutionMessage source;
    source.dataTime.set(0, Tow(1500, 100L, 0.25), 0.0);
    source.timeTag = GpsWeekTime(7.0, 9);
    source.latitude = 12.5;
    source.setKind(1);
    source.getFullName();

    const SolutionMessage copy(source);
    EXPECT_EQ(copy.timeTag.week, 1500);
    EXPECT_EQ(copy.timeTag.seconds, 100.25);
    EXPECT_EQ(copy.latitude, 12.5);
    EXPECT_EQ(copy.getKind(), COMMAND_MSG);

    SolutionMessage assigned;
    assigned = source;
    EXPECT_EQ(assigned.timeTag, GpsWeekTime(7.0, 9));
    EXPECT_EQ(assigned.latitude, 12.5);
    EXPECT_EQ(assigned.dataTime, source.dataTime);

    const std::unique_ptr<Message> cloned(source.clone());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->timeTag.week, 1500);
    EXPECT_EQ(cloned->timeTag.seconds, 100.25);
}

TEST(SolutionMessage, CopyOfNotSetTimeTag)
{
    SolutionMessage source;
    source.timeTag = GpsWeekTime(3.0, 4);
    const SolutionMessage copy(source);
    EXPECT_EQ(copy.timeTag.week, 32767);
    EXPECT_EQ(copy.timeTag.seconds, 0.0);
}

TEST(SolutionMessage, StoreLoadRoundTrip)
{
    SolutionMessage source;
    fillSolution(source);
    std::unique_ptr<char[]> body(source.toBuffer());
    ASSERT_NE(body, nullptr);

    SolutionMessage loaded;
    loaded.timeTag = GpsWeekTime(1.0, 2);
    MsgHeader header;
    header.id = 99;
    header.size = 438;
    EXPECT_TRUE(loaded.setFromBuffer(&header, body.get()));
    expectSameSolution(loaded, source);
    EXPECT_EQ(loaded.getId(), 74);                   // the header's id is not taken
    EXPECT_EQ(loaded.timeTag, GpsWeekTime(1.0, 2));  // loading leaves the time tag
    EXPECT_EQ(loaded.header.size, 438u);
}

TEST(SolutionMessage, BodyLayout)
{
    SolutionMessage m;
    fillSolution(m);
    m.C_wa2wgs[1][2] = -42.75;
    std::unique_ptr<char[]> body(m.toBuffer());
    ASSERT_NE(body, nullptr);
    struct Case
    {
        const char* name;
        std::size_t offset;
        double want;
    };
    const Case cases[] = {
        {"latitude",      30,  m.latitude      },
        {"altitude",      46,  m.altitude      },
        {"vel_ned_0",     54,  m.vel_ned[0]    },
        {"pitch",         102, m.pitch         },
        {"Pxx",           150, m.Pxx           },
        {"Bu",            246, m.Bu            },
        {"utcOffset",     294, m.utcOffset     },
        {"C_wa2wgs_0_0",  302, m.C_wa2wgs[0][0]},
        {"C_wa2wgs_1_2",  342, -42.75          },
        {"Q_body2wa_0",   374, m.Q_body2wa[0]  },
        {"ant_pos_wgs_2", 430, m.ant_pos_wgs[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doubleAt(body.get(), c.offset), c.want);
    }
    // The state, a signed 32-bit value at bytes 26-29.
    const unsigned char state[4] = {0xF9, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(body.get() + 26, state, 4), 0);
}

TEST(SolutionMessage, SetFromBufferWithoutBody)
{
    SolutionMessage m(33, 0);
    m.latitude = 5.0;
    EXPECT_TRUE(m.setFromBuffer(nullptr, nullptr));
    EXPECT_EQ(m.latitude, 5.0);
    EXPECT_EQ(m.header.size, 438u);
    EXPECT_EQ(m.getId(), 33);
}

TEST(SolutionMessage, ShortBodyRefusedUnchanged)
{
    SolutionMessage source;
    fillSolution(source);
    std::unique_ptr<char[]> body(source.toBuffer());
    SolutionMessage m;
    m.latitude = 5.0;
    for (std::uint32_t size : {0u, 26u, 437u, 439u}) {
        SCOPED_TRACE(size);
        MsgHeader header;
        header.size = size;
        EXPECT_FALSE(m.setFromBuffer(&header, body.get()));
        EXPECT_EQ(m.latitude, 5.0);
        EXPECT_EQ(m.dataTime, RcvrTaggedTime());
    }
    // A cursor with too few bytes copies nothing.
    ByteCursor cursor(static_cast<const void*>(body.get()), 437);
    EXPECT_EQ(m.serialize(&cursor, false), 438);
    EXPECT_FALSE(cursor.ok());
    EXPECT_EQ(m.latitude, 5.0);
}

TEST(SolutionMessage, Description)
{
    SolutionMessage m;
    const std::unique_ptr<std::string> text(m.define());
    ASSERT_NE(text, nullptr);
    const std::vector<std::string> lines = linesOf(*text);
    ASSERT_EQ(lines.size(), 239u);
    EXPECT_EQ(lines[0], "<Record>");
    EXPECT_EQ(lines[1], "\t<Name>Solution</Name>");
    EXPECT_EQ(lines[2], "\t<Id>74</Id>");
    EXPECT_EQ(lines[3], "\t<Description>Navigation Solution message</Description>");
    EXPECT_EQ(lines[4], "\t<Version>5.20</Version>");
    EXPECT_EQ(lines[6], "\t\t<Struct>");
    EXPECT_EQ(lines[7], "\t\t\t<Name>dataTime</Name>");
    EXPECT_EQ(lines[9], "\t\t\t<Record>");
    EXPECT_EQ(lines.back(), "</Record>");

    const std::vector<std::string> dcm = {
        "\t\t<Struct>",
        "\t\t\t<Name>C_wa2wgs</Name>",
        "\t\t\t<ArraySize>3</ArraySize>",
        "\t\t\t<Description>wander-azimuth to WGS DCM</Description>",
        "\t\t\t<Fields>",
        "\t\t\t\t<Field>",
        "\t\t\t\t\t<Name>x</Name>",
        "\t\t\t\t\t<Type>double</Type>",
        "\t\t\t\t\t<ArraySize>3</ArraySize>",
        "\t\t\t\t\t<Units>unitless</Units>",
        "\t\t\t\t\t<Description>wander-azimuth to WGS DCM</Description>",
        "\t\t\t\t</Field>",
        "\t\t\t</Fields>",
        "\t\t</Struct>",
    };
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "\t\t\t<Name>C_wa2wgs</Name>") {
        ++at;
    }
    ASSERT_LT(at, lines.size());
    ASSERT_LE(at - 1 + dcm.size(), lines.size());
    for (std::size_t i = 0; i < dcm.size(); ++i) {
        EXPECT_EQ(lines[at - 1 + i], dcm[i]) << "line " << at + i;
    }
}

}  // namespace
}  // namespace pelmor
