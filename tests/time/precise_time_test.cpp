// Tests of PreciseTime, GpsWeekTime and the week-record functions.
// SPDX-License-Identifier: MIT
#include "time/precise_time.h"

#include "time/tow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace pelmor {
namespace {

// Pins down how the time types split a moment into parts and put it back together, with numbers
// that can be worked by hand. The first tests check a count of whole seconds plus a fraction, the
// later ones the forms that hold a week number and seconds into that week. What matters most is
// the carry: how a sum or difference that leaves the range of one part changes the next. Each test
// builds its own values, so they can run in any order.
TEST(PreciseTime, Construction)
{
    // The split cuts toward zero, so both parts carry the sign: -2.25 gives -2 and -0.25, not -3
    // and 0.75.
    const PreciseTime a(-2.25);
    EXPECT_EQ(a.whole, -2);
    EXPECT_EQ(a.fraction, -0.25);
    EXPECT_EQ(a.toDouble(), -2.25);
    // The whole part of the double joins the integer: 10 + 2.5 gives 12 and 0.5.
    const PreciseTime b(std::int64_t{10}, 2.5);
    EXPECT_EQ(b.whole, 12);
    EXPECT_EQ(b.getFraction(), 0.5);
    // The week is flattened into seconds: 2 * 604800 + 5 = 1209605, and the fraction is kept
    // apart.
    const PreciseTime c(Tow(2, 5L, 0.25));
    EXPECT_EQ(c.whole, 2 * 604800 + 5);
    EXPECT_EQ(c.fraction, 0.25);
    const PreciseTime d(7);
    EXPECT_EQ(d.whole, 7);
    EXPECT_EQ(PreciseTime().totalSeconds(), 0.0);
}

TEST(PreciseTime, Arithmetic)
{
    struct Case
    {
        const char* name;
        PreciseTime result;
        std::int64_t whole;
        double fraction;
    };
    // These helpers take the left operand by value, so a compound operator can work on a temporary
    // and the changed copy becomes the table entry.
    const auto plus = [](PreciseTime p, double s) {
        return p += s;
    };
    const auto minus = [](PreciseTime p, double s) {
        return p -= s;
    };
    const auto scaled = [](PreciseTime p, double k) {
        return p *= k;
    };
    const auto plusP = [](PreciseTime p, const PreciseTime& o) {
        return p += o;
    };
    const auto minusP = [](PreciseTime p, const PreciseTime& o) {
        return p -= o;
    };
    // The two parts need not share a sign after a sum: 5.3 - 0.5 stays as 5 and -0.2, not 4 and
    // 0.8. Only a fraction that reaches a full second carries: 5.75 + 1.5 has fractions adding up
    // to 1.25, which gives 7 and 0.25.
    const Case cases[] = {
        {"plus_negative_half", plus(PreciseTime(5,   0.3),                                        -0.5),                             5,-0.2},
        {"plus_carries",                    plus(PreciseTime(5,                           0.75),                                 1.5),                                   7,0.25},
        {"minus",                minus(PreciseTime(5,                                    0.25),                                                                         0.5),                                                                        5,                                  -0.25},
        {"scaled_by_three",                   scaled(PreciseTime(10,                                  0.5),                                                                             3.0),                       31,0.5},
 // whole * k used to lose its fraction: 10 s * 0.25 came out as 2 s.
        {"scaled_keeps_fraction",                scaled(PreciseTime(10),                                  0.25),2,         0.5                                    },
        {"scaled_negative",               scaled(PreciseTime(3, 0.5),                                            -1.0),                                                                     -3,-0.5},
        {"plus_precise",                plusP(PreciseTime(1,                               0.75),                             PreciseTime(2,0.5)),4, 0.25},
        {"minus_precise",minusP(PreciseTime(1,0.25),PreciseTime(2,            0.5)),-1, -0.25},
        {"negated",                    -PreciseTime(4,                          0.5),                                                                -4,                                                                                                                          -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.whole, c.whole);
        // A tolerance is needed because 0.3 and 0.2 have no exact binary form.
        EXPECT_NEAR(c.result.fraction, c.fraction, 1e-15);
        // The rule for the fraction is a size below one second; its sign is free.
        EXPECT_LT(std::abs(c.result.fraction), 1.0);
    }
    PreciseTime p(3, 0.5);
    p.negate();
    EXPECT_EQ(p.toDouble(), -3.5);
}

// Sums of whole seconds beyond 64 bits (from huge or saturated amounts) used to overflow the
// signed 64-bit sum; they now stay at its bounds.
TEST(PreciseTime, HugeSumsStayAtTheBounds)
{
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    struct Case
    {
        const char* name;
        PreciseTime a;
        PreciseTime b;
        std::int64_t whole;
    };
    // In carry_at_max the whole parts alone fit, but 0.75 + 0.5 = 1.25 carries a second onto MAX,
    // so the carry has to be held at the bound as well. In saturated_doubles each operand is
    // already beyond 64 bits when it is constructed.
    const Case sums[] = {
        {"up",           PreciseTime(MAX), PreciseTime(1),       MAX                          },
        {"down",         PreciseTime(MIN), PreciseTime(-2),      MIN                          },
        {"carry_at_max", PreciseTime(MAX,  0.75),                PreciseTime(0.5),              MAX},
        {"saturated_doubles",              PreciseTime(1e300),            PreciseTime(1e300), MAX},
    };
    for (const Case& c : sums) {
        SCOPED_TRACE(c.name);
        PreciseTime p = c.a;
        p += c.b;
        EXPECT_EQ(p.whole, c.whole);
    }
    // Subtraction reaches the lower bound by its own operator, so it is checked apart from the
    // table.
    PreciseTime low(MIN);
    low -= PreciseTime(2);
    EXPECT_EQ(low.whole, MIN);
    // 1e18 still fits in 64 bits (the limit is about 9.22e18), so here it is the added double that
    // drives the result to the bound.
    PreciseTime up(1e18);
    up += 1e300;
    EXPECT_EQ(up.whole, MAX);
    PreciseTime down(-1e18);
    down -= 1e300;
    EXPECT_EQ(down.whole, MIN);
}

TEST(GpsWeekTime, ConstructionFolds)
{
    // Construction folds as many weeks as the seconds hold: 2.5 weeks on week 100 give week 102
    // and half a week, 302400 s.
    const GpsWeekTime a(604800.0 * 2.5, 100);
    EXPECT_EQ(a.week, 102);
    EXPECT_DOUBLE_EQ(a.seconds, 302400.0);
    // Negative seconds borrow a week, so the seconds end up non-negative: 604800 - 1 = 604799.
    const GpsWeekTime b(-1.0, 100);
    EXPECT_EQ(b.week, 99);
    EXPECT_DOUBLE_EQ(b.seconds, 604799.0);
    const GpsWeekTime c(5.5, 7);
    EXPECT_EQ(c.week, 7);
    EXPECT_EQ(c.seconds, 5.5);
    const GpsWeekTime z;
    EXPECT_EQ(z.week, 0);
    EXPECT_EQ(z.seconds, 0.0);
}

TEST(GpsWeekTime, ArithmeticFoldsOnce)
{
    GpsWeekTime t(0.0, 10);
    // Unlike the constructor, += moves one week at most: 1300000 - 604800 = 695200 stays in
    // seconds although it is longer than a week. Code that adds larger amounts can't rely on
    // seconds being below 604800.
    t += 1300000.0;
    EXPECT_EQ(t.week, 11);
    EXPECT_EQ(t.seconds, 695200.0);
    GpsWeekTime u(1.0, 10);
    // 1 - 2 = -1 borrows one week, giving 604799 s of week 9.
    u -= 2.0;
    EXPECT_EQ(u.week, 9);
    EXPECT_EQ(u.seconds, 604799.0);
    EXPECT_EQ(GpsWeekTime(10.0, 10) - GpsWeekTime(4.0, 10), 6.0);
    // The difference is a plain number of seconds across weeks: 604800 + 10 - 4.
    EXPECT_EQ(GpsWeekTime(10.0, 11) - GpsWeekTime(4.0, 10), 604806.0);
    EXPECT_EQ(GpsWeekTime(10.0, 11).totalSeconds(), 11 * 604800.0 + 10.0);
}

TEST(GpsWeekTime, Comparisons)
{
    const GpsWeekTime a(604799.0, 10);
    const GpsWeekTime b(0.0, 11);
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a);
    EXPECT_TRUE(a != b && a == GpsWeekTime(604799.0, 10));
    // Equal instants in different forms order as equal but are not ==.
    GpsWeekTime c(0.0, 11);
    // Writing the fields directly skips the folding, so c keeps a full 604800 s in week 10, the
    // same instant as second 0 of week 11.
    c.seconds = 604800.0;
    c.week = 10;
    // Ordering looks at the instant and equality at the fields, so "neither is less" must not be
    // used in place of ==.
    EXPECT_TRUE(c <= b && c >= b && c != b);
}

