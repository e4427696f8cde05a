// What the exercise asks of the window: the few display operations through which it
// shows a set, a question and a verdict, and reads the answer box and the word list.
#pragma once

#include <string>

namespace velm {

// The labels whose captions the exercise writes.
enum class Label { RightWrong, DispWords, Question, NumDone, PercentRight, Debug, Debug2 };

// Font colours of the status line.
enum class StatusColour { Green, Red };

class ExerciseDisplay {
 public:
  virtual ~ExerciseDisplay() = default;

  virtual void SetCaption(Label label, const std::string& text) = 0;
  virtual void SetStatusColour(StatusColour colour) = 0;

  // The answer box. Setting a text different from the one held runs the box's change
  // event (and so the exercise's eAnsChange) before SetAnswerText returns.
  virtual std::string AnswerText() const = 0;
  virtual void SetAnswerText(const std::string& text) = 0;
  virtual void SetAnswerEnabled(bool enabled) = 0;
  virtual void FocusAnswer() = 0;

  virtual void SetGoVisible(bool visible) = 0;
  virtual void SetGoEnabled(bool enabled) = 0;

  // The view timer: enabling a stopped timer starts a full view time; enabling a
  // running one changes nothing.
  virtual void SetViewTimerEnabled(bool enabled) = 0;

  // The word list, one word a line, indexed from 0.
  virtual void ClearWordList() = 0;
  virtual void AddWordListLine(const std::string& word) = 0;
  virtual std::string WordListLine(int index) const = 0;

  virtual bool AllCapsChecked() const = 0;

  // A modal message: returns once the user has closed it. View timer ticks go on
  // arriving while it is open.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace velm
