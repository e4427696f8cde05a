/*
 * Turns text into a signed 32-bit number: blanks are skipped, a prefix test picks hexadecimal or
 * decimal, and one digit loop reads the rest. Both loops run to the end of the text, so a trailing
 * blank fails too. Failures go through Fail, which quotes the whole text, not the part being read.
 */
#include "runtime/StrToInt.h"

#include <cstddef>

namespace rtl {

namespace {

constexpr std::int64_t kMinInt32 = -2147483648LL;
constexpr std::int64_t kMaxInt32 = 2147483647LL;
// Eight digits of four bits fill the 32-bit result exactly.
constexpr int kMaxHexDigits = 8;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void Fail(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

// Length of a hexadecimal prefix at pos, or 0 when there is none.
std::size_t HexPrefixLength(const std::string& s, std::size_t pos) {
  if (pos >= s.size()) return 0;
  char c = s[pos];
  if (c == '$' || c == 'x' || c == 'X') return 1;
  // A plain 0 is no prefix: "0x1F" gives 2, but "012" falls through and is read as decimal 12.
  if (c == '0' && pos + 1 < s.size() && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) return 2;
  return 0;
}

std::int32_t ParseHex(const std::string& s, std::size_t pos) {
  // Tested before zeros are skipped, so "$" fails while "$0" gives 0.
  if (pos >= s.size()) Fail(s);
  while (pos < s.size() && s[pos] == '0') ++pos;  // leading zeros do not count
  std::uint32_t bits = 0;
  int digits = 0;
  for (; pos < s.size(); ++pos) {
    int v = HexValue(s[pos]);
    if (v < 0 || ++digits > kMaxHexDigits) Fail(s);
    bits = (bits << 4) | static_cast<std::uint32_t>(v);
  }
  return static_cast<std::int32_t>(bits);  // two's complement: 80000000 and up are negative
}

std::int32_t ParseDecimal(const std::string& s, std::size_t pos) {
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    negative = s[pos] == '-';
    ++pos;
  }
  if (pos >= s.size()) Fail(s);
  std::int64_t magnitude = 0;
  for (; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c < '0' || c > '9') Fail(s);
    magnitude = magnitude * 10 + (c - '0');
    // 2147483648 passes here because the sign is not yet applied; the range check below accepts it
    // only when negative.
    if (magnitude > kMaxInt32 + 1) Fail(s);  // stops growth long before int64 overflows
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value < kMinInt32 || value > kMaxInt32) Fail(s);
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (std::size_t prefix = HexPrefixLength(text, pos)) return ParseHex(text, pos + prefix);
  return ParseDecimal(text, pos);
}

}  // namespace rtl
