// Receiver-tagged time.
// SPDX-License-Identifier: MIT
#include "time/rcvr_tagged_time.h"

#include "time/record_def.h"

#include <memory>

namespace pelmor {

RcvrTaggedTime::RcvrTaggedTime(const std::uint64_t& rcvrMs, const Tow& rcvrTime, double dt)
    : rcvrMs_(rcvrMs), rcvrTime_(rcvrTime), dt_rcvrTime2gpsTime_(dt)
{}

RcvrTaggedTime& RcvrTaggedTime::operator=(const RcvrTaggedTime& other)
{
    if (this != &other) {
        rcvrMs_ = other.rcvrMs_;
        rcvrTime_ = other.rcvrTime_;
        dt_rcvrTime2gpsTime_ = other.dt_rcvrTime2gpsTime_;
    }
    return *this;
}

void RcvrTaggedTime::set(const std::uint64_t& rcvrMs, const Tow& rcvrTime, double dt)
{
    rcvrMs_ = rcvrMs;
    rcvrTime_ = rcvrTime;
    dt_rcvrTime2gpsTime_ = dt;
}

bool RcvrTaggedTime::operator==(const RcvrTaggedTime& o) const
{
    return rcvrMs_ == o.rcvrMs_ && rcvrTime_ == o.rcvrTime_
           && dt_rcvrTime2gpsTime_ == o.dt_rcvrTime2gpsTime_;
}

int RcvrTaggedTime::serialize(ByteCursor* cursor, bool store)
{
    unsigned n = serializeValue(cursor, rcvrMs_, store);
    TowFloat t;
    if (store) {
        t = rcvrTime_;
    }
    const bool readable = cursor != nullptr && cursor->ok();
    n += static_cast<unsigned>(t.serialize(cursor, store));
    // A load that ran short leaves the receiver time as it was.
    if (!store && readable && cursor->ok()) {
        rcvrTime_ = Tow(t);
    }
    n += serializeValue(cursor, dt_rcvrTime2gpsTime_, store);
    return static_cast<int>(n);
}

std::string* RcvrTaggedTime::define()
{
    RecordDef def("RcvrTaggedTime", 0, 1.0f, "Receiver Tagged Time");
    def.addField("rcvrMs", FIELD_U64, 1, nullptr, "ms", "rcvr millisecond count");
    TowFloat t;
    const std::unique_ptr<std::string> nested(t.define());
    def.addStruct("rcvrTime", nested.get(), 1, nullptr, "rcvr time tag of the data");
    def.addField("dt_rcvrTime2gpsTime", FIELD_DOUBLE, 1, nullptr, "sec",
                 "gpsTime = rcvrTime + dt_rcvrTime2gpsTime");
    auto* text = new std::string;
    def.writeXml(*text);
    return text;
}

}  // namespace pelmor
