// The standard controls the program uses: label, push button, one-line edit box and the
// multi-line memo with its lines.
#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Graphics.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vcl {

enum class TAlignment { taLeftJustify, taCenter };

// One line of text; fixed size, or (AutoSize) as large as its text in its font.
class TLabel : public TControl {
 public:
  explicit TLabel(TWinHost& parent);

  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TColor FontColor() const { return font_color_; }
  void SetFontColor(TColor colour);
  void SetAlignment(TAlignment alignment);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);

 private:
  void AdjustToText();
  QLabel* label_;
  std::string caption_;
  TColor font_color_ = clWindowText;
  bool auto_size_ = false;
};

class TButton : public TControl {
 public:
  explicit TButton(TWinHost& parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  TNotifyEvent OnClick;

 private:
  QPushButton* button_;
};

// One line of text with no length limit. OnChange runs at once after every change of
// the text, typed or set by the program; setting the text it already holds changes
// nothing. A handler that changes the text runs OnChange again, nested.
class TEdit : public TControl {
 public:
  explicit TEdit(TWinHost& parent);
  std::string Text() const;
  void SetText(const std::string& text);
  TNotifyEvent OnChange;

  QLineEdit* LineEdit() const { return edit_; }

 private:
  QLineEdit* edit_;
};

class TMemo;

// The lines of a memo, indexed from 0.
class TStrings {
 public:
  explicit TStrings(TMemo& memo) : memo_(memo) {}
  int Count() const { return static_cast<int>(lines_.size()); }
  // Out-of-range indices raise std::out_of_range, as a list index error.
  const std::string& operator[](int index) const {
    return lines_.at(static_cast<std::size_t>(index));
  }
  void Add(const std::string& line);
  void Clear();

 private:
  friend class TMemo;
  TMemo& memo_;
  std::vector<std::string> lines_;
};

// Multi-line text, one line per entry of Lines. The text box itself is made when the
// memo first shows, so a memo kept hidden costs no text layout at start-up.
class TMemo : public TControl {
 public:
  explicit TMemo(TWinHost& parent);
  TStrings Lines{*this};

  // The text box; null until the memo has shown.
  QPlainTextEdit* Editor() const { return editor_; }

 private:
  friend class TStrings;
  void LinesChanged();
  void ShowLines();
  QPlainTextEdit* editor_ = nullptr;
};

}  // namespace vcl
