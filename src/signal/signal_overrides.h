// External per-satellite signal overrides for one epoch (XUTC) and the set with its own room.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_SIGNAL_OVERRIDES_H
#define PELMOR_SIGNAL_SIGNAL_OVERRIDES_H

#include "signal/record_storage.h"
#include "time/rcvr_tagged_time.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pelmor {

/// Override records an `XUTC_element` holds in its own room.
inline constexpr std::size_t XUTC_ELEMENT_ROOM = 12;

/// One satellite's signal overrides; a satellite may have several.
struct SignalOverrideRecord
{
    std::uint8_t prn = 0;
    double rangeBias = 0.0;      ///< [m]
    double rangeBiasRate = 0.0;  ///< [m/s]
    double ionoDelay = 0.0;      ///< [m]
    double ionoRate = 0.0;       ///< [m/s]
    double l1PhaseOffset = 0.0;  ///< [cycles]
    double l1Power = 0.0;        ///< received power [W]
    double l2PhaseOffset = 0.0;  ///< [cycles]
    double l2Power = 0.0;        ///< [W]; 0 = no L2 power given
    double l5PhaseOffset = 0.0;  ///< [cycles]
    double l5Power = 0.0;        ///< [W]; 0 = no L5 power given
    double codeVariance = 0.0;   ///< [m^2]
    double spare[7] = {};        ///< not read
    double ionoVariance = 0.0;   ///< [m^2]
};

/// A set of signal overrides supplied from outside for one epoch, filled by its producer.
///
/// The set either owns its records (sized with `resize`) or works over caller storage of a
/// fixed room, which it never writes beyond. Copies are deep.
class XUTC
{
public:
    /// Time tag; override ages count from its receiver time.
    RcvrTaggedTime tag;

    /// An empty set owning its records.
    XUTC();
    /// An empty set over caller storage of `room` records (null storage: an owning set).
    XUTC(SignalOverrideRecord* storage, std::size_t room);
    /// An owning deep copy.
    XUTC(const XUTC& source);
    /// As the storage constructor, then assignment from source.
    XUTC(const XUTC& source, SignalOverrideRecord* storage, std::size_t room);
    virtual ~XUTC() = default;

    /// Copies tag, count and the records (into caller storage at most its room); the owning
    /// flag and the storage stay as they are.
    XUTC& operator=(const XUTC& source);

    /// Number of records.
    std::uint8_t count() const { return records_.count(); }
    /// The records, count() of them (null when there are none and no storage).
    SignalOverrideRecord* records() { return records_.data(); }
    const SignalOverrideRecord* records() const { return records_.data(); }
    /// True when the set allocated its records itself.
    bool ownsRecords() const { return records_.owns(); }
    /// Room for records: 255 for an owning set, the storage's room otherwise.
    std::size_t room() const { return records_.room(); }
    /// Sets the number of records, at most the room (new ones zeroed in an owning set);
    /// returns the count taken.
    std::uint8_t resize(std::size_t n) { return records_.resize(n); }

    /// Number of records with that PRN.
    int countByPrn(std::uint8_t prn) const;
    /// The k-th record (from 0, in record order) with that PRN, or null.
    const SignalOverrideRecord* getByPrn(std::uint8_t prn, int k) const;

protected:
    /// Switches to caller storage of `room` records; the count becomes 0.
    void attachStorage(SignalOverrideRecord* storage, std::size_t room)
    {
        records_.attach(storage, room);
    }

private:
    RecordStorage<SignalOverrideRecord> records_;
};

/// An `XUTC` with room for 12 records inside itself.
class XUTC_element : public XUTC
{
public:
    XUTC_element();
    /// Copies source's records into its own room (at most 12).
    explicit XUTC_element(const XUTC& source);
    XUTC_element(const XUTC_element& source);
    ~XUTC_element() override = default;

    XUTC_element& operator=(const XUTC_element& source);
    XUTC_element& operator=(const XUTC& source);

private:
    std::array<SignalOverrideRecord, XUTC_ELEMENT_ROOM> ownRoom_{};
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_SIGNAL_OVERRIDES_H
