// Views on the display system it is started on, the frame clock chosen as a test may, each
// set checked against a client of the same display that logs the display's own refreshes:
// how many sets were on view for the count of refreshes due, as the display presented
// them, how long that was, and the period the program learnt beside the display's.
//
//   frames_bench KIND   (KIND names the display in the lines printed)
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "FrameRun.h"
#include "Stats.h"
#include "app/Program.h"
#include "platform/Application.h"
#include "timing/Exposure.h"
#include "timing/FrameClock.h"
#include "ui/Velmu1.h"

namespace {

constexpr int kSets = 25;  // at each view time
constexpr std::uint32_t kViewTimes[] = {100, 125, 1400};

// The count most sets of the run were planned with, and the median period they were planned
// with.
void Planned(const bench::FrameViews& views, int& count, double& period) {
  std::map<int, int> counts;
  std::vector<double> periods;
  for (const timing::ExposureRecord& r : views.records) {
    ++counts[r.planned];
    periods.push_back(r.period_ms);
  }
  count = 0;
  int most = 0;
  for (const auto& [planned, sets] : counts) {
    if (sets > most) count = planned, most = sets;
  }
  period = bench::Summarise(periods).median;
}

std::string Ms(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ms);
  return text;
}

// The median period the run's sets were planned with (0 for sets timed by the timer).
double LearntMs(const bench::FrameViews& views) {
  std::vector<double> periods;
  for (const timing::ExposureRecord& r : views.records) periods.push_back(r.period_ms);
  return bench::Summarise(periods).median;
}

void PrintFrames(std::uint32_t view_ms, const bench::FrameViews& views,
                 const bench::FrameCheck& check) {
  int planned = 0;
  double period = 0;
  Planned(views, planned, period);
  const bench::Summary s = bench::Summarise(check.on_view_ms);
  std::printf(
      "  %u ms: %3d refreshes of %.3f ms planned; on view as presented: median %.3f ms, "
      "min %.3f, max %.3f (%zu sets)\n",
      view_ms, planned, period, s.median, s.min, s.max, s.count);
}

void PrintTimed(std::uint32_t view_ms, const bench::FrameCheck& check) {
  const bench::Summary s = bench::Summarise(check.on_view_ms);
  std::printf(
      "  %u ms: by the view timer; on view as the display showed it: median %.3f ms, "
      "min %.3f, max %.3f (%zu sets)\n",
      view_ms, s.median, s.min, s.max, s.count);
}

void PrintLines(const bench::FrameCheck& all) {
  for (const std::string& fault : all.faults) std::printf("  fault: %s\n", fault.c_str());
  for (const std::string& note : all.notes) std::printf("  late: %s\n", note.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string name = argc > 1 ? argv[1] : "display";
  setenv("VELM_TEST_FRAME_CLOCK", "1", 1);
  vcl::TApplication application(velm::kProgramName);
  // On Wayland the client of its own starts first, and the compositor settles; on X11 it
  // watches the program's window.
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  std::unique_ptr<bench::DisplayLog> log;
  if (!x11) {
    log = std::make_unique<bench::DisplayLog>(nullptr);
    log->WaitForSteadyPace(5000);
  }
  application.CreateForm(velm::VELMf1);
  velm::TVELMf1& form = *velm::VELMf1;
  form.Show();
  if (x11) log = std::make_unique<bench::DisplayLog>(&form);
  const bool paces = bench::WaitForFrameClock(form, 5000);
  log->WaitForRefreshes(60, 3000);
  const bench::Truth seen = log->Read();
  std::string says;
  if (seen.refresh_ns > 0) says = "; its presentations say " + Ms(seen.refresh_ns / 1e6) + " ms";
  std::printf("frames on %s (%s, beside a client of its own that logs the display's %s%s):\n",
              name.c_str(), qPrintable(QGuiApplication::platformName()),
              seen.presents ? "refreshes" : "frames", says.c_str());
  bench::FrameCheck all;
  std::string learnt, display;
  for (const std::uint32_t view_ms : kViewTimes) {
    const bench::FrameViews views = bench::RunFrameViews(form, view_ms, kSets);
    const bench::FrameCheck check = paces ? bench::CheckFrameViews(views, log->Read())
                                          : bench::CheckTimerViews(views, log->Read());
    if (paces) {
      PrintFrames(view_ms, views, check);
    } else {
      PrintTimed(view_ms, check);
    }
    learnt += (learnt.empty() ? "" : ", ") + Ms(LearntMs(views));
    display += (display.empty() ? "" : ", ") + Ms(check.period_ms);
    bench::Add(all, check);
  }
  if (paces) {
    std::printf(
        "  period at 100, 125 and 1400 ms: learnt %s ms; the display's %s ms, as the "
        "client saw its refreshes\n",
        learnt.c_str(), display.c_str());
  } else {
    std::printf(
        "  period at 100, 125 and 1400 ms: none learnt; the display's frames %s ms apart, "
        "as the client was asked for them\n",
        display.c_str());
  }
  PrintLines(all);
  if (!paces) {
    std::printf("frames %s: no frame clock (%s); %d of %d sets timed right by the view timer\n",
                name.c_str(),
                seen.offers_presentation
                    ? "the compositor offers presentation feedback but answered none"
                    : "the display system reports no presentations",
                all.on_plan, all.exposures);
    return 0;
  }
  std::printf(
      "frames %s: %d of %d exposures on their planned frame count, %d missed, %d discarded\n",
      name.c_str(), all.on_plan, all.exposures, all.missed, all.discarded);
  return 0;
}
