// Fuzz target: loading message bodies. The input is a message file record: id (4 bytes LE),
// size (4 bytes LE) and the body bytes that follow.
// SPDX-License-Identifier: MIT
#include "records/message.h"
#include "records/message_registry.h"
#include "records/range_meas_message.h"
#include "records/solution_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8U
           | static_cast<std::uint32_t>(p[2]) << 16U | static_cast<std::uint32_t>(p[3]) << 24U;
}

// Bytes 8 to 17 of every body: the receiver time as week and double seconds of week.
constexpr std::size_t TIME_FIELD_BEGIN = 8;
constexpr std::size_t TIME_FIELD_END = 18;

// Stores m and loads the bytes into fresh; the stored bytes (null when refused).
std::unique_ptr<char[]> storeAndReload(pelmor::Message& m, pelmor::Message& fresh)
{
    std::unique_ptr<char[]> bytes(m.toBuffer());
    if (!bytes) {
        return nullptr;
    }
    pelmor::MsgHeader h;
    h.id = m.header.id;
    h.size = m.header.size;
    if (!fresh.setFromBuffer(&h, bytes.get()) || fresh.header.size != h.size) {
        return nullptr;
    }
    return bytes;
}

// A loaded message stores a body that loads back into the same message. The receiver time may
// move once: seconds of week just below a week end can round up to 604800 in the double form,
// which loads as 0 s of the next week, the same instant. Anything else is a finding.
void checkStable(pelmor::Message& loaded, pelmor::Message& fresh, pelmor::Message& third)
{
    const std::size_t size = loaded.header.size;
    std::unique_ptr<char[]> first = storeAndReload(loaded, fresh);
    std::unique_ptr<char[]> second = first ? storeAndReload(fresh, third) : nullptr;
    std::unique_ptr<char[]> last(second ? third.toBuffer() : nullptr);
    if (!last || size < TIME_FIELD_END || third.header.size != size
        || std::memcmp(second.get(), last.get(), size) != 0
        || std::memcmp(first.get(), second.get(), TIME_FIELD_BEGIN) != 0
        || std::memcmp(first.get() + TIME_FIELD_END, second.get() + TIME_FIELD_END,
                       size - TIME_FIELD_END)
               != 0) {
        std::abort();
    }
}

// setFromBuffer within the header's size, over a heap copy of exactly that many bytes, so an
// overread is caught.
void loadFromBuffer(pelmor::Message& m,
                    pelmor::Message& fresh,
                    pelmor::Message& third,
                    const pelmor::MsgHeader& header,
                    const std::uint8_t* body,
                    std::size_t available)
{
    pelmor::MsgHeader h = header;
    if (h.size > available) {
        h.size = static_cast<std::uint32_t>(available);
    }
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[h.size == 0 ? 1 : h.size]);
    if (h.size > 0) {
        std::memcpy(copy.get(), body, h.size);
    }
    if (m.setFromBuffer(&h, copy.get())) {
        checkStable(m, fresh, third);
    }
}

// readBody of the header's size from a stream holding the available bytes.
void loadFromFile(pelmor::Message& m,
                  const pelmor::MsgHeader& header,
                  const std::uint8_t* body,
                  std::size_t available)
{
    std::vector<char> bytes(body, body + available);
    bytes.push_back('\0');
    std::FILE* f = available > 0 ? fmemopen(bytes.data(), available, "rb") : nullptr;
    m.header = header;
    (void)m.readBody(f);
    if (f != nullptr) {
        std::fclose(f);
    }
}

// Fresh messages of type M through both loaders.
template <typename M>
void loadBothWays(const pelmor::MsgHeader& header, const std::uint8_t* body, std::size_t available)
{
    M m;
    M fresh;
    M third;
    loadFromBuffer(m, fresh, third, header, body, available);
    M f;
    loadFromFile(f, header, body, available);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8) {
        return 0;
    }
    pelmor::MsgHeader header;
    header.id = static_cast<std::int32_t>(littleEndian32(data));
    header.size = littleEndian32(data + 4);
    const std::uint8_t* body = data + 8;
    const std::size_t available = size - 8;

    loadBothWays<pelmor::SolutionMessage>(header, body, available);
    loadBothWays<pelmor::RangeMeasMessage>(header, body, available);
    loadBothWays<pelmor::RangeMeasMessage_element>(header, body, available);
    {
        // Outside storage of a few observations: a longer body must be refused, not overrun.
        const std::size_t room = static_cast<std::size_t>(header.id & 7);
        std::vector<pelmor::RangeObservation> storage(room);
        pelmor::RangeMeasMessage m;
        m.attachObs(room > 0 ? storage.data() : nullptr, room);
        pelmor::RangeMeasMessage fresh;
        pelmor::RangeMeasMessage third;
        loadFromBuffer(m, fresh, third, header, body, available);
        std::vector<pelmor::RangeObservation> storage2(room);
        pelmor::RangeMeasMessage f;
        f.attachObs(room > 0 ? storage2.data() : nullptr, room);
        loadFromFile(f, header, body, available);
    }
    // The message the record's id names, as a file reader makes it.
    pelmor::Fwk::AbstractCreator<pelmor::Message>* creator =
        pelmor::Fwk::CreatorRegistry::instance().find(header.id);
    if (creator != nullptr) {
        std::unique_ptr<pelmor::Message> m(creator->create());
        if (m) {
            loadFromFile(*m, header, body, available);
        }
    }
    return 0;
}
