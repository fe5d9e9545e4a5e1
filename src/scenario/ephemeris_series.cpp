// Every ephemeris of an ephemeris file per PRN in time order, and the one in force at an instant.
// SPDX-License-Identifier: MIT
#include "scenario/ephemeris_series.h"

#include "navdata/week_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

namespace pelmor {

namespace {

constexpr double FIT_HALF_SPAN_4H = 7200.0;   // s
constexpr double FIT_HALF_SPAN_6H = 10800.0;  // s

double recordTime(const EphemerisRecord& e)
{
    return EphTime(e.header).value();
}

// The week, one either side of the start's, that puts the seconds of week nearest the start.
std::int16_t nearestWeek(std::uint32_t seconds, const Tow& start)
{
    const double at = start.gpsSeconds();
    std::int16_t best = start.getWeek();
    double bestGap = std::fabs(best * SECONDS_PER_WEEK + seconds - at);
    for (const int shift : {-1, 1}) {
        const auto week = static_cast<std::int16_t>(start.getWeek() + shift);
        const double gap = std::fabs(week * SECONDS_PER_WEEK + seconds - at);
        if (gap < bestGap) {
            best = week;
            bestGap = gap;
        }
    }
    return best;
}

// Seconds of week and week of GPS seconds.
void splitWeek(double gps, long* week, long* seconds)
{
    *week = static_cast<long>(std::floor(gps / SECONDS_PER_WEEK));
    *seconds = static_cast<long>(std::lround(gps - static_cast<double>(*week) * SECONDS_PER_WEEK));
}

}  // namespace

double fitHalfSpan(const EphemerisRecord& e)
{
    return e.fitFlag == 0 ? FIT_HALF_SPAN_4H : FIT_HALF_SPAN_6H;
}

double toeGpsSeconds(const EphemerisRecord& e)
{
    double d = static_cast<double>(e.toe) - static_cast<double>(e.header.seconds);
    if (d > SECONDS_PER_WEEK / 2.0) {
        d -= SECONDS_PER_WEEK;
    } else if (d <= -SECONDS_PER_WEEK / 2.0) {
        d += SECONDS_PER_WEEK;
    }
    return recordTime(e) + d;
}

EphemerisSeries::EphemerisSeries(const std::vector<EphemerisRecord>& rows, const Tow& start)
{
    // The time and IODC of each PRN's kept records: a long file is filed in n log n, not n^2.
    std::set<std::pair<double, std::int16_t>> seen[MAX_PRN];
    for (EphemerisRecord rec : rows) {
        if (rec.header.prn < 1 || rec.header.prn > MAX_PRN) {
            continue;
        }
        rec.header.week = nearestWeek(rec.header.seconds, start);
        if (seen[rec.header.prn - 1].emplace(recordTime(rec), rec.IODC).second) {
            records_[rec.header.prn - 1].push_back(rec);
        }
    }
    for (std::vector<EphemerisRecord>& kept : records_) {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const EphemerisRecord& a, const EphemerisRecord& b) {
                             return recordTime(a) < recordTime(b);
                         });
    }
}

bool EphemerisSeries::empty() const
{
    return std::all_of(std::begin(records_), std::end(records_),
                       [](const std::vector<EphemerisRecord>& kept) { return kept.empty(); });
}

const EphemerisRecord* EphemerisSeries::inForce(int prn, const Tow& t) const
{
    if (prn < 1 || prn > MAX_PRN) {
        return nullptr;
    }
    const std::vector<EphemerisRecord>& kept = records_[prn - 1];
    if (kept.empty()) {
        return nullptr;
    }
    const double at = t.gpsSeconds();
    // The first record later than t; the one before it is the latest not after t.
    const auto later = std::upper_bound(
        kept.begin(), kept.end(), at,
        [](double when, const EphemerisRecord& e) { return when < recordTime(e); });
    if (later != kept.begin()) {
        return &*(later - 1);
    }
    const EphemerisRecord& earliest = kept.front();
    return std::fabs(at - toeGpsSeconds(earliest)) < fitHalfSpan(earliest) ? &earliest : nullptr;
}

bool EphemerisSeries::usableAt(const Tow& t, double ageLimit) const
{
    const double at = t.gpsSeconds();
    for (int prn = 1; prn <= MAX_PRN; ++prn) {
        const EphemerisRecord* e = inForce(prn, t);
        if (e != nullptr
            && std::fabs(at - toeGpsSeconds(*e)) < std::min(fitHalfSpan(*e), ageLimit)) {
            return true;
        }
    }
    return false;
}

std::string EphemerisSeries::toeSpan() const
{
    bool any = false;
    double first = 0.0;
    double last = 0.0;
    for (const std::vector<EphemerisRecord>& kept : records_) {
        for (const EphemerisRecord& e : kept) {
            const double toe = toeGpsSeconds(e);
            first = any ? std::min(first, toe) : toe;
            last = any ? std::max(last, toe) : toe;
            any = true;
        }
    }
    if (!any) {
        return std::string();
    }
    long firstWeek = 0;
    long firstSeconds = 0;
    long lastWeek = 0;
    long lastSeconds = 0;
    splitWeek(first, &firstWeek, &firstSeconds);
    splitWeek(last, &lastWeek, &lastSeconds);
    if (firstWeek == lastWeek) {
        return "toe " + std::to_string(firstSeconds) + " to " + std::to_string(lastSeconds)
               + " of week " + std::to_string(firstWeek);
    }
    return "toe " + std::to_string(firstSeconds) + " of week " + std::to_string(firstWeek) + " to "
           + std::to_string(lastSeconds) + " of week " + std::to_string(lastWeek);
}

}  // namespace pelmor
