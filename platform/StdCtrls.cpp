/*
 * Builds a label, button, edit box and memo on Qt widgets: each constructor hands a new widget to
 * the base class and works on it from then on. Qt's click and text-change signals are passed on as
 * events with the control as sender. The memo's strings are the master copy; its text box is
 * filled from them and never read back.
 */
#include "platform/StdCtrls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <functional>

namespace vcl {

TLabel::TLabel(TWinHost& parent) : TControl(new QLabel, parent) {
  label_ = static_cast<QLabel*>(Widget());
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(false);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A label paints its own background in its parent's colour, so that repainting it
  // does not first repaint what lies beneath.
  label_->setAutoFillBackground(true);
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  label_->setText(ToQString(caption));
  if (auto_size_) AdjustToText();
}

void TLabel::SetFontColor(TColor colour) {
  font_color_ = colour;
  SetWidgetColour(label_, QPalette::WindowText, colour);
}

void TLabel::SetAlignment(TAlignment alignment) {
  const Qt::Alignment horizontal =
      alignment == TAlignment::taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  label_->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  if (auto_size_) AdjustToText();
}

// Keeps the top left corner and takes the text's advance as width and one line of the font as
// height, so an empty caption gives width 0 but still a line's height.
void TLabel::AdjustToText() {
  const QFontMetrics metrics = label_->fontMetrics();
  SetBounds(Left(), Top(), metrics.horizontalAdvance(label_->text()), metrics.height());
}

namespace {
// Enter and the keypad's Enter press a focused button as Space does, as on the desktops
// the program's users come from; Qt leaves them to a dialog's default button.
class PushButton : public QPushButton {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries the keypad flag, which is masked out here; Enter with Shift or
    // Ctrl goes on to Qt's own handling.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain) {
      // A key held down clicks once; its repeats are accepted without a click.
      if (!event->isAutoRepeat()) click();
      event->accept();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};
}  // namespace

TButton::TButton(TWinHost& parent) : TControl(new PushButton, parent) {
  button_ = static_cast<QPushButton*>(Widget());
  button_->setAutoDefault(false);
  QObject::connect(button_, &QPushButton::clicked, [this] { FireEvent(OnClick, this); });
}

std::string TButton::Caption() const {
  return FromQString(button_->text());
}
void TButton::SetCaption(const std::string& caption) {
  button_->setText(ToQString(caption));
}

TEdit::TEdit(TWinHost& parent) : TControl(new QLineEdit, parent) {
  edit_ = static_cast<QLineEdit*>(Widget());
  // Qt's default limit of 32767 characters would cut longer text.
  edit_->setMaxLength(INT_MAX);
  QObject::connect(edit_, &QLineEdit::textChanged, [this] { FireEvent(OnChange, this); });
}

std::string TEdit::Text() const {
  return FromQString(edit_->text());
}
void TEdit::SetText(const std::string& text) {
  edit_->setText(ToQString(text));
}

void TStrings::Add(const std::string& line) {
  lines_.push_back(line);
  memo_.LinesChanged();
}

void TStrings::Clear() {
  lines_.clear();
  memo_.LinesChanged();
}

namespace {
// Holds the memo's text box, made on the first show.
class MemoHost : public QWidget {
 public:
  std::function<void()> on_show;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (on_show) on_show();
  }
};
}  // namespace

TMemo::TMemo(TWinHost& parent) : TControl(new MemoHost, parent) {
  auto* host = static_cast<MemoHost*>(Widget());
  host->setFocusPolicy(Qt::StrongFocus);
  // Runs at every show, not just the first, so showing the memo again sets its text anew.
  host->on_show = [this] { ShowLines(); };
}

// Before the first show the strings alone hold the change, and ShowLines picks them up later. Once
// the text box exists, each added line rewrites the whole text.
void TMemo::LinesChanged() {
  if (editor_) ShowLines();
}

void TMemo::ShowLines() {
  if (!editor_) {
    editor_ = new QPlainTextEdit(Widget());
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    // Focus given to the host now goes on to the text box.
    Widget()->setFocusProxy(editor_);
    editor_->show();
  }
  QStringList text;
  for (const std::string& line : Lines.lines_) text << ToQString(line);
  // Entries "a" and "b" become "a\nb", with no newline at the end; an entry that itself holds a
  // newline shows as two lines but counts as one.
  editor_->setPlainText(text.join(QLatin1Char('\n')));
}

}  // namespace vcl
