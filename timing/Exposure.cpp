#include "timing/Exposure.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/ExtCtrls.h"
#include "platform/StdCtrls.h"
#include "timing/FrameClock.h"
#include "timing/FrameSource.h"

namespace timing {

void WindowHandOver::Paint() {
  // QWidget::repaint() waits like update() when the widget is already marked for
  // painting, as a new caption has just done; asking the window to bring its backing
  // store up to date paints everything marked, now.
  QEvent update(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(widget_->window(), &update);
}

ExposureClock::time_point WindowHandOver::Now() {
  return ExposureClock::now();
}

// Qt's X11 backing store hands the pixels over in memory shared with the X server and,
// before it paints there again, asks the server whether it has read them: a round trip
// that would otherwise open the next paint, the very moment the words are to leave the
// screen, and that a busy machine can stretch to milliseconds. Opening and closing a paint
// of the backing store here, drawing nothing, makes that round trip now. It also lets the
// X server run at once rather than after the rest of this turn of the event loop: woken by
// the new pixels, it often waits for this very processor. A translucent window would have
// its pixels cleared by the empty paint, and takes a plain round trip instead.
//
// Nothing here handles an event (as QGuiApplication::sync would, running what is queued and
// what the window system sent meanwhile): the handler that hands a set over runs to its end
// before the next event is handled.
void WindowHandOver::WaitForWindowSystem() {
  QWidget* window = widget_->window();
  QBackingStore* store = window->backingStore();
  const QWindow* handle = window->windowHandle();
  if (store && handle && !handle->format().hasAlpha() &&
      QGuiApplication::platformName() == QLatin1String("xcb")) {
    store->beginPaint(QRegion(window->rect()));
    store->endPaint();
    return;
  }
  SendToDisplayServer();
}

TExposure::TExposure(TLabel& words, TTimer& timer)
    : TExposure(words, timer, std::make_unique<WindowHandOver>(words.Widget())) {}

TExposure::TExposure(TLabel& words, TTimer& timer, std::unique_ptr<HandOver> hand_over)
    : words_(words), timer_(timer), hand_over_(std::move(hand_over)) {
  // A frame with nothing new repaints the words line as it stands.
  const auto paint_frame = [this] {
    words_.Widget()->update();
    hand_over_->Paint();
  };
  frames_ = std::make_unique<FrameClock>(words_.Widget()->window(), paint_frame,
                                         [this] { timer_.EndInterval(); });
}

TExposure::~TExposure() = default;

// The pixels are handed over as the paint ends; the wait that follows only lets the
// window system take them at once.
ExposureClock::time_point TExposure::HandOverNow() {
  hand_over_->Paint();
  const ExposureClock::time_point handed_over = hand_over_->Now();
  hand_over_->WaitForWindowSystem();
  return handed_over;
}

// The frame clock hears of the hand-over as soon as the pixels are handed over, before the
// wait: on X11 its question of when they show then follows them on the window's connection.
ExposureClock::time_point TExposure::HandOverAs(Shown what) {
  frames_->BeforeHandOver(what);
  hand_over_->Paint();
  const ExposureClock::time_point handed_over = hand_over_->Now();
  frames_->AfterHandOver(what, handed_over);
  hand_over_->WaitForWindowSystem();
  return handed_over;
}

void TExposure::SetWords(const std::string& text) {
  if (!text.empty()) HandOverNow();
  words_.SetCaption(text);
  if (text.empty()) blank_handed_over_ = HandOverAs(Shown::Blank);
}

void TExposure::Begin() {
  const bool fresh = !timer_.Enabled();
  const bool in_frames = fresh && frames_->BeginView(timer_.Interval());
  const ExposureClock::time_point handed_over = HandOverAs(Shown::Words);
  if (!fresh) return;  // a set drawn while another is on view gets what is left
  if (in_frames) {
    // The refresh count ends the view; should its news stop coming (the window hidden,
    // say), the timer ends it a few refreshes late.
    timer_.EnableUntil(handed_over + std::chrono::duration_cast<ExposureClock::duration>(
                                         frames_->Backstop(timer_.Interval())));
  } else {
    timer_.EnableFrom(handed_over - blank_lag_);
  }
}

void TExposure::Stop() {
  timer_.SetEnabled(false);
  frames_->EndView();
}

const std::deque<ExposureRecord>& TExposure::Records() const {
  return frames_->Records();
}

std::uint64_t TExposure::SetsRecorded() const {
  return frames_->SetsRecorded();
}

void TExposure::Tick(const std::function<void()>& end_view) {
  const ExposureClock::time_point tick = hand_over_->Now();
  end_view();
  if (blank_handed_over_ < tick) return;  // no blank since the tick
  const ExposureClock::duration lag =
      std::min<ExposureClock::duration>(blank_handed_over_ - tick, std::chrono::milliseconds(1));
  blank_lag_ = (3 * blank_lag_ + lag) / 4;
}

}  // namespace timing
