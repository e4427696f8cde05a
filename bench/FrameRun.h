// Views counted in display refreshes, driven on the real form and checked against every
// refresh the display system reported: each set on view for exactly its planned number of
// presented refreshes, one refresh apart, its time on view the sum of those intervals.
// Shared by the frame tests and the frame bench.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "timing/FramePacer.h"

namespace velm {
class TVELMf1;
}

namespace bench {

struct FrameViews {
  std::vector<timing::ExposureRecord> records;  // the run's sets, in order
  std::vector<timing::Refresh> presented;       // every refresh reported during the run
};

// Waits (at most `ms`) until the form's frame clock counts views in refreshes.
bool WaitForFrameClock(velm::TVELMf1& form, int ms);

// Shows `sets` sets of `view_ms` as a learner does: Go, then y a little after each
// question, and Go again after each round.
FrameViews RunFrameViews(velm::TVELMf1& form, std::uint32_t view_ms, int sets);

struct FrameCheck {
  int exposures = 0;                // sets in the run
  int on_plan = 0;                  // of them, on view for their planned refreshes as checked
  int missed = 0;                   // refreshes on view beyond the plan, in all
  int discarded = 0;                // sets or blanks the display system never showed as handed over
  std::vector<std::string> faults;  // a line for each set off its plan
};
FrameCheck CheckFrameViews(const FrameViews& views);
void Add(FrameCheck& to, const FrameCheck& from);

}  // namespace bench
