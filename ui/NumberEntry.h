// The entry loop of the number settings: ask in an input box until the entry converts
// and lies in the accepted range, storing each number the setting can hold before it is
// checked. Plain C++, so that the loop is tested without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velm {

struct NumberSetting {
  std::string caption;
  std::string prompt;
  std::string refusal;
  std::int64_t hold_min, hold_max;      // what the setting's field can hold
  std::int64_t accept_min, accept_max;  // what ends the loop
  std::function<std::int64_t()> read;   // the value held now
  std::function<void(std::int64_t)> store;
};

using AskFor = std::function<std::string(const std::string& caption, const std::string& prompt,
                                         const std::string& default_text)>;
using Tell = std::function<void(const std::string& text)>;

// Returns the accepted entry, which the setting then holds.
std::int32_t RunNumberEntry(const NumberSetting& setting, const AskFor& ask, const Tell& tell);

}  // namespace velm
