// Tests of message files: records of both message kinds written and read back through the
// creator registry, and truncated or corrupt files refused.
// SPDX-License-Identifier: MIT
#include "records/message_registry.h"
#include "records/range_meas_message.h"
#include "records/solution_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace pelmor {
namespace {

// Writes messages to temporary files and reads them back as a reader of a message file would. Each
// record is an eight-byte header followed by a body: the id selects a creator from the registry,
// and the size must be set on the new message before its body is read. The helpers fill messages
// with values derived from a small number, so a mixed-up record or field shows as a wrong value.
// The failure tests damage the bytes or the claimed size, and check that the target message keeps
// its earlier contents.
struct TempFile
{
    TempFile() : f(std::tmpfile()) {}
    // tmpfile can fail and leave f null, and fclose must not be given a null stream.
    ~TempFile()
    {
        if (f != nullptr) {
            std::fclose(f);
        }
    }
    // A copy would close the same stream a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::FILE* f;
};

// Reads the id and then the size, four bytes each with the lowest byte first. Building them with
// shifts makes the result independent of the host's byte order: the bytes 01 02 00 00 give 0x0201,
// or 513. A short read returns false and leaves the header untouched.
bool readHeader(std::FILE* f, MsgHeader& header)
{
    unsigned char b[8];
    if (std::fread(b, 1, 8, f) != 8) {
        return false;
    }
    std::uint32_t id = 0;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) {
        id = (id << 8) | b[i];
        size = (size << 8) | b[4 + i];
    }
    header.id = static_cast<std::int32_t>(id);
    header.size = size;
    return true;
}

