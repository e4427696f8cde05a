// The run time's text helpers: upper-casing of a to z and whole numbers as decimal text.
#pragma once

#include <cstdint>
#include <string>

namespace rtl {

// Changes a to z into A to Z; every other byte is left as it is.
std::string UpperCase(const std::string& text);

// Plain decimal digits, with a leading minus sign when negative.
std::string IntToStr(std::int64_t value);

}  // namespace rtl
