#include "platform/ExtCtrls.h"

#include <QFrame>

#include <algorithm>
#include <climits>

namespace vcl {

TPanel::TPanel(TWinHost& parent) : TControl(new QFrame, parent) {
  auto* frame = static_cast<QFrame*>(Widget());
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(1);
  frame->setFocusPolicy(Qt::NoFocus);
  frame->setAutoFillBackground(true);
}

void TPanel::SetColor(TColor colour) {
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::Window, ToQColor(colour));
  Widget()->setPalette(palette);
}

TTimer::TTimer() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(std::uint32_t interval) {
  if (interval == interval_) return;
  interval_ = interval;
  Restart();
}

void TTimer::Restart() {
  timer_.stop();
  if (!enabled_ || interval_ == 0) return;
  timer_.start(static_cast<int>(std::min<std::uint32_t>(interval_, INT_MAX)));
}

void TTimer::Tick() {
  if (enabled_) FireEvent(OnTimer, this);
}

}  // namespace vcl
