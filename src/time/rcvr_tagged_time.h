// Receiver-tagged time: the receiver's millisecond count, its time of the data and the offset to
// GPS time.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TIME_RCVR_TAGGED_TIME_H
#define PELMOR_TIME_RCVR_TAGGED_TIME_H

#include "time/serializable.h"
#include "time/tow.h"

#include <cstdint>
#include <string>

namespace pelmor {

/// The time tag of a solution or measurement: GPS time = receiver time + dt_rcvrTime2gpsTime.
/// Serialised as 26 bytes: rcvrMs (u64), the receiver time as week (s16) and double seconds of
/// week, and the offset (double).
class RcvrTaggedTime : public Serializable, public Definable
{
public:
    /// Millisecond count all bits set, receiver time not set, offset 0.
    RcvrTaggedTime() = default;
    /// The three values; the Tow is copied as it is.
    RcvrTaggedTime(const std::uint64_t& rcvrMs, const Tow& rcvrTime, double dt);
    RcvrTaggedTime(const RcvrTaggedTime& other) = default;
    RcvrTaggedTime& operator=(const RcvrTaggedTime& other);
    virtual ~RcvrTaggedTime() = default;

    /// Assigns the three values.
    void set(const std::uint64_t& rcvrMs, const Tow& rcvrTime, double dt);
    /// Receiver millisecond count.
    std::uint64_t getRcvrMs() const { return rcvrMs_; }
    /// Receiver time of the data.
    Tow getRcvrTime() const { return rcvrTime_; }
    /// GPS time of the data: receiver time + offset (normalised).
    Tow getGpsTime() const { return rcvrTime_ + dt_rcvrTime2gpsTime_; }

    /// All three fields exactly equal.
    bool operator==(const RcvrTaggedTime& o) const;
    bool operator!=(const RcvrTaggedTime& o) const { return !(*this == o); }

    /// 26 bytes; the receiver time travels as week and double seconds of week, so a reloaded
    /// time equals the stored one to within that double's precision. A load that runs short
    /// changes none of the three fields.
    int serialize(ByteCursor* cursor, bool store) override;
    /// The "RcvrTaggedTime" record description, nesting the "TowFloat" one.
    std::string* define() override;

private:
    std::uint64_t rcvrMs_ = UINT64_MAX;
    Tow rcvrTime_;
    double dt_rcvrTime2gpsTime_ = 0.0;
};

}  // namespace pelmor

#endif  // PELMOR_TIME_RCVR_TAGGED_TIME_H
