// The refresh period learnt from presented times, on displays of the tests' making: the
// frames around a window's map that are no run of refreshes (mutter's), a counter that
// counts repaints, refreshes dated late, a new rate, a view time half-way between two
// counts over a whole run of sets; and when it may pace: steady, within 2 to 100 ms, and,
// where the display says its refreshes are real, within 1 % of the period it gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FakeDisplay.h"
#include "timing/FramePacer.h"
#include "timing/RefreshPeriod.h"

namespace timing::test {
namespace {

// The frames mutter presents as a window maps, in ms from the first: a pair 2.6 ms apart, a
// wait of 190 ms, a stretch 12 ms apart, two refreshes in one step, and, a few refreshes
// on, a jump of the grid (24 and 3 ms); regular from there on. And as seen with calibration
// from the first frame on: 2.8, then 36, then a stretch at the rate, then the jump.
const std::vector<double> kMutterMapsA = {0,     2.6,   192.6, 204.6, 216.7, 228.8,
                                          240.8, 252.9, 265.0, 277.1, 310.3, 326.9,
                                          343.6, 360.2, 376.9, 401.1, 404.1};
const std::vector<double> kMutterMapsB = {0,     2.8,   39.1,  53.8,  70.6,  86.9,
                                          103.4, 119.8, 136.5, 153.5, 170.6, 186.9,
                                          203.3, 219.8, 236.6, 253.4, 278.9, 282.9};

// Calibrates from `after_ms` past the window's map on (the frame clock waits 150 ms), and
// gives the period at the moment it first became steady.
double FirstSteadyPeriod(FakeDisplay& display, double after_ms, double step_ms) {
  display.Run(after_ms);
  display.pacer.Calibrate(240);
  for (int i = 0; i < 8000 && !display.pacer.Period().Steady(); ++i) display.Run(step_ms);
  return display.pacer.Period().Steady() ? display.pacer.Period().Ms() : 0;
}

// One start of mutter's: the period when first steady, and the plans of the first sets.
void Start(const std::vector<double>& maps, double period_ms, long jump_every, double jump_ms,
           double jitter_ms, double after_ms) {
  FakeDisplay display(
      {period_ms, jitter_ms, Counter::kRepaints, maps, 16.667, 0, 0, jump_every, jump_ms});
  const double period = FirstSteadyPeriod(display, after_ms, 0.5);
  EXPECT_NEAR(period, period_ms, 5e-4 * period_ms) << "the period when first steady";
  display.Calibrate();
  display.ShowSets(125, 3);
  const auto& records = display.pacer.Records();
  for (std::size_t i = records.size() - 3; i < records.size(); ++i) {
    EXPECT_EQ(records[i].planned, FramePacer::FramesFor(125, period_ms));
  }
}

// And mutter's grid jumps by a few milliseconds now and then, as it runs. (Steady after five
// steps and taking each for one refresh, as the frame clock once did, these starts gave 71.4
// or 12.05 ms for map A, 22.6 or 16.62 for map B.)
TEST(RefreshPeriod, TheFramesAroundAWindowsMapAreNoPeriod) {
  const struct {
    const char* what;
    std::vector<double> maps;
    double period_ms;
    long jump_every;
    double jump_ms;
  } cases[] = {{"map A at 60 Hz", kMutterMapsA, 1000.0 / 60, 0, 0},
               {"map A at 16.5 ms", kMutterMapsA, 16.5, 0, 0},
               {"map B at 60 Hz", kMutterMapsB, 1000.0 / 60, 0, 0},
               {"map B at 16.5 ms", kMutterMapsB, 16.5, 0, 0},
               {"map A at 60 Hz, 2.6 ms jumps", kMutterMapsA, 1000.0 / 60, 90, 2.6},
               {"map B at 16.5 ms, 1.8 ms jumps", kMutterMapsB, 16.5, 70, -1.8}};
  for (const auto& c : cases) {
    for (const double jitter : {0.2, 0.4, 0.6}) {
      for (const double after_ms : {0.0, 150.0}) {
        SCOPED_TRACE(testing::Message() << c.what << ", jitter " << jitter << " ms, from "
                                        << after_ms << " ms after the map");
        Start(c.maps, c.period_ms, c.jump_every, c.jump_ms, jitter, after_ms);
      }
    }
  }
}

// Refreshes dated late (by 4 ms, one in 25; by 3 ms, one in 6, as mutter's now and then)
// move neither the period nor any plan, nor do they unsettle it.
TEST(RefreshPeriod, RefreshesDatedLateDoNotMoveThePeriod) {
  const struct {
    long every;
    double late_ms;
  } cases[] = {{25, 4}, {6, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "one in " << c.every << " dated " << c.late_ms << " ms late");
    FakeDisplay display(60, 0.1, false);
    for (long n = 7; n < 200'000; n += c.every) display.dated_late[n] = c.late_ms;
    display.Calibrate();
    ASSERT_TRUE(display.pacer.Period().Steady());
    const double truth = 1000.0 / 60;
    for (const std::uint32_t view_ms : {1390u, 125u, 100u}) {
      for (int set = 0; set < 12; ++set) {
        display.ShowSets(view_ms, 1);
        SCOPED_TRACE(testing::Message() << view_ms << " ms, set " << set);
        EXPECT_NEAR(display.pacer.PeriodMs(), truth, 2e-4 * truth);
        const ExposureRecord& r = display.pacer.Records().back();
        EXPECT_EQ(r.planned, FramePacer::FramesFor(view_ms, truth));
        EXPECT_NEAR(r.period_ms, truth, 2e-4 * truth);
      }
    }
  }
}

// One count per view time over a whole run, the half-way view time included: 125 ms at
// 60 Hz is 7.5 refreshes and gets 8, 1390 ms is 83.4 and gets 83; on a display of Xvfb's
// jitter (up to 1.5 ms either way) with its counter, one of weston's (0.05 ms, no counter),
// and mutter's.
TEST(RefreshPeriod, OneCountPerViewTimeOverAWholeRun) {
  const struct {
    const char* what;
    DisplayKind kind;
    std::uint32_t view_ms;
    int frames;
  } cases[] = {
      {"Xvfb-like, 125 ms", {1000.0 / 60, 1.5, Counter::kRefreshes, {}, 0, 0, 0}, 125, 8},
      {"Xvfb-like, 1390 ms", {1000.0 / 60, 1.5, Counter::kRefreshes, {}, 0, 0, 0}, 1390, 83},
      {"Xvfb-like, 100 ms", {1000.0 / 60, 1.5, Counter::kRefreshes, {}, 0, 0, 0}, 100, 6},
      {"weston-like, 126 ms", {25.2, 0.05, Counter::kNone, {}, 16.667, 0, 0}, 126, 5},
      {"weston-like, 1400 ms", {25.2, 0.05, Counter::kNone, {}, 16.667, 0, 0}, 1400, 56},
      {"mutter-like, 125 ms", {16.5, 0.4, Counter::kRepaints, kMutterMapsA, 16.667, 0, 0}, 125, 8},
      {"mutter-like, 1390 ms",
       {16.5, 0.4, Counter::kRepaints, kMutterMapsA, 16.667, 0, 0},
       1390,
       84},
      {"mutter-like with jumps, 125 ms",
       {1000.0 / 60, 0.4, Counter::kRepaints, kMutterMapsB, 16.667, 0, 0, 90, 2.6},
       125,
       8},
      {"mutter-like with jumps, 1390 ms",
       {1000.0 / 60, 0.4, Counter::kRepaints, kMutterMapsB, 16.667, 0, 0, 90, 2.6},
       1390,
       83},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDisplay display(c.kind);
    display.Calibrate();
    ASSERT_TRUE(display.pacer.Period().Steady());
    display.ShowSets(c.view_ms, 30);
    const auto& records = display.pacer.Records();
    ASSERT_EQ(records.size(), 30u);
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].planned, c.frames) << "set " << i;
      EXPECT_EQ(records[i].frames, c.frames) << "set " << i;
    }
    EXPECT_NEAR(display.pacer.PeriodMs(), c.kind.period_ms, 5e-4 * c.kind.period_ms)
        << "the rate between the grid's jumps";
  }
}

