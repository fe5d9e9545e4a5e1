// Navigation-solution message (id 74): the receiver's position, velocity, attitude and clock.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_RECORDS_SOLUTION_MESSAGE_H
#define PELMOR_RECORDS_SOLUTION_MESSAGE_H

#include "records/message.h"
#include "time/rcvr_tagged_time.h"

#include <cstdint>
#include <string>

namespace pelmor {

/// State of a navigation solution, a 32-bit value; 0 after construction and reset.
class SolutionState
{
public:
    SolutionState() = default;
    /// Sets the state to 0.
    void reset() { value_ = 0; }
    /// The state.
    std::int32_t get() const { return value_; }
    /// Replaces the state.
    void set(std::int32_t value) { value_ = value; }

private:
    std::int32_t value_ = 0;
};

/// The fields of a navigation solution: the state and 51 doubles, all zero after construction.
struct SolutionFields
{
    SolutionState solnState;     ///< state of alignment solution
    double latitude = 0.0;       ///< WGS84 latitude [deg]
    double longitude = 0.0;      ///< WGS84 longitude [deg]
    double altitude = 0.0;       ///< WGS84 altitude (ellipsoidal) [m]
    double vel_ned[3] = {};      ///< NED velocity [m/s]
    double acc_ned[3] = {};      ///< acceleration body wrt inertial, body frame [m/s^2]
    double pitch = 0.0;          ///< pitch body wrt NED [deg]
    double roll = 0.0;           ///< roll body wrt NED [deg]
    double heading = 0.0;        ///< heading body wrt NED [deg]
    double wib_b[3] = {};        ///< angular rate body wrt inertial, body frame [deg/s]
    double Pxx = 0.0;            ///< N position covariance, NED frame [m^2]
    double Pxy = 0.0;            ///< N x E position covariance [m^2]
    double Pxz = 0.0;            ///< N x D position covariance [m^2]
    double Pyy = 0.0;            ///< E position covariance [m^2]
    double Pyz = 0.0;            ///< E x D position covariance [m^2]
    double Pzz = 0.0;            ///< D position covariance [m^2]
    double sig_vel[3] = {};      ///< velocity uncertainty, NED frame [m/s]
    double sig_prh[3] = {};      ///< attitude uncertainty wrt NED (p, r, h) [deg/s]
    double Bu = 0.0;             ///< receiver clock bias [m]
    double Fu = 0.0;             ///< receiver clock drift [m/s]
    double FuDot = 0.0;          ///< receiver clock acceleration [m/s^2]
    double sig_Bu = 0.0;         ///< uncertainty in Bu [m]
    double sig_Fu = 0.0;         ///< uncertainty in Fu [m/s]
    double sig_FuDot = 0.0;      ///< uncertainty in FuDot [m/s^2]
    double utcOffset = 0.0;      ///< UTC time = GPS time + utcOffset [s]
    double C_wa2wgs[3][3] = {};  ///< wander-azimuth to WGS DCM, row by row
    double Q_body2wa[5] = {};    ///< body to wander-azimuth quaternion [rad]
    double ant_pos_wgs[3] = {};  ///< WGS84 ECEF antenna position [m]
};

/// A navigation solution with its receiver time tag.
struct SolutionStruct : SolutionFields
{
    RcvrTaggedTime dataTime;  ///< rcvr time tag of the data
};

/// A solution followed by five further values that nothing in the library fills or reads.
struct ExtendedSolutionStruct : SolutionStruct
{
    std::uint8_t extraFlag = 0;
    double extraA = 0.0;
    double extraB = 0.0;
    double extraVectorA[3] = {};
    double extraVectorB[3] = {};
};

/// The navigation-solution message "SOL_NAV_SOLUTION", id 74, body 438 bytes: dataTime
/// (26 bytes) first, then the state and the 51 doubles in declaration order.
class SolutionMessage : public Message, public SolutionStruct
{
public:
    /// Message id.
    static constexpr int MESSAGE_ID = 74;
    /// Length of the body [bytes].
    static constexpr std::uint32_t BODY_SIZE = 438;

    /// Zeroed solution, default dataTime, id 74, size 0 until computeSize.
    SolutionMessage();
    /// The same with the given id and size.
    SolutionMessage(int id, std::uint32_t size);
    /// Copies message part and solution; the time tag is then taken from the receiver time of
    /// dataTime.
    SolutionMessage(const SolutionMessage& other);
    /// Assigns message part (time tag included) and solution.
    SolutionMessage& operator=(const SolutionMessage& other);
    ~SolutionMessage() override = default;

    /// A new copy made by the copy constructor; null when it cannot be allocated.
    Message* clone() const override;
    /// header.size := 438; returns it.
    std::uint32_t computeSize() override;
    /// Loads the body when given (the header bounds it but its id is not taken), then
    /// computeSize; false, with nothing changed, for a body that is not 438 bytes long.
    bool setFromBuffer(const MsgHeader* header, const void* body) override;
    /// "SOL_NAV_SOLUTION".
    const char* getName() const override;

    /// Stores or loads the 438-byte body; returns 438. A cursor with fewer bytes left is refused
    /// as a whole (failed, nothing copied).
    int serialize(ByteCursor* cursor, bool store) override;
    /// Record description "Solution", id 74, version 5.20; a new text owned by the caller.
    std::string* define() override;

protected:
    std::size_t bodyLength(const void* body, std::size_t available) override;
};

}  // namespace pelmor

#endif  // PELMOR_RECORDS_SOLUTION_MESSAGE_H
