// The help engine: asked for a help file's contents, it looks for the file by its bare
// name in the current folder and then the program's folder, and hands it to the desktop
// when the desktop has a viewer registered for it. Otherwise it shows a window of its
// own: a line that says what it looked for and where, and the guide the program has
// built in as the resource ":/help/<base name>.html".
#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

#include "desktop/HelpFileSearch.h"
#include "desktop/HelpWindow.h"

namespace desktop {

// The engine's commands.
constexpr unsigned HELP_QUIT = 2;
constexpr unsigned HELP_CONTENTS = 3;

class HelpEngine {
 public:
  HelpEngine();
  ~HelpEngine();
  HelpEngine(const HelpEngine&) = delete;
  HelpEngine& operator=(const HelpEngine&) = delete;

  // HELP_CONTENTS shows the file or the engine's window; HELP_QUIT closes that window.
  // Never waits for the window. True when the file went to the desktop's viewer.
  bool WinHelp(const QString& file_name, unsigned command, std::intptr_t data);

  // The title of the engine's own window, given by the program.
  QString window_title;

  // Where the file handed to the desktop last was found.
  QString OpenedFile() const { return opened_; }
  // The line of the engine's window while it shows, else empty.
  QString Report() const;
  // The engine's window, while it exists.
  HelpWindow* Window() const { return window_; }

  // The folders looked in, in order.
  static std::vector<HelpFolder> Folders();

  // The program's window, which the engine's window opens beside, and the part of it, in
  // screen coordinates, that the engine's window is to leave in view where it can.
  void KeepInView(QWidget* program, std::function<QRect()> part);

  // Which desktop entry shows a MIME type, and how a file goes to it; tests replace both.
  ApplicationLookup registered_for;
  std::function<bool(const QUrl&)> open_url;

 private:
  void ShowOwnWindow(const QString& file_name, const QString& line);

  QString opened_;
  QPointer<HelpWindow> window_;
  QPointer<QWidget> program_;
  std::function<QRect()> keep_in_view_;
};

}  // namespace desktop
