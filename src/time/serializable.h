// The byte cursor and the two record interfaces: field-by-field serialisation and self-description.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TIME_SERIALIZABLE_H
#define PELMOR_TIME_SERIALIZABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

namespace pelmor {

/// A position in a byte buffer of known length. Records copy their fields through it one after
/// the other. A copy that would pass the end, or a store into a read-only buffer, copies nothing
/// and marks the cursor failed; every later copy through a failed cursor is refused too, so a
/// short buffer is never overrun.
class ByteCursor
{
public:
    /// A cursor over size bytes at buffer, for storing and loading.
    ByteCursor(void* buffer, std::size_t size);
    /// A cursor over size read-only bytes at buffer, for loading only.
    ByteCursor(const void* buffer, std::size_t size);

    /// Copies n bytes between field and the buffer (store: field to buffer) and advances by n.
    /// False, with nothing copied and the cursor failed, when fewer than n bytes remain, the
    /// buffer is read-only and store is set, or the cursor has failed before.
    bool copy(void* field, std::size_t n, bool store);

    /// Bytes passed so far.
    std::size_t position() const { return static_cast<std::size_t>(pos_ - begin_); }
    /// Bytes left before the end.
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }
    /// False once a copy has been refused.
    bool ok() const { return !failed_; }

private:
    unsigned char* begin_;
    unsigned char* pos_;
    unsigned char* end_;
    bool readOnly_;
    bool failed_ = false;
};

/// A record that copies its fields to or from a byte cursor in a fixed order, each as its
/// little-endian bytes, with no padding. Copy construction and assignment copy nothing.
class Serializable
{
public:
    /// Stores the fields at the cursor (store true) or loads them from it (store false); with a
    /// null cursor nothing is copied and only the byte count is returned. The result is the
    /// record's serialised length; whether the copy succeeded is the cursor's ok().
    virtual int serialize(ByteCursor* cursor, bool store);

    /// Copies n raw bytes of field in the direction store gives; returns n (also for a null
    /// cursor, which only counts).
    static unsigned serializeBytes(ByteCursor* cursor, void* field, unsigned n, bool store);
    /// The 1-byte form of serializeBytes.
    static unsigned serialize1(ByteCursor* cursor, void* field, bool store);
    /// A 2-byte field held in host order, carried as little-endian bytes.
    static unsigned serialize2(ByteCursor* cursor, void* field, bool store);
    /// A 4-byte field held in host order, carried as little-endian bytes.
    static unsigned serialize4(ByteCursor* cursor, void* field, bool store);
    /// An 8-byte field held in host order, carried as little-endian bytes.
    static unsigned serialize8(ByteCursor* cursor, void* field, bool store);

    /// One arithmetic field (integer, float or double) by its width; returns sizeof(T).
    template <typename T>
    static unsigned serializeValue(ByteCursor* cursor, T& field, bool store)
    {
        static_assert(std::is_arithmetic<T>::value, "arithmetic field");
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8,
                      "field width 1, 2, 4 or 8");
        if (sizeof(T) == 1) {
            return serialize1(cursor, &field, store);
        }
        if (sizeof(T) == 2) {
            return serialize2(cursor, &field, store);
        }
        if (sizeof(T) == 4) {
            return serialize4(cursor, &field, store);
        }
        return serialize8(cursor, &field, store);
    }

    /// Arithmetic fields one after the other, all or nothing: a load goes through copies that
    /// replace the fields only when the cursor held them all, so a cursor that runs short leaves
    /// the record as it was. Returns the summed widths.
    template <typename... T>
    static unsigned serializeValues(ByteCursor* cursor, bool store, T&... fields)
    {
        unsigned n = 0;
        if (store || cursor == nullptr) {
            ((n += serializeValue(cursor, fields, store)), ...);
            return n;
        }
        std::tuple<T...> copies(fields...);
        std::apply([&](auto&... c) { ((n += serializeValue(cursor, c, false)), ...); }, copies);
        if (cursor->ok()) {
            std::tie(fields...) = copies;
        }
        return n;
    }

    /// count elements of an arithmetic array, one after the other; returns count * sizeof(T).
    template <typename T>
    static unsigned serializeArray(ByteCursor* cursor, T* field, unsigned count, bool store)
    {
        unsigned n = 0;
        for (unsigned i = 0; i < count; ++i) {
            n += serializeValue(cursor, field[i], store);
        }
        return n;
    }

protected:
    Serializable() = default;
    Serializable(const Serializable& /*other*/) {}
    Serializable& operator=(const Serializable& /*other*/) { return *this; }
    ~Serializable() = default;
};

/// A record that describes its fields in the record description XML.
/// Copy construction and assignment copy nothing.
class Definable
{
public:
    /// A new text holding the record description XML, owned (and deleted) by the caller; null in
    /// this base.
    virtual std::string* define();

protected:
    Definable() = default;
    Definable(const Definable& /*other*/) {}
    Definable& operator=(const Definable& /*other*/) { return *this; }
    ~Definable() = default;
};

}  // namespace pelmor

#endif  // PELMOR_TIME_SERIALIZABLE_H
