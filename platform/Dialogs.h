// The modal boxes: ShowMessage and InputBox. A carriage return in a text starts a new
// line. Tests may answer the boxes through DialogSeam instead of a window.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QDialog;

namespace vcl {

// Shows the text in a modal box captioned with the application title, with one OK
// button that Enter and Escape also press; returns once the box is closed. Timers go on
// ticking while it is open.
void ShowMessage(const std::string& text);

// A modal box centred on the screen, with the caption, the prompt and an edit field of
// at most 255 characters that starts with the default text all selected. Gives back the
// text as typed on OK or Enter, and the default text on Cancel, Escape or closing.
std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& default_text);

// Runs a modal box, over the program's window or in the middle of the screen: with no
// minimise or maximise button (and back at once where a window manager minimises it all
// the same), wide enough for the window manager to write its whole caption, and, once it
// is closed, the keyboard back in the window that had it, where it was. Gives back what
// exec() gives.
enum class BoxPlace { OverTheWindow, ScreenCentre };
int RunBox(QDialog& box, BoxPlace place = BoxPlace::OverTheWindow);

// Stands in for the real boxes while a test installs it (the program never does).
struct DialogSeam {
  std::function<void(const std::string& text)> show_message;
  // Returns the typed text for OK, or nothing for Cancel.
  std::function<std::optional<std::string>(const std::string& caption, const std::string& prompt,
                                           const std::string& default_text)>
      input_box;
};

// Installs a seam for as long as the guard lives.
class ScopedDialogSeam {
 public:
  explicit ScopedDialogSeam(DialogSeam seam);
  ~ScopedDialogSeam();
  ScopedDialogSeam(const ScopedDialogSeam&) = delete;
  ScopedDialogSeam& operator=(const ScopedDialogSeam&) = delete;

 private:
  const DialogSeam* previous_;
  DialogSeam seam_;
};

// Carriage returns (and CR LF pairs) as Qt's line breaks.
QString LinesForQt(const std::string& text);

}  // namespace vcl
