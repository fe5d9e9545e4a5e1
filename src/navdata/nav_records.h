// Broadcast navigation records: ephemeris, almanac and ionosphere, each opened by a common header.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVDATA_NAV_RECORDS_H
#define PELMOR_NAVDATA_NAV_RECORDS_H

#include "navdata/week_time.h"

#include <cstdint>

namespace pelmor {

/// Week value that marks an empty record.
constexpr std::int16_t EMPTY_RECORD_WEEK = 32767;

/// Header of every satellite-data record.
struct NavRecordHeader
{
    std::int16_t week;      ///< 32767 marks an empty record
    std::uint32_t seconds;  ///< reference seconds of week
    std::uint8_t prn;
};

/// One satellite's broadcast ephemeris and clock terms; angles in radians, times in seconds.
struct EphemerisRecord
{
    NavRecordHeader header;
    std::uint8_t flags;  ///< bit 0 codes on L2, bit 1 L2 P data flag, bits 2-7 SV health
    std::int16_t IODC;
    float Tgd;
    std::uint32_t toc;
    float af2;
    float af1;
    float af0;
    std::uint8_t URA;
    std::uint8_t IODE;
    float Crs;
    float DeltaN;
    double M0;
    float Cuc;
    double e;
    float Cus;
    double sqrtA;
    std::uint32_t toe;
    std::uint8_t fitFlag;
    float Cic;
    double Omega0;
    float Cis;
    double i0;
    float Crc;
    double omega;
    float OmegaDot;
    float IDOT;
};

/// One almanac entry in the units of the YUMA file.
struct AlmanacRecord
{
    NavRecordHeader header;
    std::uint8_t svId;  ///< SV ID as read (low 8 bits)
    std::int16_t week;  ///< almanac week after the roll-over fix
    std::uint32_t toa;  ///< time of applicability, s of week
    float e;
    double i0;            ///< full inclination, rad
    float OmegaDot;       ///< rad/s
    double sqrtA;         ///< m^(1/2)
    double Omega0;        ///< rad
    double omega;         ///< rad
    double M0;            ///< rad
    float af0;            ///< s
    float af1;            ///< s/s
    std::uint8_t health;  ///< 0 = healthy
};

/// Klobuchar ionosphere coefficients, in the units the scenario settings give them.
struct IonoRecord
{
    NavRecordHeader header;
    double alpha[4];
    double beta[4];
};

/// A record is valid when its header week is not the empty marker.
inline bool isValidRecord(const NavRecordHeader& h)
{
    return h.week != EMPTY_RECORD_WEEK;
}

/// Week and seconds as one number, week * 604800 + seconds; an empty record lies far above any
/// real time.
class EphTime
{
public:
    explicit EphTime(const NavRecordHeader& h) : value_(h.week * SECONDS_PER_WEEK + h.seconds) {}
    explicit EphTime(const WeekSec& t) : value_(t.week * SECONDS_PER_WEEK + t.seconds) {}
    double value() const { return value_; }

private:
    double value_;
};

}  // namespace pelmor

#endif  // PELMOR_NAVDATA_NAV_RECORDS_H
