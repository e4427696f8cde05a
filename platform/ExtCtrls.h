// The raised panel that holds the words line, and the view timer.
#pragma once

#include <QTimer>

#include <chrono>
#include <cstdint>

#include "platform/Controls.h"
#include "platform/Graphics.h"

class QFrame;

namespace vcl {

// A raised one-pixel bevel around a client area of its own; takes no focus.
class TPanel : public TControl, public TWinHost {
 public:
  explicit TPanel(TWinHost& parent);
  void SetColor(TColor colour);
  QWidget* ClientHost() const override { return Widget(); }
  TControlOwner* Owner() override { return TControl::Owner(); }
};

// Ticks every Interval milliseconds while Enabled. Enabling a stopped timer starts a
// fresh full interval; enabling a running one changes nothing, so the interval under
// way ends when it would have. A new Interval restarts a running timer. Interval 0
// never ticks. Built enabled, with an interval of 1000.
//
// A tick never comes early, and comes late by some microseconds: the event loop's wait
// ends a little before the interval does (the kernel lets a long poll overrun by a
// thousandth of its length, and Qt rounds the wait up to a whole millisecond), and the
// last stretch is slept precisely. Ticks missed while a tick's handler runs are dropped,
// not delivered in a burst.
class TTimer : public TObject {
 public:
  TTimer();
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // As SetEnabled(true), but a fresh interval counts from the given moment (a little
  // in the past) rather than from now.
  void EnableFrom(std::chrono::steady_clock::time_point start);
  // As SetEnabled(true), but the interval ends when EndInterval is called (by a clock that
  // counts it in something other than milliseconds), or at `latest` should that not come.
  void EnableUntil(std::chrono::steady_clock::time_point latest);
  // The interval under way ends now: the tick comes at once.
  void EndInterval();
  // When the interval under way ends; meaningful while the timer runs.
  std::chrono::steady_clock::time_point Due() const { return deadline_; }
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t interval);
  TNotifyEvent OnTimer;

 private:
  using Clock = std::chrono::steady_clock;

  void Restart();
  void Restart(Clock::time_point start);
  void WakeBefore(Clock::time_point deadline);
  void Expired();
  void Fire();

  QTimer wake_;  // single shot, set to end shortly before the deadline
  Clock::time_point deadline_;
  unsigned starts_ = 0;  // moves on at every (re)start, so a tick sees a restart by its handler
  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
};

}  // namespace vcl
