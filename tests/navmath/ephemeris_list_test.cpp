// Ephemeris lists per PRN, subframe decoding, bit-field readers and the visibility search.
// SPDX-License-Identifier: MIT
#include "navmath/ephemeris_list.h"

#include "navmath/ephemeris_state.h"
#include "navmath/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace pelmor {
namespace {

// Tests the newest-first ephemeris lists, the bit-field and subframe decoders, the visibility
// search and the table of values per PRN. record() and orbit() make the input, and List owns an
// EphemerisList and frees it even when an ASSERT leaves a test early. Records are added in a
// chosen order, because the place of a new one depends on those already held, and are read back
// through the lookups or by walking the nodes. subframes() packs raw integers with putBits(), and
// the decoded fields are compared with the same integers scaled in the test. look() runs the
// visibility search into a Sky.
constexpr double SEMICIRCLE_PI = 3.1415926535898;

// The week and seconds go into the header, and toc and toe are bare seconds of a week that get
// their week number by comparison with it. The IODE is the low byte of the IODC. Other fields stay
// zero, which includes the flags, so the satellite counts as healthy.
EphemerisRecord record(int prn,
                       std::int16_t week,
                       std::uint32_t seconds,
                       std::uint32_t toc,
                       std::uint32_t toe,
                       int iodc)
{
    EphemerisRecord r{};
    r.header.prn = static_cast<std::uint8_t>(prn);
    r.header.week = week;
    r.header.seconds = seconds;
    r.toc = toc;
    r.toe = toe;
    r.IODC = static_cast<std::int16_t>(iodc);
    r.IODE = static_cast<std::uint8_t>(iodc & 0xFF);
    return r;
}

// Owns a list for the length of a test.
struct List
{
    // This struct is the sole owner: copying is deleted, since a second destructor would destroy
    // the same list again. Tests pass a maxPerPrn of 0 where no record should be dropped.
    EphemerisList* list;
    explicit List(std::int32_t maxPerPrn) : list(createEphemerisList(maxPerPrn)) {}
    ~List() { destroyEphemerisList(list); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    // Walks the PRN nodes and, under the matching one, its records from head to tail, so the
    // result shows the stored order as well as the content. A PRN that is not listed gives an
    // empty vector.
    std::vector<std::uint32_t> tocsOf(int prn) const
    {
        std::vector<std::uint32_t> out;
        for (const PrnEphemerisNode* p = list->head; p != nullptr; p = p->next) {
            if (p->prn == prn) {
                for (const EphemerisNode* n = p->head; n != nullptr; n = n->next) {
                    out.push_back(n->record.toc);
                }
            }
        }
        return out;
    }
};

TEST(EphemerisList, CreateEmpty)
{
    List l(0);
    ASSERT_NE(l.list, nullptr);
    EXPECT_EQ(ephemerisListPrnCount(l.list), 0);
    EXPECT_EQ(l.list->head, nullptr);
    EXPECT_EQ(getEphemerisOfPrn(1, l.list), nullptr);
    EXPECT_EQ(getEphemerisByIndex(0, l.list), nullptr);
    // Destroying a null list must be accepted.
    destroyEphemerisList(nullptr);
}

TEST(EphemerisList, DuplicatesAndForce)
{
    List l(0);
    const EphemerisRecord r = record(5, 2000, 7200, 7200, 7200, 33);
    EXPECT_EQ(addToEphemerisList(&r, l.list, 0), EPHEMERIS_ADDED);
    EXPECT_EQ(addToEphemerisList(&r, l.list, 0), EPHEMERIS_DUPLICATE);
    EXPECT_EQ(l.tocsOf(5).size(), 1U);
    // A non-zero last argument overrides the duplicate check, so the same record is stored twice.
    EXPECT_EQ(addToEphemerisList(&r, l.list, 1), EPHEMERIS_ADDED);
    EXPECT_EQ(l.tocsOf(5).size(), 2U);
    // The node's own count has to agree with the number of records found by walking.
    EXPECT_EQ(l.list->head->count, 2);

    // Another IODC with the same times is not a duplicate.
    const EphemerisRecord other = record(5, 2000, 7200, 7200, 7200, 34);
    EXPECT_EQ(addToEphemerisList(&other, l.list, 0), EPHEMERIS_ADDED);

    EphemerisRecord empty = r;
    empty.header.week = EMPTY_RECORD_WEEK;
    EXPECT_EQ(addToEphemerisList(&empty, l.list, 0), EPHEMERIS_INVALID);
    // The refused record adds no node, and those accepted before it all sit under PRN 5, so one
    // PRN is counted.
    EXPECT_EQ(ephemerisListPrnCount(l.list), 1);
}

TEST(EphemerisList, LimitKeepsNewestFirst)
{
    List l(2);
    // The IODCs become 0, 1 and 2, so none of the three is a duplicate. The third add exceeds the
    // limit of two and pushes out the oldest, with toc 0.
    for (std::uint32_t t : {0U, 7200U, 14400U}) {
        const EphemerisRecord r = record(9, 2000, t, t, t, static_cast<int>(t / 7200));
        EXPECT_EQ(addToEphemerisList(&r, l.list, 0), EPHEMERIS_ADDED);
    }
    EXPECT_EQ(l.tocsOf(9), (std::vector<std::uint32_t>{14400, 7200}));
    // Older than both: goes last and is dropped at once.
    const EphemerisRecord old = record(9, 1999, 500000, 500000, 500000, 77);
    // The answer is EPHEMERIS_ADDED although the record does not outlast the call, so this value
    // alone does not prove that the list holds it.
    EXPECT_EQ(addToEphemerisList(&old, l.list, 0), EPHEMERIS_ADDED);
    EXPECT_EQ(l.tocsOf(9), (std::vector<std::uint32_t>{14400, 7200}));
    EXPECT_EQ(l.list->head->count, 2);
}

TEST(EphemerisList, NewerTocOlderToeGoesBehindHead)
{
    List l(0);
    const EphemerisRecord head = record(3, 2000, 7200, 7200, 14400, 1);
    // The toc of 10800 is later than the head's 7200, but the toe of 10800 is earlier than its
    // 14400. A later toc alone does not win the front place, so getEphemerisOfPrn() keeps
    // returning IODC 1.
    const EphemerisRecord mixed = record(3, 2000, 7200, 10800, 10800, 2);
    ASSERT_EQ(addToEphemerisList(&head, l.list, 0), EPHEMERIS_ADDED);
    ASSERT_EQ(addToEphemerisList(&mixed, l.list, 0), EPHEMERIS_ADDED);
    EXPECT_EQ(l.tocsOf(3), (std::vector<std::uint32_t>{7200, 10800}));
    EXPECT_EQ(getEphemerisOfPrn(3, l.list)->IODC, 1);
}

TEST(EphemerisList, IndexFollowsPrnOrder)
{
    List l(0);
    for (int prn : {4, 17, 8}) {
        const EphemerisRecord r = record(prn, 2000, 0, 0, 0, prn);
        ASSERT_EQ(addToEphemerisList(&r, l.list, 0), EPHEMERIS_ADDED);
    }
    EXPECT_EQ(ephemerisListPrnCount(l.list), 3);
    ASSERT_NE(getEphemerisByIndex(0, l.list), nullptr);
    EXPECT_EQ(getEphemerisByIndex(0, l.list)->header.prn, 8);  // added last, comes first
    EXPECT_EQ(getEphemerisByIndex(2, l.list)->header.prn, 4);
    // Valid indexes run from 0 to the PRN count less one; the values just outside give null.
    EXPECT_EQ(getEphemerisByIndex(-1, l.list), nullptr);
    EXPECT_EQ(getEphemerisByIndex(3, l.list), nullptr);
    EXPECT_EQ(getEphemerisOfPrn(17, l.list)->IODC, 17);
    EXPECT_EQ(getEphemerisOfPrn(18, l.list), nullptr);
}

TEST(EphemerisList, FindByIodeNewestFirst)
{
    List l(0);
    const EphemerisRecord a = record(6, 2000, 0, 0, 0, 0x120);
    EphemerisRecord b = record(6, 2000, 7200, 7200, 7200, 0x220);  // same low byte 0x20
    b.af0 = 1.0F;
    ASSERT_EQ(addToEphemerisList(&a, l.list, 0), EPHEMERIS_ADDED);
    ASSERT_EQ(addToEphemerisList(&b, l.list, 0), EPHEMERIS_ADDED);
    // Both records match IODE 0x20, and the newer one stands in front, so it is the one returned.
    const EphemerisRecord* found = findEphemerisByIode(6, 0x20, l.list);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->IODC, 0x220);
    EXPECT_EQ(findEphemerisByIode(6, 0x21, l.list), nullptr);
    EXPECT_EQ(findEphemerisByIode(7, 0x20, l.list), nullptr);
}

TEST(EphemerisList, FindForTime)
{
    List l(0);
    const EphemerisRecord first = record(12, 2000, 0, 0, 0, 1);
    const EphemerisRecord second = record(12, 2000, 7200, 7200, 7200, 2);
    ASSERT_EQ(addToEphemerisList(&first, l.list, 0), EPHEMERIS_ADDED);
    ASSERT_EQ(addToEphemerisList(&second, l.list, 0), EPHEMERIS_ADDED);
    // The lookup takes the newest record that is not later than the given time: second 7199 still
    // gets the first record, 7200 the second. The week counts before the seconds, so 604799 in
    // week 1999 lies before both records although its seconds are larger.
    const struct
    {
        const char* name;
        std::uint16_t week;
        double sow;
        int wantIodc;  // 0: none
    } cases[] = {
        {"just_before_second", 2000, 7199.0,   1},
        {"at_second",          2000, 7200.0,   2},
        {"next_week",          2001, 0.0,      2},
        {"before_first",       1999, 604799.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EphemerisRecord* r = findEphemerisForTime(12, c.week, c.sow, l.list);
        if (c.wantIodc == 0) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->IODC, c.wantIodc);
        }
    }
    EXPECT_EQ(findEphemerisForTime(13, 2000, 7200.0, l.list), nullptr);
}

