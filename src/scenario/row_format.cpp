// The rows' text without printf: numbers formatted into a stack buffer, one fwrite per row.
// SPDX-License-Identifier: MIT
#include "scenario/row_format.h"

#include "navmath/constants.h"
#include "records/csv_helpers.h"
#include "scenario/number_format.h"
#include "time/numeric_cast.h"

#include <cmath>
#include <cstring>

namespace pelmor {

namespace {

constexpr int PRN_COUNT = 32;

// C/A code: 1023 chips per 1 ms period; LNAV: 20 ms per data bit, 1500 bits per frame
// (IS-GPS-200, 3.3.2 and 20.3.2).
constexpr double CHIPS_PER_SECOND = 1023000.0;
constexpr double CODE_PERIOD = 0.001;
constexpr int MS_PER_BIT = 20;
constexpr int BITS_PER_FRAME = 1500;

// Most text one PRN group can take: ten numbers and their commas.
constexpr std::size_t GROUP_ROOM = 10 * (FIXED_TEXT_ROOM + 1);

// Text of one column of one PRN as last formatted, keyed by the value's bits: angles, power and
// data value change seldom from row to row, so most rows copy the text instead of formatting.
struct CachedText
{
    static constexpr std::size_t ROOM = 24;
    std::uint64_t bits;
    std::uint8_t length;  // 0: empty
    char text[ROOM];
};

// Columns cached per PRN: power, azimuth, elevation, data value.
constexpr int CACHED_COLUMNS = 4;

// Per thread, so runs in parallel threads do not share it; zero-initialised storage.
thread_local CachedText measurementTextCache[PRN_COUNT + 1][CACHED_COLUMNS];

// A row's text; flushed early only for groups of huge values, so a usual row is one write.
class RowText
{
public:
    explicit RowText(std::FILE* file) : file_(file) {}
    RowText(const RowText&) = delete;
    RowText& operator=(const RowText&) = delete;

    // Room for one more group.
    void reserveGroup()
    {
        if (static_cast<std::size_t>(end_ - text_) > sizeof text_ - GROUP_ROOM) {
            flush();
        }
    }
    void put(const char* s, std::size_t n)
    {
        std::memcpy(end_, s, n);
        end_ += n;
    }
    void comma() { *end_++ = ','; }
    void integer(long v)
    {
        end_ = formatInteger(end_, v);
        comma();
    }
    void fixed(double v, int width, int precision)
    {
        end_ = formatFixed(end_, v, width, precision);
        comma();
    }
    // fixed() through the cache entry of its column: the same bits give the same text.
    void fixed(double v, int width, int precision, CachedText& cache)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        if (cache.length == 0 || cache.bits != bits) {
            char* const start = end_;
            end_ = formatFixed(end_, v, width, precision);
            const auto n = static_cast<std::size_t>(end_ - start);
            cache.bits = bits;
            cache.length = static_cast<std::uint8_t>(n <= CachedText::ROOM ? n : 0);
            if (cache.length != 0) {
                std::memcpy(cache.text, start, n);
            }
        } else {
            std::memcpy(end_, cache.text, CachedText::ROOM);
            end_ += cache.length;
        }
        comma();
    }
    void flush()
    {
        std::fwrite(text_, 1, static_cast<std::size_t>(end_ - text_), file_);
        end_ = text_;
    }

private:
    std::FILE* file_;
    char text_[4 * GROUP_ROOM];
    char* end_ = text_;
};

// The first observation of each PRN 1 to 32, in one pass.
void firstOfEachPrn(const RangeMeasMessage& message, const RangeObservation* byPrn[PRN_COUNT + 1])
{
    for (int prn = 0; prn <= PRN_COUNT; ++prn) {
        byPrn[prn] = nullptr;
    }
    if (message.obs == nullptr) {
        return;
    }
    for (int k = 0; k < message.numObs; ++k) {
        const RangeObservation& o = message.obs[k];
        if (o.prn >= 1 && o.prn <= PRN_COUNT && byPrn[o.prn] == nullptr) {
            byPrn[o.prn] = &o;
        }
    }
}

double rowSeconds(const RangeMeasMessage& message)
{
    return message.dataTime.getRcvrTime().secondsOfWeek();
}

}  // namespace

void putMeasurementRow(const RangeMeasMessage& message, std::FILE* file)
{
    const RangeObservation* byPrn[PRN_COUNT + 1];
    firstOfEachPrn(message, byPrn);
    CachedText(&caches)[PRN_COUNT + 1][CACHED_COLUMNS] = measurementTextCache;
    RowText row(file);
    row.integer(static_cast<long>(roundHalfAway(rowSeconds(message) * 1000.0)));
    for (int prn = 1; prn <= PRN_COUNT; ++prn) {
        row.reserveGroup();
        const RangeObservation* o = byPrn[prn];
        if (o == nullptr) {
            row.put(",,,,,,,", 7);
            continue;
        }
        row.integer(static_cast<int>(o->prn));
        row.fixed(o->pr, 10, 5);
        row.fixed(o->freq, 10, 5);
        CachedText* cache = caches[prn];
        row.fixed(static_cast<double>(o->cn0), 3, 2, cache[0]);
        row.fixed(o->phase_amb_accuracy, 3, 2, cache[1]);
        row.fixed(o->phase_ambiguity, 3, 2, cache[2]);
        row.fixed(o->freq_dot, 0, 0, cache[3]);
    }
    row.reserveGroup();
    row.put("\n", 1);
    row.flush();
}

void putAgpsRow(const RangeMeasMessage& message, std::FILE* file, const ScenarioSettings* settings)
{
    const double s = rowSeconds(message);
    const double dopplerWindow = settings != nullptr ? settings->dopplerWindow : 0.0;
    const int codePhaseWindow = settings != nullptr ? settings->codePhaseWindow : 0;
    const RangeObservation* byPrn[PRN_COUNT + 1];
    firstOfEachPrn(message, byPrn);
    RowText row(file);
    row.integer(static_cast<long>(roundHalfAway(std::trunc(s))));
    for (int prn = 1; prn <= PRN_COUNT; ++prn) {
        const RangeObservation* o = byPrn[prn];
        if (o == nullptr) {
            continue;
        }
        row.reserveGroup();
        // Transmit time of the signal, seconds of week.
        const double tau = s - o->pr / LIGHT_SPEED;
        const double codePhase =
            1022.0 - std::floor(std::fmod(tau, CODE_PERIOD) * CHIPS_PER_SECOND);
        const std::int32_t wholeMs = truncateToInt<std::int32_t>(std::floor(tau * 1000.0));
        const std::int32_t bit =
            truncateToInt<std::int32_t>(std::floor(tau * 1000.0 / static_cast<double>(MS_PER_BIT)));
        row.integer(static_cast<int>(o->prn));
        row.fixed(o->freq, 10, 5);
        row.fixed(o->freq_dot, 10, 5);
        row.fixed(dopplerWindow, 3, 2);
        row.fixed(codePhase, 3, 2);
        row.fixed(static_cast<double>(wholeMs % MS_PER_BIT), 3, 2);
        row.integer(static_cast<int>(modInt(bit % BITS_PER_FRAME, 4)));
        row.integer(codePhaseWindow);
        row.fixed(modDouble(o->phase_amb_accuracy, 360.0), 0, 2);
        row.fixed(modDouble(o->phase_ambiguity, 360.0), 0, 2);
    }
    row.reserveGroup();
    row.put("\n", 1);
    row.flush();
}

}  // namespace pelmor
