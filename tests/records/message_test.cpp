// Tests of the message base: kinds, names, free texts, reset and the message file record.
// SPDX-License-Identifier: MIT
#include "records/message.h"

#include "records/range_meas_message.h"
#include "records/solution_message.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace pelmor {
namespace {

// A message without a short name, to reach the "BAD.MESSAGE" full name.
class NamelessMessage : public Message
{
public:
    Message* clone() const override { return new NamelessMessage(*this); }
    std::uint32_t computeSize() override { return header.size = 0; }
    const char* getName() const override { return nullptr; }
};

std::vector<unsigned char> fileBytes(std::FILE* f)
{
    std::vector<unsigned char> bytes;
    std::rewind(f);
    int c = 0;
    while ((c = std::fgetc(f)) != EOF) {
        bytes.push_back(static_cast<unsigned char>(c));
    }
    return bytes;
}

TEST(MessageKind, FullNames)
{
    RangeMeasMessage range;
    EXPECT_STREQ(range.getFullName(), "DATA_MSG.RANGE_MEAS");
    range.setKind(1);
    EXPECT_STREQ(range.getFullName(), "COMMAND_MSG.RANGE_MEAS");
    range.setKind(0);
    EXPECT_STREQ(range.getFullName(), "INVALID_MSG.RANGE_MEAS");

    SolutionMessage solution;
    EXPECT_STREQ(solution.getFullName(), "DATA_MSG.SOL_NAV_SOLUTION");

    NamelessMessage nameless;
    EXPECT_STREQ(nameless.getFullName(), "BAD.MESSAGE");
}

TEST(MessageKind, FromText)
{
    struct Case
    {
        const char* text;
        MsgKind want;
    };
    const Case cases[] = {
        {"command_msg", COMMAND_MSG},
        {"DATA_MSG",    DATA_MSG   },
        {"Invalid_Msg", INVALID_MSG},
        {"data",        INVALID_MSG},
        {"",            INVALID_MSG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SolutionMessage m;
        m.setKind(std::string(c.text));
        EXPECT_EQ(m.getKind(), c.want);
    }
    std::string text = "command_msg";
    EXPECT_EQ(CSysMsg::kindFromText(text), COMMAND_MSG);
    EXPECT_EQ(text, "COMMAND_MSG");  // upper-cased in place
}

// setKind with a number outside the kind table used to leave a kind that indexed past it.
TEST(MessageKind, OutOfRangeNumberIsInvalid)
{
    for (int value : {3, -1, 1000}) {
        SCOPED_TRACE(value);
        SolutionMessage m;
        m.setKind(value);
        EXPECT_EQ(m.getKind(), INVALID_MSG);
        EXPECT_STREQ(m.kindName(), "INVALID_MSG");
        EXPECT_STREQ(m.getFullName(), "INVALID_MSG.SOL_NAV_SOLUTION");
    }
}

TEST(MessageTexts, StoredWithTerminator)
{
    SolutionMessage m;
    EXPECT_STREQ(m.getTextA(), "");
    m.setTextA("0123456789");
    EXPECT_STREQ(m.getTextA(), "0123456789");

    // 64 characters and more keep 63 and the terminator.
    const std::string longText(100, 'x');
    m.setTextB(longText.c_str());
    EXPECT_EQ(std::strlen(m.getTextB()), 63u);
    EXPECT_EQ(std::string(m.getTextB()), std::string(63, 'x'));

    m.setTextA(nullptr);
    EXPECT_STREQ(m.getTextA(), "");
}

TEST(MessageBase, NewMessageHeader)
{
    NamelessMessage m;
    EXPECT_EQ(m.getId(), -1);
    EXPECT_EQ(m.header.size, 0u);
    EXPECT_EQ(m.getKind(), DATA_MSG);
    EXPECT_EQ(m.timeTag.week, 0);
    EXPECT_EQ(m.timeTag.seconds, 0.0);
}

TEST(MessageFile, SolutionRecordIs446Bytes)
{
    SolutionMessage m;
    m.latitude = 37.5;
    m.computeSize();
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(m.write(f, "unused"), 1);
    const std::vector<unsigned char> bytes = fileBytes(f);
    std::fclose(f);
    ASSERT_EQ(bytes.size(), 446u);
    const unsigned char head[8] = {0x4A, 0x00, 0x00, 0x00, 0xB6, 0x01, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 8), 0);

    // The body byte by byte: a default dataTime (eight 0xFF of the millisecond count, week
    // 32767, seconds 0.0, offset 0.0), the state 0, then latitude 37.5 = 0x4042C00000000000
    // little-endian at bytes 30-37; every other field of the new message is 0.
    std::vector<unsigned char> want(438, 0x00);
    for (int i = 0; i < 8; ++i) {
        want[static_cast<std::size_t>(i)] = 0xFF;
    }
    want[8] = 0xFF;
    want[9] = 0x7F;
    want[36] = 0x42;
    want[37] = 0x40;
    want[35] = 0xC0;
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 8, bytes.end()), want);
}

// write used to put the header's old size in the record, whatever the body had become.
TEST(MessageFile, WriteUsesTheSizeOfNow)
{
    RangeMeasMessage m;
    m.header.size = 7;  // stale
    RangeObservation three[3];
    m.attachObs(three, 3);
    m.numObs = 3;
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(m.write(f, ""), 1);
    const std::vector<unsigned char> bytes = fileBytes(f);
    std::fclose(f);
    ASSERT_EQ(bytes.size(), 8u + 28u + 3u * 65u);
    EXPECT_EQ(bytes[4], 223);  // 28 + 195
    EXPECT_EQ(m.header.size, 223u);
}

TEST(MessageFile, EmptyBodyWritesHeaderOnly)
{
    NamelessMessage m;
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(m.write(f, ""), 0);
    EXPECT_EQ(fileBytes(f).size(), 8u);
    EXPECT_EQ(m.readBody(f), 0);  // size 0: nothing read
    std::fclose(f);
}

TEST(MessageReset, SolutionFieldsZeroedTimeTagKept)
{
    SolutionMessage m;
    m.latitude = 1.0;
    m.ant_pos_wgs[2] = 3.0;
    m.C_wa2wgs[2][2] = 9.0;
    m.solnState.set(4);
    m.dataTime.set(55, Tow(2000, 10L, 0.5), 1.5);
    m.timeTag = GpsWeekTime(12.0, 3);
    m.getFullName();
    m.reset();
    EXPECT_EQ(m.header.size, 438u);
    EXPECT_EQ(m.latitude, 0.0);
    EXPECT_EQ(m.ant_pos_wgs[2], 0.0);
    EXPECT_EQ(m.C_wa2wgs[2][2], 0.0);
    EXPECT_EQ(m.solnState.get(), 0);
    EXPECT_EQ(m.dataTime.getRcvrMs(), 0u);
    EXPECT_EQ(m.dataTime.getRcvrTime(), Tow(0, 0L, 0.0));
    EXPECT_EQ(m.dataTime.getGpsTime(), Tow(0, 0L, 0.0));
    EXPECT_EQ(m.timeTag, GpsWeekTime(12.0, 3));
    EXPECT_EQ(m.getId(), 74);
}

}  // namespace
}  // namespace pelmor
