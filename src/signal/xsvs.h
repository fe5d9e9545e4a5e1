// External satellite-state sets (XSVS): quadratic position and clock models per satellite for
// one epoch, the set with its own room, and a ring of snapshots.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_XSVS_H
#define PELMOR_SIGNAL_XSVS_H

#include "signal/record_storage.h"
#include "signal/signal_bias.h"
#include "time/rcvr_tagged_time.h"
#include "time/tow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmor {

/// Satellite records an `XSVS_element` holds in its own room.
inline constexpr std::size_t XSVS_ELEMENT_ROOM = 40;

/// One satellite of an external set: a quadratic model of ECEF position and clock around the
/// set's t0, with its biases and long-term corrections.
struct XsvsSatelliteRecord
{
    std::uint32_t status = 0;  ///< 0: usable
    std::uint8_t prn = 0;
    std::uint32_t auxId = 0;  ///< not interpreted
    /// Quadratic coefficients of x, y, z [m] and clock [s], highest power first; the model
    /// variable is (t - t0) + 1 s.
    double coef[4][3] = {};
    double rotationRate = 0.0;  ///< [rad/s], subtracted from the Earth's rate
    float auxFloat = 0.0f;      ///< carried into XsvsGeometry
    float ionoDelay = 0.0f;     ///< [m]
    float spareFloat = 0.0f;
    std::uint16_t auxCode = 0;  ///< carried into XsvsGeometry
    std::uint32_t auxWord = 0;  ///< not interpreted
    std::uint32_t spare[4] = {};
    SignalBiasTable biases{true};
    CorrectionList corrections{true};

    /// Makes the model from three samples of (x, y, z, clock) 1 s apart, the middle one at t0;
    /// the model passes exactly through all three.
    void fitPolynomial(const double samples[3][4]);
};

/// Result record of `XSVS::computeGeometry`.
struct XsvsGeometry
{
    double satPos[3] = {};  ///< [m], ECEF at transmission, in the receive-time frame
    float auxFloat = 0.0f;
    Tow transmitTime;
    std::uint16_t auxCode = 0;
    std::uint8_t correctionsApplied = 0;
};

/// Cosine and sine of a rotation angle about the z axis.
struct ZRotation
{
    double cos = 1.0;
    double sin = 0.0;
};

/// A set of satellite states supplied from outside for one epoch, filled by its producer.
///
/// The set either owns its records (sized with `resize`) or works over caller storage of a
/// fixed room, which it never writes beyond. Copies are deep.
class XSVS
{
public:
    /// Time tag; its receiver time is the epoch from which correction and bias ages count.
    RcvrTaggedTime tag;
    /// Reference time of the models; not set in a new set.
    Tow t0;
    /// ECEF position [m] from which the models' signal travel time is counted.
    double refPos[3] = {0.0, 0.0, 0.0};
    /// 1: computeGeometry applies a satellite's first long-term correction.
    std::uint8_t applyCorrections = 0;
    /// Half-width [s] of the window around t0 in which the set is valid.
    double validity = 1.5;
    /// Largest correction age [s] at which a correction is applied.
    double maxCorrectionAge = 3600.0;

    /// An empty set owning its records.
    XSVS();
    /// An empty set over caller storage of `room` records (null storage: an owning set).
    XSVS(XsvsSatelliteRecord* storage, std::size_t room);
    /// An owning deep copy (tag, t0, refPos and records; other settings at their defaults).
    XSVS(const XSVS& source);
    /// As the storage constructor, then assignment from source.
    XSVS(const XSVS& source, XsvsSatelliteRecord* storage, std::size_t room);
    virtual ~XSVS() = default;

    /// Copies tag, t0, refPos, count and the records deeply (into caller storage at most its
    /// room); applyCorrections, validity, maxCorrectionAge, the owning flag and the storage
    /// keep their values.
    XSVS& operator=(const XSVS& source);

    /// Number of satellite records.
    std::uint8_t count() const { return records_.count(); }
    /// The records, count() of them (null when there are none and no storage).
    XsvsSatelliteRecord* records() { return records_.data(); }
    const XsvsSatelliteRecord* records() const { return records_.data(); }
    /// True when the set allocated its records itself.
    bool ownsRecords() const { return records_.owns(); }
    /// Room for records: 255 for an owning set, the storage's room otherwise.
    std::size_t room() const { return records_.room(); }
    /// Sets the number of records, at most the room (new ones default in an owning set);
    /// returns the count taken.
    std::uint8_t resize(std::size_t n) { return records_.resize(n); }

