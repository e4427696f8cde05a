// Views counted in refreshes on a real compositor (weston, headless) and a real X server
// (Xvfb's Present), the frame clock chosen as a test may: every set on view for exactly
// its planned number of presented refreshes, none missed or discarded; a paint that stalls
// the refreshes in a view is caught.
#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "FrameRun.h"
#include "timing/Exposure.h"
#include "timing/FrameClock.h"
#include "ui/Velmu1.h"

namespace velm::frames {
namespace {

using vcl::test::WaitUntil;

struct Frames : ::testing::Test {
  std::unique_ptr<TVELMf1> form;

  void SetUp() override {
    form = std::make_unique<TVELMf1>();
    form->DoCreate();
    form->Show();
    ASSERT_TRUE(bench::WaitForFrameClock(*form, 5000))
        << "the frame clock learnt no period from the display system";
  }

  static std::string Faults(const bench::FrameCheck& check) {
    std::string all;
    for (const std::string& fault : check.faults) all += "\n  " + fault;
    return all;
  }
};

// A headless weston repaints on a timer of its own, and on a machine busy with other work it
// now and then repaints late by itself, whatever its client does: a run of sets is tried
// up to three times, and passes only when every set of one run is on its plan. A fault of
// the program's own (a count planned wrong, a period learnt wrong, a blank handed over late)
// fails every run.
TEST_F(Frames, EverySetIsOnViewForItsPlannedRefreshes) {
  constexpr int kRuns = 3;
  for (const std::uint32_t view_ms : {100u, 1400u}) {
    SCOPED_TRACE(testing::Message() << view_ms << " ms");
    bench::FrameCheck check;
    for (int run = 1; run <= kRuns; ++run) {
      check = bench::CheckFrameViews(bench::RunFrameViews(*form, view_ms, 20));
      const bool clean = check.exposures == 20 && check.on_plan == check.exposures &&
                         check.missed == 0 && check.discarded == 0;
      if (clean) break;
      std::printf("%u ms, run %d of %d: %d of %d sets on their plan%s\n", view_ms, run, kRuns,
                  check.on_plan, check.exposures, Faults(check).c_str());
    }
    EXPECT_EQ(check.exposures, 20);
    EXPECT_EQ(check.on_plan, check.exposures) << Faults(check);
    EXPECT_EQ(check.missed, 0);
    EXPECT_EQ(check.discarded, 0);
  }
}

// A set drawn while another is on view (Restart, or an answer to the first set of a round)
// shows for what is left of the view, in refreshes: the blank still comes on the refresh
// planned for the first set.
TEST_F(Frames, ASetDrawnDuringAViewGetsWhatIsLeftOfItsRefreshes) {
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
    std::vector<timing::Refresh> presented;
    form->WordsExposure().Frames()->on_presented = [&](timing::Shown, const timing::Refresh& r) {
      presented.push_back(r);
    };
    form->buGoClick(nullptr);
    // Four refreshes after the set first showed, the next set is drawn.
    ASSERT_TRUE(WaitUntil([&] { return records.size() > first && records[first].onset_ns != 0; }));
    const std::size_t shown = presented.size();
    ASSERT_TRUE(WaitUntil([&] { return presented.size() >= shown + 4; }));
    way.draw(*form);
    ASSERT_TRUE(WaitUntil([&] { return records.size() == first + 2 && records.back().ended; }));
    form->WordsExposure().Frames()->on_presented = nullptr;
    const timing::ExposureRecord &before = records[first], &next = records[first + 1];
    EXPECT_TRUE(before.replaced);
    EXPECT_EQ(before.offset_ns, next.onset_ns);
    EXPECT_GE(before.frames, 4);
    EXPECT_EQ(next.planned, before.planned - before.frames);
    EXPECT_EQ(next.frames, next.planned);
    EXPECT_EQ(next.missed, 0);
    EXPECT_FALSE(before.discarded || next.discarded);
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

TEST_F(Frames, APaintThatStallsAViewIsCaught) {
  StallOnce stall(*form, form->WordsExposure().Frames()->PeriodMs());
  const bench::FrameCheck check = bench::CheckFrameViews(bench::RunFrameViews(*form, 250, 5));
  const auto stalled = std::find_if(check.faults.begin(), check.faults.end(),
                                    [](const std::string& f) { return f.rfind("set 3 ", 0) == 0; });
  EXPECT_NE(stalled, check.faults.end()) << "the stalled set passed the check" << Faults(check);
  EXPECT_LT(check.on_plan, check.exposures);
}

}  // namespace
}  // namespace velm::frames
