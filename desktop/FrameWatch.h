// Tells when the desktop may have changed a window's frame without Qt saying so. Under
// X11 the window manager announces a new frame (its extents, or the window's state) in
// properties of the window; Qt takes the new extents in but raises no event, so a frame
// that changes just after a resize would leave the window's outer size out of date.
#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace desktop {

class FrameWatch {
 public:
  // `changed` runs on the user-interface thread after each such announcement, once Qt has
  // taken it in. Does nothing on a platform other than X11.
  FrameWatch(QWidget* window, std::function<void()> changed);
  ~FrameWatch();
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

 private:
  struct Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace desktop
