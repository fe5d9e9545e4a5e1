// Per-PRN ephemeris lists, LNAV subframe 1-3 decoding, bit-field readers and visibility search.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_EPHEMERIS_LIST_H
#define PELMOR_NAVMATH_EPHEMERIS_LIST_H

#include "navdata/nav_records.h"
#include "navdata/week_time.h"

#include <cstdint>

namespace pelmor {

/// One kept ephemeris of a PRN.
struct EphemerisNode
{
    EphemerisRecord record;  ///< copy of the record added
    EphemerisNode* next;     ///< next older record
};

/// The records of one PRN, newest first.
struct PrnEphemerisNode
{
    std::uint8_t prn;
    std::int32_t count;      ///< number of records of this PRN
    EphemerisNode* head;     ///< newest record
    PrnEphemerisNode* next;  ///< next PRN
};

/// Ephemerides of several PRNs; the PRN added most recently comes first.
struct EphemerisList
{
    std::int32_t prnCount;   ///< number of PRN nodes
    PrnEphemerisNode* head;  ///< first PRN node
    std::int32_t maxPerPrn;  ///< most records kept per PRN; 0 or less keeps all
};

/// A geodetic position in degrees and metres.
struct GeodeticPosition
{
    double latitude;   ///< degrees
    double longitude;  ///< degrees
    double height;     ///< m above the ellipsoid
};

/// Results of addToEphemerisList().
constexpr std::int32_t EPHEMERIS_ADDED = 0;
constexpr std::int32_t EPHEMERIS_DUPLICATE = 1;
constexpr std::int32_t EPHEMERIS_INVALID = 2;
constexpr std::int32_t EPHEMERIS_NO_MEMORY = 3;

/// New empty list keeping at most maxPerPrn records per PRN (0 or less: no limit), or null when
/// the allocation fails. Release with destroyEphemerisList().
EphemerisList* createEphemerisList(std::int32_t maxPerPrn);

/// Number of PRN nodes of the list; 0 for a null list.
std::int32_t ephemerisListPrnCount(const EphemerisList* list);

/// Adds a copy of record under its header PRN, newest first: 0 added, 1 duplicate (same IODC, toc
/// and toe times as a kept record, only when force is 0), 2 invalid (header week 32767), 3 out of
/// memory. When the PRN then holds more than the maximum, its oldest record is dropped. A null
/// record or list gives 2.
std::int32_t addToEphemerisList(const EphemerisRecord* record,
                                EphemerisList* list,
                                std::uint8_t force);

/// Full times of the record's toc and toe: the header week, one less when the time lies half a
/// week or more after the header seconds, one more when half a week or more before.
void ephemerisTocToeTimes(const EphemerisRecord* record, WeekSec* tocTime, WeekSec* toeTime);

/// Newest record of the PRN, or null.
const EphemerisRecord* getEphemerisOfPrn(std::int16_t prn, const EphemerisList* list);

/// Newest record of the k-th PRN node (0-based, list order), or null when k is outside the list.
const EphemerisRecord* getEphemerisByIndex(std::int16_t k, const EphemerisList* list);

/// Newest record of the PRN with the given IODE, or null.
const EphemerisRecord* findEphemerisByIode(std::int16_t prn,
                                           std::uint8_t iode,
                                           const EphemerisList* list);

/// The record of the PRN transmitted latest at or before week and seconds of week, or null.
const EphemerisRecord* findEphemerisForTime(std::int16_t prn,
                                            std::uint16_t week,
                                            double secondsOfWeek,
                                            const EphemerisList* list);

/// Frees every record node, every PRN node and the list (null is accepted).
void destroyEphemerisList(EphemerisList* list);

/// Decodes subframes 1, 2 and 3 (240 bits each: ten 24-bit words with the parity removed, first
/// bit the top bit of bits[0]) into out, with the IS-GPS-200 scale factors (Tables 20-I, 20-III).
/// The header holds prn, the unresolved broadcast week and the start time of subframe 1. Returns
/// true when both IODEs equal the low 8 bits of IODC; otherwise the header week is set to 32767.
bool decodeEphemerisSubframes(std::uint8_t prn, const std::uint8_t* bits, EphemerisRecord* out);

/// The n-bit (1 to 32) two's-complement field at bit offset; 0 for other n or a negative offset.
std::int32_t getSignedBits(const std::uint8_t* bits, std::int32_t offset, std::int32_t n);

/// The n-bit (1 to 32) unsigned field at bit offset, first bit most significant; 0 for other n or
/// a negative offset.
std::uint32_t getUnsignedBits(const std::uint8_t* bits, std::int32_t offset, std::int32_t n);

/// Lists the satellites whose newest healthy record puts them above mask [deg] as seen from
/// position at time t [s of week]: count entries of PRN, ECEF velocity [m/s], NED and ECEF unit
/// lines of sight and {azimuth, elevation} [rad]. The arrays need room for one entry per PRN node.
/// A null list finds nothing: count 0, the arrays untouched.
void findVisibleSatellites(const EphemerisList* list,
                           double t,
                           const GeodeticPosition* position,
                           double maskDeg,
                           std::uint16_t* count,
                           std::uint16_t prns[],
                           double velocities[][3],
                           double losNed[][3],
                           double los[][3],
                           double lookAngles[][2]);

/// Stores a and b for PRN 0 to 32 in two process-wide per-PRN tables; a larger PRN is ignored.
/// Safe to call from several threads: a reader gets a pair as one call stored it.
void setPerPrnValues(std::uint32_t prn, double a, double b);

/// Reads the two per-PRN values of PRN 0 to 32 into a and b (either may be null); false, and
/// nothing written, for a larger PRN.
bool getPerPrnValues(std::uint32_t prn, double* a, double* b);

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_EPHEMERIS_LIST_H
