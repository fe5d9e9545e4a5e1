// Tests of the range-measurement message: storage ownership, copies, body and description.
// SPDX-License-Identifier: MIT
#include "records/range_meas_message.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace pelmor {
namespace {

// Exercises a range-measurement message whose observations lie either in an array it owns or in
// storage handed to it with a fixed room. The helpers build known messages: observation(k) gives
// values that vary with k, and ownedMessage(n) copies a message over a local array to get one that
// owns its n observations. The tests then copy, assign, reset, write and load such messages and
// look at obs, numObs, ownsObs and header.size, which have to stay in step. Body lengths follow
// one rule, 28 fixed bytes plus 65 for each observation, so five observations take 28 + 325 = 353.
RangeObservation observation(int k)
{
    RangeObservation o;
    o.channel = static_cast<std::uint8_t>(k);
    o.prn = static_cast<std::uint8_t>(k + 1);
    o.state = static_cast<std::uint16_t>(0x1234 + k);
    o.syncFlags = 3;
    o.carrierPhase = 1000.5 + k;
    o.freq = -2500.25 + k;
    o.freq_dot = 0.125;
    o.pr = 20200000.75 + k;
    o.sigma_pr = 1.5f;
    o.cn0 = 45.25f;
    o.locktime = 12.0f;
    o.phase_ambiguity = 7.0;
    o.phase_amb_accuracy = 0.5;
    return o;
}

// Compares field by field, so padding bytes inside the struct cannot matter. Exact == suits the
// floating-point fields because the tests expect values to be copied or stored bit for bit, not
// recomputed. A field added to the struct needs a term here, or its loss would go unnoticed.
bool sameObservation(const RangeObservation& a, const RangeObservation& b)
{
    return a.channel == b.channel && a.prn == b.prn && a.state == b.state
           && a.syncFlags == b.syncFlags && a.carrierPhase == b.carrierPhase && a.freq == b.freq
           && a.freq_dot == b.freq_dot && a.pr == b.pr && a.sigma_pr == b.sigma_pr && a.cn0 == b.cn0
           && a.locktime == b.locktime && a.phase_ambiguity == b.phase_ambiguity
           && a.phase_amb_accuracy == b.phase_amb_accuracy;
}

// A message owning n observations, made the way a loader makes them.
RangeMeasMessage ownedMessage(int n)
{
    // The array bounds n: a caller may ask for 0 to 32 observations, and a larger n would write
    // past the end.
    RangeObservation outside[32];
    for (int k = 0; k < n; ++k) {
        outside[k] = observation(k);
    }
    // The view points into the local array, which dies on return, so the function has to hand out
    // a copy and not the view.
    RangeMeasMessage view(outside);
    view.numObs = static_cast<std::uint8_t>(n);
    view.codeType = 2;
    // Both times name the same instant, 5000 + 0.5 s of week 2100. The fixed part of the body
    // holds dataTime in bytes 0-25, codeType and the count, with no place for timeTag, so the
    // loading tests can expect 2100 and 5000.5 only if loading derives timeTag from dataTime.
    view.dataTime.set(0, Tow(2100, 5000L, 0.5), 0.0);
    view.timeTag = GpsWeekTime(5000.5, 2100);
    return RangeMeasMessage(view);  // the copy owns its array
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // A newline at the very end of the text adds no empty last line, which matters for the line
    // count and for indexes taken from the end.
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

TEST(RangeMeasMessage, DefaultMessage)
{
    RangeMeasMessage m;
    EXPECT_EQ(m.getId(), 72);
    EXPECT_EQ(m.header.size, 28u);
    EXPECT_EQ(m.numObs, 0);
    EXPECT_EQ(m.obs, nullptr);
    EXPECT_EQ(m.ownsObs, 1);
    EXPECT_EQ(m.dataTime.getRcvrMs(), 0u);
    EXPECT_EQ(m.dataTime.getRcvrTime(), Tow(0, 0L, 0.0));
    EXPECT_EQ(m.timeTag, GpsWeekTime());
    EXPECT_STREQ(m.getFullName(), "DATA_MSG.RANGE_MEAS");
    // toBuffer hands over a new char array that the caller has to release with delete[], hence
    // unique_ptr<char[]>.
    std::unique_ptr<char[]> body(m.toBuffer());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(m.header.size, 28u);

    // The constructor with an id and a size stores both as given, even a size that matches no
    // observations, and leaves dataTime as RcvrTaggedTime() makes it. The default constructor
    // above zeroes dataTime instead.
    const RangeMeasMessage sized(9, 1000);
    EXPECT_EQ(sized.getId(), 9);
    EXPECT_EQ(sized.header.size, 1000u);
    EXPECT_EQ(sized.dataTime, RcvrTaggedTime());
}

TEST(RangeMeasMessage, OutsideArrayIsNeverFreed)
{
    std::vector<RangeObservation> outside(32, observation(9));
    {
        RangeMeasMessage m(outside.data(), outside.size());
        EXPECT_EQ(m.ownsObs, 0);
        EXPECT_EQ(m.getId(), 72);
        // Over outside storage the size starts at 0, not 28, and becomes right only once
        // computeSize has run: 28 + 5 * 65 = 353.
        EXPECT_EQ(m.header.size, 0u);
        m.numObs = 5;
        EXPECT_EQ(m.computeSize(), 353u);
    }  // the destructor leaves the array alone (a sanitiser build would report a bad free)
    EXPECT_TRUE(sameObservation(outside[4], observation(9)));
}

TEST(RangeMeasMessage, CopyOwnsAnIndependentArray)
{
    RangeMeasMessage source = ownedMessage(3);
    source.setTextA("alpha");
    // The kind is moved off its default and the full name is built before the copy, so that the
    // check for DATA_MSG below can tell a fresh kind from a carried one.
    source.setKind(1);
    source.getFullName();
    RangeMeasMessage copy(source);
    ASSERT_EQ(copy.numObs, 3);
    EXPECT_EQ(copy.ownsObs, 1);
    EXPECT_NE(copy.obs, source.obs);
    EXPECT_EQ(copy.codeType, 2);
    EXPECT_EQ(copy.timeTag, source.timeTag);
    EXPECT_EQ(copy.dataTime, source.dataTime);
    EXPECT_EQ(copy.header.size, source.header.size);
    EXPECT_STREQ(copy.getTextA(), "alpha");
    EXPECT_EQ(copy.getKind(), DATA_MSG);  // kind and full name are not carried
    // Writing through the copy and reading the source shows that the two arrays are separate,
    // which differing pointers alone would not show for the contents.
    copy.obs[1].pr = -1.0;
    EXPECT_EQ(source.obs[1].pr, observation(1).pr);

    const std::unique_ptr<Message> cloned(source.clone());
    ASSERT_NE(cloned, nullptr);
    auto* c = dynamic_cast<RangeMeasMessage*>(cloned.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->numObs, 3);
    EXPECT_NE(c->obs, source.obs);
    EXPECT_TRUE(sameObservation(c->obs[2], observation(2)));
    EXPECT_EQ(c->getKind(), DATA_MSG);
}

TEST(RangeMeasMessage, CopyWithoutObservationsHasNoArray)
{
    // The source has room for four observations but counts none. The copy goes by the count, so it
    // gets no array and still ends up as an owner.
    RangeObservation outside[4];
    RangeMeasMessage source(outside);
    const RangeMeasMessage copy(source);
    EXPECT_EQ(copy.numObs, 0);
    EXPECT_EQ(copy.obs, nullptr);
    EXPECT_EQ(copy.ownsObs, 1);
}

TEST(RangeMeasMessage, AssignmentReplacesOwnedArray)
{
    RangeMeasMessage m;
    const RangeMeasMessage two = ownedMessage(2);
    m = two;
    ASSERT_EQ(m.numObs, 2);
    EXPECT_EQ(m.ownsObs, 1);
    EXPECT_NE(m.obs, two.obs);
    EXPECT_TRUE(sameObservation(m.obs[1], observation(1)));
    EXPECT_EQ(m.timeTag, two.timeTag);

    // Assigning a message without observations to an owner must drop the old array too, leaving
    // numObs 0 and obs null together.
    const RangeMeasMessage none;
    m.assign(none);
    EXPECT_EQ(m.numObs, 0);
    EXPECT_EQ(m.obs, nullptr);

    RangeMeasMessage owner = ownedMessage(2);
    // If assignment released the target's array before reading the source, self-assignment would
    // read freed memory. Keeping the old pointer lets the test see that the array was not even
    // replaced.
    RangeObservation* before = owner.obs;
    const RangeMeasMessage& alias = owner;
    owner = alias;  // self-assignment changes nothing
    EXPECT_EQ(owner.obs, before);
    ASSERT_EQ(owner.numObs, 2);
    EXPECT_TRUE(sameObservation(owner.obs[1], observation(1)));
}

TEST(RangeMeasMessage, AssignmentIntoOutsideStorageKeepsIt)
{
    RangeObservation outside[8];
    RangeMeasMessage m(outside);
    const RangeMeasMessage four = ownedMessage(4);
    m = four;
    // Assignment copies the observations but not the ownership: the source owns its array, yet the
    // target goes on using the caller's array and ownsObs stays 0.
    EXPECT_EQ(m.ownsObs, 0);
    EXPECT_EQ(m.obs, outside);
    ASSERT_EQ(m.numObs, 4);
    EXPECT_TRUE(sameObservation(outside[3], observation(3)));
}

TEST(RangeMeasMessage, AttachedStorageHasItsRoomRespected)
{
    RangeObservation room2[2];
    RangeMeasMessage m;
    m.attachObs(room2, 2);
    EXPECT_EQ(m.ownsObs, 0);
    // Five observations meet a room of two, so the first two are kept. The size is that of the cut
    // message, 28 + 130 = 158, and not the 353 of the source.
    m = ownedMessage(5);
    EXPECT_EQ(m.obs, room2);
    EXPECT_EQ(m.numObs, 2);
    EXPECT_EQ(m.header.size, 28u + 2u * 65u);
    EXPECT_TRUE(sameObservation(room2[1], observation(1)));

    // A body with more observations than the room is refused, nothing changed.
    RangeMeasMessage five = ownedMessage(5);
    std::unique_ptr<char[]> body(five.toBuffer());
    MsgHeader header;
    header.size = 28 + 5 * 65;
    // Loading is all or nothing where assignment cuts. The header's 353 agrees with the count of
    // five in the body, so the room of two is what causes the refusal.
    EXPECT_FALSE(m.setFromBuffer(&header, body.get()));
    EXPECT_EQ(m.obs, room2);
    EXPECT_EQ(m.numObs, 2);

    // Observations counted without an array cannot be stored.
    RangeMeasMessage broken;
    broken.numObs = 3;
    EXPECT_EQ(broken.toBuffer(), nullptr);
    // Sets the count back to 0 so that numObs agrees with the null obs again before the message is
    // destroyed.
    broken.numObs = 0;
}

// A generator keeps messages over its own rows, fills them, resets them, and destroys them:
// the rows were once freed by the message's reset and destructor.
TEST(RangeMeasMessage, GeneratorRowsSurviveResetAssignmentAndLoading)
{
    std::vector<RangeObservation> row(32);
    auto m = std::make_unique<RangeMeasMessage>();
    m->reset();
    m->attachObs(row.data(), row.size());
    for (int k = 0; k < 6; ++k) {
        row[static_cast<std::size_t>(k)] = observation(k);
    }
    m->numObs = 6;

    // On attached storage reset clears the count but keeps the pointer and the mode, so the
    // generator can refill the same row without attaching it again.
    m->reset();
    EXPECT_EQ(m->numObs, 0);
    EXPECT_EQ(m->obs, row.data());
    EXPECT_EQ(m->ownsObs, 0);
    EXPECT_EQ(m->header.size, 28u + 6u * 65u);  // the length measured before the clearing

    m->numObs = 6;
    *m = RangeMeasMessage();
    EXPECT_EQ(m->obs, row.data());
    EXPECT_EQ(m->numObs, 0);

    // These three observations have the same values that the loop above put in rows 0 to 2, and
    // loading leaves rows 3 to 5 alone. The final loop can therefore compare all six rows with
    // observation(k).
    RangeMeasMessage three = ownedMessage(3);
    std::unique_ptr<char[]> body(three.toBuffer());
    MsgHeader header;
    header.size = 28 + 3 * 65;
    EXPECT_TRUE(m->setFromBuffer(&header, body.get()));
    EXPECT_EQ(m->obs, row.data());
    EXPECT_EQ(m->ownsObs, 0);
    EXPECT_EQ(m->numObs, 3);
    EXPECT_TRUE(sameObservation(row[2], observation(2)));

    m.reset();  // destroys the message; the row stays usable
    // Had the destructor freed the row, the allocator would have reused its first bytes.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(sameObservation(row[static_cast<std::size_t>(k)], observation(k)));
    }
}

TEST(RangeMeasMessage, LoadingOneObservation)
{
    RangeMeasMessage one = ownedMessage(1);
    std::unique_ptr<char[]> body(one.toBuffer());
    ASSERT_NE(body, nullptr);

    RangeMeasMessage m;
    MsgHeader header;
    // One observation: 28 + 65 = 93 bytes.
    header.size = 93;
    ASSERT_TRUE(m.setFromBuffer(&header, body.get()));
    EXPECT_EQ(m.numObs, 1);
    EXPECT_EQ(m.ownsObs, 1);
    ASSERT_NE(m.obs, nullptr);
    EXPECT_TRUE(sameObservation(m.obs[0], observation(0)));
    EXPECT_EQ(m.codeType, 2);
    EXPECT_EQ(m.timeTag.week, 2100);
    EXPECT_EQ(m.timeTag.seconds, 5000.5);
    EXPECT_EQ(m.header.size, 93u);
    EXPECT_EQ(m.getId(), 72);

    // Body layout: the count at byte 27, the first observation from byte 28.
    EXPECT_EQ(static_cast<unsigned char>(body[26]), 2);
    EXPECT_EQ(static_cast<unsigned char>(body[27]), 1);
    EXPECT_EQ(static_cast<unsigned char>(body[28]), 0);     // channel
    EXPECT_EQ(static_cast<unsigned char>(body[29]), 1);     // prn
    EXPECT_EQ(static_cast<unsigned char>(body[30]), 0x34);  // state, little-endian
    EXPECT_EQ(static_cast<unsigned char>(body[31]), 0x12);
}

// Without a header the count inside the body said how many bytes to read behind the pointer.
TEST(RangeMeasMessage, BodyWithoutHeaderIsBoundByTheMessageLength)
{
    RangeMeasMessage five = ownedMessage(5);
    std::unique_ptr<char[]> full(five.toBuffer());
    // The fixed part alone, still counting five observations.
    std::unique_ptr<char[]> fixedPart(new char[28]);
    std::memcpy(fixedPart.get(), full.get(), 28);

    RangeMeasMessage m;
    // With no header, the message's own header.size sets the limit. A new message has 28, while a
    // count of five calls for 353, so the load is refused before any observation is read and the
    // fields keep their defaults.
    EXPECT_FALSE(m.setFromBuffer(nullptr, fixedPart.get()));
    EXPECT_EQ(m.numObs, 0);
    EXPECT_EQ(m.codeType, 0);
    EXPECT_EQ(m.header.size, 28u);
    EXPECT_EQ(m.dataTime.getRcvrTime(), Tow(0, 0L, 0.0));

    // Given the length, the whole body loads without a header.
    m.header.size = 28 + 5 * 65;
    ASSERT_TRUE(m.setFromBuffer(nullptr, full.get()));
    ASSERT_EQ(m.numObs, 5);
    EXPECT_EQ(m.ownsObs, 1);
    EXPECT_TRUE(sameObservation(m.obs[4], observation(4)));
    EXPECT_EQ(m.timeTag.week, 2100);
    EXPECT_EQ(m.header.size, 353u);

    // A body that does not fill the length is refused as with a header, and read no further
    // than its count.
    RangeMeasMessage one = ownedMessage(1);
    std::unique_ptr<char[]> small(one.toBuffer());
    // The message still has length 353 from the previous load, but a count of one accounts for 93
    // bytes. Reading 353 bytes from this 93-byte buffer would run past its end, so the mismatch
    // has to be found from the fixed part.
    EXPECT_FALSE(m.setFromBuffer(nullptr, small.get()));
    EXPECT_EQ(m.numObs, 5);
    // A null body counts as success and changes nothing, so a true result does not prove that a
    // body was loaded.
    EXPECT_TRUE(m.setFromBuffer(nullptr, nullptr));
    EXPECT_EQ(m.header.size, 353u);
}

// Little-endian bytes of an arithmetic value, as the body carries it.
template <typename T>
std::vector<unsigned char> littleEndian(T value)
{
    using Bits = std::conditional_t<
        sizeof(T) == 1, std::uint8_t,
        std::conditional_t<sizeof(T) == 2, std::uint16_t,
                           std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    // Widths other than 1, 2 and 4 fall through to std::uint64_t, so a type of, say, 16 bytes
    // stops the build here instead of being cut.
    static_assert(sizeof(Bits) == sizeof(T), "field width 1, 2, 4 or 8");
    Bits bits = 0;
    // Copying the bytes gives the bit pattern of a float or double. A cast to Bits would convert
    // the value, turning 0.125 into 0.
    std::memcpy(&bits, &value, sizeof(T));
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Shifting takes the lowest byte first whatever the byte order of the host: 0x1235 gives
        // 0x35, then 0x12.
        out.push_back(
            static_cast<unsigned char>((static_cast<std::uint64_t>(bits) >> (8 * i)) & 0xFFu));
    }
    return out;
}

