/*
 * Checks upper-casing, which must leave bytes outside a to z alone, and decimal output of
 * integers.
 */
#include "runtime/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(rtl::UpperCase("the quick Fox"), "THE QUICK FOX");
  // The backquote and brace sit just outside a to z, the at sign and bracket just outside A to Z.
  EXPECT_EQ(rtl::UpperCase("az`{@[09"), "AZ`{@[09");
  const std::string bytes(
      "\xE4\xE9\xFF"
      "y\0n",
      6);  // Latin-1 letters and a zero byte stay
  EXPECT_EQ(rtl::UpperCase(bytes), std::string("\xE4\xE9\xFF"
                                               "Y\0N",
                                               6));
  EXPECT_EQ(rtl::UpperCase(""), "");
}

TEST(IntToStr, WritesPlainDecimalWithMinusSign) {
  EXPECT_EQ(rtl::IntToStr(0), "0");
  EXPECT_EQ(rtl::IntToStr(-5), "-5");
  EXPECT_EQ(rtl::IntToStr(1400), "1400");
  EXPECT_EQ(rtl::IntToStr(2147483647), "2147483647");
  EXPECT_EQ(rtl::IntToStr(-2147483648LL), "-2147483648");
  // Cut to 32 signed bits, this would print -1.
  EXPECT_EQ(rtl::IntToStr(4294967295LL), "4294967295");
}

}  // namespace
