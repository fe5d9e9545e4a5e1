// Range-measurement message (id 72): the observations of one epoch for one signal.
// SPDX-License-Identifier: MIT
#include "records/range_meas_message.h"

#include "time/record_def.h"

#include <algorithm>
#include <memory>
#include <new>

namespace pelmor {

namespace {

// Moves one observation field by field, so the body carries no struct padding: 1 + 1 + 2 + 1
// bytes, four doubles, three floats and two doubles make the 65 of RANGE_OBSERVATION_SIZE. The
// call order is the byte layout; a changed field needs that constant and the table in define()
// changed with it.
unsigned serializeObservation(ByteCursor* cursor, RangeObservation& o, bool store)
{
    unsigned n = Serializable::serializeValue(cursor, o.channel, store);
    n += Serializable::serializeValue(cursor, o.prn, store);
    n += Serializable::serializeValue(cursor, o.state, store);
    n += Serializable::serializeValue(cursor, o.syncFlags, store);
    n += Serializable::serializeValue(cursor, o.carrierPhase, store);
    n += Serializable::serializeValue(cursor, o.freq, store);
    n += Serializable::serializeValue(cursor, o.freq_dot, store);
    n += Serializable::serializeValue(cursor, o.pr, store);
    n += Serializable::serializeValue(cursor, o.sigma_pr, store);
    n += Serializable::serializeValue(cursor, o.cn0, store);
    n += Serializable::serializeValue(cursor, o.locktime, store);
    n += Serializable::serializeValue(cursor, o.phase_ambiguity, store);
    n += Serializable::serializeValue(cursor, o.phase_amb_accuracy, store);
    return n;
}

// The one place that turns a count into a body length, e.g. 3 observations give 28 + 65 * 3 = 223
// bytes. A count from the one-byte numObs gives at most 16603.
std::uint32_t bodySizeFor(unsigned count)
{
    return RangeMeasMessage::FIXED_SIZE + RANGE_OBSERVATION_SIZE * count;
}

}  // namespace

// Virtual calls made during construction stop at this class, so overrides in a derived class do
// not run here. The id is not part of the body, so it is set apart from the reset.
RangeMeasMessage::RangeMeasMessage()
{
    reset();
    header.id = MESSAGE_ID;
}

RangeMeasMessage::RangeMeasMessage(int id, std::uint32_t size)
{
    header.id = id;
    header.size = size;
}

// With a null array the message starts as an owning one with room 0, and later loads allocate. The
// array's elements are not touched here, which RangeMeasMessage_element relies on.
RangeMeasMessage::RangeMeasMessage(RangeObservation* array, std::size_t room)
    : obs(array), ownsObs(array != nullptr ? 0 : 1), obsRoom_(array != nullptr ? room : 0)
{
    header.id = MESSAGE_ID;
    header.size = 0;
}

// Built on the default Message part, so the copy has kind DATA_MSG and an empty full name.
RangeMeasMessage::RangeMeasMessage(const RangeMeasMessage& other)
    : Message(), dataTime(other.dataTime), codeType(other.codeType)
{
    // The header goes first because copyObservationsFrom corrects header.size when it ends up with
    // fewer observations; copying the header afterwards would bring the source's size back.
    header = other.header;
    timeTag = other.timeTag;
    copyObservationsFrom(other);
    setTextA(other.getTextA());
    setTextB(other.getTextB());
}

RangeMeasMessage& RangeMeasMessage::operator=(const RangeMeasMessage& other)
{
    // Without this test, self-assignment with owned storage would free the array and then copy
    // from it.
    if (this == &other) {
        return *this;
    }
    header = other.header;
    timeTag = other.timeTag;
    dataTime = other.dataTime;
    codeType = other.codeType;
    copyObservationsFrom(other);
    setTextA(other.getTextA());
    setTextB(other.getTextB());
    return *this;
}

RangeMeasMessage::~RangeMeasMessage()
{
    freeOwnedObs();
}

// Needs numObs to still hold the old count, as an array is deleted only when that is above 0.
// Callers therefore clear numObs after this call, not before.
void RangeMeasMessage::freeOwnedObs()
{
    if (ownsObs != 0) {
        if (numObs > 0) {
            delete[] obs;
        }
        obs = nullptr;
    }
}

// Returns true when every observation of the source was taken; a null source array counts as none
// wanted. Example: 40 observations assigned to outside storage with room 32 keep the first 32, set
// the size to 28 + 65 * 32 = 2108 and return false.
bool RangeMeasMessage::copyObservationsFrom(const RangeMeasMessage& other)
{
    const unsigned wanted = other.obs != nullptr ? other.numObs : 0;
    unsigned n = wanted;
    if (ownsObs == 0 && obs != nullptr) {
        // Outside storage: fill it, never re-point it.
        n = static_cast<unsigned>(std::min<std::size_t>(n, obsRoom_));
        // Two messages may share the same outside array; the observations are then already in
        // place.
        if (n > 0 && other.obs != obs) {
            std::copy(other.obs, other.obs + n, obs);
        }
    } else {
        // The old array goes before the new one is allocated, so a failed allocation leaves the
        // message with no observations rather than its former ones.
        freeOwnedObs();
        numObs = 0;
        ownsObs = 1;
        if (n > 0) {
            obs = new (std::nothrow) RangeObservation[n];
            if (obs == nullptr) {
                n = 0;
            } else {
                std::copy(other.obs, other.obs + n, obs);
            }
        }
    }
    numObs = static_cast<std::uint8_t>(n);
    // Compared with the source's count, not with wanted, so a source with a count but a null array
    // also gets its copied size corrected.
    if (n != other.numObs) {
        computeSize();
    }
    return n == wanted;
}

void RangeMeasMessage::attachObs(RangeObservation* array, std::size_t room)
{
    freeOwnedObs();
    numObs = 0;
    obs = array;
    if (array != nullptr) {
        ownsObs = 0;
        obsRoom_ = room;
    } else {
        ownsObs = 1;
        obsRoom_ = 0;
    }
    computeSize();
}

// The result is a plain RangeMeasMessage with its own array, even when the source keeps its
// observations in outside or inline storage. The kind is not carried over.
Message* RangeMeasMessage::clone() const
{
    std::unique_ptr<RangeMeasMessage> copy(new (std::nothrow)
                                               RangeMeasMessage(header.id, header.size));
    if (!copy) {
        return nullptr;
    }
    copy->timeTag = timeTag;
    copy->dataTime = dataTime;
    copy->codeType = codeType;
    // The new message owns its storage, so only a failed allocation gives false here; the
    // unique_ptr then frees the partial copy.
    if (!copy->copyObservationsFrom(*this)) {
        return nullptr;
    }
    copy->setTextA(getTextA());
    copy->setTextB(getTextB());
    return copy.release();
}

std::uint32_t RangeMeasMessage::computeSize()
{
    header.size = bodySizeFor(numObs);
    return header.size;
}

bool RangeMeasMessage::setFromBuffer(const MsgHeader* hdr, const void* body)
{
    // Without a header the message's own length stands in for it: the count inside a body cannot
    // be trusted to tell how many bytes lie behind the pointer.
    const std::uint32_t size = hdr != nullptr ? hdr->size : header.size;
    // The length must match exactly: a count byte of 2 needs size 158, and 157 or 159 is refused.
    // A null body skips loading and only refreshes the size.
    if (body != nullptr && !loadBody(body, size, true)) {
        return false;
    }
    computeSize();
    return true;
}

char* RangeMeasMessage::toBuffer()
{
    return Message::toBuffer();
}

const char* RangeMeasMessage::getName() const
{
    return "RANGE_MEAS";
}

// The count is the last byte of the fixed part, at offset 27, after 26 bytes of dataTime and
// codeType. The result may exceed available, as it is what the contents claim.
std::size_t RangeMeasMessage::bodyLength(const void* body, std::size_t available)
{
    if (body == nullptr || available < FIXED_SIZE) {
        return 0;
    }
    return bodySizeFor(static_cast<const unsigned char*>(body)[FIXED_SIZE - 1]);
}

// A null cursor only measures. The return value is a length even on refusal, so failure shows in
// the cursor's state alone.
int RangeMeasMessage::serialize(ByteCursor* cursor, bool store)
{
    if (cursor == nullptr) {
        return static_cast<int>(bodySizeFor(numObs));
    }
    if (store) {
        const std::uint32_t size = bodySizeFor(numObs);
        // Checked before the first byte is stored, so a refused store leaves no partial body
        // behind.
        if (cursor->remaining() < size || (numObs > 0 && obs == nullptr)) {
            failCursor(cursor);
            return static_cast<int>(size);
        }
        dataTime.serialize(cursor, true);
        serializeValue(cursor, codeType, true);
        serializeValue(cursor, numObs, true);
        for (unsigned k = 0; k < numObs; ++k) {
            serializeObservation(cursor, obs[k], true);
        }
        return static_cast<int>(size);
    }

    // Loading: read the fixed part on a copy of the cursor first, so that a short body or an
    // observation count the bytes cannot hold is refused before anything changes.
    ByteCursor probe = *cursor;
    // These temporaries take the fixed part, so the message's own fields stay as they are until
    // all checks have passed.
    RcvrTaggedTime probeTime;
    std::uint8_t probeCode = 0;
    std::uint8_t count = 0;
    probeTime.serialize(&probe, false);
    serializeValue(&probe, probeCode, false);
    serializeValue(&probe, count, false);
    const std::uint32_t size = bodySizeFor(count);
    // The probe now stands behind the fixed part, so only the observations must still fit, e.g.
    // 195 bytes for a count of 3. The failure is marked on the caller's cursor, since the probe is
    // a separate copy.
    if (!probe.ok() || probe.remaining() < RANGE_OBSERVATION_SIZE * count) {
        failCursor(cursor);
        return static_cast<int>(size);
    }

    const bool outside = ownsObs == 0 && obs != nullptr;
    RangeObservation* dest = obs;
    RangeObservation* fresh = nullptr;
    if (outside) {
        // Loading refuses a count above the room as a whole, whereas assignment cuts it to the
        // room.
        if (count > obsRoom_) {
            failCursor(cursor);
            return static_cast<int>(size);
        }
    } else if (count > 0) {
        // Allocated while the old array is still held, so that a failure here changes nothing.
        fresh = new (std::nothrow) RangeObservation[count];
        if (fresh == nullptr) {
            failCursor(cursor);
            return static_cast<int>(size);
        }
        dest = fresh;
    }
    if (!outside) {
        // Must run before numObs is loaded below, as the old count decides whether there is an
        // array to delete.
        if (ownsObs != 0 && numObs > 0) {
            delete[] obs;
            obs = nullptr;
        }
        if (fresh != nullptr) {
            obs = fresh;
            ownsObs = 1;
        }
    }

    // The caller's cursor has not moved yet, so it reads the fixed part again, this time into the
    // message.
    dataTime.serialize(cursor, false);
    const Tow rcvrTime = dataTime.getRcvrTime();
    timeTag.seconds = rcvrTime.secondsOfWeek();
    timeTag.week = rcvrTime.getWeek();
    serializeValue(cursor, codeType, false);
    serializeValue(cursor, numObs, false);
    for (unsigned k = 0; k < numObs; ++k) {
        serializeObservation(cursor, dest[k], false);
    }
    return static_cast<int>(size);
}

std::string* RangeMeasMessage::define()
{
    RecordDef def("RangeMeas", MESSAGE_ID, 3.2f, "Range Measurement message");
    {
        const std::unique_ptr<std::string> nested(dataTime.define());
        def.addStruct("dataTime", nested.get(), 1, nullptr, "rcvr time tag of the data");
    }
    def.addField("codeType", FIELD_U8, 1, nullptr, "n/a", "0=C/A,1=PL1,2=PL2,3=DUAL");
    def.addField("numObs", FIELD_U8, 1, nullptr, "n/a", "Number of observations");
    def.beginStruct("obs", 12, "numObs", "Observations");
    struct Entry
    {
        const char* name;
        int type;
        const char* units;
        const char* description;
    };
    // Names, types and order mirror serializeObservation; a reader of the description relies on
    // them to find each field in the 65 bytes.
    static const Entry OBSERVATION_FIELDS[] = {
        {"channel",            FIELD_U8,     "n/a",        "Channel of measurement"              },
        {"prn",                FIELD_U8,     "n/a",        "PRN of the satellite"                },
        {"state",              FIELD_U16,    "n/a",        "carrier/code/search state"           },
        {"syncFlags",          FIELD_U8,     "n/a",        "level of subframe sync achieved"     },
        {"carrierPhase",       FIELD_DOUBLE, "cycles",     "accumulated carrier phase"           },
        {"freq",               FIELD_DOUBLE, "cycles/s",   "Doppler Hz offset from carrier"      },
        {"freq_dot",           FIELD_DOUBLE, "cycles/s/s", "Carrier delta-frequency"             },
        {"pr",                 FIELD_DOUBLE, "m",          "Pseudorange"                         },
        {"sigma_pr",           FIELD_FLOAT,  "m",          "PR uncertainty"                      },
        {"cn0",                FIELD_FLOAT,  "dB-Hz",      "carrier to noise density"            },
        {"locktime",           FIELD_FLOAT,  "sec",        "Time of continuous carrier lock"     },
        {"phase_ambiguity",    FIELD_DOUBLE, "cycles",     "Best estimate of phase ambiguity"    },
        {"phase_amb_accuracy", FIELD_DOUBLE, "cycles",     "Accuracy of phase ambiguity estimate"},
    };
    for (const Entry& e : OBSERVATION_FIELDS) {
        def.addField(e.name, e.type, 1, nullptr, e.units, e.description);
    }
    def.endStruct(false);

    auto* text = new std::string;
    def.writeXml(*text);
    return text;
}

// The base is built before storage_, so only the address is passed on; the elements are
// initialised afterwards, while numObs is 0.
RangeMeasMessage_element::RangeMeasMessage_element() : RangeMeasMessage(storage_, ELEMENT_ROOM) {}

RangeMeasMessage_element::RangeMeasMessage_element(const RangeMeasMessage_element& other)
    : RangeMeasMessage()
{
    // The default base part holds no array, so obs can be re-pointed without a leak. This must
    // precede the assignment, which would otherwise allocate an owned array instead of filling the
    // inline storage.
    obs = storage_;
    ownsObs = 0;
    obsRoom_ = ELEMENT_ROOM;
    RangeMeasMessage::operator=(other);
}

RangeMeasMessage_element& RangeMeasMessage_element::operator=(const RangeMeasMessage_element& other)
{
    // Fills this object's own storage_ through obs, which keeps pointing there.
    RangeMeasMessage::operator=(other);
    return *this;
}

}  // namespace pelmor
