/*
 * Scores a Y or N against WasShown, updates the counters and their captions, and closes the round
 * at its last answer. EndRound clears RoundRunning, which tells NextSet, run right after
 * JudgeAnswer, to draw nothing more.
 */
#include "core/Exercise.h"
#include "runtime/Rounding.h"
#include "runtime/Text.h"

namespace velm {

void Exercise::ShowRight() {
  state_.LastRight = true;
  display_.SetStatusColour(StatusColour::Green);
  display_.SetCaption(Label::RightWrong, "You got the previous one RIGHT!");
}

void Exercise::ShowWrong() {
  display_.SetStatusColour(StatusColour::Red);
  display_.SetCaption(Label::RightWrong, "Sorry, previous answer was wrong.");
}

void Exercise::JudgeAnswer(const std::string& answer) {
  ExerciseState& s = state_;
  // Cleared first because ShowWrong leaves LastRight alone, and the count of right answers below
  // depends on it.
  s.LastRight = false;
  const bool yes = answer == "Y";
  if (!yes && answer != "N") return;

  if (yes == s.WasShown) {
    ShowRight();
  } else {
    ShowWrong();
  }
  ++s.NumDone;
  display_.SetCaption(Label::NumDone, rtl::IntToStr(s.NumDone));
  if (s.LastRight) ++s.NumRight;
  display_.SetCaption(Label::Debug, rtl::IntToStr(s.NumRight));
  // Shows minus the number of wrong answers: 7 right of 10 gives -3.
  display_.SetCaption(Label::Debug2, rtl::IntToStr(s.NumRight - s.NumDone));
  // The percentage appears from the fourth answer on. With 3 right of 4, the cast makes it 0.75 *
  // 100 = 75; whole-number division would give 0.
  if (s.NumDone > 3) {
    s.PercentRight = static_cast<double>(s.NumRight) / s.NumDone * 100;
    display_.SetCaption(Label::PercentRight, rtl::IntToStr(rtl::Round(s.PercentRight)));
  }
  if (s.NumDone == RoundLength) EndRound();
}

void Exercise::EndRound() {
  display_.SetViewTimerEnabled(false);
  display_.SetAnswerEnabled(false);
  display_.SetCaption(Label::DispWords, "Congratulations! You have completed a round.");
  display_.SetCaption(Label::Question, "Record your score, then click \"Go\".");
  display_.SetGoEnabled(true);
  display_.SetGoVisible(true);
  state_.RoundRunning = false;
}

}  // namespace velm
