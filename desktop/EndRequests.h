// Requests from outside the program to end it: SIGTERM, SIGINT and SIGHUP. Each ends the
// run as Quit does, also while a modal box is open, so boxes close and handlers unwind.
#pragma once

#include <functional>
#include <memory>

namespace desktop {

class EndRequests {
 public:
  // `end` runs on the user-interface thread.
  explicit EndRequests(std::function<void()> end);
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

 private:
  struct Signals;
  std::unique_ptr<Signals> signals_;
};

}  // namespace desktop
