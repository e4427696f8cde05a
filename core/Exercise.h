// The exercise: drawing a set, judging an answer, keeping the score, and the four
// events of a round (Go, Restart, end of the view time, change of the answer box).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ExerciseDisplay.h"
#include "core/ExerciseState.h"

namespace velm {

// Gives a whole number from 0 to n - 1; the run time's Random unless a test scripts it.
using RandomSource = std::function<std::int32_t(std::int32_t)>;

class Exercise {
 public:
  explicit Exercise(ExerciseDisplay& display);
  Exercise(ExerciseDisplay& display, RandomSource random);

  ExerciseState& State() { return state_; }
  const ExerciseState& State() const { return state_; }

  // Start-up, once a run: the record gets its start values and the word list its words.
  // `prepare_window` runs while FormReady is still false, so that a tick handled then asks
  // for no focus; FormReady turns true once everything else is done.
  void StartUp(const std::function<void()>& prepare_window = {});
  // The words per set that a settings command accepted (2 to 5).
  void SetWordsPerSet(std::uint8_t words) { state_.WordsPerSet = words; }

  void FillWordList();
  void DrawSet();
  void JudgeAnswer(const std::string& answer);

  // Round flow; each is the body of the window event of the same name. Restart is the
  // form's: it runs Go.
  void buGoClick();
  void Timer1Timer();
  void eAnsChange();

  static const char* const kKeysMessage;

 private:
  void ShowRight();
  void ShowWrong();
  void EndRound();
  void NextSet();

  ExerciseDisplay& display_;
  RandomSource random_;
  ExerciseState state_;
};

}  // namespace velm
