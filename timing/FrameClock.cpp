#include "timing/FrameClock.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace timing {

namespace {

// Refreshes asked back to back to learn the period from: when the window first shows, on
// another screen, and again while the period is not steady. A stretch ends a little after
// the period is steady.
constexpr int kCalibration = 240;
// The first stretch waits for the window's first frames to settle, and for its first
// picture to be on the screen.
constexpr int kCalibrationDelayMs = 150;
// A display system that gives no news for this long while news is awaited has stopped
// answering; one that never answered at all is given up on.
constexpr int kNoAnswerMs = 1000;
// While the period is not steady, stretches follow one another this far apart, the wait
// doubling each time.
constexpr int kFirstRetryMs = 1000;
constexpr int kLastRetryMs = 32000;

bool ChosenByTest() {
  return qEnvironmentVariableIntValue("VELM_TEST_FRAME_CLOCK") == 1;
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Runs `shown` once, soon after the window first shows: its native window (and, on
// Wayland, its surface) exists from then on.
class FirstShow : public QObject {
 public:
  explicit FirstShow(std::function<void()> shown) : shown_(std::move(shown)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && shown_) {
      QTimer::singleShot(kCalibrationDelayMs, this, std::move(shown_));
      shown_ = nullptr;
      watched->removeEventFilter(this);
    }
    return false;
  }

 private:
  std::function<void()> shown_;
};

}  // namespace

FrameClock::FrameClock(QWidget* window, std::function<void()> paint_frame,
                       std::function<void()> end_view)
    : window_(window),
      paint_frame_(std::move(paint_frame)),
      pacer_({[this] { PaintFrame(); }, std::move(end_view)}),
      chosen_by_test_(ChosenByTest()),
      made_(std::chrono::steady_clock::now()),
      retry_ms_(kFirstRetryMs) {
  watch_ = std::make_unique<FirstShow>([this] { Start(); });
  window_->installEventFilter(watch_.get());
  no_answer_.setSingleShot(true);
  no_answer_.setInterval(kNoAnswerMs);
  QObject::connect(&no_answer_, &QTimer::timeout, &no_answer_, [this] { NoAnswer(); });
  deadline_.setSingleShot(true);
  deadline_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [this] {
    pacer_.Expire(NowNs());
    Note();
    ArmDeadline();
    CheckCalibration();
  });
  retry_.setSingleShot(true);
  QObject::connect(&retry_, &QTimer::timeout, &retry_, [this] { Retry(); });
  Note();
}

FrameClock::~FrameClock() = default;

void FrameClock::Start() {
  source_ = MakeFrameSource(window_, *this);
  Note();
  if (!source_) return;
  pacer_.Calibrate(kCalibration);
  if (QWindow* handle = window_->windowHandle()) {
    QObject::connect(handle, &QWindow::screenChanged, watch_.get(), [this] {
      pacer_.Forget();
      Note();
      if (source_) pacer_.Calibrate(kCalibration);
    });
  }
}

ClockReason FrameClock::Reason() const {
  if (!source_) return ClockReason::kNoFrames;
  return pacer_.Judge(source_->RealRefresh(), chosen_by_test_);
}

std::chrono::steady_clock::duration FrameClock::Backstop(std::uint32_t view_ms) const {
  return std::chrono::nanoseconds(FramePacer::BackstopNs(view_ms, PeriodMs()));
}

bool FrameClock::BeginView(std::uint32_t view_ms) {
  const ClockReason why = Reason();
  pacer_.BeginView(view_ms, why == ClockReason::kPaced, why);
  return pacer_.Counts(Shown::Words);
}

void FrameClock::EndView() {
  pacer_.EndView();
  Note();
  ArmDeadline();
  CheckCalibration();
}

void FrameClock::BeforeHandOver(Shown what) {
  if (!source_ || !pacer_.Counts(what)) return;
  source_->BeforeHandOver(what);
  Asked();
}

void FrameClock::AfterHandOver(Shown what, std::chrono::steady_clock::time_point at) {
  const bool counted = source_ && pacer_.Counts(what);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
  pacer_.HandedOver(what, ns.count());
  if (counted) source_->AfterHandOver(what);
  ArmDeadline();
}

void FrameClock::PaintFrame() {
  if (!source_) return;
  source_->BeforeHandOver(Shown::Frame);
  if (source_->ReportsPaintsOnly()) paint_frame_();
  source_->AfterHandOver(Shown::Frame);
  Asked();
}

void FrameClock::Asked() {
  if (!no_answer_.isActive()) no_answer_.start();
}

void FrameClock::Presented(Shown what, const Refresh& refresh) {
  if (on_presented) on_presented(what, refresh);
  answered_ = true;
  pacer_.Presented(what, refresh, NowNs());
  if (pacer_.Waiting()) {
    no_answer_.start();
  } else {
    no_answer_.stop();
  }
  Note();
  ArmDeadline();
  CheckCalibration();
}

void FrameClock::Discarded(Shown what) {
  pacer_.Discarded(what);
  if (!pacer_.Waiting()) no_answer_.stop();
  Note();
  ArmDeadline();
}

// No news for a while, though news was awaited: a display system that never presented
// anything of ours (one that offers the news but never gives it) is asked nothing more; one
// that did has stalled, and is asked again later.
void FrameClock::NoAnswer() {
  if (!source_ || !pacer_.Waiting()) return;
  pacer_.Stall();
  if (!answered_) source_.reset();
  Note();
  ArmDeadline();
  if (source_ && !retry_.isActive()) {
    retry_.start(retry_ms_);
    retry_ms_ = std::min(2 * retry_ms_, kLastRetryMs);
  }
}

void FrameClock::Retry() {
  if (source_ && !pacer_.Period().Steady()) pacer_.Calibrate(kCalibration);
}

// A stretch of refreshes that ended with the period still not steady is followed by another,
// where the views could go over to the refreshes once it is.
void FrameClock::CheckCalibration() {
  if (!source_ || (!source_->RealRefresh() && !chosen_by_test_)) return;
  if (pacer_.Period().Steady()) {
    retry_ms_ = kFirstRetryMs;
    retry_.stop();
    return;
  }
  if (pacer_.Calibrating() || retry_.isActive()) return;
  retry_.start(retry_ms_);
  retry_ms_ = std::min(2 * retry_ms_, kLastRetryMs);
}

void FrameClock::ArmDeadline() {
  const std::optional<std::int64_t> deadline = pacer_.DeadlineNs();
  if (!deadline) {
    deadline_.stop();
    return;
  }
  const double wait_ms = std::ceil(static_cast<double>(*deadline - NowNs()) / 1e6);
  deadline_.start(static_cast<int>(std::clamp(wait_ms, 0.0, 1e9)));
}

void FrameClock::Note() {
  const ClockReason why = Reason();
  if (noted_ == why) return;
  noted_ = why;
  const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - made_;
  changes_.push_back({since.count(), why, pacer_.Period().Ms()});
  if (changes_.size() > kChangesKept) changes_.pop_front();
}

}  // namespace timing