// A compositor that changes its rate (weston as the window starts, or under load): learnt
// afresh at the new rate, and where the period was steady, it goes unsteady meanwhile and
// the views go back to the timer.
TEST(RefreshPeriod, ANewRateIsLearntAfresh) {
  {
    SCOPED_TRACE("27.1 ms for the first 30 refreshes, then 25.35");
    FakeDisplay display({27.1, 0.2, Counter::kNone, {}, 16.667, 30, 25.35});
    display.Calibrate();
    EXPECT_NEAR(display.pacer.PeriodMs(), 25.35, 25.35 * 2e-4);
  }
  SCOPED_TRACE("25.2 ms, then 26.3 from the 600th refresh on");
  FakeDisplay display({25.2, 0.05, Counter::kNone, {}, 0, 600, 26.3});
  display.Calibrate();
  ASSERT_TRUE(display.pacer.Period().Steady());
  EXPECT_NEAR(display.pacer.PeriodMs(), 25.2, 25.2 * 2e-4);
  bool went_unsteady = false;
  for (int i = 0; i < 40; ++i) {
    display.ShowSets(250, 1);
    went_unsteady |= display.pacer.Judge(false, true) != ClockReason::kPaced;
  }
  EXPECT_TRUE(went_unsteady);
  display.Calibrate();
  EXPECT_NEAR(display.pacer.PeriodMs(), 26.3, 26.3 * 2e-4);
}

