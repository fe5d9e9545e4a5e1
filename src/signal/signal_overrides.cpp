// External signal-override sets: copies into owned or caller storage and the PRN look-ups.
// SPDX-License-Identifier: MIT
#include "signal/signal_overrides.h"

#include <algorithm>
#include <limits>

namespace pelmor {

namespace {

constexpr std::size_t MAX_RECORDS = std::numeric_limits<std::uint8_t>::max();

}  // namespace

XUTC::XUTC() = default;

XUTC::XUTC(SignalOverrideRecord* storage, std::size_t room)
{
    if (storage != nullptr) {
        attachStorage(storage, room);
    }
}

XUTC::XUTC(const XUTC& source) : XUTC()
{
    *this = source;
}

XUTC::XUTC(const XUTC& source, SignalOverrideRecord* storage, std::size_t room)
    : XUTC(storage, room)
{
    *this = source;
}

void XUTC::attachStorage(SignalOverrideRecord* storage, std::size_t room)
{
    owned_.clear();
    owned_.shrink_to_fit();
    storage_ = storage;
    room_ = storage != nullptr ? room : 0;
    owns_ = storage == nullptr;
    count_ = 0;
}

SignalOverrideRecord* XUTC::data()
{
    return owns_ ? (owned_.empty() ? nullptr : owned_.data()) : storage_;
}

const SignalOverrideRecord* XUTC::data() const
{
    return owns_ ? (owned_.empty() ? nullptr : owned_.data()) : storage_;
}

std::size_t XUTC::room() const
{
    return owns_ ? MAX_RECORDS : std::min(room_, MAX_RECORDS);
}

std::uint8_t XUTC::resize(std::size_t n)
{
    const std::size_t taken = std::min(n, room());
    if (owns_) {
        owned_.resize(taken);
    }
    count_ = static_cast<std::uint8_t>(taken);
    return count_;
}

XUTC& XUTC::operator=(const XUTC& source)
{
    if (this == &source) {
        return *this;
    }
    tag = source.tag;
    // Caller storage takes at most its room; the rest of a larger source is left out.
    const std::size_t n = std::min<std::size_t>(source.count_, room());
    const SignalOverrideRecord* from = source.data();
    if (owns_) {
        owned_.assign(from, from + n);
    } else {
        std::copy(from, from + n, storage_);
    }
    count_ = static_cast<std::uint8_t>(n);
    return *this;
}

int XUTC::countByPrn(std::uint8_t prn) const
{
    const SignalOverrideRecord* r = data();
    int n = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        if (r[i].prn == prn) {
            ++n;
        }
    }
    return n;
}

const SignalOverrideRecord* XUTC::getByPrn(std::uint8_t prn, int k) const
{
    if (k < 0) {
        return nullptr;
    }
    const SignalOverrideRecord* r = data();
    int seen = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        if (r[i].prn != prn) {
            continue;
        }
        if (seen == k) {
            return &r[i];
        }
        ++seen;
    }
    return nullptr;
}

XUTC_element::XUTC_element()
{
    attachStorage(ownRoom_.data(), ownRoom_.size());
}

XUTC_element::XUTC_element(const XUTC& source) : XUTC_element()
{
    XUTC::operator=(source);
}

XUTC_element::XUTC_element(const XUTC_element& source) : XUTC_element()
{
    *this = source;
}

XUTC_element& XUTC_element::operator=(const XUTC_element& source)
{
    XUTC::operator=(source);
    return *this;
}

XUTC_element& XUTC_element::operator=(const XUTC& source)
{
    XUTC::operator=(source);
    return *this;
}

}  // namespace pelmor