TEST(RangeMeasMessage, ObservationFieldOffsets)
{
    RangeMeasMessage two = ownedMessage(2);
    std::unique_ptr<char[]> body(two.toBuffer());
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(two.header.size, 28u + 2u * 65u);
    // The second observation is used because its start, 28 + 65 = 93, also depends on the length
    // of the first, so a wrong stride shows up as well as a wrong field offset.
    const RangeObservation o = observation(1);  // the second observation, from byte 93
    struct Case
    {
        const char* name;
        std::size_t offset;
        std::vector<unsigned char> want;
    };
    // Fields follow one another without padding: carrierPhase, eight bytes wide, starts at 5 right
    // behind the one-byte syncFlags. The last field starts at 57 and ends at 65, the length of one
    // observation.
    const Case cases[] = {
        {"channel",            93 + 0,  littleEndian(o.channel)           },
        {"prn",                93 + 1,  littleEndian(o.prn)               },
        {"state",              93 + 2,  littleEndian(o.state)             },
        {"syncFlags",          93 + 4,  littleEndian(o.syncFlags)         },
        {"carrierPhase",       93 + 5,  littleEndian(o.carrierPhase)      },
        {"freq",               93 + 13, littleEndian(o.freq)              },
        {"freq_dot",           93 + 21, littleEndian(o.freq_dot)          },
        {"pr",                 93 + 29, littleEndian(o.pr)                },
        {"sigma_pr",           93 + 37, littleEndian(o.sigma_pr)          },
        {"cn0",                93 + 41, littleEndian(o.cn0)               },
        {"locktime",           93 + 45, littleEndian(o.locktime)          },
        {"phase_ambiguity",    93 + 49, littleEndian(o.phase_ambiguity)   },
        {"phase_amb_accuracy", 93 + 57, littleEndian(o.phase_amb_accuracy)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::memcmp(body.get() + c.offset, c.want.data(), c.want.size()), 0);
    }

    // A default message's body is 28 zero bytes: a zero dataTime, codeType 0, numObs 0.
    RangeMeasMessage empty;
    std::unique_ptr<char[]> zeros(empty.toBuffer());
    ASSERT_NE(zeros, nullptr);
    ASSERT_EQ(empty.header.size, 28u);
    EXPECT_EQ(std::vector<char>(zeros.get(), zeros.get() + 28), std::vector<char>(28, '\0'));
}

