// Tests of the external signal-override sets: look-ups by PRN and deep copies.
// SPDX-License-Identifier: MIT
#include "signal/signal_overrides.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace pelmor {
namespace {

SignalOverrideRecord overrideFor(std::uint8_t prn, double bias)
{
    SignalOverrideRecord r;
    r.prn = prn;
    r.rangeBias = bias;
    r.ionoVariance = bias * 2.0;
    r.spare[6] = bias * 3.0;
    return r;
}

void fill(XUTC& set, std::initializer_list<std::uint8_t> prns)
{
    ASSERT_EQ(set.resize(prns.size()), prns.size());
    int i = 0;
    for (std::uint8_t prn : prns) {
        set.records()[i] = overrideFor(prn, 10.0 + i);
        ++i;
    }
}

TEST(XutcSet, NewSetIsEmpty)
{
    const XUTC x;
    EXPECT_EQ(x.count(), 0);
    EXPECT_EQ(x.records(), nullptr);
    EXPECT_TRUE(x.ownsRecords());
    for (int prn : {0, 1, 32, 255}) {
        SCOPED_TRACE(prn);
        EXPECT_EQ(x.countByPrn(static_cast<std::uint8_t>(prn)), 0);
        EXPECT_EQ(x.getByPrn(static_cast<std::uint8_t>(prn), 0), nullptr);
    }
    const SignalOverrideRecord r;
    EXPECT_EQ(r.prn, 0);
    EXPECT_EQ(r.l5Power, 0.0);
}

TEST(XutcSet, RecordsOfAPrnAreFoundInRecordOrder)
{
    XUTC x;
    fill(x, {5, 7, 5});
    EXPECT_EQ(x.countByPrn(5), 2);
    EXPECT_EQ(x.countByPrn(7), 1);
    EXPECT_EQ(x.countByPrn(6), 0);
    EXPECT_EQ(x.getByPrn(5, 0), &x.records()[0]);
    EXPECT_EQ(x.getByPrn(5, 1), &x.records()[2]);
    EXPECT_EQ(x.getByPrn(5, 2), nullptr);
    EXPECT_EQ(x.getByPrn(7, 0), &x.records()[1]);
    EXPECT_EQ(x.getByPrn(7, 1), nullptr);
    EXPECT_EQ(x.getByPrn(5, -1), nullptr);
}

TEST(XutcSet, AssignmentMakesAnIndependentCopy)
{
    XUTC target;
    fill(target, {1, 2, 3, 4, 5});
    XUTC source;
    fill(source, {9, 8, 9});
    source.tag.set(77, Tow(2000, 12.5), 0.25);

    target = source;
    EXPECT_TRUE(target.ownsRecords());
    ASSERT_EQ(target.count(), 3);
    EXPECT_NE(target.records(), source.records());
    EXPECT_EQ(target.tag, source.tag);
    EXPECT_EQ(target.countByPrn(9), 2);
    EXPECT_EQ(target.records()[2].spare[6], source.records()[2].spare[6]);
    EXPECT_EQ(target.records()[1].ionoVariance, source.records()[1].ionoVariance);

    source.records()[0].rangeBias = -1.0;
    EXPECT_EQ(target.records()[0].rangeBias, 10.0);

    const XUTC copy(target);
    EXPECT_EQ(copy.count(), 3);
    EXPECT_NE(copy.records(), target.records());
    EXPECT_EQ(copy.records()[1].prn, 8);
}

TEST(XutcSet, AssignmentToAndFromEmptySets)
{
    XUTC full;
    fill(full, {1, 2});
    const XUTC empty;

    XUTC target;
    target = empty;
    EXPECT_EQ(target.count(), 0);
    EXPECT_EQ(target.records(), nullptr);

    target = full;
    EXPECT_EQ(target.count(), 2);
    target = empty;
    EXPECT_EQ(target.count(), 0);
    EXPECT_EQ(target.records(), nullptr);
    EXPECT_EQ(target.countByPrn(1), 0);

    // Assigning twice and to itself must not release anything twice.
    target = full;
    target = full;
    const XUTC& alias = target;  // through a reference clang does not flag
    target = alias;
    EXPECT_EQ(target.count(), 2);
}

// Caller storage has a fixed room; a larger source must never be written past it.
TEST(XutcSet, CallerStorageKeepsOwnershipAndNeverPassesItsRoom)
{
    std::array<SignalOverrideRecord, 4> storage{};
    storage[3].prn = 200;  // guard slot, outside the room given
    XUTC x(storage.data(), 3);
    EXPECT_FALSE(x.ownsRecords());
    EXPECT_EQ(x.count(), 0);

    XUTC source;
    fill(source, {1, 2, 3, 4, 5});
    x = source;
    EXPECT_FALSE(x.ownsRecords());
    EXPECT_EQ(x.records(), storage.data());
    EXPECT_EQ(x.count(), 3);
    EXPECT_EQ(storage[2].prn, 3);
    EXPECT_EQ(storage[3].prn, 200);
    EXPECT_EQ(x.resize(10), 3);
}

TEST(XutcElement, HoldsCopiesInItsOwnRoom)
{
    XUTC source;
    fill(source, {4, 3, 2, 1});
    {
        const XUTC_element e(source);
        EXPECT_FALSE(e.ownsRecords());
        ASSERT_EQ(e.count(), 4);
        EXPECT_NE(e.records(), source.records());
        EXPECT_EQ(e.records()[3].prn, 1);
        EXPECT_EQ(e.room(), 12u);

        XUTC_element copy(e);
        EXPECT_NE(copy.records(), e.records());
        EXPECT_EQ(copy.count(), 4);

        XUTC_element other;
        other = e;
        const XUTC_element& alias = other;  // to itself, through a reference clang does not flag
        other = alias;
        EXPECT_EQ(other.getByPrn(2, 0)->rangeBias, 12.0);
        other = XUTC();
        EXPECT_EQ(other.count(), 0);
    }
    EXPECT_EQ(source.count(), 4);
    EXPECT_EQ(source.records()[0].prn, 4);
}

TEST(XutcElement, TakesAtMostTwelveRecords)
{
    XUTC source;
    ASSERT_EQ(source.resize(20), 20);
    for (int i = 0; i < 20; ++i) {
        source.records()[i] = overrideFor(static_cast<std::uint8_t>(i + 1), i);
    }
    XUTC_element e(source);
    EXPECT_EQ(e.count(), 12);
    EXPECT_EQ(e.records()[11].prn, 12);
    EXPECT_EQ(e.countByPrn(13), 0);

    // An owning set built from the element is a full owning copy.
    XUTC back(e);
    EXPECT_TRUE(back.ownsRecords());
    EXPECT_EQ(back.count(), 12);
}

}  // namespace
}  // namespace pelmor
