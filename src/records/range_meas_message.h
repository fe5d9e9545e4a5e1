// Range-measurement message (id 72): the observations of one epoch for one signal.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_RECORDS_RANGE_MEAS_MESSAGE_H
#define PELMOR_RECORDS_RANGE_MEAS_MESSAGE_H

#include "records/message.h"
#include "time/rcvr_tagged_time.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace pelmor {

/// One satellite's range observation; serialised as 65 bytes, the fields in this order.
struct RangeObservation
{
    std::uint8_t channel = 0;         ///< channel of measurement
    std::uint8_t prn = 0;             ///< PRN of the satellite
    std::uint16_t state = 0;          ///< carrier/code/search state
    std::uint8_t syncFlags = 0;       ///< level of subframe sync achieved
    double carrierPhase = 0.0;        ///< accumulated carrier phase [cycles]
    double freq = 0.0;                ///< Doppler offset from carrier [cycles/s]
    double freq_dot = 0.0;            ///< carrier delta-frequency [cycles/s/s]
    double pr = 0.0;                  ///< pseudorange [m]
    float sigma_pr = 0.0f;            ///< PR uncertainty [m]
    float cn0 = 0.0f;                 ///< carrier to noise density [dB-Hz]
    float locktime = 0.0f;            ///< time of continuous carrier lock [s]
    double phase_ambiguity = 0.0;     ///< best estimate of phase ambiguity [cycles]
    double phase_amb_accuracy = 0.0;  ///< accuracy of phase ambiguity estimate [cycles]
};

/// Serialised length of one observation [bytes].
constexpr std::uint32_t RANGE_OBSERVATION_SIZE = 65;

/// The range-measurement message "RANGE_MEAS", id 72. Body: dataTime (26 bytes), codeType,
/// numObs, then numObs observations of 65 bytes: 28 + 65 * numObs bytes.
///
/// Observation storage: with ownsObs 1 the message allocated obs and frees it (when numObs is
/// above 0); with ownsObs 0 obs is storage held elsewhere, which the message fills but never
/// frees, re-points or replaces (assignment and loading copy into it, never more than its room).
/// Attach such storage with attachObs or a storage constructor, which give the room; do not point
/// obs at outside storage while ownsObs is 1.
class RangeMeasMessage : public Message
{
public:
    /// Message id.
    static constexpr int MESSAGE_ID = 72;
    /// Length of the body without observations [bytes].
    static constexpr std::uint32_t FIXED_SIZE = 28;

    /// No observations (obs null, owned storage), then reset: dataTime and time tag zero, size
    /// 28; id 72.
    RangeMeasMessage();
    /// No observations, default dataTime, the given id and size.
    RangeMeasMessage(int id, std::uint32_t size);
    /// Over outside storage of room observations (ownsObs 0) when array is given, else owned
    /// (ownsObs 1); no observations, id 72, size 0.
    RangeMeasMessage(RangeObservation* array, std::size_t room);
    /// Over an array of N observations, its length the room.
    template <std::size_t N>
    explicit RangeMeasMessage(RangeObservation (&array)[N]) : RangeMeasMessage(array, N)
    {}
    /// No bare-pointer form: a pointer carries no room, so the message could neither fill the
    /// storage safely nor tell that it did not. Pass the room, (array, room), or attach the
    /// storage with attachObs; the default constructor gives owned storage.
    template <
        typename Pointer,
        typename = std::enable_if_t<std::is_convertible<Pointer, RangeObservation*>::value
                                    && !std::is_array<std::remove_reference_t<Pointer>>::value>>
    explicit RangeMeasMessage(Pointer&& array) = delete;
    /// Id, size, time tag, dataTime, codeType, a new owned copy of the observations and the free
    /// texts; kind DATA_MSG and an empty full name.
    RangeMeasMessage(const RangeMeasMessage& other);
    /// Copies id, size, time tag, dataTime, codeType, the observations and the free texts (not
    /// the kind nor the full name). Owned storage is replaced by a new array of the source's
    /// count; outside storage receives at most its room of observations.
    RangeMeasMessage& operator=(const RangeMeasMessage& other);
    /// operator=.
    RangeMeasMessage& assign(const RangeMeasMessage& other) { return *this = other; }
    /// Frees an owned array.
    ~RangeMeasMessage() override;

    /// Makes array (room observations long) the observation storage, held elsewhere (ownsObs
    /// 0): an owned array is freed first, numObs becomes 0. A null array gives owned storage
    /// again (obs null, ownsObs 1).
    void attachObs(RangeObservation* array, std::size_t room);

    /// A new copy with owned observations; null when it cannot be allocated.
    Message* clone() const override;
    /// header.size := 28 + 65 * numObs; returns it.
    std::uint32_t computeSize() override;
    /// Loads the body when given, then computeSize. The body is header->size bytes long (the id
    /// is not taken), or header.size bytes without a header: false, with nothing changed, for a
    /// body whose observation count does not fill exactly that length or does not fit outside
    /// storage.
    bool setFromBuffer(const MsgHeader* header, const void* body) override;
    /// A new byte array (new[], release with delete[]) of computeSize bytes holding the body.
    char* toBuffer() override;
    /// "RANGE_MEAS".
    const char* getName() const override;

    /// Stores or loads the body; returns 28 + 65 * numObs (the count loaded, when loading).
    /// Loading takes the time tag from the receiver time of dataTime and refuses as a whole
    /// (cursor failed, nothing changed) a body shorter than its count gives.
    int serialize(ByteCursor* cursor, bool store) override;
    /// Record description "RangeMeas", id 72, version 3.20; a new text owned by the caller.
    std::string* define() override;

    RcvrTaggedTime dataTime;          ///< rcvr time tag of the data
    std::uint8_t codeType = 0;        ///< 0=C/A, 1=PL1, 2=PL2, 3=DUAL
    std::uint8_t numObs = 0;          ///< number of observations in obs
    RangeObservation* obs = nullptr;  ///< numObs observations; null or any array when numObs is 0
    std::uint8_t ownsObs = 1;  ///< 1: obs allocated and freed by the message; 0: held elsewhere

protected:
    std::size_t bodyLength(const void* body, std::size_t available) override;

    /// Room of outside storage [observations]; 0 when none was given.
    std::size_t obsRoom_ = 0;

private:
    void freeOwnedObs();
    bool copyObservationsFrom(const RangeMeasMessage& other);
};

/// A range-measurement message that keeps up to ELEMENT_ROOM observations inside itself (obs
/// always points there, ownsObs 0). Copies take at most ELEMENT_ROOM observations.
class RangeMeasMessage_element : public RangeMeasMessage
{
public:
    /// Observations held inline.
    static constexpr std::size_t ELEMENT_ROOM = 32;

    /// No observations, inline storage, id 72.
    RangeMeasMessage_element();
    /// A reset message, then id, size, time tag, dataTime, codeType, the observations (into the
    /// inline storage) and the free texts of other.
    RangeMeasMessage_element(const RangeMeasMessage_element& other);
    /// As the copy constructor, without the reset; nothing for self-assignment.
    RangeMeasMessage_element& operator=(const RangeMeasMessage_element& other);
    ~RangeMeasMessage_element() override = default;

private:
    RangeObservation storage_[ELEMENT_ROOM];
};

}  // namespace pelmor

#endif  // PELMOR_RECORDS_RANGE_MEAS_MESSAGE_H
