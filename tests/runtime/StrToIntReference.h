// An independent statement of the number grammar, by regular expressions, against which
// the run time's StrToInt is checked on arbitrary text.
#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>

namespace reference {

// Both patterns take leading zeros greedily in a group or run of their own, so the digits left are
// the significant ones and their count bounds the size before conversion.
inline std::optional<std::int32_t> StrToInt(const std::string& text) {
  static const std::regex decimal(R"(^ *([+-]?)0*([0-9]*)$)");
  static const std::regex hexadecimal(R"(^ *(\$|x|X|0x|0X)(0*)([0-9a-fA-F]*)$)");
  std::smatch m;
  if (std::regex_match(text, m, hexadecimal)) {
    const std::string zeros = m[2], digits = m[3];
    if (zeros.empty() && digits.empty()) return std::nullopt;
    if (digits.size() > 8) return std::nullopt;
    const unsigned long bits = digits.empty() ? 0 : std::stoul(digits, nullptr, 16);
    // The 32 bits are reread as signed: FFFFFFFF gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  }
  if (std::regex_match(text, m, decimal)) {
    const std::string sign = m[1], digits = m[2];
    // Zeros are stripped from the digits, so "0" and "+" both leave none; only a zero in the match
    // tells them apart.
    const bool had_zero = m[0].str().find('0') != std::string::npos;
    if (digits.empty() && !had_zero) return std::nullopt;
    if (digits.size() > 10) return std::nullopt;
    long long value = digits.empty() ? 0 : std::stoll(digits);
    if (sign == "-") value = -value;
    // Tested after the sign is applied, since 2147483648 fits only as a negative.
    if (value < -2147483648LL || value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  return std::nullopt;
}

}  // namespace reference