// Reads one record: its header, a message made by the registry, and its body.
std::unique_ptr<Message> readRecord(std::FILE* f)
{
    MsgHeader header;
    if (!readHeader(f, header)) {
        return nullptr;
    }
    Fwk::AbstractCreator<Message>* creator = Fwk::CreatorRegistry::instance().find(header.id);
    // An id without a registered creator ends the read, as nothing here knows how to interpret its
    // body.
    if (creator == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Message> m(creator->create());
    // The new message has not seen the header, so readBody() needs the size from here.
    m->header.size = header.size;
    if (m->readBody(f) != 1) {
        return nullptr;
    }
    return m;
}

// Derives the fields from k, so the tests can tell whose values a message holds: the latitude is
// 10 + k, which makes it 11 for k = 1 and 13 for k = 3.
SolutionMessage makeSolution(int k)
{
    SolutionMessage m;
    m.solnState.set(k);
    m.latitude = 10.0 + k;
    m.longitude = -120.0 - k;
    m.altitude = 5.5 * k;
    m.vel_ned[1] = 0.25 * k;
    m.C_wa2wgs[2][1] = 1.0 / (k + 1);
    m.ant_pos_wgs[0] = -2700000.125 + k;
    m.dataTime.set(0, Tow(2200, static_cast<long>(345600 + k), 0.5), 0.0);
    return m;
}

RangeMeasMessage makeRange(int n)
{
    std::vector<RangeObservation> outside(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        RangeObservation& o = outside[static_cast<std::size_t>(k)];
        o.prn = static_cast<std::uint8_t>(k + 1);
        o.pr = 21000000.0 + 1000.0 * k;
        o.freq = -1000.5 * k;
        o.cn0 = 40.0f + static_cast<float>(k);
        // Multiplying by 257 puts k into both bytes, so losing either one changes the value.
        o.state = static_cast<std::uint16_t>(k * 257);
    }
    RangeMeasMessage view(outside.data(), outside.size());
    view.numObs = static_cast<std::uint8_t>(n);
    view.codeType = 1;
    view.dataTime.set(0, Tow(2200, static_cast<long>(345600 + n), 0.0), 0.0);
    // The observations are read after outside has been destroyed, so the returned copy needs an
    // array of its own.
    return RangeMeasMessage(view);
}

TEST(MessageFile, WriteThenReadSeveralMessages)
{
    // Both kinds alternate, with 3, 0 and 12 observations, so a body that reads too much or too
    // little throws off the record after it.
    std::vector<std::unique_ptr<Message>> written;
    written.push_back(std::make_unique<SolutionMessage>(makeSolution(1)));
    written.push_back(std::make_unique<RangeMeasMessage>(makeRange(3)));
    written.push_back(std::make_unique<RangeMeasMessage>(makeRange(0)));
    written.push_back(std::make_unique<SolutionMessage>(makeSolution(2)));
    written.push_back(std::make_unique<RangeMeasMessage>(makeRange(12)));

    TempFile file;
    ASSERT_NE(file.f, nullptr);
    for (auto& m : written) {
        ASSERT_EQ(m->write(file.f, ""), 1);
    }
    std::rewind(file.f);

    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        const std::unique_ptr<Message> read = readRecord(file.f);
        ASSERT_NE(read, nullptr);
        // The ids have to agree before the casts below, which pick the comparison by the type of
        // the written message.
        ASSERT_EQ(read->getId(), written[i]->getId());
        EXPECT_EQ(read->header.size, written[i]->header.size);
        if (auto* want = dynamic_cast<SolutionMessage*>(written[i].get())) {
            auto* got = dynamic_cast<SolutionMessage*>(read.get());
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->solnState.get(), want->solnState.get());
            // Exact equality is meant, since the doubles should come back with no rounding at all.
            EXPECT_EQ(got->latitude, want->latitude);
            EXPECT_EQ(got->longitude, want->longitude);
            EXPECT_EQ(got->altitude, want->altitude);
            EXPECT_EQ(got->vel_ned[1], want->vel_ned[1]);
            EXPECT_EQ(got->C_wa2wgs[2][1], want->C_wa2wgs[2][1]);
            EXPECT_EQ(got->ant_pos_wgs[0], want->ant_pos_wgs[0]);
            EXPECT_EQ(got->dataTime, want->dataTime);
            // The whole body, byte for byte.
            std::unique_ptr<char[]> a(got->toBuffer());
            std::unique_ptr<char[]> b(want->toBuffer());
            EXPECT_EQ(std::memcmp(a.get(), b.get(), 438), 0);
        } else {
            auto* w = dynamic_cast<RangeMeasMessage*>(written[i].get());
            auto* got = dynamic_cast<RangeMeasMessage*>(read.get());
            ASSERT_NE(w, nullptr);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->dataTime, w->dataTime);
            EXPECT_EQ(got->codeType, w->codeType);
            // Stops the test if the counts differ, because the loop indexes both arrays up to this
            // count.
            ASSERT_EQ(got->numObs, w->numObs);
            for (unsigned k = 0; k < got->numObs; ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(got->obs[k].prn, w->obs[k].prn);
                EXPECT_EQ(got->obs[k].state, w->obs[k].state);
                EXPECT_EQ(got->obs[k].pr, w->obs[k].pr);
                EXPECT_EQ(got->obs[k].freq, w->obs[k].freq);
                EXPECT_EQ(got->obs[k].cn0, w->obs[k].cn0);
            }
            EXPECT_EQ(got->timeTag.week, 2200);
            EXPECT_EQ(got->timeTag.seconds, w->dataTime.getRcvrTime().secondsOfWeek());
        }
    }
    MsgHeader end;
    // After the last record nothing may be left, so no header can be read.
    EXPECT_FALSE(readHeader(file.f, end));
}