    /// Sets validity; returns the former value.
    double setValidity(double seconds);
    /// Sets applyCorrections and maxCorrectionAge.
    void setCorrections(std::uint8_t apply, double maxAge);
    /// True when t0 is set and |t - t0| <= validity.
    bool isValidAt(const Tow& t) const;
    /// Writes the PRNs of the first min(*n, count) records to prns and that number to *n.
    void getPrnList(int* n, std::uint8_t* prns) const;
    /// The first record with that PRN, or null.
    const XsvsSatelliteRecord* findElement(std::uint8_t prn) const;
    XsvsSatelliteRecord* findElement(std::uint8_t prn);
    /// That record's auxId; 0 when there is none.
    std::uint32_t getAuxId(std::uint8_t prn) const;
    /// That record's auxWord; 0 when there is none.
    std::uint32_t getAuxWord(std::uint8_t prn) const;

    /// Model value and rate of each component (x, y, z [m, m/s], clock [s, s/s]) at t.
    void evaluatePolynomial(const Tow& t,
                            const double coef[4][3],
                            double value[4],
                            double rate[4]) const;
    /// Satellite position, velocity (ECEF) and clock bias and drift of a PRN at t; with a
    /// receiver position, position and velocity are turned about z by the Earth rotation over
    /// the travel-time difference to refPos. Null out-pointers are skipped. False when the PRN
    /// has no record.
    bool getSatPosition(const Tow& t,
                        const double* receiverPos,
                        std::uint8_t prn,
                        double* pos,
                        double* vel,
                        double* clockBias,
                        double* clockDrift) const;
    /// The same with no receiver position.
    bool getSatPosition(const Tow& t,
                        std::uint8_t prn,
                        double* pos,
                        double* vel,
                        double* clockBias,
                        double* clockDrift) const;
    /// Line-of-sight unit vector, geometric range [m] and satellite clock [s] of a PRN for a
    /// receive time, receiver position and range [m]; applies the first long-term correction
    /// when enabled and young enough. False when the set is not valid at the transmit time,
    /// the PRN has no record or is not usable. Null out-pointers are skipped.
    bool computeGeometry(const Tow& receiveTime,
                         const double* receiverPos,
                         double range,
                         std::uint8_t prn,
                         double* unit,
                         double* geometricRange,
                         double* clockBias,
                         XsvsGeometry* geometry) const;
    /// *out := value plus the first matching set-A bias of the PRN's signal within tolerance
    /// [s] of its time; true when one matched.
    bool addSignalBias(const Tow& t,
                       double value,
                       std::uint8_t prn,
                       double* out,
                       std::uint32_t sourceId,
                       std::int16_t signalId,
                       float tolerance) const;
    /// *out := value minus the first matching set-B bias, *countOut := countStart plus its
    /// count; *ageOut receives the age of the last set-B sample walked. True when one matched.
    bool subtractSignalBias(const Tow& t,
                            double value,
                            std::uint8_t prn,
                            double* out,
                            float* ageOut,
                            std::uint16_t* countOut,
                            std::uint16_t countStart,
                            std::uint32_t sourceId,
                            std::int16_t signalId,
                            float tolerance) const;

protected:
    /// Switches to caller storage of `room` records; the count becomes 0.
    void attachStorage(XsvsSatelliteRecord* storage, std::size_t room)
    {
        records_.attach(storage, room);
    }

private:
    RecordStorage<XsvsSatelliteRecord> records_;
};

/// An `XSVS` with room for 40 records inside itself.
class XSVS_element : public XSVS
{
public:
    XSVS_element();
    /// Copies source's records into its own room (at most 40).
    explicit XSVS_element(const XSVS& source);
    XSVS_element(const XSVS_element& source);
    ~XSVS_element() override = default;

    XSVS_element& operator=(const XSVS_element& source);
    XSVS_element& operator=(const XSVS& source);

private:
    std::array<XsvsSatelliteRecord, XSVS_ELEMENT_ROOM> ownRoom_{};
};

/// A ring of set snapshots; finds the one nearest to a time.
class XsvsHistory
{
public:
    /// n snapshots, each an empty owning set; n below 1 gives a history that holds nothing.
    explicit XsvsHistory(int n);

    /// Stores a copy of the set in the next slot, unless a stored snapshot with t0 set lies
    /// within 0.001 s of its t0.
    void add(const XSVS& set);
    /// The snapshot nearest to t (snapshot 0 when its t0 is not set; the earlier on a tie);
    /// null for a history of size 0.
    const XSVS* nearest(const Tow& t) const;

    /// Number of snapshots.
    int size() const { return static_cast<int>(snapshots_.size()); }
    /// Slot the next snapshot goes to.
    int next() const { return next_; }
    /// Snapshot k, or null outside 0 to size() - 1.
    const XSVS* snapshot(int k) const;

private:
    int next_ = 0;
    std::vector<XSVS> snapshots_;
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_XSVS_H
