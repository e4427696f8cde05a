// The tick that first shows pixels handed over to an X server, from its answer to "where is
// the count now": on a Present of a clock of its own (Xvfb's, Xwayland's), which rounds the
// count to the nearest tick and dates the answer with the moment it was asked, and tells of
// a tick the count has reached at once; and on one a driver drives, which answers with the
// last tick and its time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "timing/TickGrid.h"

namespace timing::test {
namespace {

constexpr double kPeriodNs = 16'666'000;  // Xvfb's
constexpr std::uint64_t kFirst = 5000;

// Tick k as the server tells of it on time: up to 3 ms late, as Xvfb dates a tick when its
// timer runs, which the machine delays but never brings early.
std::int64_t Tick(std::uint64_t k) {
  std::mt19937 gen(static_cast<unsigned>(k));
  const double jitter = std::uniform_real_distribution<double>(0, 3e6)(gen);
  return static_cast<std::int64_t>(static_cast<double>(k) * kPeriodNs + jitter);
}
std::int64_t Nominal(std::uint64_t k) {
  return static_cast<std::int64_t>(static_cast<double>(k) * kPeriodNs);
}

// Ticks told of on time: late by a little as Xvfb's are, or exact as a driver's vertical
// blanks.
TickGrid Learnt(int ticks, bool jittered = true) {
  TickGrid grid;
  for (int i = 0; i < ticks; ++i) {
    grid.Add(kFirst + i, jittered ? Tick(kFirst + i) : Nominal(kFirst + i));
  }
  return grid;
}

TEST(TickGrid, AHandOverShowsAtTheFirstTickAfterItWhereverInThePeriod) {
  // As many ticks as the frame clock asks for when the window first shows; then ticks just
  // after them, and ten seconds on.
  const TickGrid own = Learnt(240), driven = Learnt(240, false);
  ASSERT_TRUE(own.Known());
  EXPECT_NEAR(own.PeriodNs(), kPeriodNs, 0.0002 * kPeriodNs);
  for (const std::uint64_t k : {kFirst + 239, kFirst + 245, kFirst + 840}) {
    for (const double phase : {0.05, 0.3, 0.49, 0.51, 0.7, 0.95}) {
      SCOPED_TRACE(testing::Message() << "tick " << k << ", phase " << phase);
      const auto asked = Nominal(k) + static_cast<std::int64_t>(phase * kPeriodNs);
      const std::uint64_t nearest = phase < 0.5 ? k : k + 1;
      EXPECT_EQ(own.FirstTickAfter(nearest, asked), k + 1) << "the clock's own Present";
      EXPECT_EQ(driven.FirstTickAfter(k, Nominal(k)), k + 1) << "a driven Present";
    }
  }
}

// The news of a tick asked for as the next one, dated by the question: told at once, its
// count rounded up to the tick (news that came late, the question sent past the middle of
// the period), or passed it; a tick waited for comes half a period after the question or
// more.
TEST(TickGrid, NewsDatedByTheQuestionWasToldAtOnce) {
  const TickGrid grid = Learnt(40);
  const std::int64_t asked = Nominal(kFirst + 50) + static_cast<std::int64_t>(0.6 * kPeriodNs);
  EXPECT_TRUE(grid.ToldAtOnce(asked, asked + 200'000)) << "rounded up, dated as asked";
  EXPECT_TRUE(grid.ToldAtOnce(asked, Nominal(kFirst + 50))) << "passed, dated by the last tick";
  EXPECT_FALSE(grid.ToldAtOnce(asked, Tick(kFirst + 52))) << "waited for";
  const std::int64_t early = Nominal(kFirst + 50) + 1'000'000;
  EXPECT_FALSE(grid.ToldAtOnce(early, Tick(kFirst + 51))) << "the next tick, waited for";
  EXPECT_FALSE(grid.ToldAtOnce(asked, asked - 60'000'000'000)) << "a clock of its own";
  EXPECT_FALSE(TickGrid{}.ToldAtOnce(asked, asked)) << "no period to tell by";
}

TEST(TickGrid, WithoutEnoughTicksTheNextTickIsTaken) {
  const TickGrid grid = Learnt(5);
  EXPECT_FALSE(grid.Known());
  EXPECT_EQ(grid.FirstTickAfter(kFirst + 9, Nominal(kFirst + 8) + 12'000'000), kFirst + 10);
}

// A busy machine that holds the server back dates a run of ticks late, by up to half a
// period: the line stays where the ticks are, and a hand-over in the second half of a
// period still shows at the next tick.
TEST(TickGrid, TicksDatedLateLeaveTheLineWhereItIs) {
  TickGrid grid = Learnt(240);
  const std::uint64_t k = kFirst + 240;
  for (std::uint64_t i = 0; i < 7; ++i) grid.Add(k + i, Nominal(k + i) + 8'000'000);
  ASSERT_TRUE(grid.Known());
  EXPECT_NEAR(static_cast<double>(grid.When(k + 8) - Nominal(k + 8)), 0, 1e6);
  const auto asked = Nominal(k + 8) + static_cast<std::int64_t>(0.7 * kPeriodNs);
  EXPECT_EQ(grid.FirstTickAfter(k + 9, asked), k + 9);
}

// A screen whose rate changes: three ticks in a row off the line start it afresh.
TEST(TickGrid, ANewRateStartsTheLineAfresh) {
  TickGrid grid = Learnt(40);
  const std::uint64_t k = kFirst + 40;
  const std::int64_t from = Nominal(k);
  for (int i = 0; i < 40; ++i) grid.Add(k + i, from + static_cast<std::int64_t>(i * 6'944'444.0));
  EXPECT_NEAR(grid.PeriodNs(), 6'944'444, 10'000);
  EXPECT_EQ(grid.FirstTickAfter(k + 50, from + 50 * 6'944'444 + 1'000'000), k + 51);
}

}  // namespace
}  // namespace timing::test
