// Tests of the byte cursor and the serialisation primitives.
// SPDX-License-Identifier: MIT
#include "time/serializable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pelmor {
namespace {

// A record of every field width, to check the little-endian wire form.
struct Widths : Serializable
{
    std::uint8_t a = 0x11;
    std::int16_t b = 0x2233;
    std::uint32_t c = 0x44556677u;
    std::uint64_t d = 0x8899AABBCCDDEEFFull;
    double e = 1.0;
    float f = -2.0f;

    // One call covers both directions, so the order of these lines is the wire layout for storing
    // and loading alike. The return value adds up the field widths, 1 + 2 + 4 + 8 + 8 + 4 = 27,
    // and says nothing about whether the cursor failed.
    int serialize(ByteCursor* cursor, bool store) override
    {
        unsigned n = serializeValue(cursor, a, store);
        n += serializeValue(cursor, b, store);
        n += serializeValue(cursor, c, store);
        n += serializeValue(cursor, d, store);
        n += serializeValue(cursor, e, store);
        n += serializeValue(cursor, f, store);
        return static_cast<int>(n);
    }
};

// Overrides nothing, so the test reaches the inherited serialize() and define() bodies.
struct Base : Serializable, Definable
{};

TEST(Serializable, BaseVersionsDoNothing)
{
    Base b;
    char buf[4] = {};
    ByteCursor cursor(buf, sizeof buf);
    EXPECT_EQ(b.serialize(&cursor, true), 0);
    EXPECT_EQ(cursor.position(), 0u);
    EXPECT_EQ(b.define(), nullptr);
}

TEST(Serializable, StoresLittleEndianFieldByField)
{
    Widths w;
    unsigned char buf[27] = {};
    ByteCursor cursor(buf, sizeof buf);
    ASSERT_EQ(w.serialize(&cursor, true), 27);
    EXPECT_TRUE(cursor.ok());
    EXPECT_EQ(cursor.remaining(), 0u);
    // 1.0 is 0x3FF0000000000000, so its eight bytes end in F0 3F; -2.0f is 0xC0000000, so its four
    // end in C0.
    const unsigned char want[27] = {0x11, 0x33, 0x22, 0x77, 0x66, 0x55, 0x44, 0xFF, 0xEE,
                                    0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88, 0,    0,    0,
                                    0,    0,    0,    0xF0, 0x3F, 0,    0,    0,    0xC0};
    EXPECT_EQ(std::memcmp(buf, want, sizeof want), 0);
}

TEST(Serializable, LoadReproducesTheFields)
{
    Widths w;
    w.a = 1;
    w.b = -2;
    w.c = 3;
    w.d = 4;
    w.e = -0.1;
    w.f = 0.5f;
    char buf[27];
    ByteCursor out(buf, sizeof buf);
    w.serialize(&out, true);

    Widths r;
    // The pointer to const picks a cursor that can be loaded from but not stored to.
    const char* constBuf = buf;
    ByteCursor in(constBuf, sizeof buf);
    ASSERT_EQ(r.serialize(&in, false), 27);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(r.a, 1);
    EXPECT_EQ(r.b, -2);
    EXPECT_EQ(r.c, 3u);
    EXPECT_EQ(r.d, 4u);
    // Exact comparison is right here although -0.1 has no exact binary form: the same bits come
    // back.
    EXPECT_EQ(r.e, -0.1);
    EXPECT_EQ(r.f, 0.5f);
}

TEST(Serializable, NullCursorOnlyCounts)
{
    Widths w;
    const Widths before = w;
    // A null cursor makes serialize() a size query: 27 in either direction, with the fields left
    // alone.
    EXPECT_EQ(w.serialize(nullptr, true), 27);
    EXPECT_EQ(w.serialize(nullptr, false), 27);
    EXPECT_EQ(w.d, before.d);
    EXPECT_EQ(w.e, before.e);
}

// A buffer shorter than the record: the copy stops at the end instead of reading past it.
TEST(Serializable, ShortBufferFailsCleanly)
{
    unsigned char buf[32];
    std::memset(buf, 0xAB, sizeof buf);
    Widths r;
    ByteCursor in(static_cast<const void*>(buf), 10);  // a, b, c fit; d does not
    // The full 27 comes back even though the load fails, so callers must test ok(). After a, b and
    // c the position is 1 + 2 + 4 = 7; the 3 bytes left cannot hold the 8 of d, and the cursor
    // does not move again.
    EXPECT_EQ(r.serialize(&in, false), 27);
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.position(), 7u);
    EXPECT_EQ(r.c, 0xABABABABu);
    EXPECT_EQ(r.d, 0x8899AABBCCDDEEFFull);  // not read: the cursor had failed
    EXPECT_EQ(r.e, 1.0);
    EXPECT_EQ(r.f, -2.0f);

    Widths w;
    ByteCursor out(buf, 10);
    w.serialize(&out, true);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(buf[10], 0xAB);  // nothing written past the end
}

TEST(Serializable, ReadOnlyCursorRefusesStores)
{
    const char buf[8] = {};
    ByteCursor cursor(buf, sizeof buf);
    std::uint32_t v = 7;
    // Eight bytes would hold the four of v, so the refusal comes from the const buffer and not
    // from lack of room.
    Serializable::serializeValue(&cursor, v, true);
    EXPECT_FALSE(cursor.ok());
    EXPECT_EQ(cursor.position(), 0u);
}

TEST(Serializable, ArraysAndRawBytes)
{
    std::int16_t values[3] = {1, -1, 256};
    char text[4] = {'a', 'b', 'c', 0};
    unsigned char buf[10] = {};
    ByteCursor cursor(buf, sizeof buf);
    // The result counts bytes, not elements: three 16-bit values give 6.
    EXPECT_EQ(Serializable::serializeArray(&cursor, values, 3, true), 6u);
    EXPECT_EQ(Serializable::serializeBytes(&cursor, text, 4, true), 4u);
    const unsigned char want[10] = {1, 0, 0xFF, 0xFF, 0, 1, 'a', 'b', 'c', 0};
    EXPECT_EQ(std::memcmp(buf, want, sizeof want), 0);
    EXPECT_EQ(Serializable::serializeBytes(nullptr, text, 4, true), 4u);
}

}  // namespace
}  // namespace pelmor