TEST(MessageFile, TruncatedBodyFailsCleanly)
{
    TempFile file;
    ASSERT_NE(file.f, nullptr);
    RangeMeasMessage m = makeRange(4);
    ASSERT_EQ(m.write(file.f, ""), 1);
    // Keep the header and all but the last byte of the body.
    std::rewind(file.f);
    // Eight bytes of header, 28 of fixed body fields and 65 for each of the four observations, 296
    // in all.
    std::vector<char> bytes(8 + 28 + 4 * 65);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.f), bytes.size());

    TempFile cut;
    ASSERT_NE(cut.f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size() - 1, cut.f);
    std::rewind(cut.f);
    MsgHeader header;
    ASSERT_TRUE(readHeader(cut.f, header));
    // The target starts with two observations of its own, so a partial overwrite would show in the
    // checks after the failed read.
    RangeMeasMessage target = makeRange(2);
    target.header.size = header.size;
    EXPECT_EQ(target.readBody(cut.f), 0);
    EXPECT_EQ(target.numObs, 2);  // unchanged
    EXPECT_EQ(target.obs[1].prn, 2);

    // A solution body cut short.
    TempFile shortSolution;
    ASSERT_NE(shortSolution.f, nullptr);
    // Only 100 bytes are present, fewer than the 438 of a solution body. What they contain does
    // not matter, as the read must fail on length.
    std::fwrite(bytes.data(), 1, 100, shortSolution.f);
    std::rewind(shortSolution.f);
    SolutionMessage s = makeSolution(3);
    s.computeSize();
    EXPECT_EQ(s.readBody(shortSolution.f), 0);
    EXPECT_EQ(s.latitude, 13.0);
}

TEST(MessageFile, ImpossibleObservationCountFailsCleanly)
{
    TempFile file;
    ASSERT_NE(file.f, nullptr);
    RangeMeasMessage m = makeRange(2);
    ASSERT_EQ(m.write(file.f, ""), 1);
    // Claim 9 observations in a body that holds 2.
    std::fseek(file.f, 8 + 27, SEEK_SET);
    // Offset 35 is the last byte of the fixed fields and holds the observation count. Nine
    // observations would need 28 + 9 * 65 = 613 bytes, but the header still says 28 + 2 * 65 =
    // 158.
    std::fputc(9, file.f);
    std::rewind(file.f);

    MsgHeader header;
    ASSERT_TRUE(readHeader(file.f, header));
    RangeMeasMessage target;
    target.header.size = header.size;
    EXPECT_EQ(target.readBody(file.f), 0);
    // The refused count must not reach the target: it keeps no observations and no array, while
    // the size taken from the header stays.
    EXPECT_EQ(target.numObs, 0);
    EXPECT_EQ(target.obs, nullptr);
    EXPECT_EQ(target.header.size, header.size);
}

TEST(MessageFile, SizeFarBeyondTheFileIsRefusedWithoutReservingIt)
{
    // Found by fuzzing: a 446-byte file whose record claimed 2.6 GB had the whole claim
    // allocated before the first byte was read.
    struct Case
    {
        const char* name;
        std::uint32_t claimed;
        std::size_t present;
    };
    // None of the claims is the 438 bytes of a solution body, so each must be refused even when
    // the bytes are there. In the last row the extra byte written after the filler completes the
    // claim of 65537.
    const Case cases[] = {
        {"claim of 4 GiB, one body present",     0xFFFFFFFFU,      438        },
        {"claim of several chunks, all present", 200000U,          200000     },
        {"claim one byte past a chunk",          64U * 1024U + 1U, 64U * 1024U},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file;
        ASSERT_NE(file.f, nullptr);
        SolutionMessage written = makeSolution(4);
        written.computeSize();
        std::unique_ptr<char[]> body(written.toBuffer());
        ASSERT_NE(body, nullptr);
        std::vector<char> bytes(c.present, '\x5A');
        // A valid body stands at the front, so a reader that looked at the first 438 bytes alone
        // would accept it and set the latitude to 14 instead of leaving 11.
        std::memcpy(bytes.data(), body.get(), std::min<std::size_t>(c.present, 438));
        std::fwrite(bytes.data(), 1, bytes.size(), file.f);
        std::fputc('!', file.f);  // the next record's first byte
        std::rewind(file.f);

        SolutionMessage target = makeSolution(1);
        target.header.size = c.claimed;
        EXPECT_EQ(target.readBody(file.f), 0);
        EXPECT_EQ(target.latitude, 11.0);  // unchanged
        // This holds for the 200000-byte row alone; in the others the claim goes past the filler,
        // so the marker byte is not expected to be next.
        if (c.claimed <= c.present) {
            // Exactly the claimed bytes were consumed.
            EXPECT_EQ(std::fgetc(file.f), '!');
        }
    }
}

}  // namespace
}  // namespace pelmor
