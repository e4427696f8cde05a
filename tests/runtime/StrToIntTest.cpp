/*
 * Checks text-to-integer conversion in two ways: against a table of hand-written results, and
 * against a separate regular-expression version on generated text. Both go through one helper that
 * turns the conversion error into an empty optional, so failures compare like values. The wording
 * of the error is checked apart, since the helper drops it.
 */
#include "runtime/StrToInt.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "StrToIntReference.h"

namespace {

struct Case {
  std::string text;
  std::optional<std::int32_t> expected;  // nullopt: EConvertError
};

// Only EConvertError becomes nullopt; another exception escapes and fails the test.
std::optional<std::int32_t> Convert(const std::string& text) {
  try {
    return rtl::StrToInt(text);
  } catch (const rtl::EConvertError&) {
    return std::nullopt;
  }
}

TEST(StrToInt, FollowsTheWholeGrammar) {
  const std::optional<std::int32_t> fails;
  const Case cases[] = {
      // decimal, with sign and leading zeros
      {"0", 0},
      {"1200", 1200},
      {"+2", 2},
      {"-5", -5},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"0000000000002147483647", 2147483647},
      {"2147483648", fails},
      {"-2147483649", fails},
      {"99999999999999999999999", fails},
      // blanks: leading spaces only
      {" 250", 250},
      {"   -3", -3},
      {"250 ", fails},
      {"- 5", fails},
      {"\t5", fails},
      {"", fails},
      {"   ", fails},
      {"+", fails},
      {"-", fails},
      // hexadecimal prefixes
      {"$5", 5},
      {"x1F", 31},
      {"X1f", 31},
      {"0x64", 100},
      {"0X64", 100},
      {" $A", 10},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", -2147483647 - 1},
      {"$FFFFFFFF", -1},
      {"$000000001", 1},
      {"$00000000FFFFFFFF", -1},
      {"$0", 0},
      {"0x0", 0},
      {"$100000000", fails},
      {"0x", fails},
      {"$", fails},
      {"x", fails},
      {"+$5", fails},
      {"-$5", fails},
      {"-0x5", fails},
      {"$5 ", fails},
      {"$G", fails},
      {"00x5", fails},
      // anything else
      {"2.5", fails},
      {"1e3", fails},
      {"12a", fails},
      {"yes", fails},
      {std::string("5\0", 2), fails},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.text), c.expected) << "'" << c.text << "'";
}

TEST(StrToInt, NamesTheTextInItsError) {
  try {
    rtl::StrToInt("2.5");
    FAIL() << "no error";
  } catch (const rtl::EConvertError& e) {
    EXPECT_STREQ(e.what(), "'2.5' is not a valid integer value");
  }
}

TEST(StrToInt, AgreesWithAnIndependentGrammarOnArbitraryText) {
  // The fixed seed gives the same texts on every run, so a mismatch can be repeated.
  std::mt19937 gen(7);
  const std::string alphabet = " +-$xX0123456789abcdefABCDEFgG.\t\xff";
  for (int i = 0; i < 100000; ++i) {
    // Lengths run from 0 to 13, enough for empty text and for numbers too long to fit.
    std::string text(gen() % 14, '\0');
    for (char& c : text) {
      // About one character in five is an arbitrary byte; the rest come from the grammar's own
      // characters and near misses, so that valid numbers turn up too.
      c = (gen() % 5 == 0) ? static_cast<char>(gen()) : alphabet[gen() % alphabet.size()];
    }
    ASSERT_EQ(Convert(text), reference::StrToInt(text)) << "'" << text << "'";
  }
}

}  // namespace
