/*
 * Upper-cases a copy byte by byte, whatever the locale, and formats whole numbers in decimal.
 */
#include "runtime/Text.h"

namespace rtl {

std::string UpperCase(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string IntToStr(std::int64_t value) {
  return std::to_string(value);
}

}  // namespace rtl
