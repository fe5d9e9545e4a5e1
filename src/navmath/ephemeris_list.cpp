// Per-PRN ephemeris lists, LNAV subframe 1-3 decoding, bit-field readers and visibility search.
// SPDX-License-Identifier: MIT
#include "navmath/ephemeris_list.h"

#include "navmath/constants.h"
#include "navmath/ephemeris_state.h"
#include "navmath/geodesy.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace pelmor {
namespace {

// Ephemeris records are decoded from packed subframe bits, kept in linked lists grouped by PRN,
// and looked up by PRN, position, IODE or time. The insertion code resolves each record's toc and
// toe to full week times and uses them both to spot duplicates and to order the records, so a
// lookup that takes the head of a PRN node gets its newest record. The visibility search walks the
// PRN nodes by index and passes each head record through the orbit and look-angle code. Lookups
// return pointers into the list, which hold only until that record is dropped or the list
// destroyed. The mutex guards just the two per-PRN tables; the lists have no lock of their own.
constexpr std::int64_t HALF_WEEK_SECONDS = 302400;
constexpr double DEG_TO_RAD = 0.0174532925199433;
constexpr std::uint8_t HEALTH_FLAGS = 4;  // flags of 4 or more carry a non-zero health field
constexpr std::uint32_t PER_PRN_TABLE_SIZE = 33;

// Process-wide; the lock keeps each PRN's pair whole when threads set and read it at once.
double perPrnFirst[PER_PRN_TABLE_SIZE];
double perPrnSecond[PER_PRN_TABLE_SIZE];
std::mutex perPrnMutex;

// Picks the week that puts t within half a week of the header time. With a header at week 100,
// second 10, t = 604784 gives d = 604774 and so week 99; with a header at week 100, second 604794,
// t = 0 gives week 101.
WeekSec fullTime(std::int16_t headerWeek, std::uint32_t headerSeconds, std::uint32_t t)
{
    // Both operands are widened to signed 64 bits first, since an unsigned difference would wrap
    // instead of going negative.
    const std::int64_t d = static_cast<std::int64_t>(t) - static_cast<std::int64_t>(headerSeconds);
    int week = headerWeek;
    if (d >= HALF_WEEK_SECONDS) {
        --week;
    } else if (d <= -HALF_WEEK_SECONDS) {
        ++week;
    }
    return WeekSec{static_cast<std::int16_t>(week), t};
}

// Orders by week, then by seconds, returning -1, 0 or 1. Weeks compare as plain numbers, so
// records of one list must share the same week numbering.
int compareTimes(const WeekSec& a, const WeekSec& b)
{
    if (a.week != b.week) {
        return a.week < b.week ? -1 : 1;
    }
    if (a.seconds != b.seconds) {
        return a.seconds < b.seconds ? -1 : 1;
    }
    return 0;
}

bool sameTime(const WeekSec& a, const WeekSec& b)
{
    return compareTimes(a, b) == 0;
}

// A null list gives null here, which lets the PRN lookups below pass their list on without testing
// it.
PrnEphemerisNode* findPrnNode(std::int32_t prn, const EphemerisList* list)
{
    if (list == nullptr) {
        return nullptr;
    }
    for (PrnEphemerisNode* node = list->head; node != nullptr; node = node->next) {
        if (node->prn == prn) {
            return node;
        }
    }
    return nullptr;
}

// The 64-bit parameter takes signed fields and full 32-bit unsigned fields alike without changing
// their value, and ldexp scales by the power of two without rounding error.
double scaled(std::int64_t raw, int exponent)
{
    return std::ldexp(static_cast<double>(raw), exponent);
}

double semicircles(std::int64_t raw, int exponent)
{
    return scaled(raw, exponent) * GPS_SEMICIRCLE_PI;
}

}  // namespace

EphemerisList* createEphemerisList(std::int32_t maxPerPrn)
{
    // The list and its nodes come from calloc, so they must be released with std::free, as
    // destroyEphemerisList does, and never with delete.
    auto* list = static_cast<EphemerisList*>(std::calloc(1, sizeof(EphemerisList)));
    if (list == nullptr) {
        return nullptr;
    }
    list->prnCount = 0;
    list->head = nullptr;
    list->maxPerPrn = maxPerPrn;
    return list;
}

