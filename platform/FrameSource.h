// What the frame clock asks of the display system: the news of when each hand-over of the
// window's pixels was presented, at which refresh. One source for each kind of display
// system (Wayland's presentation feedback, X11's Present extension), in files of their own.
#pragma once

#include <memory>

#include "platform/FramePacer.h"

class QWidget;

namespace vcl {

class FrameSource {
 public:
  // Where a source's news goes, on the user-interface thread.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void Presented(Shown what, const Refresh& refresh) = 0;
    virtual void Discarded(Shown what) = 0;
  };

  virtual ~FrameSource() = default;
  // Around each hand-over of the window's pixels whose news is wanted.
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

}  // namespace vcl
