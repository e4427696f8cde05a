// Views counted in refreshes, the frame clock chosen as a test may, judged against the
// refreshes a client of the same display logs beside the program: the period learnt, the
// count planned for each view time (one for the whole run, half-way the longer), the blank
// aimed at the planned refresh and the record true to what the display presented. Where
// the display presents nothing a client can date, the view timer holds. A paint that
// stalls a view is caught.
#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "Frames.h"
#include "timing/Exposure.h"
#include "timing/FrameClock.h"

namespace velm::frames {
namespace {

using vcl::test::RunEventsFor;
using vcl::test::WaitUntil;

struct ViewRun {
  std::uint32_t view_ms;
  int sets;
};
// 125 ms is half-way between two counts at 60 Hz (7.5 refreshes): 8, every set.
constexpr ViewRun kRuns[] = {{100, 20}, {125, 20}, {1400, 6}};

struct FrameClock : OnDisplay {
  void SetUp() override {
    Start(/*chosen=*/true);
    if (HasFatalFailure()) return;
    if (!log->Read().presents) {
      GTEST_SKIP() << Display() << " dates no refresh for a client of its own: "
                   << "TheTimerHoldsWhereTheDisplayDatesNoRefresh checks it";
    }
    // Long enough for the clock's fourth try at the refreshes (240 refreshes at a time, 1, 2
    // and 4 s apart while they seem unsteady: the fourth ends about 23 s after the window
    // shows): on a busy machine the first three can all be spoilt.
    if (bench::WaitForFrameClock(*form, 25000)) return;
    // Right where the display itself kept no pace (a busy machine holds a headless
    // compositor back): recorded, not blamed. The program learns the period over the
    // window's life: a display unsteady at any time since it showed may keep it from learning.
    const std::string unsteady = bench::DisplayUnsteady(log->Read(), shown_ns, SteadyNs());
    if (!unsteady.empty()) {
      GTEST_SKIP() << "the frame clock waited for " << Display()
                   << ", which kept no pace: " << unsteady;
    }
    const timing::FrameClock* clock = form->WordsExposure().Frames();
    FAIL() << "the frame clock learnt no period from " << Display() << " ("
           << (clock ? timing::Describe(clock->Reason()) : "no frame clock") << ")";
  }
};

TEST_F(FrameClock, EverySetIsOnViewForTheRefreshesDue) {
  for (const ViewRun& run : kRuns) {
    SCOPED_TRACE(testing::Message() << run.view_ms << " ms");
    const bench::FrameViews views = bench::RunFrameViews(*form, run.view_ms, run.sets);
    const bench::FrameCheck check = bench::CheckFrameViews(views, log->Read());
    EXPECT_EQ(check.exposures, run.sets);
    EXPECT_TRUE(check.faults.empty())
        << check.faults.size() << " of " << check.exposures << " sets off:" << Faults(check);
    Report("frame clock", check);
  }
}

// A set drawn while another is on view (Restart, or an answer to the first set of a round)
// shows for what is left of the view, in refreshes: the blank still comes on the refresh
// planned for the first set.
TEST_F(FrameClock, ASetDrawnDuringAViewGetsWhatIsLeftOfItsRefreshes) {
  const struct {
    const char* how;
    std::function<void(TVELMf1&)> draw;
  } ways[] = {{"Restart", [](TVELMf1& f) { f.buRestartClick(nullptr); }},
              {"an answer", [](TVELMf1& f) { f.eAns.SetText("y"); }}};
  const auto& records = form->WordsExposure().Records();
  form->Timer1.SetInterval(250);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    const std::size_t first = records.size();
    bench::FrameViews views;
    form->WordsExposure().Frames()->on_presented = [&](timing::Shown what,
                                                       const timing::Refresh& r) {
      views.news.push_back({what, r, SteadyNs()});
    };
    form->buGoClick(nullptr);
    // Four refreshes after the set first showed, the next set is drawn.
    ASSERT_TRUE(WaitUntil([&] { return records.size() > first && records[first].onset_ns != 0; }));
    const std::size_t shown = views.news.size();
    ASSERT_TRUE(WaitUntil([&] { return views.news.size() >= shown + 4; }));
    way.draw(*form);
    ASSERT_TRUE(WaitUntil([&] { return records.size() == first + 2 && records.back().ended; }));
    RunEventsFor(100);  // the independent client logs the last refresh
    form->WordsExposure().Frames()->on_presented = nullptr;
    const timing::ExposureRecord &before = records[first], &next = records[first + 1];
    views.records = {before, next};
    views.planned_before = bench::PlannedBefore(records, first);
    const bench::FrameCheck check = bench::CheckFrameViews(views, log->Read());
    EXPECT_TRUE(check.faults.empty()) << Faults(check);
    // Sets the view timer measured, the frame clock having left the refreshes, are judged
    // by the check above: right only where the display fell out of step.
    if (before.in_frames && next.in_frames) {
      EXPECT_TRUE(before.replaced);
      EXPECT_EQ(before.offset_ns, next.onset_ns);
      EXPECT_GE(before.frames, 4);
    }
    Report(way.how, check);
    // Wait for the question, and start the next way from a round begun afresh.
    ASSERT_TRUE(WaitUntil([&] { return form->eAns.Enabled(); }));
  }
}

// Sleeps in the paint of the third set's blank, long enough for three refreshes to pass.
class StallOnce : public QObject {
 public:
  StallOnce(TVELMf1& form, double period_ms) : form_(form), stall_(3 * period_ms) {
    form.laDispWords.Widget()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const auto& records = form_.WordsExposure().Records();
    if (event->type() != QEvent::Paint || done_ || records.size() < first_ + 3) return false;
    const timing::ExposureRecord& third = records[first_ + 2];
    if (third.onset_ns == 0 || third.ended || !form_.laDispWords.Caption().empty()) return false;
    done_ = true;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(stall_));
    return false;
  }