TEST(WeekSec, Conversions)
{
    WeekSec w{};
    // The week is split off before the seconds are rounded to the nearest integer, so seconds can
    // be 604800 itself and not just 604799 at most.
    secondsToWeekSec(604799.6, &w);
    EXPECT_EQ(w.week, 0);
    EXPECT_EQ(w.seconds, 604800u);  // the rounding carries no week
    // -0.4 lies in week -1 at 604799.6 s, which again rounds up to 604800.
    secondsToWeekSec(-0.4, &w);
    EXPECT_EQ(w.week, -1);
    EXPECT_EQ(w.seconds, 604800u);
    secondsToWeekSec(2 * 604800.0 + 10.4, &w);
    EXPECT_EQ(w.week, 2);
    EXPECT_EQ(w.seconds, 10u);
    EXPECT_EQ(weekSecToSeconds(&w), 2 * 604800.0 + 10.0);

    const WeekSec a{5, 604000u};
    const WeekSec b{1, 1000u};
    WeekSec out{};
    // 604000 + 1000 = 605000 s is one week and 200 s, so the weeks give 5 + 1 + 1 = 7.
    addWeekSec(&a, &b, &out);
    EXPECT_EQ(out.week, 7);
    EXPECT_EQ(out.seconds, 200u);
    subtractWeekSec(&a, &b, &out);
    EXPECT_EQ(out.week, 4);
    EXPECT_EQ(out.seconds, 603000u);
    const WeekSec c{5, 100u};
    // 100 - 1000 = -900 borrows a week: 604800 - 900 = 603900, and the weeks give 5 - 1 - 1 = 3.
    subtractWeekSec(&c, &b, &out);
    EXPECT_EQ(out.week, 3);
    EXPECT_EQ(out.seconds, 603900u);
}

