// Views counted in refreshes, on a display of a clock of its own: 60, 75 and 144 Hz, with
// jitter in the presented times, a refresh counter or none, and hand-overs that miss their
// refresh. The plan (refreshes per view time), onsets and offsets on refreshes, missed
// refreshes, and what is left of the view for a set that takes another's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "timing/FramePacer.h"

namespace timing::test {
namespace {

// A display that refreshes every `period_ms`, each refresh dated with up to `jitter_ms`
// either way. A hand-over is presented at the first refresh at least 1 ms after it; the
// hand-overs whose numbers (counted from 0) are in `late` miss that one and go one later.
class FakeDisplay {
 public:
  FakeDisplay(double hz, double jitter_ms, bool counts)
      : period_ns_(1e9 / hz), jitter_ns_(jitter_ms * 1e6), counts_(counts) {}

  FramePacer pacer{{[this] { HandOver(Shown::Frame); }, [this] { Blank(); }}};
  std::set<int> late;
  bool twice = false;  // each refresh reported twice, as two requests for it are answered

  // The refresh at or after `ns`, its time, and the time of refresh n.
  std::int64_t RefreshTime(long n) const {
    std::mt19937 gen(static_cast<unsigned>(n));
    const double jitter = std::uniform_real_distribution<double>(-1, 1)(gen) * jitter_ns_;
    return static_cast<std::int64_t>(n * period_ns_ + jitter);
  }
  long RefreshAfter(std::int64_t ns) const {
    long n = static_cast<long>(ns / period_ns_);
    while (RefreshTime(n) < ns + 1'000'000) ++n;
    return n;
  }

  void HandOver(Shown what) {
    long n = RefreshAfter(now_);
    if (late.count(hand_overs_++)) ++n;
    const std::int64_t at = RefreshTime(n);
    last_ = events_.emplace(at, [this, what, n, at] {
      const Refresh refresh{at, counts_ ? static_cast<std::uint64_t>(n) + 1000 : 0};
      pacer.Presented(what, refresh);
      if (twice) pacer.Presented(Shown::Frame, refresh);
    });
  }
  int HandOvers() const { return hand_overs_; }
  // The display system drops the last hand-over: it never shows.
  void DiscardLast(Shown what) {
    events_.erase(last_);
    pacer.Discarded(what);
  }

  // The round flow's steps as the exposure takes them.
  void ShowSet(std::uint32_t view_ms) {
    pacer.BeginView(view_ms, true);
    ShowNext();
  }
  void ShowNext() {
    pacer.HandedOver(Shown::Words, now_);
    HandOver(Shown::Words);
  }
  void Blank() {
    pacer.EndView();
    pacer.HandedOver(Shown::Blank, now_);
    HandOver(Shown::Blank);
  }

  // Runs the display's events in order for `ms` of its time, or up to a moment.
  void Run(double ms) { RunTo(now_ + static_cast<std::int64_t>(ms * 1e6)); }
  void RunTo(std::int64_t until) {
    while (!events_.empty() && events_.begin()->first <= until) {
      auto event = events_.begin();
      now_ = event->first;
      auto action = std::move(event->second);
      events_.erase(event);
      action();
    }
    now_ = until;
  }
  std::int64_t Now() const { return now_; }

  // Learns the period as the window does when it first shows.
  void Calibrate() {
    pacer.Calibrate(16);
    Run(20 * period_ns_ / 1e6);
  }

  // Shows `sets` sets of `view_ms` one after another, each once the last is blanked.
  void ShowSets(std::uint32_t view_ms, int sets) {
    for (int i = 0; i < sets; ++i) {
      ShowSet(view_ms);
      Run(view_ms + 100);
      Run(7.3 * (i + 1));  // the learner's answer, at no fixed phase of the refreshes
    }
  }

