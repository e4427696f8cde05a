// The help engine's own window: one line on what became of the help file asked for, and
// below it the guide the program has built in for that file. A window of its own beside
// the program's, never modal; Escape or Close closes and frees it, the keyboard scrolls
// the guide.
#pragma once

#include <QMainWindow>
#include <QPointer>

class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;

namespace desktop {

// A main window of its own, so that screen readers present it as a window (a frame).
class HelpWindow : public QMainWindow {
 public:
  // `guide_html` may be empty: then only the line shows.
  HelpWindow(const QString& title, const QString& guide_html);

  // Puts the line at the top, then shows the window in front, keeping the reader's place.
  void ShowInFront(const QString& line);

  // Sizes and places the window when it next shows, on the screen of the program's
  // window (which may be null): no larger than the screen's area for windows, beside the
  // program's window where there is room, else clear of `keep_clear` (screen coordinates)
  // or over as little of it as can be. Where the desktop places windows itself (Wayland),
  // only the size holds: one that fits beside the program's window wherever the desktop
  // has put it.
  void PlaceBeside(const QWidget* program, const QRect& keep_clear);

  QString Line() const;
  QTextBrowser* Guide() const { return guide_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The smallest size that shows the line (wrapped at the width given), a few lines of the
  // guide and the Close button.
  QSize LeastSize(int line_width) const;
  void Place();
  void Compact();

  QLabel* line_;
  QTextBrowser* guide_;
  QPushButton* close_;
  QDialogButtonBox* buttons_;
  QVBoxLayout* body_;
  QHBoxLayout* top_;
  QPointer<const QWidget> program_;
  QRect keep_clear_;
  bool place_ = false;
};

}  // namespace desktop
