// Fuzz target: arbitrary bytes drive a round through the display double as keys typed
// into the answer box, view-time ticks, Restart and Go; the round's rules are checked
// after every step, and a broken rule aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FakeDisplay.h"
#include "core/Exercise.h"
#include "runtime/Random.h"
#include "runtime/Rounding.h"
#include "runtime/Text.h"

namespace {

using velm::Exercise;
using velm::ExerciseState;
using velm::Label;
using velm::RoundLength;
using velm::test::FakeDisplay;

// One step of the input: the low three bits of its first byte. The four kType steps
// type the next (byte >> 3) bytes, up to 31, into the answer box.
enum Step : std::uint8_t {
  kType0,
  kType1,
  kType2,
  kType3,
  kTick,           // the view time ends, if the timer runs
  kRestart,        // Restart, which is always there to click
  kGo,             // Go, only while it is visible and enabled
  kTickInMessage,  // the next message box outlasts the view time
};

struct Harness {
  FakeDisplay display;
  Exercise exercise{display, [](std::int32_t n) { return rtl::Random(n); }};
  std::size_t step = 0;
  std::string what;  // the step under way, for the report

  [[noreturn]] void Fail(const char* rule) {
    const ExerciseState& s = exercise.State();
    std::fprintf(stderr,
                 "step %zu (%s) broke: %s\n  NumDone %d NumRight %d RoundRunning %d answer box "
                 "'%s' %s, timer %s, %zu messages\n",
                 step, what.c_str(), rule, s.NumDone, s.NumRight, s.RoundRunning,
                 display.answer.c_str(), display.answer_enabled ? "enabled" : "disabled",
                 display.timer_running ? "running" : "stopped", display.messages.size());
    std::abort();
  }
  void Check(bool ok, const char* rule) {
    if (!ok) Fail(rule);
  }

  // What holds between any two steps of a round begun with Go.
  void CheckRound() {
    const ExerciseState& s = exercise.State();
    Check(0 <= s.NumRight && s.NumRight <= s.NumDone && s.NumDone <= RoundLength,
          "0 <= NumRight <= NumDone <= 20");
    Check(display.answer.empty(), "the answer box is empty after every change");
    Check(s.RoundRunning == (s.NumDone < RoundLength), "the round runs until the 20th answer");
    Check(!display.answer_enabled || s.RoundRunning, "the box takes answers only in a round");
    if (s.NumDone == RoundLength) {
      Check(!display.timer_running, "no view time after the round");
      Check(display.go_visible && display.go_enabled, "Go is offered after the round");
    }
    Check(display.Caption(Label::NumDone) == rtl::IntToStr(s.NumDone), "Number Done caption");
    const std::string percent =
        s.NumDone > 3 ? rtl::IntToStr(rtl::Round(100.0 * s.NumRight / s.NumDone)) : "--";
    Check(display.Caption(Label::PercentRight) == percent, "% Right caption");
  }

  void Type(const std::string& text) {
    const ExerciseState& s = exercise.State();
    const bool enabled = display.answer_enabled;
    const bool was_shown = s.WasShown;
    const int done = s.NumDone, right = s.NumRight;
    const std::size_t messages = display.messages.size();
    display.Type(text);

    const bool yes = text == "y" || text == "Y";
    const bool counts = enabled && (yes || text == "n" || text == "N");
    Check(s.NumDone == done + (counts ? 1 : 0), "only y, Y, n or N in an enabled box counts");
    Check(s.NumRight == right + (counts && yes == was_shown ? 1 : 0),
          "a counted answer is right exactly when it matches the set");
    if (enabled && !text.empty() && !counts) {
      Check(display.messages.size() == messages + 1, "any other text shows one message");
      Check(display.messages.back() == Exercise::kKeysMessage, "that message is the keys message");
    } else {
      Check(display.messages.size() == messages, "no message for an answer or a disabled box");
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets up the exercise: words per set, All CAPS, and the seed.
  Harness h;
  h.display.exercise = &h.exercise;
  h.exercise.StartUp();
  h.exercise.SetWordsPerSet(static_cast<std::uint8_t>(2 + data[0] % 4));
  const ExerciseState& s = h.exercise.State();
  h.display.all_caps = (data[0] & 0x10) != 0;
  rtl::RandSeed = data[0];

  h.what = "Go";
  h.exercise.buGoClick();
  h.CheckRound();

  bool tick_in_message = false;
  h.display.while_message_open = [&] {
    if (tick_in_message) h.display.Tick();
    tick_in_message = false;
  };
  for (std::size_t at = 1; at < size; ++h.step) {
    const std::uint8_t byte = data[at++];
    h.display.log.clear();  // read by nobody here; keeps long inputs lean
    switch (static_cast<Step>(byte & 7)) {
      case kType0:
      case kType1:
      case kType2:
      case kType3: {
        const std::size_t length = std::min<std::size_t>(byte >> 3, size - at);
        const std::string text(reinterpret_cast<const char*>(data + at), length);
        at += length;
        h.what = "type " + std::to_string(length) + " bytes";
        h.Type(text);
        break;
      }
      case kTick:
        h.what = "tick";
        h.display.Tick();
        break;
      case kRestart:
        h.what = "Restart";
        h.exercise.buGoClick();  // the form passes Restart on as Go
        h.Check(s.NumDone == 0 && s.NumRight == 0 && s.RoundRunning, "Restart begins a round");
        break;
      case kGo:
        h.what = "Go";
        if (h.display.go_visible && h.display.go_enabled) {
          h.exercise.buGoClick();
          h.Check(s.NumDone == 0 && s.NumRight == 0 && s.RoundRunning, "Go begins a round");
        }
        break;
      case kTickInMessage:
        h.what = "tick in the next message";
        tick_in_message = true;
        break;
    }
    h.CheckRound();
  }
  return 0;
}