TEST(RangeMeasMessage, BodyWithImpossibleCountRefused)
{
    RangeMeasMessage two = ownedMessage(2);
    std::unique_ptr<char[]> body(two.toBuffer());
    ASSERT_NE(body, nullptr);
    const std::size_t size = 28 + 2 * 65;

    struct Case
    {
        const char* name;
        unsigned char count;
        std::uint32_t size;
    };
    // The count and the size must agree exactly. For a body of 158 bytes, 255 observations would
    // need 16603 and three would need 223, while one needs just 93 and is refused too. The last
    // two cases shorten the size instead: 27 cannot hold the fixed part, and 157 cuts the second
    // observation by a byte.
    const Case cases[] = {
        {"count_beyond_body",  255, static_cast<std::uint32_t>(size)    },
        {"count_three_body_2", 3,   static_cast<std::uint32_t>(size)    },
        {"count_fits_shorter", 1,   static_cast<std::uint32_t>(size)    },
        {"body_shorter_fixed", 2,   27                                  },
        {"body_cut_mid_obs",   2,   static_cast<std::uint32_t>(size - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes(body.get(), body.get() + size);
        bytes[27] = static_cast<char>(c.count);
        // The target already holds one observation, so the checks after the refusal can show that
        // its count, array and contents are untouched.
        RangeMeasMessage m = ownedMessage(1);
        RangeObservation* before = m.obs;
        MsgHeader header;
        header.size = c.size;
        EXPECT_FALSE(m.setFromBuffer(&header, bytes.data()));
        EXPECT_EQ(m.numObs, 1);
        EXPECT_EQ(m.obs, before);
        EXPECT_TRUE(sameObservation(m.obs[0], observation(0)));
    }

    // Directly through a cursor that ends before the observations the count announces.
    std::vector<char> bytes(body.get(), body.get() + size);
    bytes[27] = static_cast<char>(200);
    RangeMeasMessage m;
    ByteCursor cursor(static_cast<const void*>(bytes.data()), bytes.size());
    // Passing false makes serialize read from the cursor. It returns no result, so failure shows
    // in cursor.ok(): 200 observations need 13028 bytes and the cursor has 158. The message must
    // not be left with a count that has no array behind it.
    m.serialize(&cursor, false);
    EXPECT_FALSE(cursor.ok());
    EXPECT_EQ(m.numObs, 0);
    EXPECT_EQ(m.obs, nullptr);
}

TEST(RangeMeasMessage, ResetFreesOwnedObservations)
{
    RangeMeasMessage m = ownedMessage(5);
    m.reset();
    EXPECT_EQ(m.numObs, 0);
    EXPECT_EQ(m.obs, nullptr);
    // As with attached storage, the size is the one from before the clearing, 28 + 5 * 65, though
    // the message is now empty. Call computeSize before relying on it after a reset.
    EXPECT_EQ(m.header.size, 353u);
    // Here reset clears timeTag as well, unlike the reset of a solution message, which keeps it.
    EXPECT_EQ(m.timeTag, GpsWeekTime());
    EXPECT_EQ(m.codeType, 0);
}

TEST(RangeMeasMessage, ElementKeepsObservationsInline)
{
    RangeMeasMessage_element e;
    EXPECT_EQ(e.ownsObs, 0);
    EXPECT_NE(e.obs, nullptr);
    EXPECT_EQ(e.getId(), 72);
    e = RangeMeasMessage_element();

    const RangeMeasMessage three = ownedMessage(3);
    // The cast selects the assignment of the base class, which has to respect the inline storage
    // just like any other attached array.
    static_cast<RangeMeasMessage&>(e) = three;
    EXPECT_EQ(e.numObs, 3);

    RangeMeasMessage_element copy(e);
    EXPECT_EQ(copy.ownsObs, 0);
    // A plain memberwise copy would leave copy.obs pointing into e. The copy must point at its own
    // inline array, or it would dangle once e is gone.
    EXPECT_NE(copy.obs, e.obs);
    ASSERT_EQ(copy.numObs, 3);
    EXPECT_TRUE(sameObservation(copy.obs[2], observation(2)));
    EXPECT_EQ(copy.timeTag, three.timeTag);

    RangeMeasMessage_element assigned;
    RangeObservation* inline0 = assigned.obs;
    assigned = copy;
    // Assignment between elements likewise moves the contents and leaves the pointer on the
    // target's own array.
    EXPECT_EQ(assigned.obs, inline0);
    EXPECT_EQ(assigned.numObs, 3);

    // More than the inline room is cut to the room, never written past it.
    RangeObservation many[40];
    RangeMeasMessage big(many);
    big.numObs = 40;
    static_cast<RangeMeasMessage&>(assigned) = big;
    EXPECT_EQ(assigned.numObs, RangeMeasMessage_element::ELEMENT_ROOM);
}

// A message over a caller's array took any count: assigning or loading more observations than
// the array holds wrote past it.
TEST(RangeMeasMessage, StorageConstructorsBoundWhatIsWritten)
{
    RangeMeasMessage five = ownedMessage(5);
    std::unique_ptr<char[]> body(five.toBuffer());
    MsgHeader fiveHeader;
    fiveHeader.size = 28 + 5 * 65;

    // A C array: its length is the room.
    RangeObservation two[2];
    RangeMeasMessage overArray(two);
    overArray = five;
    EXPECT_EQ(overArray.obs, two);
    EXPECT_EQ(overArray.numObs, 2);
    EXPECT_TRUE(sameObservation(two[1], observation(1)));
    // The message now counts two, but the limit is still the room of the array, so a body of five
    // is refused after the cut as well.
    EXPECT_FALSE(overArray.setFromBuffer(&fiveHeader, body.get()));
    EXPECT_EQ(overArray.numObs, 2);
}

// A bare pointer was taken as storage of room 0: what was assigned or loaded into it was dropped.
TEST(RangeMeasMessage, OutsideStorageComesWithItsRoom)
{
    // These checks run at compile time, so a constructor that accepts storage without a room
    // breaks the build. The pointer is tried both as a temporary and as a const lvalue, since
    // overloads can accept one form and reject the other.
    static_assert(!std::is_constructible<RangeMeasMessage, RangeObservation*>::value,
                  "a bare pointer gives no room");
    static_assert(!std::is_constructible<RangeMeasMessage, RangeObservation* const&>::value,
                  "a bare pointer gives no room");
    static_assert(!std::is_constructible<RangeMeasMessage, std::nullptr_t>::value,
                  "owned storage is the default constructor's");
    static_assert(std::is_constructible<RangeMeasMessage, RangeObservation(&)[4]>::value,
                  "an array gives its length");
    static_assert(std::is_constructible<RangeMeasMessage, RangeObservation*, std::size_t>::value,
                  "a pointer with its room");
}

TEST(RangeMeasMessage, StorageWithItsRoom)
{
    RangeMeasMessage five = ownedMessage(5);
    std::unique_ptr<char[]> body(five.toBuffer());
    MsgHeader fiveHeader;
    fiveHeader.size = 28 + 5 * 65;

    std::vector<RangeObservation> row(3);
    RangeMeasMessage m(row.data(), row.size());
    EXPECT_EQ(m.ownsObs, 0);
    EXPECT_EQ(m.getId(), 72);
    m = five;
    EXPECT_EQ(m.obs, row.data());
    EXPECT_EQ(m.numObs, 3);
    EXPECT_TRUE(sameObservation(row[2], observation(2)));
    EXPECT_FALSE(m.setFromBuffer(&fiveHeader, body.get()));

    RangeMeasMessage three = ownedMessage(3);
    std::unique_ptr<char[]> threeBody(three.toBuffer());
    MsgHeader threeHeader;
    threeHeader.size = 28 + 3 * 65;
    // Three observations fill the room of three exactly, the largest body this storage accepts.
    ASSERT_TRUE(m.setFromBuffer(&threeHeader, threeBody.get()));
    EXPECT_EQ(m.obs, row.data());
    EXPECT_EQ(m.numObs, 3);

    // Without an array the message owns its storage and takes any count.
    RangeMeasMessage owned(nullptr, 1);
    EXPECT_EQ(owned.ownsObs, 1);
    // The room of 1 passed with the null pointer sets no limit, or only one of the five
    // observations would arrive.
    owned = five;
    EXPECT_EQ(owned.numObs, 5);
    EXPECT_EQ(owned.ownsObs, 1);
}

TEST(RangeMeasMessage, Description)
{
    RangeMeasMessage m;
    // The caller owns the string that define returns, so a unique_ptr releases it.
    const std::unique_ptr<std::string> text(m.define());
    ASSERT_NE(text, nullptr);
    const std::vector<std::string> lines = linesOf(*text);
    ASSERT_EQ(lines.size(), 154u);
    EXPECT_EQ(lines[1], "\t<Name>RangeMeas</Name>");
    EXPECT_EQ(lines[2], "\t<Id>72</Id>");
    EXPECT_EQ(lines[3], "\t<Description>Range Measurement message</Description>");
    EXPECT_EQ(lines[4], "\t<Version>3.20</Version>");
    const std::vector<std::string> group = {
        "\t\t<Struct>",
        "\t\t\t<Name>obs</Name>",
        "\t\t\t<ArraySize>numObs</ArraySize>",
        "\t\t\t<ArrayMaxSize>12</ArrayMaxSize>",
        "\t\t\t<Description>Observations</Description>",
        "\t\t\t<Fields>",
        "\t\t\t\t<Field>",
        "\t\t\t\t\t<Name>channel</Name>",
        "\t\t\t\t\t<Type>u8</Type>",
    };
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "\t\t\t<Name>obs</Name>") {
        ++at;
    }
    // Without this stop, a missing name would leave at equal to lines.size(), and the loop below
    // would index past the end.
    ASSERT_LT(at, lines.size());
    for (std::size_t i = 0; i < group.size(); ++i) {
        // The search stops on the name line, the second entry of group, so comparing starts one
        // line earlier, at the opening tag.
        EXPECT_EQ(lines[at - 1 + i], group[i]);
    }
    EXPECT_EQ(lines[lines.size() - 3], "\t\t</Struct>");
}

}  // namespace
}  // namespace pelmor