std::int32_t ephemerisListPrnCount(const EphemerisList* list)
{
    if (list == nullptr) {
        return 0;
    }
    return list->prnCount;
}

void ephemerisTocToeTimes(const EphemerisRecord* record, WeekSec* tocTime, WeekSec* toeTime)
{
    *tocTime = fullTime(record->header.week, record->header.seconds, record->toc);
    *toeTime = fullTime(record->header.week, record->header.seconds, record->toe);
}

std::int32_t addToEphemerisList(const EphemerisRecord* record,
                                EphemerisList* list,
                                std::uint8_t force)
{
    if (record == nullptr || list == nullptr || record->header.week == EMPTY_RECORD_WEEK) {
        return EPHEMERIS_INVALID;
    }
    // The first record of a PRN creates its node and links it at the list head, which moves the
    // index of every PRN already present up by one.
    PrnEphemerisNode* prnNode = findPrnNode(record->header.prn, list);
    if (prnNode == nullptr) {
        prnNode = static_cast<PrnEphemerisNode*>(std::calloc(1, sizeof(PrnEphemerisNode)));
        if (prnNode == nullptr) {
            return EPHEMERIS_NO_MEMORY;
        }
        prnNode->prn = record->header.prn;
        prnNode->count = 0;
        prnNode->head = nullptr;
        prnNode->next = list->head;
        list->head = prnNode;
        ++list->prnCount;
    }

    WeekSec toc{};
    WeekSec toe{};
    ephemerisTocToeTimes(record, &toc, &toe);
    // Full times are compared, not raw seconds or headers, so a repeat of the same data is
    // recognised across a week change. A toe of 0 received at week 100, second 604000 resolves to
    // week 101, and so does the same toe received at week 101, second 30. A non-zero force skips
    // the scan and lets equal records stand side by side.
    if (force == 0) {
        for (const EphemerisNode* r = prnNode->head; r != nullptr; r = r->next) {
            WeekSec rToc{};
            WeekSec rToe{};
            ephemerisTocToeTimes(&r->record, &rToc, &rToe);
            if (r->record.IODC == record->IODC && sameTime(rToc, toc) && sameTime(rToe, toe)) {
                return EPHEMERIS_DUPLICATE;
            }
        }
    }

    // A PRN node made above is already linked at this point. If this allocation fails, it stays in
    // the list with a null head, which is why the lookups test head before using it.
    auto* node = static_cast<EphemerisNode*>(std::calloc(1, sizeof(EphemerisNode)));
    if (node == nullptr) {
        return EPHEMERIS_NO_MEMORY;
    }
    node->record = *record;
    node->next = nullptr;

    // Newest first: in front of the first record that is not newer in both toc and toe.
    EphemerisNode** link = &prnNode->head;
    // link addresses the pointer to be changed, so inserting at the head, in the middle or at the
    // end is one case. With toc and toe equal in each record, adding 7200 to 14400, 7200, 0 passes
    // 14400 and stops at the old 7200, so the later arrival of two equal records comes first. A
    // record newer in only one of the two times moves further back.
    while (*link != nullptr) {
        WeekSec rToc{};
        WeekSec rToe{};
        ephemerisTocToeTimes(&(*link)->record, &rToc, &rToe);
        if (compareTimes(toc, rToc) >= 0 && compareTimes(toe, rToe) >= 0) {
            break;
        }
        link = &(*link)->next;
    }
    node->next = *link;
    *link = node;
    ++prnNode->count;

    // The count is above a limit of at least 1, so there are two or more records and the walk to
    // the tail never meets a null head. The tail may be the record just inserted, when it is older
    // than all those kept; the result is still EPHEMERIS_ADDED.
    if (list->maxPerPrn > 0 && prnNode->count > list->maxPerPrn) {
        EphemerisNode** last = &prnNode->head;
        while ((*last)->next != nullptr) {
            last = &(*last)->next;
        }
        std::free(*last);
        *last = nullptr;
        --prnNode->count;
    }
    return EPHEMERIS_ADDED;
}

