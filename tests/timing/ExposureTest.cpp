// The exposure of the words: a set's view time counts from the moment its pixels were
// handed over, less the blank's lag learnt at the ticks (smoothed, at most 1 ms a blank);
// every hand-over paints, then dates, then waits for the window system. On a clock of the
// test's own, with paints of known length; then the real paint and wait.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "timing/Exposure.h"

namespace timing::test {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Log = std::vector<std::string>;
using vcl::TForm;
using vcl::TLabel;
using vcl::TPanel;
using vcl::TTimer;
using vcl::test::WaitUntil;

constexpr std::uint32_t kViewMs = 60000;  // never due while a test runs

// Paints that take a set time on a clock that moves only when they paint. The clock
// starts well in the past, so the view timer takes its moments as they are.
struct FakeHandOver : HandOver {
  ExposureClock::time_point now = ExposureClock::now() - std::chrono::hours(1);
  ExposureClock::duration paint_takes = milliseconds(2);
  Log* log = nullptr;
  std::function<void()> while_waiting;

  void Paint() override {
    log->push_back("paint");
    now += paint_takes;
  }
  ExposureClock::time_point Now() override { return now; }
  void WaitForWindowSystem() override {
    log->push_back("wait");
    if (while_waiting) while_waiting();
  }
};

struct WordsForm : TForm {
  TPanel panel{*this};
  TLabel words{panel};
  TTimer timer;
  WordsForm() {
    panel.SetBounds(10, 10, 300, 40);
    words.SetBounds(5, 5, 290, 30);
    timer.SetEnabled(false);
    timer.SetInterval(kViewMs);
  }
};

struct Exposure : ::testing::Test {
  WordsForm form;
  Log log;
  FakeHandOver* hand = new FakeHandOver;
  TExposure exposure{form.words, form.timer, std::unique_ptr<HandOver>(hand)};

  Exposure() { hand->log = &log; }

  // One set from its draw to the tick that blanks it, the blank taking `blank_takes`. The
  // tick's body does what the end of a view time does: timer off, words line emptied.
  void ShowAndTick(ExposureClock::duration blank_takes) {
    exposure.SetWords(" fox sea dog");
    exposure.Begin();
    hand->now += milliseconds(kViewMs);  // the view time passes
    hand->paint_takes = blank_takes;
    exposure.Tick([this] {
      exposure.Stop();
      exposure.SetWords("");
    });
  }

