// Requests from outside the program to end it: SIGTERM, SIGINT and SIGHUP, and (on X11)
// the desktop's request to close the main window while a modal box keeps Qt from
// passing it on. Each ends the run as Quit does, so boxes close and handlers unwind.
#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace vcl {

class EndRequests {
 public:
  // `end` runs on the user-interface thread; `main_window` is the one whose close
  // request counts.
  EndRequests(QWidget* main_window, std::function<void()> end);
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

 private:
  struct Signals;
  struct CloseWhileModal;
  std::unique_ptr<Signals> signals_;
  std::unique_ptr<CloseWhileModal> close_;
};

}  // namespace vcl
