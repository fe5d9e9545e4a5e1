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
    // The fields go through copies (the receiver time as a TowFloat): a load from a cursor that
    // runs short leaves all three as they were, and counting leaves the receiver time as it is.
    std::uint64_t rcvrMs = rcvrMs_;
    TowFloat t;
    if (store) {
        t = rcvrTime_;
    }
    double dt = dt_rcvrTime2gpsTime_;
    unsigned n = serializeValue(cursor, rcvrMs, store);
    n += static_cast<unsigned>(t.serialize(cursor, store));
    n += serializeValue(cursor, dt, store);
    if (!store && cursor != nullptr && cursor->ok()) {
        rcvrMs_ = rcvrMs;
        rcvrTime_ = Tow(t);
        dt_rcvrTime2gpsTime_ = dt;
    }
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
