#include "timing/FrameClock.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace timing {

namespace {

// Refreshes back to back when the window first shows (and on another screen), to learn
// the period from before the first view.
constexpr int kCalibration = 24;
// The first calibration waits for the window's first frames to settle.
constexpr int kCalibrationDelayMs = 150;

// A period outside this is no display's refresh (10 to 500 Hz).
bool Plausible(double period_ms) {
  return period_ms >= 2 && period_ms <= 100;
}

bool ChosenByTest() {
  return qEnvironmentVariableIntValue("VELM_TEST_FRAME_CLOCK") == 1;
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
      chosen_by_test_(ChosenByTest()) {
  watch_ = std::make_unique<FirstShow>([this] { Start(); });
  window_->installEventFilter(watch_.get());
}

FrameClock::~FrameClock() = default;

void FrameClock::Start() {
  source_ = MakeFrameSource(window_, *this);
  if (!source_) return;
  pacer_.Calibrate(kCalibration);
  if (QWindow* handle = window_->windowHandle()) {
    QObject::connect(handle, &QWindow::screenChanged, watch_.get(), [this] {
      pacer_.Forget();
      if (!pacer_.InView()) pacer_.Calibrate(kCalibration);
    });
  }
}

// The frame clock is used only where the display system has said its refreshes are a real
// display's, and once their period is known.
bool FrameClock::Paces() const {
  return source_ && (source_->RealRefresh() || chosen_by_test_) && Plausible(pacer_.PeriodMs());
}

bool FrameClock::BeginView(std::uint32_t view_ms) {
  pacer_.BeginView(view_ms, Paces());
  return pacer_.Counts(Shown::Words);
}

void FrameClock::BeforeHandOver(Shown what) {
  if (source_ && pacer_.Counts(what)) source_->BeforeHandOver(what);
}

void FrameClock::AfterHandOver(Shown what, std::chrono::steady_clock::time_point at) {
  const bool counted = source_ && pacer_.Counts(what);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
  pacer_.HandedOver(what, ns.count());
  if (counted) source_->AfterHandOver(what);
}

void FrameClock::PaintFrame() {
  if (!source_) return;
  source_->BeforeHandOver(Shown::Frame);
  if (source_->ReportsPaintsOnly()) paint_frame_();
  source_->AfterHandOver(Shown::Frame);
}

void FrameClock::Presented(Shown what, const Refresh& refresh) {
  if (on_presented) on_presented(what, refresh);
  pacer_.Presented(what, refresh);
}

void FrameClock::Discarded(Shown what) {
  pacer_.Discarded(what);
}

}  // namespace timing
