// Navigation-solution message (id 74): the receiver's position, velocity, attitude and clock.
// SPDX-License-Identifier: MIT
#include "records/solution_message.h"

#include "time/record_def.h"

#include <memory>
#include <new>

namespace pelmor {

SolutionMessage::SolutionMessage() : SolutionMessage(MESSAGE_ID, 0) {}

SolutionMessage::SolutionMessage(int id, std::uint32_t size)
{
    header.id = id;
    header.size = size;
}

SolutionMessage::SolutionMessage(const SolutionMessage& other)
    : Message(other), SolutionStruct(other)
{
    const Tow rcvrTime = dataTime.getRcvrTime();
    timeTag.week = rcvrTime.getWeek();
    timeTag.seconds = rcvrTime.secondsOfWeek();
}

SolutionMessage& SolutionMessage::operator=(const SolutionMessage& other)
{
    Message::operator=(other);
    SolutionStruct::operator=(other);
    return *this;
}

Message* SolutionMessage::clone() const
{
    return new (std::nothrow) SolutionMessage(*this);
}

std::uint32_t SolutionMessage::computeSize()
{
    header.size = BODY_SIZE;
    return header.size;
}

bool SolutionMessage::setFromBuffer(const MsgHeader* hdr, const void* body)
{
    if (body != nullptr) {
        const bool loaded =
            hdr != nullptr ? loadBody(body, hdr->size, true) : loadBody(body, 0, false);
        if (!loaded) {
            return false;
        }
    }
    computeSize();
    return true;
}

const char* SolutionMessage::getName() const
{
    return "SOL_NAV_SOLUTION";
}

std::size_t SolutionMessage::bodyLength(const void* /*body*/, std::size_t /*available*/)
{
    return BODY_SIZE;
}

int SolutionMessage::serialize(ByteCursor* cursor, bool store)
{
    if (cursor != nullptr && cursor->remaining() < BODY_SIZE) {
        failCursor(cursor);
        return static_cast<int>(BODY_SIZE);
    }
    unsigned n = static_cast<unsigned>(dataTime.serialize(cursor, store));

    std::int32_t state = solnState.get();
    n += serializeValue(cursor, state, store);
    if (cursor != nullptr && !store) {
        solnState.set(state);
    }

    n += serializeValue(cursor, latitude, store);
    n += serializeValue(cursor, longitude, store);
    n += serializeValue(cursor, altitude, store);
    n += serializeArray(cursor, vel_ned, 3, store);
    n += serializeArray(cursor, acc_ned, 3, store);
    n += serializeValue(cursor, pitch, store);
    n += serializeValue(cursor, roll, store);
    n += serializeValue(cursor, heading, store);
    n += serializeArray(cursor, wib_b, 3, store);
    n += serializeValue(cursor, Pxx, store);
    n += serializeValue(cursor, Pxy, store);
    n += serializeValue(cursor, Pxz, store);
    n += serializeValue(cursor, Pyy, store);
    n += serializeValue(cursor, Pyz, store);
    n += serializeValue(cursor, Pzz, store);
    n += serializeArray(cursor, sig_vel, 3, store);
    n += serializeArray(cursor, sig_prh, 3, store);
    n += serializeValue(cursor, Bu, store);
    n += serializeValue(cursor, Fu, store);
    n += serializeValue(cursor, FuDot, store);
    n += serializeValue(cursor, sig_Bu, store);
    n += serializeValue(cursor, sig_Fu, store);
    n += serializeValue(cursor, sig_FuDot, store);
    n += serializeValue(cursor, utcOffset, store);
    for (auto& row : C_wa2wgs) {
        n += serializeArray(cursor, row, 3, store);
    }
    n += serializeArray(cursor, Q_body2wa, 5, store);
    n += serializeArray(cursor, ant_pos_wgs, 3, store);
    return static_cast<int>(n);
}

std::string* SolutionMessage::define()
{
    RecordDef def("Solution", MESSAGE_ID, 5.2f, "Navigation Solution message");
    {
        const std::unique_ptr<std::string> nested(dataTime.define());
        def.addStruct("dataTime", nested.get(), 1, nullptr, "rcvr time tag of the data");
    }
    struct Entry
    {
        const char* name;
        int type;
        int arraySize;
        const char* units;
        const char* description;
    };
    static const Entry BEFORE_DCM[] = {
        {"solnState", FIELD_S32,    1, "n/a",   "state of alignment solution"               },
        {"latitude",  FIELD_DOUBLE, 1, "deg",   "WGS84 latitude"                            },
        {"longitude", FIELD_DOUBLE, 1, "deg",   "WGS84 longitude"                           },
        {"altitude",  FIELD_DOUBLE, 1, "m",     "WGS84 altitude (ellipsoidal)"              },
        {"vel_ned",   FIELD_DOUBLE, 3, "m/s",   "NED velocity"                              },
        {"acc_ned",   FIELD_DOUBLE, 3, "m/s^2",
         "acceleration body wrt inertial expressed in body frame"                           },
        {"pitch",     FIELD_DOUBLE, 1, "deg",   "pitch body wrt NED"                        },
        {"roll",      FIELD_DOUBLE, 1, "deg",   "roll body wrt NED"                         },
        {"heading",   FIELD_DOUBLE, 1, "deg",   "heading body wrt NED"                      },
        {"wib_b",     FIELD_DOUBLE, 3, "deg/s",
         "angular rate body wrt inertial expressed in body frame"                           },
        {"Pxx",       FIELD_DOUBLE, 1, "m^2",   "N position covariance in NED frame"        },
        {"Pxy",       FIELD_DOUBLE, 1, "m^2",   "N x E position covariance in NED frame"    },
        {"Pxz",       FIELD_DOUBLE, 1, "m^2",   "N x D position covariance in NED frame"    },
        {"Pyy",       FIELD_DOUBLE, 1, "m^2",   "E position covariance in NED frame"        },
        {"Pyz",       FIELD_DOUBLE, 1, "m^2",   "E x D position covariance in NED frame"    },
        {"Pzz",       FIELD_DOUBLE, 1, "m^2",   "D position covariance in NED frame"        },
        {"sig_vel",   FIELD_DOUBLE, 3, "m/s",   "velocity uncertainty in NED frame"         },
        {"sig_prh",   FIELD_DOUBLE, 3, "deg/s", "attitude uncertainty wrt NED frame (p,r,h)"},
        {"Bu",        FIELD_DOUBLE, 1, "m",     "receiver clock bias"                       },
        {"Fu",        FIELD_DOUBLE, 1, "m/s",   "receiver clock drift"                      },
        {"FuDot",     FIELD_DOUBLE, 1, "m/s^2", "receiver clock acceleration"               },
        {"sig_Bu",    FIELD_DOUBLE, 1, "m",     "uncertainty in Bu"                         },
        {"sig_Fu",    FIELD_DOUBLE, 1, "m/s",   "uncertainty in Fu"                         },
        {"sig_FuDot", FIELD_DOUBLE, 1, "m/s^2", "uncertainty in FuDot"                      },
        {"utcOffset", FIELD_DOUBLE, 1, "sec",   "UTC time = GPS time + utcOffset"           },
    };
    for (const Entry& e : BEFORE_DCM) {
        def.addField(e.name, e.type, e.arraySize, nullptr, e.units, e.description);
    }
    def.beginStruct("C_wa2wgs", 3, nullptr, "wander-azimuth to WGS DCM");
    def.addField("x", FIELD_DOUBLE, 3, nullptr, "unitless", "wander-azimuth to WGS DCM");
    def.endStruct(false);
    def.addField("Q_body2wa", FIELD_DOUBLE, 5, nullptr, "rad", "body to wander-azimuth quaternion");
    def.addField("ant_pos_wgs", FIELD_DOUBLE, 3, nullptr, "m", "WGS84 ECEF antenna position");

    auto* text = new std::string;
    def.writeXml(*text);
    return text;
}

}  // namespace pelmor