TEST(WeekTow, Conversions)
{
    WeekTow w{};
    // A time before week 0 gets a negative week and non-negative seconds: 604800 - 0.25 =
    // 604799.75.
    secondsToWeekTow(-0.25, &w);
    EXPECT_EQ(w.week, -1);
    EXPECT_EQ(w.seconds, 604799.75);
    EXPECT_EQ(weekTowToSeconds(&w), -0.25);

    WeekTow x{10, 604799.5};
    addSecondsToWeekTow(&x, 1.0);
    EXPECT_EQ(x.week, 11);
    EXPECT_EQ(x.seconds, 0.5);
    // Several weeks can move in one call here: week 11 goes to 9 and the seconds are unchanged.
    addSecondsToWeekTow(&x, -2 * 604800.0);
    EXPECT_EQ(x.week, 9);
    EXPECT_EQ(x.seconds, 0.5);

    const WeekTow a{5, 604000.5};
    const WeekTow b{1, 1000.25};
    WeekTow out{};
    addWeekTow(&a, &b, &out);
    EXPECT_EQ(out.week, 7);
    EXPECT_EQ(out.seconds, 200.75);
    subtractWeekTow(&a, &b, &out);
    EXPECT_EQ(out.week, 4);
    EXPECT_EQ(out.seconds, 603000.25);
}

