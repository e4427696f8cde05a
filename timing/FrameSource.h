// What the frame clock asks of the display system: the news of when each hand-over of the
// window's pixels was presented, at which refresh. One source for each kind of display
// system (Wayland's presentation feedback, X11's Present extension), in files of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace timing {

// What a hand-over puts on the screen: a set, the blank that ends it, or nothing new, only
// so that the display system reports (and, where it idles, goes on with) the next refresh.
enum class Shown { Words, Blank, Frame };

// One refresh, as the display system dated it.
struct Refresh {
  std::int64_t ns = 0;    // when it was presented, on the display system's clock
  std::uint64_t seq = 0;  // the display's refresh counter; 0 where it keeps none
  // The refresh period the display system says it has, where it says one (Wayland's
  // presentation feedback does; X11's Present does not): 0 otherwise.
  std::int64_t period_ns = 0;
  // `seq` is the display system's own count of its refreshes (X11's Present), not of its
  // repaints: where the times leave a step in doubt, a counter that has agreed with them
  // decides it.
  bool counts_refreshes = false;
};

class FrameSource {
 public:
  // Where a source's news goes, on the user-interface thread.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void Presented(Shown what, const Refresh& refresh) = 0;
    virtual void Discarded(Shown what) = 0;
    // The answer to where the refresh count stood after a hand-over came (X11): the count
    // and the time the server gave it, at `ns` on the steady clock. What the checks of the
    // record weigh the server's answer by.
    virtual void Counted(Shown /*what*/, const Refresh& /*count*/, std::int64_t /*ns*/) {}
  };

  virtual ~FrameSource() = default;
  // Around each hand-over of the window's pixels whose news is wanted: before the paint,
  // and as soon as it has handed them over, before the wait for the window system to take
  // them (a question sent then on the window's connection is answered in order after them).
  virtual void BeforeHandOver(Shown what) = 0;
  virtual void AfterHandOver(Shown what) = 0;
  // A refresh is reported only for a hand-over that paints (a frame must be painted too).
  virtual bool ReportsPaintsOnly() const = 0;
  // The display system has said that its refreshes are a real display's, in step with its
  // scan-out, rather than a clock of its own.
  virtual bool RealRefresh() const = 0;
};

// The source for the display system the window is on; null where there is none (the
// offscreen platform, or an X server or compositor without the extension).
std::unique_ptr<FrameSource> MakeFrameSource(QWidget* window, FrameSource::Sink& sink);

// Sends what the program's connection to the display server holds (the commit of the
// window's new pixels, say) now, and on X11 waits for the server to have read it, handling
// no event meanwhile. Does nothing where there is no server (the offscreen platform).
void SendToDisplayServer();

// For the tests: a display system of their own making takes the real one's place in every
// frame clock started from now on; an empty one gives the real one back.
using FrameSourceMaker =
    std::function<std::unique_ptr<FrameSource>(QWidget* window, FrameSource::Sink& sink)>;
void SetFrameSourceMaker(FrameSourceMaker maker);

}  // namespace timing
