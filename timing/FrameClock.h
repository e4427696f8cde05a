// The display's refreshes as a clock for the view: on a display that really refreshes,
// each view lasts the whole number of refreshes nearest its view time, the words going up
// on a refresh and the blank handed over so that it shows exactly that many refreshes
// later. Where nothing refreshes for real (the offscreen platform, an X server of no
// display such as Xvfb, a compositor with no presentation feedback or one that keeps a clock
// of its own), the view timer measures the view as before; a test may still choose the
// refreshes there with VELM_TEST_FRAME_CLOCK=1.
//
// What counts as real is what the display system says of itself: a Wayland compositor
// marks a presentation made in step with the display's vertical blank (a headless weston
// marks none); an X server's Present reports what the screen's driver can do for the window
// (Xvfb and dummy screens, whose Present runs a 60 Hz clock of its own, report nothing).
// The period is learnt from refreshes presented back to back: when the window first shows,
// on another screen, and in every view counted; the screen's advertised rate is not used.
#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "timing/FramePacer.h"
#include "timing/FrameSource.h"

class QWidget;

namespace timing {

class FrameClock : private FrameSource::Sink {
 public:
  // `paint_frame` paints a frame with nothing new in it (where a refresh is reported only
  // for a paint); `end_view` is the view timer's tick.
  FrameClock(QWidget* window, std::function<void()> paint_frame, std::function<void()> end_view);
  ~FrameClock() override;
  FrameClock(const FrameClock&) = delete;
  FrameClock& operator=(const FrameClock&) = delete;

  // Whether a view begun now is counted in refreshes.
  bool Paces() const;
  double PeriodMs() const { return pacer_.PeriodMs(); }

  // A fresh view: its first set is about to be handed over. True when the view is counted
  // in refreshes.
  bool BeginView(std::uint32_t view_ms);
  // The view timer stopped.
  void EndView() { pacer_.EndView(); }
  // Around each hand-over of a set or the blank.
  void BeforeHandOver(Shown what);
  void AfterHandOver(Shown what, std::chrono::steady_clock::time_point at);

  const std::vector<ExposureRecord>& Records() const { return pacer_.Records(); }
  // Every report of the display system, for the tests and the bench.
  std::function<void(Shown, const Refresh&)> on_presented;

 private:
  void Presented(Shown what, const Refresh& refresh) override;
  void Discarded(Shown what) override;
  void Start();
  void PaintFrame();

  QWidget* window_;
  std::function<void()> paint_frame_;
  FramePacer pacer_;
  std::unique_ptr<FrameSource> source_;
  std::unique_ptr<QObject> watch_;  // starts the source once the window shows
  bool chosen_by_test_;
};

}  // namespace timing
