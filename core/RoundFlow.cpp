/*
 * Drives a round through window events: Go resets the score and shows a set, the view timer's tick
 * replaces the set with the question, and a Y or N is judged and brings the next set. The cycle
 * repeats until JudgeAnswer ends the round, and Go starts it again.
 */
#include "core/Exercise.h"
#include "runtime/Text.h"

namespace velm {

const char* const Exercise::kKeysMessage =
    "Just press the y or the n key, which the program will take to mean \"Yes\" and \"No\". "
    "Be sure to be watching the screen as you press the key, because the next thing to read "
    "appears immediately. By the way: You do not have to answer the question quickly.";

void Exercise::buGoClick() {
  state_.NumRight = 0;
  display_.SetCaption(Label::PercentRight, "--");
  state_.NumDone = 0;
  display_.SetCaption(Label::NumDone, "0");
  display_.SetGoVisible(false);
  display_.SetCaption(Label::RightWrong, "");
  display_.SetCaption(Label::Question, "");
  DrawSet();
  state_.RoundRunning = true;
  display_.SetAnswerEnabled(true);
  display_.SetViewTimerEnabled(true);
}

void Exercise::Timer1Timer() {
  // Stopped here so that NextSet, by enabling it again, starts a full view time for the next set.
  display_.SetViewTimerEnabled(false);
  display_.SetCaption(Label::DispWords, "");
  display_.SetCaption(Label::Question, "Was \"" + state_.QuestionWord + "\" shown?");
  display_.SetAnswerEnabled(true);
  if (state_.FormReady) display_.FocusAnswer();
}

// After a judged answer within a round: the next set goes on view at once.
void Exercise::NextSet() {
  // After the round's last answer the flag is already false, and returning here keeps the closing
  // captions from being overwritten by a new set.
  if (!state_.RoundRunning) return;
  display_.SetAnswerEnabled(false);
  DrawSet();
  display_.SetCaption(Label::Question, "");
  display_.SetViewTimerEnabled(true);
}

void Exercise::eAnsChange() {
  // Upper-casing makes a typed "y" or "n" count as "Y" or "N", the two answers JudgeAnswer
  // accepts.
  state_.AnswerText = rtl::UpperCase(display_.AnswerText());
  if (state_.AnswerText == "Y" || state_.AnswerText == "N") {
    JudgeAnswer(state_.AnswerText);
    NextSet();
  } else if (!state_.AnswerText.empty()) {
    display_.ShowMessage(kKeysMessage);
  }
  // Emptying the box runs this handler once more, nested, which finds it empty.
  display_.SetAnswerText("");
}

}  // namespace velm
