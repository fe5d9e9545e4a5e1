// Per-satellite signal-bias tables and long-term correction lists of external satellite states.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SIGNAL_SIGNAL_BIAS_H
#define PELMOR_SIGNAL_SIGNAL_BIAS_H

#include "navdata/week_time.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmor {

/// Sentinel of an unset signed 16-bit id or week.
inline constexpr std::int16_t EXTERNAL_UNSET_ID = -9999;
/// Sentinel of an unset float or double value.
inline constexpr double EXTERNAL_UNSET_VALUE = -9999.0;
/// Sentinel of an unset unsigned 16-bit list or table id.
inline constexpr std::uint16_t EXTERNAL_UNSET_LIST_ID = 65535;

/// Entries of an allocated `SignalBiasTable`.
inline constexpr std::uint32_t SIGNAL_BIAS_TABLE_ENTRIES = 5;
/// Samples of an allocated `SignalBiasEntry`.
inline constexpr std::uint32_t SIGNAL_BIAS_ENTRY_SAMPLES = 3;
/// Records of an allocated `CorrectionList`.
inline constexpr std::uint16_t CORRECTION_LIST_RECORDS = 3;

/// One time-tagged bias sample with two independent value sets, A and B. A set is in use when
/// its time offset is not -9999.0.
struct BiasSample
{
    std::uint32_t sourceId;  ///< producer's source id
    float valueA;            ///< set A bias [m]
    float rateA;             ///< set A bias rate [m/s]
    float spareA;
    float timeOffsetA;  ///< added to the age of the set [s]; -9999.0 = set A unused
    float valueB;       ///< set B bias [m]
    float spareB;
    float timeOffsetB;     ///< added to the age of the set [s]; -9999.0 = set B unused
    std::uint16_t countB;  ///< added to the caller's count when set B is used
    WeekTow timeA;
    WeekTow timeB;

    /// A cleared sample.
    BiasSample() { clear(); }
    /// sourceId 0, every float -9999.0, both times week -9999 and -9999.0 s.
    void clear();
    /// True when timeA or timeB has a week other than -9999.
    bool isSet() const;
};

/// The bias samples of one signal id.
class SignalBiasEntry
{
public:
    std::int16_t id;                  ///< signal id; -9999 = unset
    float values[4];                  ///< copied, never read
    std::uint16_t sampleCount;        ///< samples in use; walks never pass the samples held
    std::vector<BiasSample> samples;  ///< `capacity` samples when allocated, else none
    std::uint32_t capacity;           ///< number of sample slots
    std::uint8_t flag;                ///< copied, never read

    /// With allocate, room for 3 samples; without, no samples. Then cleared, flag 0.
    explicit SignalBiasEntry(bool allocate = true);

    /// id -9999, values -9999.0, sampleCount 0, every sample cleared (flag kept).
    void clear();
    /// True when the id is set.
    bool isSet() const { return id != EXTERNAL_UNSET_ID; }
    /// Number of samples a walk of the first sampleCount samples may visit.
    std::size_t usableSampleCount() const;
};

/// The bias entries of one satellite, indexed by signal id.
class SignalBiasTable
{
public:
    std::uint16_t count;                   ///< entries marked used
    std::vector<SignalBiasEntry> entries;  ///< 5 entries when allocated, else none
    std::uint32_t capacity;                ///< nominal room; indexing stays inside `entries`
    std::uint16_t id;                      ///< table id; 65535 = unset

    /// With allocate, 5 entries of 3 samples each; without, no entries (nothing can be set).
    explicit SignalBiasTable(bool allocate = true);

    /// Every entry cleared, id 65535, count 0.
    void clear();
    /// True when k is below the capacity and inside the entries held.
    bool isValidIndex(std::uint16_t k) const;
    /// True when k is valid and entry k is set.
    bool isSetAt(std::uint16_t k) const;
    /// Marks entry k used (its id := k, count + 1); nothing when k is invalid or already set.
    void add(std::uint16_t k);
    /// Copies entry k's id, values and sampleCount into out, with a new sample array of
    /// sampleCount slots (at most the entry's samples) holding its set samples in slot order
    /// and cleared samples after them. Nothing when k is invalid.
    void getEntry(std::uint16_t k, SignalBiasEntry& out) const;
    std::uint16_t getId() const { return id; }
    void setId(std::uint16_t newId) { id = newId; }
    bool idEquals(std::uint16_t other) const { return id == other; }
    std::uint32_t getCapacity() const { return capacity; }
    /// Sets the nominal capacity; a value above the entries held never reaches an index.
    void setCapacity(std::uint32_t newCapacity) { capacity = newCapacity; }
    /// Number of entries a walk of all `capacity` entries may visit.
    std::size_t usableEntryCount() const;
};

/// One long-term correction of a satellite's position and clock.
struct CorrectionRecord
{
    std::uint32_t id;
    float values[4];   ///< x, y, z and clock [m]
    float rates[4];    ///< [m/s]
    float extra[2];    ///< set, never read
    float timeOffset;  ///< added to the correction age [s]
    WeekTow time;      ///< time of the correction; week -9999 = unset

    /// A cleared record.
    CorrectionRecord() { clear(); }
    /// id 0, every float -9999.0, time week -9999 and -9999.0 s.
    void clear();
    /// Sets time, id, values, rates and extra; timeOffset keeps its value.
    void set(const WeekTow& t,
             std::uint32_t newId,
             const float newValues[4],
             const float newRates[4],
             float extra0,
             float extra1);
    /// t - time [s]; -9999.0 when time is unset.
    float age(const WeekTow& t) const;
};

/// Up to three long-term corrections of one satellite.
class CorrectionList
{
public:
    std::vector<CorrectionRecord> records;  ///< 3 records when allocated, else none
    std::uint16_t count;                    ///< records in use
    std::uint16_t id;                       ///< list id; 65535 = unset

    /// With allocate, room for 3 records; without, none (nothing can be added).
    explicit CorrectionList(bool allocate = true);

    /// The records in use cleared, count 0, id 65535.
    void clear();
    /// Updates the record of that id unless the kept one is newer, or adds it when there is
    /// room; on either, the list id := listId.
    void addOrUpdate(const WeekTow& time,
                     std::uint32_t recordId,
                     const float values[4],
                     const float rates[4],
                     float extra0,
                     float extra1,
                     std::uint16_t listId);
    std::uint16_t getId() const { return id; }
    void setId(std::uint16_t newId) { id = newId; }
    bool idEquals(std::uint16_t other) const { return id == other; }
    /// Number of records in use that are held (count bounded by the records).
    std::size_t usableCount() const;
};

}  // namespace pelmor

#endif  // PELMOR_SIGNAL_SIGNAL_BIAS_H
