/*
 * Puts up the form and the display's log for a frame test, takes them down again, and turns check
 * results into text for messages. Start fills `form`, `log` and `shown_ns` for the test body; a
 * failed ASSERT only returns from Start, so the caller must look at HasFatalFailure() before using
 * them. ShowSetsAndQuit stands apart: it runs a form of its own with no log.
 */
#include "Frames.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "EventLoop.h"
#include "timing/Exposure.h"
#include "timing/FrameClock.h"

namespace velm::frames {

std::string Display() {
  const QByteArray kind = qgetenv("VELM_TEST_DISPLAY");
  return kind.isEmpty() ? std::string("the display") : kind.toStdString();
}

std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void OnDisplay::Start(bool chosen) {
  if (chosen) {
    setenv("VELM_TEST_FRAME_CLOCK", "1", 1);
  } else {
    // Removed outright, since a value inherited from the shell would otherwise still choose the
    // clock.
    unsetenv("VELM_TEST_FRAME_CLOCK");
  }
  // On Wayland the client starts first, and the compositor has settled when the program
  // starts, as on a learner's desktop; on X11 it watches the program's window too.
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  if (!x11) {
    log = std::make_unique<bench::DisplayLog>(nullptr);
    ASSERT_TRUE(log->Running()) << "the independent client could not be started";
    ASSERT_TRUE(log->WaitForSteadyPace(5000)) << Display() << " never kept a steady pace";
  }
  form = std::make_unique<TVELMf1>();
  form->DoCreate();
  // Hooked up before Show, so the first reports count too. A test that assigns its own
  // on_presented stops `news` from counting.
  form->WordsExposure().Frames()->on_presented = [this](timing::Shown, const timing::Refresh&) {
    ++news;
  };
  shown_ns = SteadyNs();
  form->Show();
  if (x11) {
    log = std::make_unique<bench::DisplayLog>(form.get());
    ASSERT_TRUE(log->Running()) << "the independent client could not be started";
  }
  ASSERT_TRUE(log->WaitForRefreshes(30, 5000))
      << "the independent client saw no refresh of " << Display();
}

void OnDisplay::TearDown() {
  // The log goes first: on X11 it was built on a pointer to the form.
  log.reset();
  form.reset();
  unsetenv("VELM_TEST_FRAME_CLOCK");
}

std::string OnDisplay::Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  return all;
}

std::string OnDisplay::Faults(const bench::FrameCheck& check) {
  std::string all;
  for (std::size_t i = 0; i < check.faults.size(); ++i) {
    all += "\n  " + check.faults[i];
    // Scenes pair with faults by index and may be fewer: with 3 faults and 2 scenes, the third
    // fault stands alone.
    if (i < check.scenes.size()) all += "\n" + check.scenes[i];
  }
  return all;
}

void OnDisplay::Report(const char* what, const bench::FrameCheck& check) {
  if (check.notes.empty()) return;
  std::printf("%s on %s: %d of %d sets held up by the display or the machine (recorded):%s\n", what,
              Display().c_str(), check.late, check.exposures, Lines(check.notes).c_str());
}

int ShowSetsAndQuit(int sets) {
  setenv("VELM_TEST_FRAME_CLOCK", "1", 1);
  TVELMf1 form;
  form.DoCreate();
  form.Show();
  vcl::test::RunEventsFor(500);  // the frame clock starts (where it can) before the first set
  const bench::FrameViews views = bench::RunFrameViews(form, 100, sets);
  // With `sets` 5, five records give 0 and four give 1.
  return static_cast<int>(views.records.size()) >= sets ? 0 : 1;
}

}  // namespace velm::frames
