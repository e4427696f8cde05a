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
// The period is learnt from the presented times for the life of the window (RefreshPeriod),
// from a stretch of refreshes asked back to back once the window has shown, and from every
// view counted; views are counted only while it is steady, between 2 and 100 ms, and (where
// the display says its refreshes are real) within 1 % of the period the display gives;
// until then the timer measures them. A display system that never answers is asked nothing
// more; while one that stops answering is silent, and until its refreshes come in step
// again, the timer measures the views. Each change is noted (Changes).
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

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

  // Whether a view begun now is counted in refreshes, and why (not).
  bool Paces() const { return Reason() == ClockReason::kPaced; }
  ClockReason Reason() const;
  // The period views are counted with; 0 while they are not.
  double PeriodMs() const { return pacer_.PeriodMs(); }
  // The latest a view counted in refreshes ends, after its first set was handed over.
  std::chrono::steady_clock::duration Backstop(std::uint32_t view_ms) const;

  // A fresh view: its first set is about to be handed over. True when the view is counted
  // in refreshes.
  bool BeginView(std::uint32_t view_ms);
  // The view timer stopped.
  void EndView();
  // Around each hand-over of a set or the blank.
  void BeforeHandOver(Shown what);
  void AfterHandOver(Shown what, std::chrono::steady_clock::time_point at);

  // The latest sets' records (FramePacer::kRecordsKept), in order.
  const std::deque<ExposureRecord>& Records() const { return pacer_.Records(); }
  std::uint64_t SetsRecorded() const { return pacer_.SetsRecorded(); }
  const RefreshPeriod& Period() const { return pacer_.Period(); }

  // Each time the views went over to the refreshes or back to the timer, and why: the
  // latest ones (kChangesKept).
  struct Change {
    double ms;         // since the clock was made, with the window
    ClockReason why;   // kPaced: the refreshes took over
    double period_ms;  // the period learnt then, if any
  };
  static constexpr std::size_t kChangesKept = 32;
  const std::deque<Change>& Changes() const { return changes_; }

  // Every report of the display system, for the tests and the bench.
  std::function<void(Shown, const Refresh&)> on_presented;
  // Each answer to where the refresh count stood after a hand-over, as it came.
  std::function<void(Shown, const Refresh&, std::int64_t)> on_counted;

 private:
  void Presented(Shown what, const Refresh& refresh) override;
  void Discarded(Shown what) override;
  void Counted(Shown what, const Refresh& count, std::int64_t ns) override {
    if (on_counted) on_counted(what, count, ns);
  }
  void Start();
  void PaintFrame();
  void Asked();
  void NoAnswer();
  void Retry();
  void CheckCalibration();
  void ArmDeadline();
  void Note();

  QWidget* window_;
  std::function<void()> paint_frame_;
  FramePacer pacer_;
  std::unique_ptr<FrameSource> source_;
  std::unique_ptr<QObject> watch_;  // starts the source once the window shows
  bool chosen_by_test_;
  std::chrono::steady_clock::time_point made_;
  bool answered_ = false;  // the display system has presented something of ours
  QTimer no_answer_;       // runs while news is awaited with none come
  QTimer deadline_;        // the earliest deadline of a record still open
  QTimer retry_;           // the next stretch of refreshes to learn the period from
  int retry_ms_;
  std::deque<Change> changes_;
  std::optional<ClockReason> noted_;
};

}  // namespace timing