TEST(EphemerisList, TocToeWeekFolding)
{
    // toc and toe come without a week, so they get the one that puts them within half a week of
    // the header time. With header second 604794, toc 0 is almost a week back in week 2000 but 6 s
    // ahead in 2001. At a distance of exactly 302400 s the neighbouring week is taken, in both
    // directions.
    const struct
    {
        const char* name;
        std::uint32_t seconds;
        std::uint32_t toc;
        std::int16_t wantWeek;
    } cases[] = {
        {"toc_in_next_week",     604794, 0,      2001},
        {"toc_in_previous_week", 0,      597600, 1999},
        {"exactly_half_after",   0,      302400, 1999},
        {"exactly_half_before",  302400, 0,      2001},
        {"same_week",            100000, 102000, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EphemerisRecord r = record(1, 2000, c.seconds, c.toc, c.toc, 1);
        WeekSec toc{};
        WeekSec toe{};
        ephemerisTocToeTimes(&r, &toc, &toe);
        EXPECT_EQ(toc.week, c.wantWeek);
        EXPECT_EQ(toc.seconds, c.toc);
        EXPECT_EQ(toe.week, c.wantWeek);
    }
}

TEST(EphemerisList, TocAndToeFoldSeparately)
{
    // Near the week end: toc 0 lies in the next week, toe in the header's own week.
    const EphemerisRecord r = record(1, 2000, 604794, 0, 597600, 1);
    WeekSec toc{};
    WeekSec toe{};
    ephemerisTocToeTimes(&r, &toc, &toe);
    EXPECT_EQ(toc.week, 2001);
    EXPECT_EQ(toc.seconds, 0U);
    EXPECT_EQ(toe.week, 2000);
    EXPECT_EQ(toe.seconds, 597600U);
}

TEST(EphemerisList, DuplicateNeedsIodcTocAndToeTimesAllEqual)
{
    const EphemerisRecord kept = record(7, 2000, 7200, 7200, 14400, 40);
    // A later transmission time alone does not make a new ephemeris. In same_seconds_next_week the
    // toc and toe seconds are unchanged, but they fold into week 2001, so the full times differ
    // and the record is added.
    const struct
    {
        const char* name;
        EphemerisRecord candidate;
        std::int32_t want;
    } cases[] = {
        {"same_everything",         record(7, 2000, 7200, 7200,  14400, 40), EPHEMERIS_DUPLICATE},
        {"other_transmission_time", record(7, 2000, 9000, 7200,  14400, 40), EPHEMERIS_DUPLICATE},
        {"other_toe",               record(7, 2000, 7200, 7200,  21600, 40), EPHEMERIS_ADDED    },
        {"other_toc",               record(7, 2000, 7200, 10800, 14400, 40), EPHEMERIS_ADDED    },
        {"same_seconds_next_week",  record(7, 2001, 7200, 7200,  14400, 40), EPHEMERIS_ADDED    },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own list, so a candidate is compared with the kept record and not
        // with earlier candidates.
        List l(0);
        ASSERT_EQ(addToEphemerisList(&kept, l.list, 0), EPHEMERIS_ADDED);
        EXPECT_EQ(addToEphemerisList(&c.candidate, l.list, 0), c.want);
        EXPECT_EQ(l.list->head->count, c.want == EPHEMERIS_ADDED ? 2 : 1);
    }
}

TEST(BitFields, KnownReads)
{
    // Offsets count from the most significant bit of the first byte. 0xA5 is 1010 0101, so the
    // first four bits read 10 unsigned, and 10 - 16 = -6 as two's complement.
    const std::uint8_t a5[1] = {0xA5};
    EXPECT_EQ(getUnsignedBits(a5, 0, 4), 10U);
    EXPECT_EQ(getSignedBits(a5, 0, 4), -6);
    EXPECT_EQ(getUnsignedBits(a5, 4, 4), 5U);
    EXPECT_EQ(getSignedBits(a5, 4, 4), 5);
    // A signed field of one bit holds just the sign, so a set bit reads as -1.
    EXPECT_EQ(getSignedBits(a5, 0, 1), -1);

    // Across byte boundaries.
    const std::uint8_t b[3] = {0x0F, 0xF0, 0x81};
    EXPECT_EQ(getUnsignedBits(b, 4, 8), 0xFFU);
    EXPECT_EQ(getUnsignedBits(b, 12, 12), 0x081U);
    EXPECT_EQ(getSignedBits(b, 4, 8), -1);
}

TEST(BitFields, ThirtyTwoBitsWithTopBitSet)
{
    // Sign extension of a 32-bit field shifted by the full width.
    const std::uint8_t b[5] = {0x80, 0x00, 0x00, 0x01, 0xFF};
    EXPECT_EQ(getUnsignedBits(b, 0, 32), 0x80000001U);
    EXPECT_EQ(getSignedBits(b, 0, 32), std::numeric_limits<std::int32_t>::min() + 1);
    const std::uint8_t ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(getSignedBits(ones, 0, 32), -1);
    EXPECT_EQ(getUnsignedBits(ones, 0, 32), 0xFFFFFFFFU);
    const std::uint8_t maxPos[4] = {0x7F, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(getSignedBits(maxPos, 0, 32), std::numeric_limits<std::int32_t>::max());
}

TEST(BitFields, WidthsOutsideOneToThirtyTwo)
{
    // Widths 0 and 33 and the offset -1 give 0 instead of a read. With every bit set, any bit that
    // was read would show.
    const std::uint8_t b[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(getUnsignedBits(b, 0, 0), 0U);
    EXPECT_EQ(getUnsignedBits(b, 0, 33), 0U);
    EXPECT_EQ(getSignedBits(b, 0, 33), 0);
    EXPECT_EQ(getSignedBits(b, -1, 8), 0);
}

// Writes the n-bit field value at the bit offset of a most-significant-first buffer.
void putBits(std::vector<std::uint8_t>& bits, int offset, int n, std::int64_t value)
{
    // The conversion keeps the two's complement pattern, so a negative value is packed by its low
    // n bits: -12 in 8 bits is 0xF4.
    const auto v = static_cast<std::uint64_t>(value);
    for (int k = 0; k < n; ++k) {
        const int bit = offset + k;
        // k = 0 takes the highest of the n bits, so the field is written from its top bit down.
        const bool one = ((v >> (n - 1 - k)) & 1U) != 0;
        const auto mask = static_cast<std::uint8_t>(0x80U >> (bit % 8));
        if (one) {
            bits[bit / 8] = static_cast<std::uint8_t>(bits[bit / 8] | mask);
        } else {
            // Zero bits are cleared rather than skipped, so writing a field again replaces its old
            // content.
            bits[bit / 8] = static_cast<std::uint8_t>(bits[bit / 8] & ~mask);
        }
    }
}

// Three parity-stripped subframes with a field of each kind set (IS-GPS-200 Tables 20-I, 20-III).
std::vector<std::uint8_t> subframes(std::uint32_t towCount, int iodc, int iode2, int iode3)
{
    // Without parity a subframe has 240 bits, or 30 bytes, so the second begins at bit 240 and the
    // third at bit 480. Fields that are not written stay zero.
    std::vector<std::uint8_t> bits(90, 0);
    putBits(bits, 24, 17, towCount);
    putBits(bits, 48, 10, 987);       // week mod 1024
    putBits(bits, 58, 2, 3);          // codes on L2: only the low bit is kept
    putBits(bits, 60, 4, 9);          // URA
    putBits(bits, 64, 6, 0x21);       // health
    // The ten bits of the IODC lie in two places: 0x2A5 puts 2 here and 0xA5 at bit 168.
    putBits(bits, 70, 2, iodc >> 8);  // IODC high bits
    putBits(bits, 72, 1, 1);          // L2 P data flag
    putBits(bits, 160, 8, -12);       // TGD
    putBits(bits, 168, 8, iodc & 0xFF);
    putBits(bits, 176, 16, 22500);     // toc / 16
    putBits(bits, 192, 8, -3);         // af2
    putBits(bits, 200, 16, -1234);     // af1
    putBits(bits, 216, 22, -2000000);  // af0
    putBits(bits, 288, 8, iode2);
    putBits(bits, 296, 16, -1500);          // Crs
    putBits(bits, 312, 16, 12000);          // delta n
    putBits(bits, 328, 32, -1500000000LL);  // M0
    putBits(bits, 360, 16, -300);           // Cuc
    // The eccentricity is unsigned: 0xC0000000 is 3221225472, and times 2^-33 that gives 0.375. A
    // signed read would make it negative.
    putBits(bits, 376, 32, 0xC0000000LL);   // e, top bit set
    putBits(bits, 408, 16, 4000);           // Cus
    // This raw value also exceeds the largest signed 32-bit number, so sqrtA must be read
    // unsigned.
    putBits(bits, 424, 32, 2702000000LL);   // sqrtA
    putBits(bits, 456, 16, 22500);          // toe / 16
    putBits(bits, 472, 1, 1);               // fit interval flag
    putBits(bits, 528, 16, 77);             // Cic
    putBits(bits, 544, 32, 2000000000LL);   // Omega0
    putBits(bits, 576, 16, -88);            // Cis
    putBits(bits, 592, 32, 650000000LL);    // i0
    putBits(bits, 624, 16, 7000);           // Crc
    // The lowest 32-bit value times 2^-31 is -1 semicircle, so the decoded omega has to be exactly
    // minus pi.
    putBits(bits, 640, 32, -2147483648LL);  // omega
    putBits(bits, 672, 24, -25000);         // Omega dot
    putBits(bits, 696, 8, iode3);
    putBits(bits, 704, 14, -8000);  // IDOT
    return bits;
}

TEST(DecodeSubframes, ScaledFields)
{
    const std::vector<std::uint8_t> bits = subframes(1001, 0x2A5, 0xA5, 0xA5);
    EphemerisRecord r{};
    ASSERT_TRUE(decodeEphemerisSubframes(21, bits.data(), &r));
    EXPECT_EQ(r.header.prn, 21);
    EXPECT_EQ(r.header.week, 987);
    // The TOW count names the start of the next subframe in units of 6 s, so this one began at
    // (1001 - 1) * 6 = 6000.
    EXPECT_EQ(r.header.seconds, 6000U);
    // Health fills the bits from bit 2 upwards, and the two low bits hold the kept L2 code bit and
    // the L2 P data flag: 0x84 + 2 + 1 = 0x87. The raw L2 code of 3 must not spill over into its
    // neighbours.
    EXPECT_EQ(r.flags, 0x21 << 2 | 0x02 | 0x01);
    EXPECT_EQ(r.URA, 9);
    EXPECT_EQ(r.IODC, 0x2A5);
    EXPECT_EQ(r.IODE, 0xA5);
    // The expected value is worked out in double and rounded to float once at the end, which
    // allows an exact comparison.
    EXPECT_EQ(r.Tgd, static_cast<float>(-12 * std::ldexp(1.0, -31)));
    EXPECT_EQ(r.toc, 360000U);
    EXPECT_EQ(r.af2, static_cast<float>(-3 * std::ldexp(1.0, -55)));
    EXPECT_EQ(r.af1, static_cast<float>(-1234 * std::ldexp(1.0, -43)));
    EXPECT_EQ(r.af0, static_cast<float>(-2000000 * std::ldexp(1.0, -31)));
    EXPECT_EQ(r.Crs, -1500 / 32.0F);
    // Angles are sent in semicircles and turned into radians with the shortened pi defined at the
    // top; a longer pi could change the last bits.
    EXPECT_EQ(r.DeltaN, static_cast<float>(12000 * std::ldexp(1.0, -43) * SEMICIRCLE_PI));
    EXPECT_DOUBLE_EQ(r.M0, -1500000000 * std::ldexp(1.0, -31) * SEMICIRCLE_PI);
    EXPECT_EQ(r.Cuc, static_cast<float>(-300 * std::ldexp(1.0, -29)));
    EXPECT_EQ(r.e, 0.375);
    EXPECT_EQ(r.Cus, static_cast<float>(4000 * std::ldexp(1.0, -29)));
    EXPECT_EQ(r.sqrtA, 2702000000.0 / 524288.0);
    EXPECT_EQ(r.toe, 360000U);
    EXPECT_EQ(r.fitFlag, 1);
    EXPECT_EQ(r.Cic, static_cast<float>(77 * std::ldexp(1.0, -29)));
    EXPECT_DOUBLE_EQ(r.Omega0, 2000000000 * std::ldexp(1.0, -31) * SEMICIRCLE_PI);
    EXPECT_EQ(r.Cis, static_cast<float>(-88 * std::ldexp(1.0, -29)));
    EXPECT_DOUBLE_EQ(r.i0, 650000000 * std::ldexp(1.0, -31) * SEMICIRCLE_PI);
    EXPECT_EQ(r.Crc, 7000 / 32.0F);
    EXPECT_EQ(r.omega, -SEMICIRCLE_PI);
    EXPECT_EQ(r.OmegaDot, static_cast<float>(-25000 * std::ldexp(1.0, -43) * SEMICIRCLE_PI));
    EXPECT_EQ(r.IDOT, static_cast<float>(-8000 * std::ldexp(1.0, -43) * SEMICIRCLE_PI));
}

TEST(DecodeSubframes, TowCountAndIodeChecks)
{
    // The IODC is 0x133, so a valid set needs 0x33 as the IODE of both subframes; two equal values
    // of 0x34 fail as well. The count less one, times 6, gives the seconds: 50 gives 294 and
    // 100800 gives 604794. A count of 0 wraps back to the last subframe of the week, also 604794.
    const struct
    {
        const char* name;
        std::uint32_t towCount;
        int iode2;
        int iode3;
        bool valid;
        std::uint32_t seconds;
    } cases[] = {
        {"tow_count_one",     1,      0x33, 0x33, true,  0     },
        {"tow_count_zero",    0,      0x33, 0x33, true,  604794},
        {"last_of_week",      100800, 0x33, 0x33, true,  604794},
        {"subframe3_differs", 50,     0x33, 0x34, false, 294   },
        {"iodc_differs",      50,     0x34, 0x34, false, 294   },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bits = subframes(c.towCount, 0x133, c.iode2, c.iode3);
        EphemerisRecord r{};
        EXPECT_EQ(decodeEphemerisSubframes(4, bits.data(), &r), c.valid);
        // A set that does not match is marked with EMPTY_RECORD_WEEK, the mark that
        // addToEphemerisList() refuses, while the seconds are still filled in.
        EXPECT_EQ(r.header.week, c.valid ? 987 : EMPTY_RECORD_WEEK);
        EXPECT_EQ(r.header.seconds, c.seconds);
    }
}

// A GPS-like orbit: circular, 55 degrees, with the right ascension and mean anomaly given.
EphemerisRecord orbit(int prn, double omega0, double m0)
{
    // toc and toe are 0, so the t given to the search is also the time since the reference epoch
    // of the orbit.
    EphemerisRecord r = record(prn, 2000, 0, 0, 0, prn);
    // The square of 5153.6 is a semi-major axis of about 26560 km.
    r.sqrtA = 5153.6;
    r.e = 0.0;
    r.i0 = 0.9599310885968813;
    r.Omega0 = omega0;
    r.M0 = m0;
    return r;
}

// Row i of each array belongs to prns[i], and there is room for 32 satellites. The angles are in
// radians, with the elevation in the second column.
struct Sky
{
    std::uint16_t count = 0;
    std::uint16_t prns[32] = {};
    double vel[32][3] = {};
    double ned[32][3] = {};
    double los[32][3] = {};
    double angles[32][2] = {};
};

Sky look(const EphemerisList* list, double t, const GeodeticPosition& p, double maskDeg)
{
    Sky s;
    // No list in these tests can give 999, so a search that leaves the count unwritten is noticed.
    s.count = 999;
    findVisibleSatellites(list, t, &p, maskDeg, &s.count, s.prns, s.vel, s.ned, s.los, s.angles);
    return s;
}

TEST(Visibility, MaskSelectsAndEntriesAreConsistent)
{
    List l(0);
    for (int prn = 1; prn <= 24; ++prn) {
        // The factor is 60 degrees in radians, which gives six orbital planes around the equator.
        // The steps of 0.7 rad spread the satellites along them, so that some are up and others
        // are below the horizon.
        const EphemerisRecord r = orbit(prn, (prn % 6) * 1.0471975511965976, prn * 0.7);
        ASSERT_EQ(addToEphemerisList(&r, l.list, 0), EPHEMERIS_ADDED);
    }
    const GeodeticPosition where{47.0, 8.0, 500.0};
    const double t = 3600.0;
    // A mask of -90 degrees lets every satellite through and gives the full set against which the
    // masked result is checked.
    const Sky all = look(l.list, t, where, -90.0);
    EXPECT_EQ(all.count, 24);
    const Sky above = look(l.list, t, where, 10.0);
    EXPECT_GT(above.count, 3);
    EXPECT_LT(above.count, 24);

    double receiver[3];
    // llaToECEF() takes radians, whereas the search takes the position and the mask in degrees.
    llaToECEF(47.0 * 0.0174532925199433, 8.0 * 0.0174532925199433, 500.0, receiver);
    int expected = 0;
    for (int i = 0; i < all.count; ++i) {
        if (all.angles[i][1] > 10.0 * 0.0174532925199433) {
            ASSERT_LT(expected, above.count);
            EXPECT_EQ(above.prns[expected], all.prns[i]);  // list order kept
            ++expected;
        }
        // Elevation from the down component, unit lines of sight, and the satellite's velocity.
        EXPECT_NEAR(all.angles[i][1], std::asin(-all.ned[i][2]), 1e-12);
        EXPECT_NEAR(std::hypot(all.los[i][0], all.los[i][1], all.los[i][2]), 1.0, 1e-12);
        // The reference state comes from ephemerisSatPosVel() with the stored record and the same
        // t, so the loop checks the geometry and selection of the search, not the orbit model
        // itself.
        const EphemerisRecord* r =
            getEphemerisOfPrn(static_cast<std::int16_t>(all.prns[i]), l.list);
        double pos[3];
        double clock = 0.0;
        double vel[3];
        ephemerisSatPosVel(*r, t, 0.0, pos, &clock, vel);
        const double range =
            std::hypot(pos[0] - receiver[0], pos[1] - receiver[1], pos[2] - receiver[2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(all.vel[i][k], vel[k]);
            EXPECT_NEAR(all.los[i][k], (pos[k] - receiver[k]) / range, 1e-12);
        }
    }
    // Together with the order check in the loop, this shows that no satellite above the mask is
    // missing and none is added.
    EXPECT_EQ(expected, above.count);
}

TEST(Visibility, UnhealthyAndEmptySkipped)
{
    List l(0);
    // Above the receiver at the equator and Greenwich: right ascension and mean anomaly 0.
    EphemerisRecord sick = orbit(2, 0.0, 0.0);
    // The health field starts at bit 2, so 0x04 is its lowest bit, and a single set bit is enough
    // to exclude the satellite.
    sick.flags = 0x04;
    ASSERT_EQ(addToEphemerisList(&sick, l.list, 0), EPHEMERIS_ADDED);
    EphemerisRecord l2only = orbit(3, 0.0, 0.0);
    l2only.flags = 0x03;  // code and data flags only: healthy
    ASSERT_EQ(addToEphemerisList(&l2only, l.list, 0), EPHEMERIS_ADDED);
    const Sky s = look(l.list, 0.0, GeodeticPosition{0.0, 0.0, 0.0}, 0.0);
    ASSERT_EQ(s.count, 1);
    EXPECT_EQ(s.prns[0], 3);
    // Both satellites share this orbit, so an elevation above 80 degrees shows that PRN 2 was left
    // out for its health and not for its position.
    EXPECT_GT(s.angles[0][1], 80.0 * 0.0174532925199433);
}

TEST(Visibility, ExactlyAtMaskIsNotVisible)
{
    List l(0);
    const EphemerisRecord r = orbit(7, 0.4, 0.9);
    ASSERT_EQ(addToEphemerisList(&r, l.list, 0), EPHEMERIS_ADDED);
    const GeodeticPosition where{30.0, 20.0, 0.0};
    const Sky all = look(l.list, 0.0, where, -90.0);
    ASSERT_EQ(all.count, 1);
    const double elevation = all.angles[0][1];
    // The mask in degrees whose conversion gives the elevation to the last bit.
    double maskDeg = elevation / 0.0174532925199433;
    // Dividing by the factor and multiplying again can miss the elevation by a last bit. The loop
    // moves the mask to neighbouring doubles, at most eight times, until the product is equal; the
    // ASSERT below stops the test if that fails.
    for (int k = 0; k < 8 && maskDeg * 0.0174532925199433 != elevation; ++k) {
        maskDeg = std::nextafter(maskDeg, maskDeg * 0.0174532925199433 < elevation ? 1e9 : -1e9);
    }
    ASSERT_EQ(maskDeg * 0.0174532925199433, elevation);
    // Visible means strictly above the mask: an equal elevation is left out, and a mask one double
    // lower lets the satellite in.
    EXPECT_EQ(look(l.list, 0.0, where, maskDeg).count, 0);
    EXPECT_EQ(look(l.list, 0.0, where, std::nextafter(maskDeg, -1e9)).count, 1);
}

TEST(Visibility, UndefinedRangeIsNotVisible)
{
    // A NaN position gives no look angles; the flag was left unset.
    List l(0);
    EphemerisRecord r = orbit(11, 0.0, 0.0);
    // Adding does not look at the orbit terms, so the NaN gets as far as the search. Even the mask
    // of -90 degrees must not let it through.
    r.sqrtA = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(addToEphemerisList(&r, l.list, 0), EPHEMERIS_ADDED);
    const Sky s = look(l.list, 0.0, GeodeticPosition{0.0, 0.0, 0.0}, -90.0);
    EXPECT_EQ(s.count, 0);
}

// These three dereferenced a null list, where the other list functions refuse it.
TEST(EphemerisList, NullListRefused)
{
    EXPECT_EQ(ephemerisListPrnCount(nullptr), 0);
    const EphemerisRecord r = record(5, 2100, 0, 7200, 7200, 9);
    EXPECT_EQ(addToEphemerisList(&r, nullptr, 0), EPHEMERIS_INVALID);
    // Forcing the add skips the duplicate check, not the check for a null list.
    EXPECT_EQ(addToEphemerisList(&r, nullptr, 1), EPHEMERIS_INVALID);
    List l(0);
    EXPECT_EQ(addToEphemerisList(nullptr, l.list, 0), EPHEMERIS_INVALID);
    EXPECT_EQ(ephemerisListPrnCount(l.list), 0);

    const Sky s = look(nullptr, 0.0, GeodeticPosition{0.0, 0.0, 0.0}, -90.0);
    EXPECT_EQ(s.count, 0);
    // Without a list the count is set to 0 if there is one to set, as just shown, and null output
    // pointers are accepted.
    findVisibleSatellites(nullptr, 0.0, nullptr, 0.0, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
}

TEST(PerPrnValues, PrnBeyondTablesIgnored)
{
    // The tables hold PRN 0 to 32; larger PRNs wrote past them.
    for (std::uint32_t prn = 0; prn <= 32; ++prn) {
        // The values belong to no object passed in, so they outlast a single call. Every entry is
        // filled first, which keeps the result independent of what was stored before.
        setPerPrnValues(prn, 100.0 + prn, -100.0 - prn);
    }
    setPerPrnValues(0, 1.0, 2.0);
    setPerPrnValues(32, 3.0, 4.0);
    setPerPrnValues(33, 5.0, 6.0);
    // The largest unsigned value is what -1 turns into; a signed comparison with the upper limit
    // would let it pass.
    setPerPrnValues(0xFFFFFFFFU, 7.0, 8.0);
    // Reading all 33 entries shows that the two refused writes changed none of them and that 0 and
    // 32 hold their second pair.
    for (std::uint32_t prn = 0; prn <= 32; ++prn) {
        SCOPED_TRACE(prn);
        double a = 0.0;
        double b = 0.0;
        ASSERT_TRUE(getPerPrnValues(prn, &a, &b));
        EXPECT_EQ(a, prn == 0 ? 1.0 : prn == 32 ? 3.0 : 100.0 + prn);
        EXPECT_EQ(b, prn == 0 ? 2.0 : prn == 32 ? 4.0 : -100.0 - prn);
    }
    double untouched = 9.0;
    EXPECT_FALSE(getPerPrnValues(33, &untouched, &untouched));
    // A refused PRN leaves the outputs as they were, and a null output pointer does no harm there.
    EXPECT_FALSE(getPerPrnValues(0xFFFFFFFFU, &untouched, nullptr));
    EXPECT_EQ(untouched, 9.0);
}

}  // namespace
}  // namespace pelmor