  // How long after its pixels were handed over the view time of a set begun now ends.
  ExposureClock::duration DueAfterBegin() {
    exposure.SetWords(" she sells");
    const ExposureClock::time_point before = hand->now;
    exposure.Begin();
    EXPECT_TRUE(form.timer.Enabled());
    return form.timer.Due() - (before + hand->paint_takes);
  }
};

TEST_F(Exposure, AViewTimeCountsFromTheMomentTheSetsPixelsWereHandedOver) {
  hand->paint_takes = milliseconds(3);
  exposure.SetWords(" fox sea dog");
  EXPECT_FALSE(form.timer.Enabled());  // the set waits for Begin
  const ExposureClock::time_point before_paint = hand->now;
  exposure.Begin();
  ASSERT_TRUE(form.timer.Enabled());
  EXPECT_EQ(form.timer.Due(), before_paint + milliseconds(3) + milliseconds(kViewMs));
}

TEST_F(Exposure, TheBlanksLagIsLearntAtEachTickSmoothedAndTakenOffTheNextViewTime) {
  const struct {
    ExposureClock::duration blank_takes;
    ExposureClock::duration lag_after;
  } ticks[] = {
      {microseconds(800), microseconds(200)},  // (3 x 0 + 800) / 4
      {microseconds(800), microseconds(350)},  // (3 x 200 + 800) / 4
      {microseconds(0), microseconds(262) + std::chrono::nanoseconds(500)},
  };
  for (const auto& t : ticks) {
    ShowAndTick(t.blank_takes);
    EXPECT_EQ(exposure.BlankLag(), t.lag_after);
    hand->paint_takes = milliseconds(2);
    EXPECT_EQ(DueAfterBegin(), milliseconds(kViewMs) - t.lag_after);
    exposure.Stop();
  }
}

TEST_F(Exposure, ASlowBlankCountsAtMostOneMillisecond) {
  ShowAndTick(milliseconds(5));
  EXPECT_EQ(exposure.BlankLag(), microseconds(250));
  ShowAndTick(milliseconds(40));
  EXPECT_EQ(exposure.BlankLag(), microseconds(437) + std::chrono::nanoseconds(500));
}

TEST_F(Exposure, ATickWithoutABlankTeachesNothing) {
  ShowAndTick(microseconds(800));
  exposure.SetWords(" red");
  exposure.Begin();
  hand->now += milliseconds(kViewMs);
  exposure.Tick([this] { exposure.Stop(); });
  EXPECT_EQ(exposure.BlankLag(), microseconds(200));
}

TEST_F(Exposure, EveryHandOverWaitsForTheWindowSystemAfterItsPaint) {
  bool timer_running_while_waiting = false;
  hand->while_waiting = [&] { timer_running_while_waiting |= form.timer.Enabled(); };
  exposure.SetWords(" fox sea dog");  // what waited before the set goes first
  EXPECT_EQ(log, (Log{"paint", "wait"}));
  exposure.Begin();
  EXPECT_EQ(log, (Log{"paint", "wait", "paint", "wait"}));
  EXPECT_FALSE(timer_running_while_waiting) << "the view time began before the wait";
  exposure.Stop();
  log.clear();
  exposure.SetWords("");
  EXPECT_EQ(log, (Log{"paint", "wait"}));
}

TEST_F(Exposure, ASetDrawnWhileOneIsOnViewGetsWhatIsLeftOfTheViewTime) {
  exposure.SetWords(" fox sea dog");
  exposure.Begin();
  const ExposureClock::time_point due = form.timer.Due();
  hand->now += milliseconds(700);
  log.clear();
  exposure.SetWords(" blue green");
  exposure.Begin();
  EXPECT_EQ(log, (Log{"paint", "wait", "paint", "wait"}));  // the new set is painted at once
  EXPECT_EQ(form.timer.Due(), due);
}

// The real steps, on the offscreen platform.
struct PaintWatch : QObject {
  explicit PaintWatch(QLabel* label) : label(label) { label->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted.push_back(label->text().toStdString());
    return false;
  }
  QLabel* label;
  std::vector<std::string> painted;
};

TEST(WindowHandOver, ASetIsPaintedAtBeginAndTheBlankAtOnce) {
  WordsForm form;
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  TExposure exposure(form.words, form.timer);
  PaintWatch watch(static_cast<QLabel*>(form.words.Widget()));

  exposure.SetWords(" fox sea dog");
  EXPECT_EQ(watch.painted, std::vector<std::string>{});
  exposure.Begin();
  EXPECT_EQ(watch.painted, std::vector<std::string>{" fox sea dog"});
  exposure.Stop();
  exposure.SetWords("");
  EXPECT_EQ(watch.painted, (std::vector<std::string>{" fox sea dog", ""}));
}

TEST(WindowHandOver, APaintPutsWhatWaitsOnTheWindowThereAndThen) {
  WordsForm form;
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  PaintWatch watch(static_cast<QLabel*>(form.words.Widget()));
  form.words.SetCaption(" fox sea dog");
  WindowHandOver(form.words.Widget()).Paint();
  EXPECT_EQ(watch.painted, std::vector<std::string>{" fox sea dog"});
}

// The hand-over handles no event: what was queued before it (a click, a key, a tick) waits
// until the handler that hands a set over has run to its end.
TEST(WindowHandOver, NothingQueuedIsHandledWhileASetIsHandedOver) {
  WordsForm form;
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  TExposure exposure(form.words, form.timer);
  QObject context;
  int handled = 0;
  const auto queue = [&] {
    QMetaObject::invokeMethod(
        &context, [&] { ++handled; }, Qt::QueuedConnection);
  };
  queue();
  exposure.SetWords(" fox sea dog");
  exposure.Begin();
  queue();
  exposure.Stop();
  exposure.SetWords("");
  EXPECT_EQ(handled, 0) << "a queued call ran inside the hand-over";
  WaitUntil([&] { return handled == 2; });
  EXPECT_EQ(handled, 2);
}

}  // namespace
}  // namespace timing::test