TEST(WeekSecFrac, Conversions)
{
    WeekSecFrac w{};
    // The fraction counts upward from the whole second even for negative times, unlike in
    // PreciseTime: -0.25 is week -1, second 604799, fraction 0.75.
    secondsToWeekSecFrac(-0.25, &w);
    EXPECT_EQ(w.week, -1);
    EXPECT_EQ(w.seconds, 604799u);
    EXPECT_EQ(w.fraction, 0.75);
    EXPECT_EQ(weekSecFracToSeconds(&w), -0.25);

    const WeekTow t{3, 12.5};
    weekTowToWeekSecFrac(&t, &w);
    EXPECT_EQ(w.week, 3);
    EXPECT_EQ(w.seconds, 12u);
    EXPECT_EQ(w.fraction, 0.5);
    WeekTow back{};
    weekSecFracToWeekTow(&w, &back);
    EXPECT_EQ(back.week, 3);
    EXPECT_EQ(back.seconds, 12.5);
}

TEST(WeekSecFrac, AddSeconds)
{
    WeekSecFrac x{10, 604799u, 0.5};
    // One carry sets off the next: 0.5 + 0.75 = 1.25 moves a second, which fills the week, so the
    // result is week 11, second 0, fraction 0.25.
    addSecondsToWeekSecFrac(&x, 0.75);
    EXPECT_EQ(x.week, 11);
    EXPECT_EQ(x.seconds, 0u);
    EXPECT_EQ(x.fraction, 0.25);
    // The same chain backwards: 0.25 - 0.5 borrows a second, and second 0 has to borrow a week.
    addSecondsToWeekSecFrac(&x, -0.5);
    EXPECT_EQ(x.week, 10);
    EXPECT_EQ(x.seconds, 604799u);
    EXPECT_EQ(x.fraction, 0.75);
    addSecondsToWeekSecFrac(&x, 0.125);  // no carry: seconds and week stay
    EXPECT_EQ(x.seconds, 604799u);
    EXPECT_EQ(x.fraction, 0.875);
}

TEST(WeekSecFrac, AddAndSubtract)
{
    const WeekSecFrac a{7, 10u, 0.25};
    const WeekSecFrac b{0, 0u, 0.5};
    WeekSecFrac out{};
    // 0.25 - 0.5 borrows one second, leaving 9 s and 0.75.
    subtractWeekSecFrac(&a, &b, &out);
    EXPECT_EQ(out.week, 7);
    EXPECT_EQ(out.seconds, 9u);
    EXPECT_EQ(out.fraction, 0.75);

    const WeekSecFrac c{1, 604799u, 0.75};
    const WeekSecFrac d{0, 0u, 0.5};
    addWeekSecFrac(&c, &d, &out);
    EXPECT_EQ(out.week, 2);
    EXPECT_EQ(out.seconds, 0u);
    EXPECT_EQ(out.fraction, 0.25);

    const WeekSecFrac e{3, 100u, 0.5};
    const WeekSecFrac f{1, 200u, 0.75};
    // Both the fraction and the seconds have to borrow here. The check goes through total seconds,
    // 2 * 604800 - 100.25 = 1209499.75 on both sides, a value a double holds exactly.
    subtractWeekSecFrac(&e, &f, &out);
    EXPECT_EQ(weekSecFracToSeconds(&out), weekSecFracToSeconds(&e) - weekSecFracToSeconds(&f));
}

}  // namespace
}  // namespace pelmor