 private:
  double period_ns_, jitter_ns_;
  bool counts_;
  std::int64_t now_ = 50'000'000;
  int hand_overs_ = 0;
  std::multimap<std::int64_t, std::function<void()>> events_;
  std::multimap<std::int64_t, std::function<void()>>::iterator last_;
};

// Whether `ns` is one of the display's refresh times, and which.
long RefreshAt(const FakeDisplay& display, std::int64_t ns) {
  const long n = display.RefreshAfter(ns - 2'000'000);
  for (long k = n - 1; k <= n + 1; ++k) {
    if (display.RefreshTime(k) == ns) return k;
  }
  return -1;
}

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
  double hz;
  bool counts;
};

class FramePacerAt : public ::testing::TestWithParam<Rate> {};

TEST_P(FramePacerAt, LearnsThePeriodFromPresentedTimes) {
  FakeDisplay display(GetParam().hz, 0.1, GetParam().counts);
  EXPECT_EQ(display.pacer.PeriodMs(), 0);
  display.Calibrate();
  EXPECT_NEAR(display.pacer.PeriodMs(), 1000 / GetParam().hz, 0.05);
  EXPECT_EQ(FramePacer::FramesFor(100, display.pacer.PeriodMs()),
            FramePacer::FramesFor(100, 1000 / GetParam().hz));
}

TEST_P(FramePacerAt, EachSetShowsOnRefreshesForItsPlannedCount) {
  FakeDisplay display(GetParam().hz, 0.1, GetParam().counts);
  display.Calibrate();
  for (const std::uint32_t view_ms : {100u, 1400u}) {
    const std::size_t first = display.pacer.Records().size();
    display.ShowSets(view_ms, 5);
    const auto& records = display.pacer.Records();
    ASSERT_EQ(records.size(), first + 5);
    const int planned = FramePacer::FramesFor(view_ms, 1000 / GetParam().hz);
    for (std::size_t i = first; i < records.size(); ++i) {
      const ExposureRecord& r = records[i];
      SCOPED_TRACE(testing::Message() << view_ms << " ms, set " << i);
      EXPECT_TRUE(r.in_frames);
      EXPECT_TRUE(r.ended);
      EXPECT_EQ(r.view_ms, view_ms);
      EXPECT_EQ(r.planned, planned);
      EXPECT_EQ(r.frames, planned);
      EXPECT_EQ(r.missed, 0);
      EXPECT_FALSE(r.discarded);
      EXPECT_FALSE(r.replaced);
      const long onset = RefreshAt(display, r.onset_ns);
      ASSERT_GE(onset, 0) << "the onset is a refresh";
      EXPECT_EQ(r.offset_ns, display.RefreshTime(onset + planned))
          << "the offset is K refreshes on";
      if (GetParam().counts) {
        EXPECT_EQ(r.offset_seq - r.onset_seq, std::uint64_t(planned));
      }
    }
  }
}

TEST_P(FramePacerAt, ABlankThatMissesItsRefreshIsCountedAsMissed) {
  FakeDisplay display(GetParam().hz, 0.1, GetParam().counts);
  display.Calibrate();
  const int planned = FramePacer::FramesFor(100, display.pacer.PeriodMs());
  // A set's hand-overs: its words, the frames that keep the refreshes coming, the blank.
  display.late = {display.HandOvers() + planned};
  display.ShowSets(100, 1);
  const ExposureRecord& r = display.pacer.Records().back();
  EXPECT_EQ(r.frames, planned + 1);
  EXPECT_EQ(r.missed, 1);
}

TEST_P(FramePacerAt, AFrameThatMissesItsRefreshCostsTheSetNothingButTheLastOneDoes) {
  FakeDisplay display(GetParam().hz, 0.1, GetParam().counts);
  display.Calibrate();
  const int planned = FramePacer::FramesFor(100, display.pacer.PeriodMs());
  display.late = {display.HandOvers() + 2};  // the set's second frame
  display.ShowSets(100, 1);
  EXPECT_EQ(display.pacer.Records().back().frames, planned);
  EXPECT_EQ(display.pacer.Records().back().missed, 0);

  display.late = {display.HandOvers() + planned - 1};  // the next set's last frame
  display.ShowSets(100, 1);
  EXPECT_EQ(display.pacer.Records().back().frames, planned + 1);
  EXPECT_EQ(display.pacer.Records().back().missed, 1);
}

TEST_P(FramePacerAt, ARefreshReportedTwiceBringsOneRequestForTheNext) {
  FakeDisplay display(GetParam().hz, 0.1, GetParam().counts);
  display.Calibrate();
  display.twice = true;
  const int planned = FramePacer::FramesFor(1400, display.pacer.PeriodMs());
  const int before = display.HandOvers();
  display.ShowSets(1400, 2);
  EXPECT_EQ(display.HandOvers() - before, 2 * (planned + 1))
      << "words, frames and blank of two sets";
  EXPECT_EQ(display.pacer.Records().back().frames, planned);
}

INSTANTIATE_TEST_SUITE_P(Displays, FramePacerAt,
                         ::testing::Values(Rate{60, true}, Rate{60, false}, Rate{75, true},
                                           Rate{75, false}, Rate{144, true}, Rate{144, false}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.hz)) + "Hz" +
                                  (info.param.counts ? "Counted" : "Dated");
                         });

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
    const long shown = RefreshAt(display, records.at(0).onset_ns);
    ASSERT_GE(shown, 0);
    display.RunTo(display.RefreshTime(shown + after) + 2'000'000);
    display.ShowNext();
    display.Run(200);
    ASSERT_EQ(records.size(), 2u);
    const ExposureRecord &first = records[0], &next = records[1];
    EXPECT_TRUE(first.replaced);
    EXPECT_EQ(first.frames, after + 1);
    EXPECT_EQ(first.offset_ns, next.onset_ns);
    EXPECT_EQ(next.planned, 6 - (after + 1));
    EXPECT_EQ(next.frames, next.planned);
    EXPECT_EQ(next.missed, 0);
    EXPECT_EQ(next.offset_ns, display.RefreshTime(shown + 6)) << "the view's end did not move";
  }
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
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].discarded);
  EXPECT_EQ(records[1].frames, 6) << "the view is counted from the set that showed";
}

TEST(FramePacer, WithoutAPeriodTheTimerMeasuresTheView) {
  FakeDisplay display(60, 0, false);
  display.pacer.BeginView(100, true);  // asked for refreshes, but none were learnt
  display.pacer.HandedOver(Shown::Words, 1'000'000);
  display.pacer.EndView();
  display.pacer.HandedOver(Shown::Blank, 101'250'000);
  const ExposureRecord& r = display.pacer.Records().at(0);
  EXPECT_FALSE(r.in_frames);
  EXPECT_EQ(r.offset_ns - r.onset_ns, 100'250'000);
  EXPECT_TRUE(r.ended);
}

}  // namespace
}  // namespace timing::test
