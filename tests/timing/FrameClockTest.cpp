// The frame clock on real widgets offscreen, with a display system of the test's making in
// the real one's place: it tells of each hand-over at the next tick of a clock of its own,
// with the period it says it has, and says whether its refreshes are a real display's. The
// clock's own choice (no test's switch): the refreshes on a real display once the period is
// steady, the timer on a clock of the display system's own or where the periods disagree;
// each change recorded. A view whose refreshes stop ends at the backstop, as missed; a
// display system that never answers is asked nothing more.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "EventLoop.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "timing/Exposure.h"
#include "timing/FrameClock.h"
#include "timing/FrameSource.h"

namespace timing::test {
namespace {

using Clock = std::chrono::steady_clock;
using vcl::test::WaitUntil;

std::int64_t Ns(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// What the test sets of its display system, and what it sees of it.
struct Display {
  double period_ms = 1000.0 / 60;
  bool real = true;
  double reported_ms = 0;
  bool answers = true;
  int asked = 0;  // hand-overs whose news the frame clock asked for
};

// Refreshes every period from its making; tells of a hand-over when the first refresh after
// it comes, dated with that refresh's time.
class StandIn : public QObject, public FrameSource {
 public:
  StandIn(Display& display, Sink& sink) : display_(display), sink_(sink) {}
  void BeforeHandOver(Shown) override { ++display_.asked; }
  void AfterHandOver(Shown what) override {
    if (!display_.answers) return;
    const double period_ns = display_.period_ms * 1e6;
    const auto since = static_cast<double>(Ns(Clock::now()) - origin_);
    const std::int64_t tick =
        origin_ + std::llround((std::floor(since / period_ns) + 1) * period_ns);
    const auto wait = std::chrono::nanoseconds(tick - Ns(Clock::now()));
    const int wait_ms = static_cast<int>(std::ceil(wait.count() / 1e6));
    const Refresh refresh{tick, 0, std::llround(display_.reported_ms * 1e6)};
    QTimer::singleShot(std::max(0, wait_ms), Qt::PreciseTimer, this,
                       [this, what, refresh] { sink_.Presented(what, refresh); });
  }
  bool ReportsPaintsOnly() const override { return false; }
  bool RealRefresh() const override { return display_.real; }

 private:
  Display& display_;
  Sink& sink_;
  std::int64_t origin_ = Ns(Clock::now());
};

// The words line and the view timer, driven by the round flow's steps: a set, and at the
// view timer's tick the timer stopped and the words blanked.
struct Words : vcl::TForm {
  vcl::TPanel panel{*this};
  vcl::TLabel words{panel};
  vcl::TTimer timer;
  Words() {
    panel.SetBounds(10, 10, 300, 40);
    words.SetBounds(5, 5, 290, 30);
    timer.SetEnabled(false);
  }
};

class FrameClockOnAWindow : public ::testing::Test {
 protected:
  Display display;
  std::unique_ptr<Words> form;
  std::unique_ptr<TExposure> exposure;
  int ticks = 0;

  ~FrameClockOnAWindow() override {
    exposure.reset();
    form.reset();
    SetFrameSourceMaker(nullptr);
    qunsetenv("VELM_TEST_FRAME_CLOCK");
  }

  // The window shows with the frame clock on the test's display system; `chosen` sets the
  // tests' switch.
  void Open(bool chosen = false) {
    if (chosen) qputenv("VELM_TEST_FRAME_CLOCK", "1");
    SetFrameSourceMaker([this](QWidget*, FrameSource::Sink& sink) {
      return std::make_unique<StandIn>(display, sink);
    });
    form = std::make_unique<Words>();
    exposure = std::make_unique<TExposure>(form->words, form->timer);
    form->timer.OnTimer = [this](vcl::TObject*) {
      exposure->Tick([this] {
        exposure->Stop();
        exposure->SetWords("");
        ++ticks;
      });
    };
    form->Show();
  }
  FrameClock& Frames() { return *exposure->Frames(); }
  bool Steady() { return Frames().Period().Steady(); }

  // One set of `view_ms`, from its draw to its blank.
  const ExposureRecord& ShowSet(std::uint32_t view_ms) {
    form->timer.SetInterval(view_ms);
    const int before = ticks;
    exposure->SetWords(" fox sea dog");
    exposure->Begin();
    EXPECT_TRUE(WaitUntil([&] { return ticks > before && exposure->Records().back().ended; }));
    return exposure->Records().back();
  }
  bool Noted(ClockReason why) {
    for (const FrameClock::Change& change : Frames().Changes()) {
      if (change.why == why) return true;
    }
    return false;
  }
};

TEST_F(FrameClockOnAWindow, ARealDisplaysRefreshesTakeOverOnceThePeriodIsSteady) {
  Open();
  EXPECT_EQ(Frames().Reason(), ClockReason::kNoFrames) << "nothing before the window shows";
  ASSERT_TRUE(WaitUntil([&] { return Frames().Paces(); }, 10000));
  EXPECT_NEAR(Frames().PeriodMs(), 1000.0 / 60, 5e-4 * 1000 / 60);
  const auto& changes = Frames().Changes();
  ASSERT_GE(changes.size(), 3u);
  EXPECT_EQ(changes[0].why, ClockReason::kNoFrames);
  EXPECT_EQ(changes[1].why, ClockReason::kLearning);
  EXPECT_EQ(changes.back().why, ClockReason::kPaced);
  EXPECT_NEAR(changes.back().period_ms, 1000.0 / 60, 5e-4 * 1000 / 60);
  EXPECT_GT(changes.back().ms, changes[1].ms);

  // Each set true to the display: on view for the refreshes its record says. The blank goes
  // on the news of the refresh before the planned one; a busy machine may bring that news
  // late, and the refresh is missed, as the record then says. A blank aimed late misses
  // every time: of three sets, one at least is on its plan.
  bool on_plan = false;
  for (int set = 0; set < 3 && !on_plan; ++set) {
    const ExposureRecord& r = ShowSet(100);
    EXPECT_TRUE(r.in_frames);
    EXPECT_EQ(r.clock, ClockReason::kPaced);
    EXPECT_EQ(r.planned, 6);
    EXPECT_EQ(r.frames, r.planned + r.missed);
    EXPECT_NEAR(static_cast<double>(r.offset_ns - r.onset_ns), r.frames * 1e9 / 60, 2);
    on_plan = r.frames == 6 && r.missed == 0;
  }
  EXPECT_TRUE(on_plan) << "three sets in a row missed the planned refresh";
}

// The clock's own choice, the test's switch off and on: a display system whose refreshes are
// a clock of its own, or one that says it is real but whose period is not the one it gives
// (weston's headless says 16.667 ms and repaints every 25.2), keeps the timer.
TEST_F(FrameClockOnAWindow, TheTimerHoldsWhereTheRefreshesAreNotADisplaysOwn) {
  const struct {
    const char* what;
    Display display;
    bool chosen;
    ClockReason reason;
  } cases[] = {
      {"a clock of its own", {1000.0 / 60, false, 16.667, true, 0}, false, ClockReason::kNotReal},
      {"a clock of its own, the switch on",
       {1000.0 / 60, false, 16.667, true, 0},
       true,
       ClockReason::kPaced},
      {"25.2 ms, 16.667 said", {25.2, true, 16.667, true, 0}, false, ClockReason::kDisagrees},
      {"25.2 ms, 16.667 said, the switch on",
       {25.2, true, 16.667, true, 0},
       true,
       ClockReason::kPaced},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    display = c.display;
    Open(c.chosen);
    ASSERT_TRUE(WaitUntil([&] { return Steady(); }, 10000));
    EXPECT_NEAR(Frames().Period().Ms(), c.display.period_ms, 5e-4 * c.display.period_ms);
    EXPECT_EQ(Frames().Reason(), c.reason);
    EXPECT_EQ(Noted(c.reason), true);
    const ExposureRecord& r = ShowSet(150);
    EXPECT_EQ(r.in_frames, c.reason == ClockReason::kPaced);
    EXPECT_EQ(r.clock, c.reason);
    exposure.reset();
    form.reset();
    qunsetenv("VELM_TEST_FRAME_CLOCK");
  }
}

// The window hidden mid-view, say: the refreshes stop, and the view ends at its backstop (the
// view time and three refreshes and 50 ms after the set was handed over), the set recorded
// as missed and the clock back on the timer; once the refreshes come again, they take over
// again by themselves.
TEST_F(FrameClockOnAWindow, AViewWhoseRefreshesStopEndsAtTheBackstop) {
  Open();
  ASSERT_TRUE(WaitUntil([&] { return Frames().Paces(); }, 10000));
  const double period = Frames().PeriodMs();
  form->timer.SetInterval(250);
  exposure->SetWords(" fox sea dog");
  const Clock::time_point before = Clock::now();
  exposure->Begin();
  const Clock::time_point after = Clock::now();
  const auto backstop =
      std::chrono::nanoseconds(250'000'000 + std::llround(3 * period * 1e6) + 50'000'000);
  EXPECT_GE(form->timer.Due(), before + backstop);
  EXPECT_LE(form->timer.Due(), after + backstop);
  const auto& records = exposure->Records();
  ASSERT_TRUE(WaitUntil([&] { return records.back().onset_ns != 0; }));
  display.answers = false;
  ASSERT_TRUE(WaitUntil([&] { return ticks == 1; }));
  EXPECT_TRUE(records.back().ended) << "ended with the view";
  EXPECT_TRUE(records.back().timed_out);
  EXPECT_GE(records.back().missed, 1);
  EXPECT_EQ(Frames().Reason(), ClockReason::kUnsteady);
  EXPECT_TRUE(Noted(ClockReason::kUnsteady));
  const ExposureRecord& timed = ShowSet(100);
  EXPECT_FALSE(timed.in_frames);
  EXPECT_EQ(timed.clock, ClockReason::kUnsteady);

  display.answers = true;
  ASSERT_TRUE(WaitUntil([&] { return Frames().Paces(); }, 10000));
  EXPECT_EQ(ShowSet(100).frames, 6);
}

// A compositor that offers the news of its refreshes but never gives it (sway, for a commit
// with new pixels): given up on within a second or so, and asked nothing more.
TEST_F(FrameClockOnAWindow, ADisplaySystemThatNeverAnswersIsAskedNothingMore) {
  display.answers = false;
  Open();
  ASSERT_TRUE(WaitUntil([&] { return display.asked > 0; }));
  ASSERT_TRUE(WaitUntil(
      [&] { return Noted(ClockReason::kNoFrames) && Frames().Changes().size() >= 3; }, 3000));
  EXPECT_EQ(Frames().Reason(), ClockReason::kNoFrames);
  const int asked = display.asked;
  vcl::test::RunEventsFor(1500);
  ShowSet(100);
  ShowSet(100);
  EXPECT_EQ(display.asked, asked);
  EXPECT_FALSE(exposure->Records().back().in_frames);
}

}  // namespace
}  // namespace timing::test
