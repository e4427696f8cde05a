#include "timing/TickGrid.h"

#include <algorithm>
#include <cmath>

namespace timing {

namespace {
// A tick the line puts more than this after the moment of an answer is still to come: the
// line is that close to the server's own count, the news of each tick a little further.
constexpr double kAheadNs = 500'000;
// A tick dated more than this part of a period off the line is off it. A busy machine
// delays the server's dates, never brings them early: a few ticks in a row before the
// line are a new rate or phase, but it takes a longer run of them after it.
constexpr double kOffLine = 0.25;
constexpr int kEarlyToRestart = 3;
constexpr int kLateToRestart = 8;
constexpr double kTicksNeeded = 8;
}  // namespace

void TickGrid::Restart(std::uint64_t msc, std::int64_t ns) {
  *this = TickGrid{};
  first_msc_ = msc;
  first_ns_ = ns;
}

void TickGrid::Add(std::uint64_t msc, std::int64_t ns) {
  if (n_ == 0) Restart(msc, ns);
  if (Known()) {
    const double off = static_cast<double>(ns - When(msc));
    const double limit = kOffLine * PeriodNs();
    early_in_row_ = off < -limit ? early_in_row_ + 1 : 0;
    late_in_row_ = off > limit ? late_in_row_ + 1 : 0;
    if (early_in_row_ >= kEarlyToRestart || late_in_row_ >= kLateToRestart) {
      Restart(msc, ns);
    } else if (early_in_row_ > 0 || late_in_row_ > 0) {
      return;
    }
  }
  const double x = static_cast<double>(static_cast<std::int64_t>(msc - first_msc_));
  const double y = static_cast<double>(ns - first_ns_);
  n_ += 1;
  const double dx = x - mean_x_;
  mean_x_ += dx / n_;
  mean_y_ += (y - mean_y_) / n_;
  sxx_ += dx * (x - mean_x_);
  sxy_ += dx * (y - mean_y_);
  kept_msc_[kept_ % kKept] = msc;
  kept_ns_[kept_ % kKept] = ns;
  ++kept_;
}

bool TickGrid::Known() const {
  return n_ >= kTicksNeeded && sxx_ >= 40;  // eight apart at least as eight in a row
}

double TickGrid::PeriodNs() const {
  return sxx_ > 0 ? sxy_ / sxx_ : 0;
}

std::int64_t TickGrid::OnLine(std::uint64_t msc) const {
  const double x = static_cast<double>(static_cast<std::int64_t>(msc - first_msc_));
  return first_ns_ + std::llround(mean_y_ + PeriodNs() * (x - mean_x_));
}

std::int64_t TickGrid::When(std::uint64_t msc) const {
  std::int64_t earliest = 0;
  for (std::size_t i = 0; i < std::min(kept_, kKept); ++i) {
    earliest = std::min(earliest, kept_ns_[i] - OnLine(kept_msc_[i]));
  }
  return OnLine(msc) + earliest;
}

std::uint64_t TickGrid::FirstTickAfter(std::uint64_t msc, std::int64_t ust_ns) const {
  if (Known() && static_cast<double>(When(msc) - ust_ns) > kAheadNs) return msc;
  return msc + 1;
}

bool TickGrid::ToldAtOnce(std::int64_t asked_ns, std::int64_t ust_ns) const {
  const double period = PeriodNs();
  if (period <= 0) return false;
  const double after_question = static_cast<double>(ust_ns - asked_ns);
  return after_question < 0.5 * period && after_question > -1.5 * period;
}

}  // namespace timing
