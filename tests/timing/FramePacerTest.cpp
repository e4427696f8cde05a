// Views counted in refreshes, on a display of a clock of its own: 60, 75 and 144 Hz and
// mutter's 16.5 ms, with jitter in the presented times, a refresh counter that counts
// refreshes, repaints or nothing, and hand-overs that miss their refresh. The plan
// (refreshes per view time), onsets and offsets on refreshes, missed refreshes, what is left
// of the view for a set that takes another's place; every record ends, whatever the display
// discards or however it stalls; the records kept are bounded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FakeDisplay.h"
#include "timing/FramePacer.h"

namespace timing::test {
namespace {

TEST(FramePacer, PlansTheNearestWholeNumberOfRefreshes) {
  const struct {
    std::uint32_t view_ms;
    double hz;
    int frames;
  } cases[] = {
      {100, 60, 6},     {100, 75, 8},   {100, 144, 14}, {1400, 60, 84}, {1400, 75, 105},
      {1400, 144, 202}, {250, 144, 36}, {5, 60, 1},     {1, 144, 1},    {25, 60, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FramePacer::FramesFor(c.view_ms, 1000 / c.hz), c.frames)
        << c.view_ms << " ms at " << c.hz << " Hz";
  }
  EXPECT_EQ(FramePacer::FramesFor(100, 0), 0) << "no period, no plan";
}

struct Rate {
  const char* name;
  DisplayKind kind;
};

class FramePacerAt : public ::testing::TestWithParam<Rate> {
 protected:
  FakeDisplay display{GetParam().kind};
  double Period() const { return GetParam().kind.period_ms; }
  bool Counts() const { return GetParam().kind.counter != Counter::kNone; }
};

TEST_P(FramePacerAt, LearnsThePeriodFromPresentedTimes) {
  EXPECT_EQ(display.pacer.PeriodMs(), 0);
  display.Calibrate();
  EXPECT_NEAR(display.pacer.PeriodMs(), Period(), 2e-4 * Period());
  EXPECT_EQ(FramePacer::FramesFor(100, display.pacer.PeriodMs()),
            FramePacer::FramesFor(100, Period()));
}

TEST_P(FramePacerAt, EachSetShowsOnRefreshesForItsPlannedCount) {
  display.Calibrate();
  for (const std::uint32_t view_ms : {100u, 1400u}) {
    const std::size_t first = display.pacer.Records().size();
    display.ShowSets(view_ms, 5);
    const auto& records = display.pacer.Records();
    ASSERT_EQ(records.size(), first + 5);
    const int planned = FramePacer::FramesFor(view_ms, Period());
    for (std::size_t i = first; i < records.size(); ++i) {
      const ExposureRecord& r = records[i];
      SCOPED_TRACE(testing::Message() << view_ms << " ms, set " << i);
      EXPECT_TRUE(r.in_frames);
      EXPECT_EQ(r.clock, ClockReason::kPaced);
      EXPECT_TRUE(r.ended);
      EXPECT_EQ(r.view_ms, view_ms);
      EXPECT_EQ(r.planned, planned);
      EXPECT_EQ(r.frames, planned);
      EXPECT_EQ(r.missed, 0);
      EXPECT_FALSE(r.discarded || r.replaced || r.timed_out);
      const long onset = display.RefreshAt(r.onset_ns);
      ASSERT_GE(onset, 0) << "the onset is a refresh";
      EXPECT_EQ(r.offset_ns, display.RefreshTime(onset + planned))
          << "the offset is K refreshes on";
      if (Counts()) {
        EXPECT_EQ(r.offset_seq - r.onset_seq, std::uint64_t(planned));
      }
    }
  }
}

TEST_P(FramePacerAt, ABlankThatMissesItsRefreshIsCountedAsMissed) {
  display.Calibrate();
  const int planned = FramePacer::FramesFor(100, display.pacer.PeriodMs());
  // A set's hand-overs: its words, the frames that keep the refreshes coming, the blank.
  display.late = {display.HandOvers() + planned};
  display.ShowSets(100, 1);
  const ExposureRecord& r = display.pacer.Records().back();
  EXPECT_EQ(r.frames, planned + 1);
  EXPECT_EQ(r.missed, 1);
  EXPECT_EQ(r.offset_ns, display.RefreshTime(display.RefreshAt(r.onset_ns) + planned + 1));
}

// A frame that misses its refresh leaves a refresh unreported; the count goes by the
// presented times, so the blank still shows on the planned refresh (a counter that counts
// repaints counts one for the two refreshes).
TEST_P(FramePacerAt, AFrameThatMissesItsRefreshCostsTheSetNothingButTheLastOneDoes) {
  display.Calibrate();
  const int planned = FramePacer::FramesFor(100, display.pacer.PeriodMs());
  display.late = {display.HandOvers() + 2};  // the set's second frame
  display.ShowSets(100, 1);
  const ExposureRecord& first = display.pacer.Records().back();
  EXPECT_EQ(first.frames, planned);
  EXPECT_EQ(first.missed, 0);
  EXPECT_EQ(first.offset_ns, display.RefreshTime(display.RefreshAt(first.onset_ns) + planned));

  display.late = {display.HandOvers() + planned - 1};  // the next set's last frame
  display.ShowSets(100, 1);
  const ExposureRecord& next = display.pacer.Records().back();
  EXPECT_EQ(next.frames, planned + 1);
  EXPECT_EQ(next.missed, 1);
}

TEST_P(FramePacerAt, ARefreshReportedTwiceBringsOneRequestForTheNext) {
  display.Calibrate();
  display.twice = true;
  const int planned = FramePacer::FramesFor(1400, display.pacer.PeriodMs());
  const int before = display.HandOvers();
  display.ShowSets(1400, 2);
  EXPECT_EQ(display.HandOvers() - before, 2 * (planned + 1))
      << "words, frames and blank of two sets";
  EXPECT_EQ(display.pacer.Records().back().frames, planned);
}

// A hand-over not of ours took a frame's place mid-view: the frame is asked for again, and
// the view still ends on its planned refresh.
TEST_P(FramePacerAt, AFrameDiscardedMidViewIsAskedForAgain) {
  display.Calibrate();
  const int planned = FramePacer::FramesFor(250, display.pacer.PeriodMs());
  display.discarded = {display.HandOvers() + 3};
  display.ShowSets(250, 1);
  const ExposureRecord& r = display.pacer.Records().back();
  EXPECT_TRUE(r.ended);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.frames, planned);
  EXPECT_EQ(r.missed, 0);
}

const DisplayKind kMutter{16.5, 0.4, Counter::kRepaints, {}, 16.667, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Displays, FramePacerAt,
    ::testing::Values(Rate{"60HzCounted", {1000.0 / 60, 0.1, Counter::kRefreshes, {}, 0, 0, 0}},
                      Rate{"60HzDated", {1000.0 / 60, 0.1, Counter::kNone, {}, 0, 0, 0}},
                      Rate{"75HzCounted", {1000.0 / 75, 0.1, Counter::kRefreshes, {}, 0, 0, 0}},
                      Rate{"75HzDated", {1000.0 / 75, 0.1, Counter::kNone, {}, 0, 0, 0}},
                      Rate{"144HzCounted", {1000.0 / 144, 0.1, Counter::kRefreshes, {}, 0, 0, 0}},
                      Rate{"144HzDated", {1000.0 / 144, 0.1, Counter::kNone, {}, 0, 0, 0}},
                      Rate{"MutterRepaintsCounted", kMutter}),
    [](const auto& info) { return std::string(info.param.name); });

// A set drawn while another is on view (an answer to the first set of a round, or Restart)
// shows for what is left of the view: the blank comes on the refresh planned for the first.
// The last case lands in the refresh after which the blank is handed over.
TEST(FramePacer, ASetDrawnDuringAViewGetsWhatIsLeftInRefreshes) {
  for (const int after : {1, 3, 4}) {
    SCOPED_TRACE(testing::Message() << "next set handed over " << after << " refreshes in");
    FakeDisplay display(60, 0.1, false);
    display.Calibrate();
    display.ShowSet(100);  // 6 refreshes
    display.Run(18);
    const auto& records = display.pacer.Records();
    const std::size_t first = records.size() - 1;
    const long shown = display.RefreshAt(records.at(first).onset_ns);
    ASSERT_GE(shown, 0);
    display.RunTo(display.RefreshTime(shown + after) + 2'000'000);
    display.ShowNext();
    display.Run(200);
    ASSERT_EQ(records.size(), first + 2);
    const ExposureRecord &before = records[first], &next = records[first + 1];
    EXPECT_TRUE(before.replaced);
    EXPECT_EQ(before.frames, after + 1);
    EXPECT_EQ(before.offset_ns, next.onset_ns);
    EXPECT_EQ(next.planned, 6 - (after + 1));
    EXPECT_EQ(next.frames, next.planned);
    EXPECT_EQ(next.missed, 0);
    EXPECT_EQ(next.offset_ns, display.RefreshTime(shown + 6)) << "the view's end did not move";
  }
}

// The period may be given up while a counted view goes on (the display stopped answering
// for a moment); a set drawn then is counted to the view's plan and says the period that
// plan was made with.
TEST(FramePacer, ASetDrawnAfterThePeriodWasGivenUpSaysThePeriodOfItsPlan) {
  FakeDisplay display(60, 0.1, false);
  display.Calibrate();
  display.ShowSet(250);  // 15 refreshes
  display.Run(60);
  const auto& records = display.pacer.Records();
  const std::size_t first = records.size() - 1;
  ASSERT_TRUE(records[first].in_frames);
  display.pacer.Stall();
  ASSERT_EQ(display.pacer.PeriodMs(), 0);
  display.ShowNext();
  display.Run(300);
  ASSERT_EQ(records.size(), first + 2);
  const ExposureRecord& next = records[first + 1];
  EXPECT_TRUE(next.in_frames);
  EXPECT_GT(next.period_ms, 0);
  EXPECT_EQ(next.period_ms, records[first].period_ms);
}

TEST(FramePacer, ASetReplacedBeforeItShowsIsRecordedAsDiscarded) {
  FakeDisplay display(60, 0.1, false);
  display.Calibrate();
  display.ShowSet(100);
  display.DiscardLast(Shown::Words);
  display.Run(1);
  display.ShowNext();
  display.Run(200);
  const auto& records = display.pacer.Records();
  ASSERT_GE(records.size(), 2u);
  EXPECT_TRUE(records[records.size() - 2].discarded);
  EXPECT_EQ(records.back().frames, 6) << "the view is counted from the set that showed";
}

TEST(FramePacer, WithoutAPeriodTheTimerMeasuresTheView) {
  FakeDisplay display(60, 0, false);
  display.pacer.BeginView(100, true);  // asked for refreshes, but none were learnt
  display.pacer.HandedOver(Shown::Words, 1'000'000);
  display.pacer.EndView();
  display.pacer.HandedOver(Shown::Blank, 101'250'000);
  const ExposureRecord& r = display.pacer.Records().at(0);
  EXPECT_FALSE(r.in_frames);
  EXPECT_EQ(r.clock, ClockReason::kLearning);
  EXPECT_EQ(r.offset_ns - r.onset_ns, 100'250'000);
  EXPECT_TRUE(r.ended);
}

// Every set's record ends, whatever the display discards or fails to tell of: at the
// refresh that shows what came after, or at the view's deadline at the latest (the view
// time and three refreshes and 50 ms after the set was handed over), as missed.
TEST(FramePacer, EveryRecordEndsWhateverTheDisplayDiscards) {
  const struct {
    const char* what;
    std::set<int> discarded, unanswered;  // of the set's hand-overs (0 its words, 6 its blank)
    bool answers_after_onset;
    bool timed_out;
  } cases[] = {
      {"the blank discarded", {6}, {}, true, false},
      {"the blank and the frame after it discarded", {6, 7}, {}, true, false},
      {"the blank and two frames after it discarded", {6, 7, 8}, {}, true, false},
      {"no news of the blank", {}, {6}, true, true},
      {"no news after the set showed", {}, {}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDisplay display(60, 0.1, false);
    display.Calibrate();
    const int first = display.HandOvers();
    for (const int n : c.discarded) display.discarded.insert(first + n);
    for (const int n : c.unanswered) display.unanswered.insert(first + n);
    display.ShowSet(100);  // 6 refreshes
    display.Run(8);        // the set shows
    ASSERT_FALSE(display.pacer.Records().back().ended);
    display.answers = c.answers_after_onset;
    const std::int64_t handed_over = display.Now() - 8'000'000;
    const std::int64_t deadline = handed_over + FramePacer::BackstopNs(100, 1000.0 / 60);
    display.RunTo(deadline - 1'000'000);
    const ExposureRecord& r = display.pacer.Records().back();
    EXPECT_EQ(r.ended, !c.timed_out) << "before the deadline";
    display.RunTo(deadline + 1'000'000);
    EXPECT_TRUE(r.ended) << "at the deadline";
    EXPECT_EQ(r.timed_out, c.timed_out);
    EXPECT_GE(r.missed, c.timed_out ? 1 : 0);
    if (!c.timed_out) {
      EXPECT_TRUE(r.discarded);
      EXPECT_EQ(r.frames - r.missed, 6);
    }
    // A display that did not tell of what it showed has stalled, for all the clock knows.
    EXPECT_EQ(display.pacer.Judge(true, false),
              c.timed_out ? ClockReason::kUnsteady : ClockReason::kPaced);
  }
}

// The backstop ends a view whose refreshes do not come (the window hidden, a compositor
// that stalls): whatever of it is open ends there and then, as missed, and the period is
// not trusted again until the refreshes come in step once more.
TEST(FramePacer, AViewCutShortIsRecordedAsMissedAndTheClockStepsBack) {
  FakeDisplay display(60, 0.1, true);
  display.Calibrate();
  ASSERT_EQ(display.pacer.Judge(true, false), ClockReason::kPaced);
  display.ShowSet(1400);
  display.Run(300);
  display.answers = false;  // from here on, nothing is told of
  display.Run(500);
  ASSERT_TRUE(display.pacer.InView());
  display.Blank();  // the backstop's tick, before the deadline
  const ExposureRecord& r = display.pacer.Records().back();
  EXPECT_TRUE(r.ended);
  EXPECT_TRUE(r.timed_out);
  EXPECT_GE(r.missed, 1);
  EXPECT_EQ(display.pacer.Judge(true, false), ClockReason::kUnsteady);

  display.answers = true;
  display.Calibrate();
  EXPECT_EQ(display.pacer.Judge(true, false), ClockReason::kPaced);
  display.ShowSets(100, 1);
  EXPECT_EQ(display.pacer.Records().back().frames, 6);
  EXPECT_EQ(display.pacer.Records().back().missed, 0);
}

// News of a refresh held back (the machine kept the program from it): the refreshes that
// passed meanwhile count, and the blank still comes on the planned refresh where there is
// time for it; where there is not, it comes at once and the record says what it cost.
TEST(FramePacer, NewsHeardLateCountsTheRefreshesPassedSince) {
  const struct {
    long refresh;  // whose news is held back, from the onset on
    double late_ms;
    int frames;
  } cases[] = {
      {0, 10, 6},  {4, 10, 6},  // within a refresh: as ever
      {0, 80, 6},               // four refreshes passed, not five: the next news tells
      {0, 90, 6},  {2, 60, 6},  // the refresh before the planned one has passed
      {0, 120, 8},              // the planned one too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "news of +" << c.refresh << ", " << c.late_ms << " ms late");
    FakeDisplay display(60, 0.1, false);
    display.Calibrate();
    display.ShowSets(100, 1);
    const long onset = display.RefreshAfter(display.Now());
    display.heard_late[onset + c.refresh] = c.late_ms;
    display.ShowSets(100, 1);
    const ExposureRecord& r = display.pacer.Records().back();
    ASSERT_EQ(display.RefreshAt(r.onset_ns), onset);
    EXPECT_EQ(r.planned, 6);
    EXPECT_EQ(r.frames, c.frames);
    EXPECT_EQ(r.missed, c.frames - 6);
    EXPECT_EQ(r.offset_ns, display.RefreshTime(onset + c.frames));
    EXPECT_FALSE(r.timed_out);
  }
}

// mutter frozen for 2 s mid-view: the set ends at the view's deadline as missed; the next
// sets are measured by the timer until the period is steady again.
TEST(FramePacer, AStalledCompositorEndsTheSetAtTheDeadline) {
  FakeDisplay display(kMutter);
  display.Calibrate();
  ASSERT_EQ(display.pacer.Judge(false, true), ClockReason::kPaced);
  display.ShowSet(250);
  display.Run(60);
  display.Stall(display.Now(), 2000);
  display.Run(2500);
  const ExposureRecord& r = display.pacer.Records().back();
  EXPECT_TRUE(r.ended);
  EXPECT_TRUE(r.timed_out);
  EXPECT_GE(r.missed, 1);
  EXPECT_NE(display.pacer.Judge(false, true), ClockReason::kPaced);
  display.pacer.BeginView(250, display.pacer.Judge(false, true) == ClockReason::kPaced);
  EXPECT_FALSE(display.pacer.Counts(Shown::Words));
  display.pacer.EndView();
  display.Calibrate();
  EXPECT_EQ(display.pacer.Judge(false, true), ClockReason::kPaced);
  EXPECT_NEAR(display.pacer.PeriodMs(), 16.5, 16.5 * 2e-4);
}

// mutter frozen for 150 ms early in a view: its counter of repaints moves by one, but nine
// refreshes passed, and the view still ends on its planned refresh, by the times.
TEST(FramePacer, AFreezeMidViewIsCountedByTheTimesNotByACounterOfRepaints) {
  FakeDisplay display(kMutter);
  display.Calibrate();
  display.ShowSet(1400);  // 85 refreshes
  display.Run(300);
  display.Stall(display.Now(), 150);
  display.Run(1400);
  const ExposureRecord& r = display.pacer.Records().back();
  ASSERT_TRUE(r.ended);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.planned, 85);
  EXPECT_EQ(r.frames, 85);
  EXPECT_EQ(r.missed, 0);
  EXPECT_NEAR((r.offset_ns - r.onset_ns) / 1e6, 85 * 16.5, 16.5 / 2);
  EXPECT_LT(r.offset_seq - r.onset_seq, 85u) << "the counter missed the frozen refreshes";
}

TEST(FramePacer, KeepsTheLatestThousandSets) {
  FakeDisplay display(60, 0.1, false);
  display.Calibrate();
  for (std::uint32_t set = 0; set < 1500; ++set) {
    const bool counted = set % 100 == 99;
    display.pacer.BeginView(20 + set % 7, counted);
    display.ShowNext();
    display.Run(counted ? 60 : 1);
    if (display.pacer.InView()) display.Blank();
    display.Run(counted ? 30 : 1);
  }
  const auto& records = display.pacer.Records();
  ASSERT_EQ(records.size(), FramePacer::kRecordsKept);
  EXPECT_EQ(display.pacer.SetsRecorded(), 1500u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::uint32_t set = 500 + static_cast<std::uint32_t>(i);
    EXPECT_EQ(records[i].view_ms, 20 + set % 7) << i;
    EXPECT_EQ(records[i].in_frames, set % 100 == 99) << i;
    EXPECT_TRUE(records[i].ended) << i;
  }
  EXPECT_EQ(records.back().frames, FramePacer::FramesFor(21, 1000.0 / 60))
      << "a counted set among them, counted";
}

}  // namespace
}  // namespace timing::test
