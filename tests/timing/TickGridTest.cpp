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

TEST(TickGrid, NewsOfATickToldBeforeItComesIsEarly) {
  const TickGrid grid = Learnt(40);
  const std::uint64_t k = kFirst + 50;
  // Asked for as still to come, told of at once: early even a millisecond before the tick.
  EXPECT_TRUE(grid.Early(k + 1, Nominal(k + 1) - 1'000'000, true));
  EXPECT_TRUE(grid.Early(k + 1, Nominal(k) + static_cast<std::int64_t>(0.6 * kPeriodNs), true));
  // Asked for as the next tick: early only when told of well before it.
  EXPECT_TRUE(grid.Early(k + 1, Nominal(k) + static_cast<std::int64_t>(0.6 * kPeriodNs), false));
  EXPECT_FALSE(grid.Early(k + 1, Nominal(k + 1) - 1'000'000, false));
  EXPECT_FALSE(grid.Early(k + 1, Tick(k + 1), false));
  EXPECT_FALSE(grid.Early(k + 1, Nominal(k + 1) + 4'000'000, true)) << "late is not early";
  EXPECT_NEAR(static_cast<double>(grid.When(k + 1) - Nominal(k + 1)), 0, 1e6);
}

TEST(TickGrid, WithoutEnoughTicksTheNextTickIsTaken) {
  const TickGrid grid = Learnt(5);
  EXPECT_FALSE(grid.Known());
  EXPECT_EQ(grid.FirstTickAfter(kFirst + 9, Nominal(kFirst + 8) + 12'000'000), kFirst + 10);
  EXPECT_FALSE(grid.Early(kFirst + 9, Nominal(kFirst + 8), true));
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
