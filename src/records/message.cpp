// Message base: kind and free texts (CSysMsg), header, time tag and the message file record.
// SPDX-License-Identifier: MIT
#include "records/message.h"

#include "platform/c_numbers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace pelmor {

namespace {

const char* const KIND_NAMES[] = {"INVALID_MSG", "COMMAND_MSG", "DATA_MSG", nullptr};
constexpr int KIND_COUNT = 3;

// Copies at most size - 1 characters and always terminates.
void copyText(char* dest, std::size_t size, const char* text)
{
    std::size_t n = 0;
    if (text != nullptr) {
        while (n + 1 < size && text[n] != '\0') {
            dest[n] = text[n];
            ++n;
        }
    }
    std::memset(dest + n, 0, size - n);
}

void putLittleEndian32(unsigned char* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFFu);
    }
}

}  // namespace

void failCursor(ByteCursor* cursor)
{
    if (cursor != nullptr) {
        // A copy longer than what remains is refused without touching any byte and leaves the
        // cursor failed.
        cursor->copy(nullptr, cursor->remaining() + 1, false);
    }
}

CSysMsg::CSysMsg() : kind(DATA_MSG)
{
    std::memset(textA, 0, sizeof textA);
    std::memset(textB, 0, sizeof textB);
}

void CSysMsg::setKind(int value)
{
    kind = (value >= 0 && value < KIND_COUNT) ? static_cast<MsgKind>(value) : INVALID_MSG;
}

void CSysMsg::setKind(const std::string& text)
{
    std::string copy = text;
    kind = kindFromText(copy);
}

MsgKind CSysMsg::kindFromText(std::string& text)
{
    for (char& c : text) {
        c = toUpperC(c);
    }
    for (int k = 0; k < KIND_COUNT; ++k) {
        if (text == KIND_NAMES[k]) {
            return static_cast<MsgKind>(k);
        }
    }
    return INVALID_MSG;
}

const char* CSysMsg::kindName() const
{
    const int k = static_cast<int>(kind);
    return KIND_NAMES[(k >= 0 && k < KIND_COUNT) ? k : 0];
}

void CSysMsg::setTextA(const char* text)
{
    copyText(textA, sizeof textA, text);
}

void CSysMsg::setTextB(const char* text)
{
    copyText(textB, sizeof textB, text);
}

Message::Message() : header{-1, 0}
{
    std::memset(fullName, 0, sizeof fullName);
}

Message::Message(const Message& other)
    : CSysMsg(other),
      Serializable(other),
      Definable(other),
      header(other.header),
      timeTag(other.timeTag)
{
    std::memcpy(fullName, other.fullName, sizeof fullName);
}

Message& Message::operator=(const Message& other)
{
    if (this != &other) {
        CSysMsg::operator=(other);
        std::memcpy(fullName, other.fullName, sizeof fullName);
        header = other.header;
        timeTag = other.timeTag;
    }
    return *this;
}

std::string Message::reservedText1() const
{
    return {};
}

std::string Message::reservedText2() const
{
    return {};
}

int Message::reservedOp1(int /*value*/)
{
    return 0;
}

int Message::reservedOp2(int /*value*/)
{
    return 0;
}

int Message::reservedFileOp(std::FILE* /*file*/)
{
    return 0;
}

std::size_t Message::bodyLength(const void* /*body*/, std::size_t /*available*/)
{
    return static_cast<std::size_t>(serialize(nullptr, true));
}

bool Message::loadBody(const void* body, std::size_t size, bool bounded)
{
    if (body == nullptr) {
        return false;
    }
    if (bounded) {
        if (bodyLength(body, size) != size || size == 0) {
            return false;
        }
    } else {
        size = bodyLength(body, std::numeric_limits<std::size_t>::max());
    }
    ByteCursor cursor(body, size);
    serialize(&cursor, false);
    if (!cursor.ok()) {
        return false;
    }
    computeSize();
    return true;
}

int Message::readBody(std::FILE* file)
{
    const std::uint32_t size = header.size;
    if (file == nullptr || size == 0) {
        return 0;
    }
    // The size comes from the file: the buffer grows with the bytes actually read, so a record
    // claiming gigabytes in a short file costs no more than the file.
    constexpr std::size_t CHUNK = 64 * 1024;
    std::vector<char> body;
    try {
        while (body.size() < size) {
            const std::size_t have = body.size();
            const std::size_t want = std::min<std::size_t>(CHUNK, size - have);
            body.resize(have + want);
            if (std::fread(body.data() + have, 1, want, file) != want) {
                return 0;
            }
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return loadBody(body.data(), size, true) ? 1 : 0;
}

int Message::write(std::FILE* file, std::string /*text*/)
{
    if (file == nullptr) {
        return 0;
    }
    // The size is recomputed here, so the record never carries a stale length.
    computeSize();
    unsigned char head[8];
    putLittleEndian32(head, static_cast<std::uint32_t>(header.id));
    putLittleEndian32(head + 4, header.size);
    const bool headWritten = std::fwrite(head, 1, sizeof head, file) == sizeof head;

    bool bodyWritten = false;
    if (header.size > 0) {
        std::unique_ptr<char[]> body(new (std::nothrow) char[header.size]);
        if (body) {
            ByteCursor cursor(static_cast<void*>(body.get()), header.size);
            serialize(&cursor, true);
            bodyWritten =
                cursor.ok() && std::fwrite(body.get(), 1, header.size, file) == header.size;
        }
    }
    const bool flushed = std::fflush(file) == 0;
    return (headWritten && bodyWritten && flushed) ? 1 : 0;
}

bool Message::setFromBuffer(const MsgHeader* hdr, const void* body)
{
    if (body != nullptr) {
        const bool loaded =
            hdr != nullptr ? loadBody(body, hdr->size, true) : loadBody(body, 0, false);
        if (!loaded) {
            return false;
        }
    }
    if (hdr != nullptr) {
        header.id = hdr->id;
    }
    computeSize();
    return true;
}

char* Message::toBuffer()
{
    const std::uint32_t size = computeSize();
    char* buffer = new (std::nothrow) char[size == 0 ? 1 : size];
    if (buffer != nullptr) {
        ByteCursor cursor(static_cast<void*>(buffer), size);
        serialize(&cursor, true);
        if (!cursor.ok()) {  // e.g. observations counted but no array to take them from
            delete[] buffer;
            buffer = nullptr;
        }
    }
    return buffer;
}

void Message::reset()
{
    std::memset(fullName, 0, sizeof fullName);
    const int n = serialize(nullptr, true);
    if (n < 1) {
        computeSize();
        return;
    }
    const auto size = static_cast<std::size_t>(n);
    std::unique_ptr<char[]> zeros(new (std::nothrow) char[size]());
    if (zeros) {
        ByteCursor cursor(static_cast<const void*>(zeros.get()), size);
        serialize(&cursor, false);
    }
    header.size = static_cast<std::uint32_t>(n);
}

const char* Message::getFullName()
{
    const char* name = getName();
    if (name == nullptr) {
        copyText(fullName, sizeof fullName, "BAD.MESSAGE");
    } else {
        std::string text = kindName();
        text += '.';
        text += name;
        copyText(fullName, sizeof fullName, text.c_str());
    }
    return fullName;
}

}  // namespace pelmor
