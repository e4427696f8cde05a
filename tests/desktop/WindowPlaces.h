// Where a Wayland compositor has put the program's windows, as far as it lets a test learn
// it: a Wayland client is never told. weston tells its scene graph (weston-debug, when it
// runs with its debugging protocols); KWin runs a script of the test's that reads its
// windows; mutter lets the test move its pointer (its remote desktop), and the program's
// windows say where the pointer came in. sway and the others tell nothing here.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace velm::desktop {

class WindowPlaces {
 public:
  // For the compositor the test runs on (VELM_TEST_DISPLAY, as run-on-display.sh sets it).
  WindowPlaces();
  ~WindowPlaces();
  WindowPlaces(const WindowPlaces&) = delete;
  WindowPlaces& operator=(const WindowPlaces&) = delete;

  // Empty where the compositor lets the test learn where windows are; otherwise why not.
  QString Unknowable() const;
  // The window's client area (below the frame Qt draws on Wayland) in the compositor's
  // logical pixels; nothing when it could not be learnt.
  std::optional<QRect> ClientArea(QWidget* window);

  class Source;

 private:
  std::unique_ptr<Source> source_;
  QString unknowable_;
};

}  // namespace velm::desktop