const EphemerisRecord* getEphemerisOfPrn(std::int16_t prn, const EphemerisList* list)
{
    const PrnEphemerisNode* node = findPrnNode(prn, list);
    if (node == nullptr || node->head == nullptr) {
        return nullptr;
    }
    return &node->head->record;
}

// Walks from the head on each call, so a loop over all indices costs quadratic time in the number
// of PRNs. An index stays tied to its PRN only until a new PRN is added.
const EphemerisRecord* getEphemerisByIndex(std::int16_t k, const EphemerisList* list)
{
    if (list == nullptr || k < 0 || k >= list->prnCount) {
        return nullptr;
    }
    const PrnEphemerisNode* node = list->head;
    for (std::int16_t i = 0; i < k && node != nullptr; ++i) {
        node = node->next;
    }
    if (node == nullptr || node->head == nullptr) {
        return nullptr;
    }
    return &node->head->record;
}

const EphemerisRecord* findEphemerisByIode(std::int16_t prn,
                                           std::uint8_t iode,
                                           const EphemerisList* list)
{
    const PrnEphemerisNode* node = findPrnNode(prn, list);
    if (node == nullptr) {
        return nullptr;
    }
    // An 8-bit IODE can recur among the kept records; as the list runs newest first, the first
    // match is the newest one.
    for (const EphemerisNode* r = node->head; r != nullptr; r = r->next) {
        if (r->record.IODE == iode) {
            return &r->record;
        }
    }
    return nullptr;
}

const EphemerisRecord* findEphemerisForTime(std::int16_t prn,
                                            std::uint16_t week,
                                            double secondsOfWeek,
                                            const EphemerisList* list)
{
    const PrnEphemerisNode* node = findPrnNode(prn, list);
    if (node == nullptr) {
        return nullptr;
    }
    const double T = week * SECONDS_PER_WEEK + secondsOfWeek;
    const EphemerisRecord* best = nullptr;
    double bestDistance = 1e99;
    // The whole list is scanned because it is ordered by toc and toe, while the choice here goes
    // by header time. For a request at second 7230 and headers at 14400, 7200 and 0 of the same
    // week, 14400 is in the future, and 7200 wins with a distance of 30 s. The strict comparison
    // keeps the earlier list entry on a tie.
    for (const EphemerisNode* r = node->head; r != nullptr; r = r->next) {
        const double R = r->record.header.week * SECONDS_PER_WEEK + r->record.header.seconds;
        if (R <= T && T - R < bestDistance) {
            bestDistance = T - R;
            best = &r->record;
        }
    }
    return best;
}

void destroyEphemerisList(EphemerisList* list)
{
    if (list == nullptr) {
        return;
    }
    PrnEphemerisNode* prnNode = list->head;
    while (prnNode != nullptr) {
        EphemerisNode* r = prnNode->head;
        while (r != nullptr) {
            // The successor is read before the node is freed, as the node's memory may not be
            // touched afterwards; the outer loop does the same for PRN nodes.
            EphemerisNode* next = r->next;
            std::free(r);
            r = next;
        }
        PrnEphemerisNode* nextPrn = prnNode->next;
        std::free(prnNode);
        prnNode = nextPrn;
    }
    std::free(list);
}

// Only n and the sign of offset are checked. The caller must supply a buffer that reaches byte
// (offset + n - 1) / 8.
std::uint32_t getUnsignedBits(const std::uint8_t* bits, std::int32_t offset, std::int32_t n)
{
    if (n < 1 || n > 32 || offset < 0) {
        return 0;
    }
    std::uint32_t value = 0;
    // Bits are taken from the top of each byte and shifted in from the right, so fields may cross
    // byte borders. For the byte 10110000, offset 2 and n = 3 collect 1, 1, 0 and give 6.
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t bit = offset + k;
        const unsigned mask = 0x80U >> (bit % 8);
        value = (value << 1) | ((bits[bit / 8] & mask) != 0 ? 1U : 0U);
    }
    return value;
}

