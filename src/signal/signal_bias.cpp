// Signal-bias tables and correction lists: defaults, look-ups and the update rule.
// SPDX-License-Identifier: MIT
#include "signal/signal_bias.h"

#include "time/precise_time.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace pelmor {

namespace {

constexpr float UNSET_FLOAT = static_cast<float>(EXTERNAL_UNSET_VALUE);

void clearWeekTow(WeekTow& t)
{
    t.week = EXTERNAL_UNSET_ID;
    t.seconds = EXTERNAL_UNSET_VALUE;
}

}  // namespace

void BiasSample::clear()
{
    sourceId = 0;
    valueA = UNSET_FLOAT;
    rateA = UNSET_FLOAT;
    spareA = UNSET_FLOAT;
    timeOffsetA = UNSET_FLOAT;
    valueB = UNSET_FLOAT;
    spareB = UNSET_FLOAT;
    timeOffsetB = UNSET_FLOAT;
    countB = 0;
    clearWeekTow(timeA);
    clearWeekTow(timeB);
}

bool BiasSample::isSet() const
{
    return timeA.week != EXTERNAL_UNSET_ID || timeB.week != EXTERNAL_UNSET_ID;
}

SignalBiasEntry::SignalBiasEntry(bool allocate)
    : id(EXTERNAL_UNSET_ID),
      values{},
      sampleCount(0),
      samples(allocate ? SIGNAL_BIAS_ENTRY_SAMPLES : 0),
      capacity(SIGNAL_BIAS_ENTRY_SAMPLES),
      flag(0)
{
    clear();
}

void SignalBiasEntry::clear()
{
    id = EXTERNAL_UNSET_ID;
    std::fill(std::begin(values), std::end(values), UNSET_FLOAT);
    sampleCount = 0;
    for (BiasSample& s : samples) {
        s.clear();
    }
}

std::size_t SignalBiasEntry::usableSampleCount() const
{
    return std::min<std::size_t>(sampleCount, samples.size());
}

SignalBiasTable::SignalBiasTable(bool allocate)
    : count(0),
      entries(allocate ? SIGNAL_BIAS_TABLE_ENTRIES : 0, SignalBiasEntry(true)),
      capacity(SIGNAL_BIAS_TABLE_ENTRIES),
      id(EXTERNAL_UNSET_LIST_ID)
{
    clear();
}

void SignalBiasTable::clear()
{
    for (SignalBiasEntry& e : entries) {
        e.clear();
    }
    id = EXTERNAL_UNSET_LIST_ID;
    count = 0;
}

bool SignalBiasTable::isValidIndex(std::uint16_t k) const
{
    return k < capacity && k < entries.size();
}

bool SignalBiasTable::isSetAt(std::uint16_t k) const
{
    return isValidIndex(k) && entries[k].isSet();
}

void SignalBiasTable::add(std::uint16_t k)
{
    if (!isValidIndex(k) || entries[k].isSet()) {
        return;
    }
    entries[k].id = static_cast<std::int16_t>(k);
    ++count;
}

void SignalBiasTable::getEntry(std::uint16_t k, SignalBiasEntry& out) const
{
    if (!isValidIndex(k)) {
        return;
    }
    const SignalBiasEntry& e = entries[k];
    out.id = e.id;
    std::copy(std::begin(e.values), std::end(e.values), std::begin(out.values));
    out.sampleCount = e.sampleCount;

    // The new array has sampleCount slots (never more than the entry holds), set samples first.
    std::vector<BiasSample> taken(std::min<std::size_t>(e.sampleCount, e.samples.size()));
    std::size_t next = 0;
    for (const BiasSample& s : e.samples) {
        if (next >= taken.size()) {
            break;
        }
        if (s.isSet()) {
            taken[next++] = s;
        }
    }
    out.samples = std::move(taken);
    out.capacity = static_cast<std::uint32_t>(out.samples.size());
}

std::size_t SignalBiasTable::usableEntryCount() const
{
    return std::min<std::size_t>(capacity, entries.size());
}

void CorrectionRecord::clear()
{
    id = 0;
    std::fill(std::begin(values), std::end(values), UNSET_FLOAT);
    std::fill(std::begin(rates), std::end(rates), UNSET_FLOAT);
    std::fill(std::begin(extra), std::end(extra), UNSET_FLOAT);
    timeOffset = UNSET_FLOAT;
    clearWeekTow(time);
}

void CorrectionRecord::set(const WeekTow& t,
                           std::uint32_t newId,
                           const float newValues[4],
                           const float newRates[4],
                           float extra0,
                           float extra1)
{
    time = t;
    id = newId;
    std::copy(newValues, newValues + 4, std::begin(values));
    std::copy(newRates, newRates + 4, std::begin(rates));
    extra[0] = extra0;
    extra[1] = extra1;
}

float CorrectionRecord::age(const WeekTow& t) const
{
    if (time.week == EXTERNAL_UNSET_ID) {
        return UNSET_FLOAT;
    }
    WeekTow d{};
    subtractWeekTow(&t, &time, &d);
    return static_cast<float>(weekTowToSeconds(&d));
}

CorrectionList::CorrectionList(bool allocate)
    : records(allocate ? CORRECTION_LIST_RECORDS : 0), count(0), id(EXTERNAL_UNSET_LIST_ID)
{
    clear();
}

void CorrectionList::clear()
{
    for (std::size_t i = 0; i < usableCount(); ++i) {
        records[i].clear();
    }
    count = 0;
    id = EXTERNAL_UNSET_LIST_ID;
}

void CorrectionList::addOrUpdate(const WeekTow& time,
                                 std::uint32_t recordId,
                                 const float values[4],
                                 const float rates[4],
                                 float extra0,
                                 float extra1,
                                 std::uint16_t listId)
{
    const std::size_t used = usableCount();
    for (std::size_t i = 0; i < used; ++i) {
        CorrectionRecord& r = records[i];
        if (r.id != recordId) {
            continue;
        }
        if (r.age(time) < 0.0f) {
            return;  // the kept record is newer
        }
        r.set(time, recordId, values, rates, extra0, extra1);
        id = listId;
        return;
    }
    if (used >= std::min<std::size_t>(CORRECTION_LIST_RECORDS, records.size())) {
        return;
    }
    records[used].set(time, recordId, values, rates, extra0, extra1);
    id = listId;
    count = static_cast<std::uint16_t>(used + 1);
}

std::size_t CorrectionList::usableCount() const
{
    return std::min<std::size_t>(count, records.size());
}

}  // namespace pelmor
