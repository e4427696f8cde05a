// The display's own choice of clock, made without the tests' switch as on a learner's
// machine: the refreshes where the display system says they are a real display's (a
// Wayland compositor marks its presentations made in step with the vertical blank; an X
// server's Present says the screen's driver can do something for the window), the view
// timer everywhere else. What the display says is read by a client of its own beside the
// program; the headless displays here say neither, so there the timer holds.
#include <gtest/gtest.h>

#include <string>

#include "EventLoop.h"
#include "Frames.h"
#include "timing/Exposure.h"
#include "timing/FrameClock.h"

namespace velm::frames {
namespace {

using vcl::test::RunEventsFor;
using vcl::test::WaitUntil;

constexpr std::uint32_t kVsync = 0x1;  // the presentation-time protocol's kind "vsync"

using DisplaysChoice = OnDisplay;

TEST_F(DisplaysChoice, TheRefreshesWhereTheDisplayRefreshesForRealTheTimerElsewhere) {
  Start(/*chosen=*/false);
  if (HasFatalFailure()) return;
  const bench::Truth seen = log->Read();
  // An X server whose counts run ahead of what it tells (Xwayland 24) keeps no clock to go
  // by, whatever it says its screen can do.
  const bool real = seen.x11 ? seen.capabilities > 0 && !seen.lags : (seen.flags & kVsync) != 0;
  if (seen.presents && !seen.lags) {
    // The program has heard of the display's refreshes, and so knows what it says of them.
    // A machine that is busy or small holds a headless compositor back: a wait, not a
    // check, except where the refreshes are real. Where they are not, a program that heard
    // too little keeps to its view timer all the same, which is what is checked below.
    const bool heard = WaitUntil([this] { return news >= 10; }, 20000);
    if (real) {
      ASSERT_TRUE(heard) << "the program heard of no refresh that " << Display() << " presented";
      // Until its period is learnt the program keeps to the view timer, as it should; the
      // choice is judged once the refreshes have had the time to teach it.
      if (!bench::WaitForFrameClock(*form, 15000)) {
        // The program learns over the window's life, from when it showed.
        const std::string unsteady = bench::DisplayUnsteady(log->Read(), shown_ns, SteadyNs());
        if (!unsteady.empty()) {
          GTEST_SKIP() << "the frame clock waited for " << Display()
                       << ", which kept no pace: " << unsteady;
        }
      }
    }
  } else {
    RunEventsFor(1000);
  }
  EXPECT_EQ(form->WordsExposure().Frames()->Paces(), real)
      << Display() << (real ? " refreshes for real" : " keeps a clock of its own");
  const bench::FrameViews views = bench::RunFrameViews(*form, 100, 10);
  const bench::FrameCheck check = real ? bench::CheckFrameViews(views, log->Read())
                                       : bench::CheckTimerViews(views, log->Read());
  EXPECT_EQ(check.exposures, 10);
  EXPECT_TRUE(check.faults.empty()) << Faults(check);
  Report("the display's choice", check);
}

}  // namespace
}  // namespace velm::frames
