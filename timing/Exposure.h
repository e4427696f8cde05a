// How long the words stay on the screen: the one owner of an exposure. It paints a set the
// moment its view time is to begin, dates when the set's pixels were handed to the window
// system, starts the view timer from that moment less the time a blank takes to get there
// after the timer's tick, and learns that time itself at every tick.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "timing/FramePacer.h"

class QWidget;

namespace vcl {
class TLabel;
class TTimer;
}  // namespace vcl

namespace timing {

class FrameClock;
using vcl::TLabel;
using vcl::TTimer;

// The clock the view timer counts on.
using ExposureClock = std::chrono::steady_clock;

// The steps that put what waits to be painted on the screen, in the order the exposure
// takes them. The real ones (WindowHandOver) paint a window and wait for the window
// system; a test stands in for them with a paint of known length on a clock of its own.
class HandOver {
 public:
  virtual ~HandOver() = default;
  // Paints now what waits to be painted, rather than at the event loop's next pass.
  virtual void Paint() = 0;
  // The moment, on the view timer's clock.
  virtual ExposureClock::time_point Now() = 0;
  // Returns once the window system has taken the pixels just painted.
  virtual void WaitForWindowSystem() = 0;
};

// The real steps on the window that holds a widget.
class WindowHandOver : public HandOver {
 public:
  explicit WindowHandOver(QWidget* widget) : widget_(widget) {}
  void Paint() override;
  ExposureClock::time_point Now() override;
  void WaitForWindowSystem() override;

 private:
  QWidget* widget_;
};

class TExposure {
 public:
  // The words line and the view timer stay the form's; the exposure only drives them.
  TExposure(TLabel& words, TTimer& timer);
  TExposure(TLabel& words, TTimer& timer, std::unique_ptr<HandOver> hand_over);
  ~TExposure();
  TExposure(const TExposure&) = delete;
  TExposure& operator=(const TExposure&) = delete;

  // New text for the words line. A set waits to be painted until Begin, and whatever
  // else waits to be painted (the verdict of the answer that brought the set) goes on the
  // screen first, so that nothing is left to paint before it when its time starts. The
  // empty text is the blank: it goes on the screen at once, and the moment it was handed
  // over is kept for the tick to learn from.
  void SetWords(const std::string& text);

  // The set in the words line goes on the screen now. A stopped view timer starts a fresh
  // view time, counted from the moment the set's pixels were handed over less the
  // blank's lag, so that the words are on view for the view time itself. A running one
  // goes on: a set drawn while another is on view gets what is left of its view time.
  void Begin();
  void Stop();

  // The view timer's tick: runs `end_view`, which blanks the words, and learns from it how
  // long a blank takes from the tick to its hand-over.
  void Tick(const std::function<void()>& end_view);

  // The lag learnt so far: smoothed (three parts the old value to one the new), so that one
  // slow blank does not cut the next set short, and each blank counted at most 1 ms.
  ExposureClock::duration BlankLag() const { return blank_lag_; }

  // Where the display really refreshes, a view lasts a whole number of its refreshes
  // (FrameClock); the view timer then ticks on the refresh count. Null where the view
  // timer alone measures the view.
  FrameClock* Frames() const { return frames_.get(); }
  // The latest sets' time on view, in order (FramePacer::kRecordsKept), in memory only; and
  // how many sets were recorded in all.
  const std::deque<ExposureRecord>& Records() const;
  std::uint64_t SetsRecorded() const;

 private:
  ExposureClock::time_point HandOverNow();
  ExposureClock::time_point HandOverAs(Shown what);

  TLabel& words_;
  TTimer& timer_;
  std::unique_ptr<HandOver> hand_over_;
  ExposureClock::time_point blank_handed_over_;
  ExposureClock::duration blank_lag_{};
  std::unique_ptr<FrameClock> frames_;
};

}  // namespace timing
