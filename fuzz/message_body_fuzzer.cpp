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

// A loaded message stores a body that loads into an equal one: storing twice gives the same
// bytes. Anything else is a finding.
void checkStable(pelmor::Message& loaded, pelmor::Message& fresh)
{
    std::unique_ptr<char[]> first(loaded.toBuffer());
    if (!first) {
        std::abort();
    }
    pelmor::MsgHeader h;
    h.id = loaded.header.id;
    h.size = loaded.header.size;
    if (!fresh.setFromBuffer(&h, first.get())) {
        std::abort();
    }
    std::unique_ptr<char[]> second(fresh.toBuffer());
    if (!second || fresh.header.size != h.size
        || std::memcmp(first.get(), second.get(), h.size) != 0) {
        std::abort();
    }
}

// setFromBuffer within the header's size, over a heap copy of exactly that many bytes, so an
// overread is caught.
void loadFromBuffer(pelmor::Message& m,
                    pelmor::Message& fresh,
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
        checkStable(m, fresh);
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

    {
        pelmor::SolutionMessage m;
        pelmor::SolutionMessage fresh;
        loadFromBuffer(m, fresh, header, body, available);
        pelmor::SolutionMessage f;
        loadFromFile(f, header, body, available);
    }
    {
        pelmor::RangeMeasMessage m;
        pelmor::RangeMeasMessage fresh;
        loadFromBuffer(m, fresh, header, body, available);
        pelmor::RangeMeasMessage f;
        loadFromFile(f, header, body, available);
    }
    {
        pelmor::RangeMeasMessage_element m;
        pelmor::RangeMeasMessage_element fresh;
        loadFromBuffer(m, fresh, header, body, available);
        pelmor::RangeMeasMessage_element f;
        loadFromFile(f, header, body, available);
    }
    {
        // Outside storage of a few observations: a longer body must be refused, not overrun.
        const std::size_t room = static_cast<std::size_t>(header.id & 7);
        std::vector<pelmor::RangeObservation> storage(room);
        pelmor::RangeMeasMessage m;
        m.attachObs(room > 0 ? storage.data() : nullptr, room);
        pelmor::RangeMeasMessage fresh;
        loadFromBuffer(m, fresh, header, body, available);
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
