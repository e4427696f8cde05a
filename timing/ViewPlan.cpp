#include "timing/ViewPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace timing {

namespace {
constexpr double kHalfMargin = 0.01;
// A new period that moves a view time only this close across the half-way mark between two
// counts leaves the count as it was.
constexpr double kHysteresis = 0.03;
}  // namespace

int ViewPlan::FramesFor(std::uint32_t view_ms, double period_ms) {
  if (period_ms <= 0) return 0;
  const double frames = std::floor(view_ms / period_ms + 0.5 + kHalfMargin);
  return std::max(1, static_cast<int>(frames));
}

int ViewPlan::Plan(std::uint32_t view_ms, double period_ms) {
  int frames = FramesFor(view_ms, period_ms);
  if (frames > 0 && last_ && last_->view_ms == view_ms && std::abs(frames - last_->frames) == 1) {
    const double half_way = std::min(frames, last_->frames) + 0.5;
    if (std::abs(view_ms / period_ms - half_way) < kHysteresis) frames = last_->frames;
  }
  if (frames > 0) last_ = Planned{view_ms, frames};
  return frames;
}

}  // namespace timing