std::int32_t getSignedBits(const std::uint8_t* bits, std::int32_t offset, std::int32_t n)
{
    const std::uint32_t raw = getUnsignedBits(bits, offset, n);
    // This also catches a rejected n or offset, for which the reader returns 0, so the shifts
    // below only see n from 1 to 32.
    if (raw == 0) {
        return 0;
    }
    // Sign extension in 64 bits, so that a 32-bit field needs no shift by the full width.
    std::int64_t value = raw;
    // A set top bit means the field stands for raw - 2^n: the 8-bit value 254 becomes 254 - 256 =
    // -2.
    if (((raw >> (n - 1)) & 1U) != 0) {
        value -= std::int64_t{1} << n;
    }
    return static_cast<std::int32_t>(value);
}

// The three subframes lie back to back, starting at bits 0, 240 and 480, so bits must hold 90
// bytes. Word w of a subframe starts 24 * (w - 1) bits after the subframe does. All fields are
// written even when the final consistency check fails.
bool decodeEphemerisSubframes(std::uint8_t prn, const std::uint8_t* bits, EphemerisRecord* out)
{
    auto u = [bits](int offset, int n) {
        return getUnsignedBits(bits, offset, n);
    };
    auto s = [bits](int offset, int n) {
        return getSignedBits(bits, offset, n);
    };

    // Subframe 1 (IS-GPS-200, Figure 20-1 and Table 20-I).
    out->header.week = static_cast<std::int16_t>(u(48, 10));
    // Count 0 needs its own case because the unsigned subtraction would wrap; it maps to the last
    // count of the week, 100799 * 6 = 604794. Count 1 gives second 0.
    const std::uint32_t towCount = u(24, 17);
    // The HOW carries the count of the next subframe; subframe 1 began one count (6 s) earlier.
    out->header.seconds = towCount == 0 ? 604794U : (towCount - 1) * 6U;
    out->header.prn = prn;
    // The six health bits sit above two single flags, so any non-zero health makes the value at
    // least 4, while the two flags alone reach 3 at most. The visibility search relies on this
    // layout for its one comparison with HEALTH_FLAGS.
    const std::uint32_t flags = (u(58, 2) & 1U) | (u(72, 1) << 1) | (u(64, 6) << 2);
    out->flags = static_cast<std::uint8_t>(flags);
    out->URA = static_cast<std::uint8_t>(u(60, 4));
    // The ten bits are split over two words: high bits 1 and low byte 0x2A join to 0x12A.
    out->IODC = static_cast<std::int16_t>((u(70, 2) << 8) | u(168, 8));
    out->Tgd = static_cast<float>(scaled(s(160, 8), -31));
    out->toc = u(176, 16) * 16U;
    out->af2 = static_cast<float>(scaled(s(192, 8), -55));
    out->af1 = static_cast<float>(scaled(s(200, 16), -43));
    out->af0 = static_cast<float>(scaled(s(216, 22), -31));

    // Subframe 2 (Table 20-III).
    const std::uint32_t iode2 = u(288, 8);
    out->IODE = static_cast<std::uint8_t>(iode2);
    out->Crs = static_cast<float>(scaled(s(296, 16), -5));
    out->DeltaN = static_cast<float>(semicircles(s(312, 16), -43));
    // The 32-bit fields are not narrowed to float, whose 24-bit significand would round them; the
    // shorter scaled fields are.
    out->M0 = semicircles(s(328, 32), -31);
    out->Cuc = static_cast<float>(scaled(s(360, 16), -29));
    out->e = scaled(u(376, 32), -33);
    out->Cus = static_cast<float>(scaled(s(408, 16), -29));
    // Read as unsigned, like e: a GPS value near 5153.7 is above 4096, which is the weight of the
    // field's top bit, so a signed read would turn it negative.
    out->sqrtA = scaled(u(424, 32), -19);
    out->toe = u(456, 16) * 16U;
    out->fitFlag = static_cast<std::uint8_t>(u(472, 1));

    // Subframe 3 (Table 20-III).
    out->Cic = static_cast<float>(scaled(s(528, 16), -29));
    out->Omega0 = semicircles(s(544, 32), -31);
    out->Cis = static_cast<float>(scaled(s(576, 16), -29));
    out->i0 = semicircles(s(592, 32), -31);
    out->Crc = static_cast<float>(scaled(s(624, 16), -5));
    out->omega = semicircles(s(640, 32), -31);
    out->OmegaDot = static_cast<float>(semicircles(s(672, 24), -43));
    const std::uint32_t iode3 = u(696, 8);
    out->IDOT = static_cast<float>(semicircles(s(704, 14), -43));

    // Equal issue numbers show that the three subframes belong to one data set: IODC 0x12A needs
    // 0x2A in both other subframes. The ten-bit broadcast week cannot reach the marker value
    // itself, so the marker always means a mismatch here, and addToEphemerisList then refuses the
    // record.
    const std::uint32_t iodcLow = static_cast<std::uint32_t>(out->IODC) & 0xFFU;
    if (iode2 != iode3 || iode2 != iodcLow) {
        out->header.week = EMPTY_RECORD_WEEK;
    }
    return out->header.week != EMPTY_RECORD_WEEK;
}

