// The run time's StrToInt: text to a signed 32-bit number, decimal or hexadecimal,
// raising EConvertError for any text that does not follow the grammar.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rtl {

// The conversion error of the run time.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// Leading blanks are skipped; then either an optional sign and decimal digits within
// -2147483648 .. 2147483647, or a prefix "$", "x", "X", "0x", "0X" and at most eight
// significant hexadecimal digits read as a signed 32-bit pattern. Nothing may follow.
std::int32_t StrToInt(const std::string& text);

}  // namespace rtl
