// Views counted in the display's refreshes, on the display system it is started on (weston
// or Xvfb, the frame clock chosen as a test may): how many sets were on view for exactly
// their planned refreshes, as the display system reported them, and how long that was.
//
//   frames_bench NAME   (NAME names the kind of display in the summary line)
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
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

void PrintViews(std::uint32_t view_ms, const bench::FrameViews& views) {
  std::vector<double> on_view;
  int planned = 0;
  double period = 0;
  for (const timing::ExposureRecord& r : views.records) {
    on_view.push_back((r.offset_ns - r.onset_ns) / 1e6);
    planned = r.planned;
    period = r.period_ms;
  }
  const bench::Summary s = bench::Summarise(on_view);
  std::printf(
      "  %4u ms: %3d refreshes of %.3f ms planned; on view as presented: median %.3f ms, "
      "min %.3f, max %.3f (%zu sets)\n",
      view_ms, planned, period, s.median, s.min, s.max, s.count);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string name = argc > 1 ? argv[1] : "display";
  setenv("VELM_TEST_FRAME_CLOCK", "1", 1);
  vcl::TApplication application(velm::kProgramName);
  application.CreateForm(velm::VELMf1);
  velm::TVELMf1& form = *velm::VELMf1;
  form.Show();
  if (!bench::WaitForFrameClock(form, 5000)) {
    std::printf("frames %s: no frame clock (the display system reported no refreshes)\n",
                name.c_str());
    return 1;
  }
  bench::FrameCheck all;
  std::printf("frames on %s (%s):\n", name.c_str(), qPrintable(QGuiApplication::platformName()));
  for (const std::uint32_t view_ms : {100u, 1400u}) {
    const bench::FrameViews views = bench::RunFrameViews(form, view_ms, kSets);
    PrintViews(view_ms, views);
    bench::Add(all, bench::CheckFrameViews(views));
  }
  for (const std::string& fault : all.faults) std::printf("  %s\n", fault.c_str());
  std::printf(
      "frames %s: %d of %d exposures on their planned frame count, %d missed, %d discarded\n",
      name.c_str(), all.on_plan, all.exposures, all.missed, all.discarded);
  return 0;
}
