// Tells when another X client (a broken window manager, a session tool, xdotool) destroys
// one of the program's windows, which Qt would otherwise go on drawing into unseen. What
// the server then says of the dead window (bad window or drawable) is not passed on.
#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace desktop {

class DestroyedWindows {
 public:
  // `destroyed` runs on the user-interface thread, once for each top-level window of the
  // program's that is destroyed while Qt still holds it as its own. Does nothing on a
  // platform other than X11.
  explicit DestroyedWindows(std::function<void(QWidget* window)> destroyed);
  ~DestroyedWindows();
  DestroyedWindows(const DestroyedWindows&) = delete;
  DestroyedWindows& operator=(const DestroyedWindows&) = delete;

 private:
  struct Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace desktop
