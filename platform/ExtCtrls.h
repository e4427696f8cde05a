// The raised panel that holds the words line, and the view timer.
#pragma once

#include <QTimer>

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
  TForm* HostForm() override { return Form(); }
};

// Ticks every Interval milliseconds while Enabled. Enabling a stopped timer starts a
// fresh full interval; enabling a running one changes nothing, so the interval under
// way ends when it would have. A new Interval restarts a running timer. Interval 0
// never ticks. Built enabled, with an interval of 1000.
class TTimer : public TObject {
 public:
  TTimer();
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t interval);
  TNotifyEvent OnTimer;

 private:
  void Restart();
  void Tick();

  QTimer timer_;
  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
};

}  // namespace vcl
