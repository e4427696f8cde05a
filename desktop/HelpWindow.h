// The help engine's own window: one line on what became of the help file asked for, and
// below it the guide the program has built in for that file. A window of its own beside
// the program's, never modal; Escape or Close closes and frees it, the keyboard scrolls
// the guide.
#pragma once

#include <QMainWindow>

class QLabel;
class QTextBrowser;

namespace desktop {

// A main window of its own, so that screen readers present it as a window (a frame).
class HelpWindow : public QMainWindow {
 public:
  // `guide_html` may be empty: then only the line shows.
  HelpWindow(const QString& title, const QString& guide_html);

  // Puts the line at the top, then shows the window in front, keeping the reader's place.
  void ShowInFront(const QString& line);

  QString Line() const;
  QTextBrowser* Guide() const { return guide_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* line_;
  QTextBrowser* guide_;
};

}  // namespace desktop