 private:
  TVELMf1& form_;
  double stall_;
  std::size_t first_ = form_.WordsExposure().Records().size();
  bool done_ = false;
};

TEST_F(FrameClock, APaintThatStallsAViewIsCaught) {
  StallOnce stall(*form, form->WordsExposure().Frames()->PeriodMs());
  const bench::FrameViews views = bench::RunFrameViews(*form, 250, 5);
  const bench::FrameCheck check = bench::CheckFrameViews(views, log->Read());
  // Where the display fell out of step on a busy machine, the frame clock went back to its
  // view timer and the stalled set was not counted in refreshes: nothing to judge there.
  if (views.records.size() >= 3 && !views.records[2].in_frames) {
    GTEST_SKIP() << "the stalled set was timed by the view timer ("
                 << timing::Describe(views.records[2].clock) << ")" << Lines(check.notes);
  }
  const auto stalled = std::find_if(check.faults.begin(), check.faults.end(),
                                    [](const std::string& f) { return f.rfind("set 3 ", 0) == 0; });
  // Where the display itself was out of step about the stalled set, or its news of the
  // refresh before the planned one came after the stall, the check records the set as the
  // display's: nothing to judge there.
  const auto held = std::find_if(check.notes.begin(), check.notes.end(), [](const std::string& n) {
    return n.rfind("set 3 ", 0) == 0 && (n.find("the display was unsteady") != std::string::npos ||
                                         n.find("which came") != std::string::npos);
  });
  if (stalled == check.faults.end() && held != check.notes.end()) {
    GTEST_SKIP() << "the display held the stalled set up itself: " << *held;
  }
  EXPECT_NE(stalled, check.faults.end())
      << "the stalled set passed the check" << Faults(check) << Lines(check.notes);
  EXPECT_LT(check.on_plan, check.exposures);
}

// A display that dates no refresh for a client (KWin's virtual output offers no
// presentation feedback; sway offers it and never answers): the frame clock never engages,
// and every set is on view for its view time by the timer and as the display shows it.
TEST_F(OnDisplay, TheTimerHoldsWhereTheDisplayDatesNoRefresh) {
  Start(/*chosen=*/true);
  if (HasFatalFailure()) return;
  if (log->Read().presents) {
    GTEST_SKIP() << Display()
                 << " dates its refreshes: EverySetIsOnViewForTheRefreshesDue checks it";
  }
  RunEventsFor(1000);  // time for the frame clock to learn, were there anything to learn from
  EXPECT_FALSE(form->WordsExposure().Frames()->Paces());
  for (const ViewRun& run : kRuns) {
    SCOPED_TRACE(testing::Message() << run.view_ms << " ms");
    const int sets = std::max(3, run.sets / 2);
    const bench::FrameCheck check =
        bench::CheckTimerViews(bench::RunFrameViews(*form, run.view_ms, sets), log->Read());
    EXPECT_EQ(check.exposures, sets);
    EXPECT_TRUE(check.faults.empty()) << Faults(check);
  }
}

}  // namespace
}  // namespace velm::frames
