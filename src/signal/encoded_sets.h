// Ephemerides and almanac entries in broadcast units, current and previous per PRN.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_ENCODED_SETS_H
#define PELMOR_SIGNAL_ENCODED_SETS_H

#include "navdata/nav_records.h"

#include <cstdint>

namespace pelmor {

class Tow;

/// One ephemeris as the IS-GPS-200 integers of subframes 1 to 3 (scale factors in the comments;
/// angles in semicircles). Scaled fields hold the low 32 bits of the rounded value.
struct EncodedEphemeris
{
    NavRecordHeader header;  ///< copied; week 32767 marks an empty entry
    std::uint8_t flags;      ///< copied: bit 0 codes on L2, bit 1 L2 P data flag, bits 2-7 health
    std::int16_t IODC;       ///< copied
    std::int32_t Tgd;        ///< 2^-31 s
    std::uint32_t toc;       ///< 2^4 s
    std::int32_t af2;        ///< 2^-55 s/s^2
    std::int32_t af1;        ///< 2^-43 s/s
    std::int32_t af0;        ///< 2^-31 s
    std::uint8_t URA;        ///< copied
    std::uint8_t IODE;       ///< copied
    std::int32_t Crs;        ///< 2^-5 m
    std::int32_t DeltaN;     ///< 2^-43 semicircles/s
    std::int32_t M0;         ///< 2^-31 semicircles
    std::int32_t Cuc;        ///< 2^-29 rad
    std::uint32_t e;         ///< 2^-33
    std::int32_t Cus;        ///< 2^-29 rad
    std::uint32_t sqrtA;     ///< 2^-19 m^1/2
    std::uint32_t toe;       ///< 2^4 s
    std::uint8_t fitFlag;    ///< copied
    std::int32_t Cic;        ///< 2^-29 rad
    std::int32_t Omega0;     ///< 2^-31 semicircles
    std::int32_t Cis;        ///< 2^-29 rad
    std::int32_t i0;         ///< 2^-31 semicircles
    std::int32_t Crc;        ///< 2^-5 m
    std::int32_t omega;      ///< 2^-31 semicircles
    std::int32_t OmegaDot;   ///< 2^-43 semicircles/s
    std::int32_t IDOT;       ///< 2^-43 semicircles/s
};

/// One almanac entry as the integers of an almanac page.
struct EncodedAlmanac
{
    NavRecordHeader header;  ///< copied (week, toa, PRN); week 32767 marks an empty entry
    std::uint32_t svId;      ///< the header's PRN byte
    std::uint32_t health;    ///< the 8-bit health as read
    std::uint32_t e;         ///< 2^-21
    std::uint32_t toa;       ///< 2^12 s
    std::int32_t deltaI;     ///< 2^-19 semicircles, relative to 0.3 semicircles
    std::int32_t OmegaDot;   ///< 2^-38 semicircles/s
    std::uint32_t sqrtA;     ///< 2^-11 m^1/2
    std::int32_t Omega0;     ///< 2^-23 semicircles
    std::int32_t omega;      ///< 2^-23 semicircles
    std::int32_t M0;         ///< 2^-23 semicircles
    std::int32_t af0;        ///< 2^-20 s
    std::int32_t af1;        ///< 2^-38 s/s
    std::int32_t WNa;        ///< almanac week mod 1024, with the sign of the week
};

/// Encoded ephemerides per PRN 1 to 32: a current and a previous entry, owned by value.
class EphemerisSet
{
public:
    /// All 64 entries empty.
    EphemerisSet();
    virtual ~EphemerisSet() = default;

    /// A new heap record in broadcast units; the caller deletes it.
    static EncodedEphemeris* encode(const EphemerisRecord& rec);
    /// Stores a copy as the current entry, the old current becoming the previous one. False, and
    /// nothing changed, for a PRN outside 1 to 32 or when the current entry has the same
    /// reference seconds (whatever its week).
    bool set(const EncodedEphemeris* e);
    /// The current entry, else the previous one, else null (also for a PRN outside 1 to 32).
    const EncodedEphemeris* get(std::uint32_t prn) const;
    /// The entry in force at t: the current one when it is not later than t (null when empty),
    /// else the previous one when it is not later than t and not empty, else null.
    const EncodedEphemeris* getAt(std::uint32_t prn, const Tow& t) const;

private:
    EncodedEphemeris current[32];
    EncodedEphemeris previous[32];
};

/// Encoded almanac entries per PRN 1 to 32: a current and a previous entry, owned by value.
class AlmanacSet
{
public:
    /// All 64 entries empty.
    AlmanacSet();
    virtual ~AlmanacSet() = default;

    /// A new heap record in broadcast units; the caller deletes it.
    static EncodedAlmanac* encode(const AlmanacRecord& rec);
    /// As EphemerisSet::set.
    bool set(const EncodedAlmanac* a);
    /// The current entry when not empty, else null; the previous entry is never returned.
    const EncodedAlmanac* get(std::uint32_t prn) const;

private:
    EncodedAlmanac current[32];
    EncodedAlmanac previous[32];
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_ENCODED_SETS_H
