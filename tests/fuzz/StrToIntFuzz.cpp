// Fuzz target: the run time's StrToInt on arbitrary bytes must give exactly what the
// regex-based reference grammar gives, a value or EConvertError; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "StrToIntReference.h"
#include "runtime/StrToInt.h"

namespace {

// Keeps printable ASCII as it is and writes every other byte, and the quote and backslash too, as
// \xHH, so a newline shows as \x0A and the report stays on one line.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so byte 0x80 prints as \x80 and not as a sign-extended negative number.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // Backslash, x, two digits and the closing null.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

std::string Describe(const std::optional<std::int32_t>& result) {
  return result ? std::to_string(*result) : std::string("EConvertError");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built with its length, so null bytes inside the input reach the parser.
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<std::int32_t> got;
  try {
    got = rtl::StrToInt(text);
  } catch (const rtl::EConvertError&) {
    // A refusal becomes an empty optional, comparable with the reference's result.
    got = std::nullopt;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "StrToInt(%s) threw %s\n", Quoted(text).c_str(), e.what());
    std::abort();
  } catch (...) {
    std::fprintf(stderr, "StrToInt(%s) threw something not an exception\n", Quoted(text).c_str());
    std::abort();
  }
  const std::optional<std::int32_t> expected = reference::StrToInt(text);
  // Two empty optionals are equal; a value against a refusal is a mismatch.
  if (got != expected) {
    std::fprintf(stderr, "StrToInt(%s) gave %s, the grammar says %s\n", Quoted(text).c_str(),
                 Describe(got).c_str(), Describe(expected).c_str());
    std::abort();
  }
  return 0;
}
