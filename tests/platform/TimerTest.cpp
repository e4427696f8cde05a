// The view timer: when its interval starts and ends as it is enabled, re-enabled and given
// a new interval, interval 0, one tick per start, ticks that never come early, and what
// its thread asks of the scheduler.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/SchedAttr.h"
#endif

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "platform/ExtCtrls.h"

namespace vcl::test {
namespace {

using Events = std::vector<std::string>;

// A stopped timer with the given interval, whose tick is logged and stops it.
struct Timer : ::testing::Test {
  void Prepare(std::uint32_t interval) {
    timer.SetEnabled(false);
    timer.SetInterval(interval);
    timer.OnTimer = [this](TObject*) {
      events.push_back("tick");
      tick_ms = clock.elapsed();
      timer.SetEnabled(false);
    };
  }
  // Logs `name` (after running `action`) once `ms` have passed since now. The timer under
  // test and these marks are all precise timers, handled in the order they fall due
  // however slow the machine. So that no stall can swap them, a mark that has to come
  // before the tick is set before the timer starts, and one that has to come after it, after.
  void At(int ms, const std::string& name, std::function<void()> action = {}) {
    QTimer::singleShot(ms, Qt::PreciseTimer, &context, [this, name, action] {
      if (action) action();
      events.push_back(name);
    });
  }
  bool WaitForEvents(std::size_t count) {
    return WaitUntil([&] { return events.size() >= count; });
  }

