// The byte cursor and the record interfaces' base operations.
// SPDX-License-Identifier: MIT
#include "time/serializable.h"

#include <cstring>

namespace pelmor {

ByteCursor::ByteCursor(void* buffer, std::size_t size)
    : begin_(static_cast<unsigned char*>(buffer)),
      pos_(begin_),
      end_(begin_ == nullptr ? begin_ : begin_ + size),
      readOnly_(false)
{}

// The buffer is never written through a read-only cursor (copy refuses a store), so dropping
// the const here is safe.
ByteCursor::ByteCursor(const void* buffer, std::size_t size)
    : begin_(static_cast<unsigned char*>(const_cast<void*>(buffer))),
      pos_(begin_),
      end_(begin_ == nullptr ? begin_ : begin_ + size),
      readOnly_(true)
{}

bool ByteCursor::copy(void* field, std::size_t n, bool store)
{
    if (failed_ || n > remaining() || (store && readOnly_)) {
        failed_ = true;
        return false;
    }
    if (n > 0) {
        if (store) {
            std::memcpy(pos_, field, n);
        } else {
            std::memcpy(field, pos_, n);
        }
        pos_ += n;
    }
    return true;
}

int Serializable::serialize(ByteCursor* /*cursor*/, bool /*store*/)
{
    return 0;
}

unsigned Serializable::serializeBytes(ByteCursor* cursor, void* field, unsigned n, bool store)
{
    if (cursor != nullptr) {
        cursor->copy(field, n, store);
    }
    return n;
}

unsigned Serializable::serialize1(ByteCursor* cursor, void* field, bool store)
{
    return serializeBytes(cursor, field, 1, store);
}

namespace {

// Copies an N-byte field through its little-endian image, so the wire form does not depend on
// the host's byte order.
template <typename U>
unsigned serializeLittleEndian(ByteCursor* cursor, void* field, bool store)
{
    constexpr unsigned n = sizeof(U);
    if (cursor == nullptr) {
        return n;
    }
    unsigned char bytes[n];
    if (store) {
        U v;
        std::memcpy(&v, field, n);
        for (unsigned i = 0; i < n; ++i) {
            bytes[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFFu);
        }
        cursor->copy(bytes, n, true);
    } else if (cursor->copy(bytes, n, false)) {
        U v = 0;
        for (unsigned i = 0; i < n; ++i) {
            v = static_cast<U>(v | static_cast<U>(static_cast<U>(bytes[i]) << (8 * i)));
        }
        std::memcpy(field, &v, n);
    }
    return n;
}

}  // namespace

unsigned Serializable::serialize2(ByteCursor* cursor, void* field, bool store)
{
    return serializeLittleEndian<std::uint16_t>(cursor, field, store);
}

unsigned Serializable::serialize4(ByteCursor* cursor, void* field, bool store)
{
    return serializeLittleEndian<std::uint32_t>(cursor, field, store);
}

unsigned Serializable::serialize8(ByteCursor* cursor, void* field, bool store)
{
    return serializeLittleEndian<std::uint64_t>(cursor, field, store);
}

std::string* Definable::define()
{
    return nullptr;
}

}  // namespace pelmor
