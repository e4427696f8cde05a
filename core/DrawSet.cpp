/*
 * Draws a set of words, no two alike, from the word list into the shared state, tosses a coin for
 * a question word from inside or outside that set, and shows the set. WasShown keeps the right
 * answer until JudgeAnswer compares it with the user's.
 */
#include <stdexcept>

#include "core/Exercise.h"
#include "runtime/Text.h"

namespace velm {

namespace {

bool InSet(const ExerciseState& s, const std::string& word, int upto) {
  for (int k = 1; k <= upto; ++k) {
    if (s.SetWords[k] == word) return true;
  }
  return false;
}

}  // namespace

void Exercise::DrawSet() {
  ExerciseState& s = state_;
  // SetWords has five slots; a wider value would write past them.
  if (s.WordsPerSet > 5) {
    throw std::logic_error("words per set must be 2 to 5, not " + rtl::IntToStr(s.WordsPerSet));
  }
  const int per_set = s.WordsPerSet;
  auto draw_word = [&] { return display_.WordListLine(random_(s.WordsInList)); };

  s.DispLine.clear();
  for (int k = 1; k <= per_set; ++k) s.SetWords[k].clear();

  s.SetWords[1] = draw_word();
  s.DispLine += " " + s.SetWords[1];
  for (int k = 2; k <= per_set; ++k) {
    do {
      s.SetWords[k] = draw_word();
    } while (InSet(s, s.SetWords[k], k - 1));
    s.DispLine += " " + s.SetWords[k];
  }

  if (random_(2) == 1) {
    s.WasShown = true;
    // With three words a set, random_ gives 0 to 2, and + 1 turns that into slots 1 to 3.
    s.QuestionWord = s.SetWords[random_(per_set) + 1];
  } else {
    do {
      s.QuestionWord = draw_word();
      s.WasShown = InSet(s, s.QuestionWord, per_set);
    } while (s.WasShown);
  }

  if (display_.AllCapsChecked()) {
    s.DispLine = rtl::UpperCase(s.DispLine);
    s.QuestionWord = rtl::UpperCase(s.QuestionWord);
  }
  display_.SetCaption(Label::DispWords, s.DispLine);
}

}  // namespace velm
