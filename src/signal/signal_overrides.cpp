// External signal-override sets: copies into owned or caller storage and the PRN look-ups.
// SPDX-License-Identifier: MIT
#include "signal/signal_overrides.h"

namespace pelmor {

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

XUTC& XUTC::operator=(const XUTC& source)
{
    if (this == &source) {
        return *this;
    }
    tag = source.tag;
    records_.assign(source.records_);
    return *this;
}

int XUTC::countByPrn(std::uint8_t prn) const
{
    const SignalOverrideRecord* r = records_.data();
    int n = 0;
    for (std::size_t i = 0; i < records_.count(); ++i) {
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
    const SignalOverrideRecord* r = records_.data();
    int seen = 0;
    for (std::size_t i = 0; i < records_.count(); ++i) {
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
