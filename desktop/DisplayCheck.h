// Whether a program can open its window, told in one line when it cannot: a display
// must be named before Qt starts, and what Qt says while it connects is held back, so
// that a failure to connect is told by its first reason rather than by a stack of lines.
#pragma once

#include <string>

namespace desktop {

// False, having said so on standard error, when nothing names a display for Qt: neither
// DISPLAY nor WAYLAND_DISPLAY nor QT_QPA_PLATFORM.
bool DisplayNamed(const std::string& program);

// While it lives, holds back Qt's messages. Should Qt end the process because it cannot
// connect, the process ends with status 1 after one line that gives the first reason.
// When it goes, it writes out the messages it held, as they came.
class ConnectingToDisplay {
 public:
  explicit ConnectingToDisplay(const std::string& program);
  ~ConnectingToDisplay();
  ConnectingToDisplay(const ConnectingToDisplay&) = delete;
  ConnectingToDisplay& operator=(const ConnectingToDisplay&) = delete;
};

}  // namespace desktop
