#include "platform/ExtCtrls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>

#ifdef __linux__
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/SchedAttr.h"
#endif

#include <algorithm>
#include <climits>
#include <thread>

namespace vcl {

namespace {

class PanelFrame : public QFrame {};

// The panel tells a screen reader it is a pane inside the window. Qt takes a bare frame for
// a border, and its bridge to the Linux screen readers passed a border on as a frame (the
// word there for a whole window) up to Qt 6.4, as a panel later. A pane is a panel on both.
QAccessibleInterface* PanelAccessible(const QString&, QObject* object) {
  auto* panel = dynamic_cast<PanelFrame*>(object);
  return panel ? new QAccessibleWidget(panel, QAccessible::Pane) : nullptr;
}

}  // namespace

TPanel::TPanel(TWinHost& parent) : TControl(new PanelFrame, parent) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(PanelAccessible);
    return true;
  }();
  (void)factory_installed;
  auto* frame = static_cast<QFrame*>(Widget());
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(1);
  frame->setFocusPolicy(Qt::NoFocus);
  frame->setAutoFillBackground(true);
}

void TPanel::SetColor(TColor colour) {
  SetWidgetColour(Widget(), QPalette::Window, colour);
}

namespace {

using std::chrono::milliseconds;

// How much sooner than the deadline the event loop's wait is made to end.
milliseconds WakeLead(std::uint32_t interval) {
  if (interval < 20) return milliseconds(0);
  return milliseconds(std::min<std::uint32_t>(interval / 1000, 100) + 2);
}

// Sleeps out the last stretch. It does not watch the clock instead: a busy processor
// would hold back the X server, which often waits for this very processor to draw. On
// Linux the kernel is handed the deadline itself, on the clock the timer keeps (the steady
// clock is the monotonic one), so the wake-up it owes is a time it was told, not one
// worked out from a "now" that a busy machine may have made stale.
void FinishWait(std::chrono::steady_clock::time_point deadline) {
#ifdef __linux__
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
  if (ns.count() <= 0) return;
  const timespec at{static_cast<time_t>(ns.count() / 1'000'000'000),
                    static_cast<long>(ns.count() % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
#else
  std::this_thread::sleep_until(deadline);
#endif
}

// The kernel lets a sleeping thread wake up to 50 µs late, to save wake-ups; the thread
// that runs the view timer asks for no such slack. It also asks for short turns on the
// processor (0.1 ms): from Linux 6.12 a waking thread with a shorter turn than the
// running one's goes first, so a tick due while other programs keep every processor busy
// is not held back for the rest of theirs. It takes no more processor time than before,
// any user may ask, and an older kernel takes the request and ignores it.
void WakeOnTime() {
#ifdef __linux__
  prctl(PR_SET_TIMERSLACK, 1UL);
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0 || attr.policy != SCHED_OTHER) {
    return;  // a policy chosen by the user stays as it is
  }
  attr.size = sizeof attr;
  attr.flags = 0;
  attr.runtime = 100000;  // ns
  syscall(SYS_sched_setattr, 0, &attr, 0);
#endif
}

}  // namespace

TTimer::TTimer() {
  WakeOnTime();
  wake_.setTimerType(Qt::PreciseTimer);
  wake_.setSingleShot(true);
  QObject::connect(&wake_, &QTimer::timeout, [this] { Expired(); });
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

void TTimer::EnableFrom(Clock::time_point start) {
  if (enabled_) return;
  enabled_ = true;
  Restart(std::min(start, Clock::now()));
}

void TTimer::EnableUntil(Clock::time_point latest) {
  if (enabled_) return;
  enabled_ = true;
  ++starts_;
  wake_.stop();
  if (interval_ != 0) WakeBefore(latest);
}

void TTimer::EndInterval() {
  if (!enabled_ || interval_ == 0) return;
  wake_.stop();
  deadline_ = Clock::now();
  Fire();
}

void TTimer::Restart() {
  Restart(Clock::now());
}

void TTimer::Restart(Clock::time_point start) {
  ++starts_;
  wake_.stop();
  if (!enabled_ || interval_ == 0) return;
  WakeBefore(start + milliseconds(interval_));
}

void TTimer::WakeBefore(Clock::time_point deadline) {
  deadline_ = deadline;
  const auto wait =
      std::chrono::duration_cast<milliseconds>(deadline - Clock::now()) - WakeLead(interval_);
  wake_.start(static_cast<int>(std::clamp<long long>(wait.count(), 0, INT_MAX)));
}

void TTimer::Expired() {
  if (!enabled_ || interval_ == 0) return;
  // An interval longer than one wait of the event loop can take (about 24.8 days) is
  // waited for in turns; only the last stretch is slept.
  if (deadline_ - Clock::now() > WakeLead(interval_) + milliseconds(1)) {
    WakeBefore(deadline_);
    return;
  }
  FinishWait(deadline_);
  Fire();
}

void TTimer::Fire() {
  const unsigned start = starts_;
  FireEvent(OnTimer, this);
  if (!enabled_ || start != starts_) return;  // stopped, or started afresh, by the handler
  Clock::time_point next = deadline_ + milliseconds(interval_);
  if (next <= Clock::now()) next = Clock::now() + milliseconds(interval_);
  WakeBefore(next);
}

}  // namespace vcl