void findVisibleSatellites(const EphemerisList* list,
                           double t,
                           const GeodeticPosition* position,
                           double maskDeg,
                           std::uint16_t* count,
                           std::uint16_t prns[],
                           double velocities[][3],
                           double losNed[][3],
                           double los[][3],
                           double lookAngles[][2])
{
    if (list == nullptr) {
        if (count != nullptr) {
            *count = 0;
        }
        return;
    }
    const double latitude = position->latitude * DEG_TO_RAD;
    const double longitude = position->longitude * DEG_TO_RAD;
    double receiver[3];
    llaToECEF(latitude, longitude, position->height, receiver);
    double rotation[3][3];
    ecefToNEDMatrix3x3(rotation, latitude, longitude);
    const double mask = maskDeg * DEG_TO_RAD;

    std::uint16_t found = 0;
    const std::int32_t nodes = ephemerisListPrnCount(list);
    for (std::int32_t k = 0; k < nodes; ++k) {
        const EphemerisRecord* record = getEphemerisByIndex(static_cast<std::int16_t>(k), list);
        if (record == nullptr || record->flags >= HEALTH_FLAGS
            || record->header.week == EMPTY_RECORD_WEEK) {
            continue;
        }
        double satellite[3];
        double clockBias = 0.0;
        double velocity[3];
        // With tau = 0 and t taken as the transmit time, the geometry leaves out the signal travel
        // time.
        ephemerisSatPosVel(*record, t, 0.0, satellite, &clockBias, velocity);
        // Preset: a zero or undefined range leaves the flag unwritten, and counts as not visible.
        std::uint16_t visible = 0;
        double angles[2] = {0.0, 0.0};
        double ned[3] = {0.0, 0.0, 0.0};
        double unit[3];
        double range = 0.0;
        computeLookAngles(satellite, receiver, rotation, mask, &visible, angles, ned, unit, &range);
        if (visible == 0) {
            continue;
        }
        // Results are packed by found, not by k: if the second of three PRN nodes is below the
        // mask, entries 0 and 1 hold the first and third node.
        prns[found] = record->header.prn;
        for (int i = 0; i < 3; ++i) {
            velocities[found][i] = velocity[i];
            losNed[found][i] = ned[i];
            los[found][i] = unit[i];
        }
        lookAngles[found][0] = angles[0];
        lookAngles[found][1] = angles[1];
        ++found;
    }
    *count = found;
}

void setPerPrnValues(std::uint32_t prn, double a, double b)
{
    if (prn >= PER_PRN_TABLE_SIZE) {
        return;  // the tables hold PRN 0 to 32
    }
    const std::lock_guard<std::mutex> lock(perPrnMutex);
    perPrnFirst[prn] = a;
    perPrnSecond[prn] = b;
}

// True says only that prn is in range. The tables start out zeroed, so a PRN that was never set
// reads as 0.0 and 0.0.
bool getPerPrnValues(std::uint32_t prn, double* a, double* b)
{
    if (prn >= PER_PRN_TABLE_SIZE) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(perPrnMutex);
    if (a != nullptr) {
        *a = perPrnFirst[prn];
    }
    if (b != nullptr) {
        *b = perPrnSecond[prn];
    }
    return true;
}

}  // namespace pelmor