// When a view may be counted: not on a display system's own clock unless a test chooses
// it; never before the period is steady; never at a period no display has; and where the
// display says its refreshes are real, only at a period within 1 % of the one it gives,
// which a test's choice overrides.
TEST(RefreshPeriod, WhenAViewMayBeCounted) {
  const struct {
    const char* what;
    double period_ms, reported_ms;
    bool real, chosen_by_test;
    ClockReason reason;
  } cases[] = {
      {"real, agreeing", 1000.0 / 60, 16.667, true, false, ClockReason::kPaced},
      {"real, no period given", 1000.0 / 75, 0, true, false, ClockReason::kPaced},
      {"a clock of its own", 1000.0 / 60, 16.667, false, false, ClockReason::kNotReal},
      {"a clock of its own, a test's choice", 1000.0 / 60, 0, false, true, ClockReason::kPaced},
      {"real, 25.2 ms against 16.667", 25.2, 16.667, true, false, ClockReason::kDisagrees},
      {"real, 16.5 ms against 16.667", 16.5, 16.667, true, false, ClockReason::kDisagrees},
      {"real, 16.6 ms against 16.667", 16.6, 16.667, true, false, ClockReason::kPaced},
      {"25.2 ms against 16.667, a test's choice", 25.2, 16.667, true, true, ClockReason::kPaced},
      {"1.5 ms", 1.5, 0, true, true, ClockReason::kImplausible},
      {"1.9 ms", 1.9, 0, true, true, ClockReason::kImplausible},
      {"2.1 ms", 2.1, 0, true, true, ClockReason::kPaced},
      {"99 ms", 99, 0, true, true, ClockReason::kPaced},
      {"101 ms", 101, 0, true, true, ClockReason::kImplausible},
      {"150 ms", 150, 0, true, false, ClockReason::kImplausible},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDisplay display({c.period_ms, 0.01, Counter::kNone, {}, c.reported_ms, 0, 0});
    EXPECT_EQ(display.pacer.Judge(c.real, c.chosen_by_test),
              c.real || c.chosen_by_test ? ClockReason::kLearning : ClockReason::kNotReal);
    display.Calibrate();
    EXPECT_EQ(display.pacer.Judge(c.real, c.chosen_by_test), c.reason);
    EXPECT_NEAR(display.pacer.Period().Ms(), c.period_ms, 2e-4 * c.period_ms);
  }
}

constexpr std::int64_t kPeriodNs = 16'666'667;

// Sixty refreshes asked back to back at 60 Hz, from `ns` on; numbered from `seq` on where the
// display counts them (a count of refreshes, as X11's), else with no counter.
void RegularRun(RefreshPeriod& period, std::int64_t& ns, std::uint64_t* seq) {
  for (int i = 0; i < 60; ++i) period.Add({ns += kPeriodNs, seq ? ++*seq : 0, 0, true}, true);
}

// Fed straight: a counter that agrees with the times is taken as the count across an idle
// gap; one that counts repaints is not, and the times count instead.
TEST(RefreshPeriod, ACounterIsTrustedOnlyWhereItAgreesWithTheTimes) {
  const struct {
    const char* what;
    std::uint64_t counter_step;  // over the idle gap
    long counted;
  } cases[] = {{"a counter of refreshes", 30, 30}, {"a counter of repaints", 1, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RefreshPeriod period;
    std::uint64_t seq = 100;
    std::int64_t ns = 1'000'000'000;
    RegularRun(period, ns, &seq);
    EXPECT_TRUE(period.CounterTrusted());
    EXPECT_EQ(period.Add({ns += 30 * kPeriodNs + 3'000'000, seq += c.counter_step, 0}, false),
              c.counted);
    EXPECT_EQ(period.CounterTrusted(), c.counter_step == 30);
    EXPECT_EQ(period.Add({ns += kPeriodNs, ++seq, 0}, true), 1);
  }
}

// A repaint dated off the grid and the next on it: each step alone rounds the wrong way
// (1.49 refreshes and then 0.50, say), but the two are two refreshes, counted so from the
// last refresh on the grid; and where the times leave a step half-way between two counts,
// a count of refreshes (X11's) that has agreed at every step decides. (Xwayland on a busy
// mutter dates its ticks so; counted step by step, a 1400 ms set was one refresh long and
// recorded as on its plan.)
TEST(RefreshPeriod, EachRefreshIsCountedWhereTheTimesAreOffTheGrid) {
  struct Step {
    double ms;
    long refreshes;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;  // after a regular run at 16.667 ms
    bool counter;
  } cases[] = {
      {"late by nearly half a period, then on time", {{24.871, 1}, {8.294, 1}, {16.667, 1}}, true},
      {"the same, no counter", {{24.871, 1}, {8.294, 1}, {16.667, 1}}, false},
      {"late by a third, then early by a third", {{21.667, 1}, {6.667, 1}, {21.667, 1}}, false},
      {"two late in a row, then on time", {{22.0, 1}, {19.0, 1}, {9.0, 1}, {16.667, 1}}, false},
      {"two refreshes dated half-way to three", {{41.693, 2}, {8.309, 1}, {16.667, 1}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RefreshPeriod period;
    std::uint64_t seq = 100;
    std::int64_t ns = 1'000'000'000;
    RegularRun(period, ns, c.counter ? &seq : nullptr);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      ns += std::llround(c.steps[i].ms * 1e6);
      seq += static_cast<std::uint64_t>(c.steps[i].refreshes);
      EXPECT_EQ(period.Add({ns, c.counter ? seq : 0, 0, true}, true), c.steps[i].refreshes)
          << "step " << i;
    }
  }
}

}  // namespace
}  // namespace timing::test
