/*
 * Keeps the input box coming back until its text converts and passes the accepted range, reading
 * the default afresh on each pass.
 */
#include "ui/NumberEntry.h"

#include <optional>

#include "runtime/StrToInt.h"
#include "runtime/Text.h"

namespace velm {

namespace {

std::optional<std::int32_t> Convert(const std::string& text, const Tell& tell) {
  try {
    return rtl::StrToInt(text);
  } catch (const rtl::EConvertError&) {
    tell("Not a number");
    return std::nullopt;
  }
}

}  // namespace

std::int32_t RunNumberEntry(const NumberSetting& s, const AskFor& ask, const Tell& tell) {
  for (;;) {
    const std::string text = ask(s.caption, s.prompt, rtl::IntToStr(s.read()));
    const std::optional<std::int32_t> value = Convert(text, tell);
    if (!value) continue;
    // With hold 0 to 255 and accept 2 to 5, an entry of 7 is stored, refused, then offered as the
    // next default.
    if (*value >= s.hold_min && *value <= s.hold_max) s.store(*value);
    if (*value < s.accept_min || *value > s.accept_max) {
      tell(s.refusal);
      continue;
    }
    return *value;
  }
}

}  // namespace velm
