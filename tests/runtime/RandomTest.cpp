/*
 * Checks the random generator by setting its global seed directly and comparing the draws and the
 * seed left behind, so each generator test sets that seed before it draws. Day-based seeding is
 * checked through a function of a given time, then once on the real clock, where only the range
 * can be known.
 */
#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Random, FollowsTheLinearCongruentialSequence) {
  // Seeds worked by hand: 0 -> 1 -> 134775814 -> 134775814 * 134775813 + 1 mod 2^32.
  rtl::RandSeed = 0;
  EXPECT_EQ(rtl::Random(100), 0);  // seed 1: 1 * 100 >> 32
  EXPECT_EQ(rtl::RandSeed, 1u);
  EXPECT_EQ(rtl::Random(100), 3);  // 134775814 * 100 >> 32 = 3.13...
  EXPECT_EQ(rtl::RandSeed, 134775814u);
  EXPECT_EQ(rtl::Random(1000), 861);  // seed 3698175007
  EXPECT_EQ(rtl::RandSeed, 3698175007u);
}

TEST(Random, WrapsTheSeedAtTwoToTheThirtyTwo) {
  rtl::RandSeed = 0xFFFFFFFFu;
  rtl::Random(2);
  // The product is taken in 64 bits and cut to 32: the seed 4294967295 acts as -1, giving
  // 4160191484.
  EXPECT_EQ(rtl::RandSeed, static_cast<std::uint32_t>(0xFFFFFFFFull * 134775813ull + 1));
}

// Each of the 23 values is expected 230000 / 23 = 10000 times.
TEST(Random, GivesEveryValueOfTheRangeAboutEquallyOften) {
  rtl::RandSeed = 20240601;
  constexpr int kRange = 23, kDraws = 230000;
  std::array<int, kRange> counts{};
  for (int i = 0; i < kDraws; ++i) {
    int v = rtl::Random(kRange);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, kRange);
    ++counts[v];
  }
  double chi2 = 0;
  for (int c : counts) chi2 += (c - 10000.0) * (c - 10000.0) / 10000.0;
  EXPECT_LT(chi2, 48.3);  // 99.99th percentile of chi-square with 22 degrees of freedom
}

TEST(Random, EmptyOrNegativeRangeGivesZero) {
  rtl::RandSeed = 99;
  EXPECT_EQ(rtl::Random(0), 0);
  EXPECT_EQ(rtl::Random(-7), 0);
}

TEST(Randomize, SeedsFromMillisecondsSinceMidnightUtc) {
  constexpr std::int64_t kDay = 86400000;
  EXPECT_EQ(rtl::SeedFromEpochMilliseconds(20000 * kDay + 12345), 12345u);
  EXPECT_EQ(rtl::SeedFromEpochMilliseconds(20000 * kDay + kDay - 1), 86399999u);
  // One millisecond before the epoch is the last of the previous day; a plain remainder would give
  // -1.
  EXPECT_EQ(rtl::SeedFromEpochMilliseconds(-1), 86399999u);
  rtl::Randomize();
  EXPECT_LT(rtl::RandSeed, 86400000u);
}

}  // namespace