  QObject context;
  TTimer timer;
  Events events;
  QElapsedTimer clock;
  qint64 tick_ms = -1;
};

TEST_F(Timer, EnablingARunningTimerLetsTheIntervalUnderWayEndOnTime) {
  Prepare(200);
  clock.start();
  At(120, "enabled again", [this] { timer.SetEnabled(true); });
  timer.SetEnabled(true);  // the tick is due at 200 ms
  At(260, "260 ms");       // a restart at 120 ms would put the tick at 320 ms or later

  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(events, (Events{"enabled again", "tick", "260 ms"}));
  EXPECT_GE(tick_ms, 200);
}

TEST_F(Timer, EnablingAStoppedTimerStartsAFullInterval) {
  Prepare(200);
  clock.start();
  At(100, "disabled", [this] { timer.SetEnabled(false); });
  At(150, "enabled", [this] { timer.SetEnabled(true); });  // a fresh 200 ms: due at 350 ms
  // Going on with the rest of the old interval would tick at 250 ms; a timer that ran on
  // while disabled would tick at 200 ms.
  At(330, "330 ms");
  timer.SetEnabled(true);

  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_EQ(events, (Events{"disabled", "enabled", "330 ms", "tick"}));
  EXPECT_GE(tick_ms, 350);
}

TEST_F(Timer, EnableFromCountsTheIntervalFromTheMomentGiven) {
  Prepare(200);
  clock.start();
  const auto started = std::chrono::steady_clock::now() - std::chrono::milliseconds(60);
  At(100, "100 ms");
  timer.EnableFrom(started);  // due 140 ms from now
  At(170, "170 ms");          // counting from now would tick at 200 ms

  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(events, (Events{"100 ms", "tick", "170 ms"}));
  EXPECT_GE(tick_ms, 140);
}

TEST_F(Timer, EnableFromLeavesARunningTimerAlone) {
  Prepare(200);
  clock.start();
  timer.SetEnabled(true);  // due at 200 ms
  At(150, "150 ms");
  At(50, "enabled from long ago",
     [this] { timer.EnableFrom(std::chrono::steady_clock::now() - std::chrono::seconds(10)); });
  At(240, "240 ms");

  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_EQ(events, (Events{"enabled from long ago", "150 ms", "tick", "240 ms"}));
}

// A view counted in refreshes: the frame clock ends the interval; the moment given is
// only the latest it may end.
TEST_F(Timer, EnableUntilTicksWhenTheIntervalIsEndedAndAtTheLatestOtherwise) {
  Prepare(1000);
  clock.start();
  timer.EnableUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
  At(50, "ended", [this] { timer.EndInterval(); });
  At(100, "100 ms");
  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(events, (Events{"tick", "ended", "100 ms"}));
  EXPECT_FALSE(timer.Enabled());

  events.clear();
  clock.start();
  timer.EnableUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(120));
  At(90, "90 ms");
  At(200, "200 ms");
  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(events, (Events{"90 ms", "tick", "200 ms"})) << "not at the interval of 1 s";
  EXPECT_GE(tick_ms, 120);
}

TEST_F(Timer, EnableUntilLeavesARunningTimerAloneAndEndIntervalAStoppedOne) {
  Prepare(200);
  clock.start();
  timer.EndInterval();     // stopped: nothing
  timer.SetEnabled(true);  // due at 200 ms
  At(50, "enabled until soon", [this] {
    timer.EnableUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
  });
  At(150, "150 ms");
  At(240, "240 ms");
  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_EQ(events, (Events{"enabled until soon", "150 ms", "tick", "240 ms"}));
}

TEST_F(Timer, ANewIntervalRestartsARunningTimerAndTheSameOneDoesNot) {
  const struct {
    std::uint32_t interval;
    bool restarts;
  } cases[] = {
      {150, true},   // restarted at 120 ms: due at 270 ms, after the 250 ms mark
      {200, false},  // unchanged: still due at 200 ms
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    events.clear();
    Prepare(200);
    At(120, "interval set", [this, &c] { timer.SetInterval(c.interval); });
    if (c.restarts) At(250, "250 ms");
    timer.SetEnabled(true);
    if (!c.restarts) At(250, "250 ms");

    ASSERT_TRUE(WaitForEvents(3));
    const Events expected = c.restarts ? Events{"interval set", "250 ms", "tick"}
                                       : Events{"interval set", "tick", "250 ms"};
    EXPECT_EQ(events, expected);
  }
}

TEST_F(Timer, IntervalZeroNeverTicksUntilGivenAnInterval) {
  const struct {
    const char* name;
    void (*reach_zero)(TTimer&);
  } cases[] = {
      {"running timer set to 0", [](TTimer& t) { t.SetInterval(0); }},
      {"enabled with interval 0",
       [](TTimer& t) {
         t.SetEnabled(false);
         t.SetInterval(0);
         t.SetEnabled(true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int ticks = 0;
    timer.SetInterval(20);
    timer.SetEnabled(true);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    c.reach_zero(timer);
    EXPECT_TRUE(timer.Enabled());

    RunEventsFor(150);
    EXPECT_EQ(ticks, 0);

    timer.SetInterval(20);
    EXPECT_TRUE(WaitUntil([&] { return ticks > 0; }));
    timer.SetEnabled(false);
  }
}

TEST_F(Timer, AHandlerThatDisablesTheTimerGetsOneTickPerStart) {
  Prepare(10);
  for (std::size_t start = 1; start <= 3; ++start) {
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitForEvents(start));
    RunEventsFor(60);  // six more intervals: no tick may come while disabled
    EXPECT_EQ(events.size(), start);
    EXPECT_FALSE(timer.Enabled());
  }
}

// A precise timer never ticks before its interval is over; Qt's default coarse timers
// often come a millisecond or two early.
TEST_F(Timer, TicksNeverComeBeforeTheIntervalIsOver) {
  constexpr std::uint32_t kInterval = 50;
  Prepare(kInterval);
  qint64 tick_ns = -1;
  timer.OnTimer = [&](TObject*) {
    tick_ns = clock.nsecsElapsed();
    timer.SetEnabled(false);
  };
  for (int start = 0; start < 12; ++start) {
    tick_ns = -1;
    clock.start();
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return tick_ns >= 0; }));
    EXPECT_GE(tick_ns, qint64{kInterval} * 1000000) << "start " << start;
  }
}

#ifdef __linux__
// The thread that runs the view timer asks for short turns on the processor; the nice
// value its user gave it stays.
TEST(TimerThread, AsksForShortTurnsAndKeepsItsNiceValue) {
  SchedAttr attr{};
  int nice = 0;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 3), 0);
    TTimer timer;
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ASSERT_EQ(syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0), 0);
  }));
  thread->start();
  ASSERT_TRUE(thread->wait(QDeadlineTimer(20000)));
  EXPECT_EQ(nice, 3);
  EXPECT_EQ(attr.policy, static_cast<std::uint32_t>(SCHED_OTHER));
  // Kernels before 6.12 keep no turn of its own for a thread of the normal policy.
  if (attr.runtime != 0) {
    EXPECT_EQ(attr.runtime, 100000u);
  }
}
#endif

}  // namespace
}  // namespace vcl::test
