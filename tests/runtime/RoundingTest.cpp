/*
 * Checks rounding to the nearest integer with halves going to the even neighbour, first over a
 * table, then under changed floating-point modes.
 */
#include "runtime/Rounding.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace {

struct RoundCase {
  double value;
  std::int64_t expected;
};

TEST(Round, GoesToNearestAndHalvesToEven) {
  const RoundCase cases[] = {
      {62.5, 62}, {37.5, 38},  {12.5, 12},  {87.5, 88},      {0.5, 0},        {1.5, 2},
      {2.5, 2},   {-0.5, 0},   {-1.5, -2},  {-2.5, -2},      {100.0, 100},    {0.0, 0},
      {75.0, 75}, {2.4999, 2}, {2.5001, 3}, {100.0 / 6, 17}, {200.0 / 3, 67}, {-2.6, -3},
  };
  for (const RoundCase& c : cases) EXPECT_EQ(rtl::Round(c.value), c.expected) << c.value;
}

TEST(Round, DoesNotDependOnTheFloatingPointRoundingMode) {
  const int saved = std::fegetround();
  // Rounding that followed the mode would give 63 and 38 here.
  std::fesetround(FE_UPWARD);
  EXPECT_EQ(rtl::Round(62.5), 62);
  EXPECT_EQ(rtl::Round(37.2), 37);
  std::fesetround(FE_DOWNWARD);
  EXPECT_EQ(rtl::Round(37.5), 38);
  EXPECT_EQ(rtl::Round(37.7), 38);
  // The mode outlives the test, so it is put back for those that follow.
  std::fesetround(saved);
}

}  // namespace
