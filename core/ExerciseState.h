// The one record of the exercise: its settings and where the current round stands.
// Created cleared; start-up gives it the start values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velm {

// Answers in one round.
constexpr std::int32_t RoundLength = 20;

struct ExerciseState {
  std::string DispLine;      // the words of the set as shown, one space before each
  std::string AnswerText;    // the answer box's text, upper-cased, as of its last change
  std::string QuestionWord;  // the word the question asks about
  std::uint8_t WordsPerSet = 0;
  std::uint8_t WordsInList = 0;
  std::array<std::string, 6> SetWords;  // slots 1 to 5; slot 0 is never used
  bool WasShown = false;
  bool LastRight = false;
  bool RoundRunning = false;
  std::int32_t NumDone = 0;
  std::int32_t NumRight = 0;
  double PercentRight = 0.0;
  bool FormReady = false;
};

}  // namespace velm
