// A display double for the exercise: keeps what a window would show, behaves like the
// real answer box and view timer, and writes every operation into a log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Exercise.h"
#include "runtime/Random.h"

namespace velm::test {

inline const char* LabelName(Label l) {
  switch (l) {
    case Label::RightWrong:
      return "laRightWrong";
    case Label::DispWords:
      return "laDispWords";
    case Label::Question:
      return "laQuestion";
    case Label::NumDone:
      return "laNumDone";
    case Label::PercentRight:
      return "laPercentRight";
    case Label::Debug:
      return "laDebug";
    case Label::Debug2:
      return "laDebug2";
  }
  return "?";
}

inline const char* ColourName(StatusColour c) {
  switch (c) {
    case StatusColour::Green:
      return "clGreen";
    case StatusColour::Red:
      return "clRed";
  }
  return "?";
}

class FakeDisplay : public ExerciseDisplay {
 public:
  std::map<Label, std::string> captions;
  std::optional<StatusColour> colour;  // none until the exercise sets one
  std::string answer;
  bool answer_enabled = true;
  int focus_requests = 0;
  bool go_visible = true;
  bool go_enabled = true;
  bool timer_running = false;
  int timer_starts = 0;  // times a stopped timer was started: each is a fresh view time
  std::vector<std::string> words;
  bool all_caps = false;
  std::vector<std::string> messages;
  std::function<void()> while_message_open;  // runs as if inside the modal box
  std::vector<std::string> log;
  int change_depth = 0;
  int deepest_change = 0;
  Exercise* exercise = nullptr;  // receives the answer box's change events

  std::string Caption(Label l) const {
    auto it = captions.find(l);
    return it == captions.end() ? std::string() : it->second;
  }

  // The user types into the box; a disabled box takes nothing.
  void Type(const std::string& text) {
    if (answer_enabled) SetAnswerText(answer + text);
  }

  // The view time ends: the timer's tick arrives only while it runs.
  bool Tick() {
    if (!timer_running) return false;
    exercise->Timer1Timer();
    return true;
  }

  void SetCaption(Label l, const std::string& text) override {
    captions[l] = text;
    log.push_back(std::string(LabelName(l)) + " = " + text);
  }
  void SetStatusColour(StatusColour c) override {
    colour = c;
    log.push_back(std::string("colour ") + ColourName(c));
  }
  std::string AnswerText() const override { return answer; }
  void SetAnswerText(const std::string& text) override {
    log.push_back("answer '" + text + "'");
    if (text == answer) return;
    answer = text;
    if (!exercise) return;
    ++change_depth;
    deepest_change = std::max(deepest_change, change_depth);
    exercise->eAnsChange();
    --change_depth;
  }
  void SetAnswerEnabled(bool on) override {
    answer_enabled = on;
    log.push_back(on ? "answer enabled" : "answer disabled");
  }
  void FocusAnswer() override {
    ++focus_requests;
    log.push_back("focus answer");
  }
  void SetGoVisible(bool on) override {
    go_visible = on;
    log.push_back(on ? "go shown" : "go hidden");
  }
  void SetGoEnabled(bool on) override {
    go_enabled = on;
    log.push_back(on ? "go enabled" : "go disabled");
  }
  void SetViewTimerEnabled(bool on) override {
    if (on && !timer_running) ++timer_starts;
    timer_running = on;
    log.push_back(on ? "timer on" : "timer off");
  }
  void ClearWordList() override { words.clear(); }
  void AddWordListLine(const std::string& w) override { words.push_back(w); }
  std::string WordListLine(int i) const override { return words.at(i); }
  bool AllCapsChecked() const override { return all_caps; }
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    log.push_back("message");
    if (while_message_open) while_message_open();
    log.push_back("message closed");
  }
};

// Random numbers read from a script, each checked against the range it is asked for;
// or, with use_generator, the run time's own generator.
class ScriptedRandom {
 public:
  std::vector<int> values;
  std::vector<int> ranges_asked;
  std::size_t next = 0;
  bool use_generator = false;

  std::int32_t operator()(std::int32_t n) {
    ranges_asked.push_back(n);
    if (use_generator) return rtl::Random(n);
    if (next >= values.size()) {
      ADD_FAILURE() << "random script ran out at draw " << next << " (range " << n << ")";
      return 0;
    }
    int v = values[next++];
    EXPECT_LT(v, n) << "scripted value out of range at draw " << next - 1;
    return v;
  }
};

// The exercise prepared as start-up leaves it.
struct ExerciseFixture {
  FakeDisplay display;
  ScriptedRandom script;
  Exercise exercise{display, [this](std::int32_t n) { return script(n); }};

  ExerciseFixture() {
    display.exercise = &exercise;
    exercise.StartUp();
  }
  ExerciseState& S() { return exercise.State(); }
};

}  // namespace velm::test
