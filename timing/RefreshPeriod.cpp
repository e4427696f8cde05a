#include "timing/RefreshPeriod.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace timing {

namespace {

// A step keeps its run when it is within four of the single steps' deviations of a whole
// number of refreshes, and never further than a fifth of a refresh: a grid that jumps by a
// few milliseconds (mutter's does, now and then) starts a new run.
constexpr double kWholeDeviations = 4 * 1.4826;  // of their median distance from the median
constexpr double kNearestWhole = 0.08;
constexpr double kFurthestWhole = 0.2;
// A longer step between refreshes asked back to back is a stall, not a run.
constexpr long kLongestStep = 8;
// A run is pooled and begun afresh at this many refreshes, so that its sums stay small.
constexpr double kRunRefreshes = 256;
// Older runs weigh less, by e for every this many refreshes since: a display that drifts is
// followed, and the fit never rests on one early stretch alone.
constexpr double kMemory = 2000;
// Steady only with this many steps in the fit, a standard error this small, the typical
// single step this close to the fit and this little spread, the latest steps at the
// fit's rate, and few of the latest steps off their run.
constexpr long kEnoughSteps = 40;
constexpr double kSteadyError = 1.5e-4;
constexpr double kNearTypical = 0.1;
constexpr double kSpread = 0.1;
constexpr int kBreaksToBecomeSteady = 2;
// The latest steps keep to the fit's rate when their mean is within 1 % of it, or within
// five of its standard errors where the jitter leaves it that loose.
constexpr double kLatestAgreement = 0.01;
constexpr double kLatestErrors = 5;
// Once steady, it stays so while its error and its latest steps stay within these.
constexpr double kUnsteadyError = 1e-3;
constexpr int kBreaksToStaySteady = 4;
// After a stall or a new rate, steady again only after this many steps in their runs.
constexpr long kStepsAfterDoubt = 24;
// The refresh counter agrees with the times when the time of a step is within this many
// periods of what the counter says, and a little more for a long step.
constexpr double kCounterSlack = 0.3;
constexpr double kCounterSlackPerRefresh = 0.002;
// A count of refreshes that has agreed at every step of late decides a step the times leave
// in doubt, near half-way between two counts (Xwayland on a busy compositor dates its ticks
// so late). A count of repaints does not: a compositor late by more than half a period may
// have let a refresh pass.
constexpr double kTrustedCounterSlack = 0.6;
// A refresh this close to a whole number of periods after the last one on the grid is on
// it too, and the next is counted from it; the next after one further off is counted from
// the last on the grid.
constexpr double kOnGrid = 0.25;

// The standard deviation of the refreshes' times about a fit, in ms.
double ResidualMs(double syy, double sxy, double period, double freedom) {
  return std::sqrt(std::max(0.0, syy - period * sxy) / freedom);
}

double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<long>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

void RefreshPeriod::Sums::Add(double x, double y) {
  n += 1;
  const double dx = x - mean_x;
  mean_x += dx / n;
  const double dy = y - mean_y;
  mean_y += dy / n;
  sxx += dx * (x - mean_x);
  sxy += dx * (y - mean_y);
  syy += dy * (y - mean_y);
}

long RefreshPeriod::Add(const Refresh& refresh, bool asked_at_last) {
  if (refresh.period_ns > 0) reported_ms_ = static_cast<double>(refresh.period_ns) / 1e6;
  if (!last_) {
    last_ = refresh;
    grid_ns_ = refresh.ns;
    StartRun(refresh);
    return 0;
  }
  const double dt = static_cast<double>(refresh.ns - last_->ns) / 1e6;
  if (dt <= 0) return 0;  // the same refresh again, or news older than the last
  // Steps are counted by the fit where it holds, else by the typical single step.
  const bool fit_holds = fitted_steps_ >= 8 && NearTypical() && LatestAgrees() != false;
  const double by = fit_holds ? Ms() : Typical();
  bool agreed = false;
  const long count = Count(refresh, dt, by, &agreed);
  FollowGrid(refresh, by, count);
  if (refresh.seq != 0 && last_->seq != 0) {
    counter_agreed_ = agreed ? std::min(counter_agreed_ + 1, 1 << 20) : 0;
  }
  if (asked_at_last) {
    steps_[steps_seen_++ % kSteps] = agreed ? dt / static_cast<double>(count) : dt;
  }
  const std::optional<bool> in_run = Follow(refresh, dt, count, agreed, asked_at_last, by);
  if (asked_at_last && in_run.has_value()) judged_[judged_seen_++ % kJudged] = *in_run;
  last_ = refresh;
  Judge(/*stalled=*/asked_at_last && !agreed && count > kLongestStep);
  return count;
}

// A step keeps its run when it is near a whole number of refreshes from the run's last
// refresh, asked back to back or (where the counter is trusted) across a pause. A refresh
// dated off the grid is left out, and the run goes on from the one before it; a grid that
// has jumped begins a new run at its first refresh. Whether the step kept a run; none when
// there was no run to keep.
std::optional<bool> RefreshPeriod::Follow(const Refresh& refresh, double dt_ms, long count,
                                          bool agreed, bool asked_at_last, double by) {
  const double near_whole = std::clamp(kWholeDeviations * Spread(), kNearestWhole, kFurthestWhole);
  if (run_.n < 1) {
    // A run begins here, or, after a pause, at the next refresh: the first after a pause
    // comes when the display system takes it up again, off its grid.
    if (asked_at_last) StartRun(refresh);
    return std::nullopt;
  }
  const bool from_last = run_end_ == last_->ns;
  const double dt_end = static_cast<double>(refresh.ns - run_end_) / 1e6;
  const long count_end = from_last ? count : (by > 0 ? std::lround(dt_end / by) : 0);
  if (Keeps(dt_end, count_end, from_last && agreed, asked_at_last, by, near_whole)) {
    Extend(dt_end, count_end, refresh);
    return true;
  }
  if (!from_last && asked_at_last && Keeps(dt_ms, count, false, true, by, near_whole)) {
    CloseRun();
    StartRun(*last_);
    Extend(dt_ms, count, refresh);
    return true;
  }
  // Left out, for now: the next refresh tells whether it or the grid moved.
  if (asked_at_last && ++left_out_ <= kLeftOutAtMost) return false;
  CloseRun();
  if (asked_at_last) StartRun(refresh);
  return false;
}

// Whether a step of `refreshes` refreshes in `dt_ms` keeps its run: near a whole number of
// them, asked back to back, or counted by a trusted counter across a pause (with a little
// more slack for a long step).
bool RefreshPeriod::Keeps(double dt_ms, long refreshes, bool agreed, bool asked_at_last, double by,
                          double near_whole) const {
  if (by <= 0 || refreshes < 1) return false;
  const double off_whole = std::abs(dt_ms / by - static_cast<double>(refreshes));
  if (agreed && (asked_at_last || CounterTrusted())) {
    return off_whole <= near_whole + kCounterSlackPerRefresh * static_cast<double>(refreshes);
  }
  return asked_at_last && refreshes <= kLongestStep && off_whole <= near_whole;
}

// The counter where it agrees with the times; else the times, by the period so far (one
// refresh a step while there is none), from the last refresh on the grid: a repaint dated
// late by nearly half a period and the next on time are two refreshes, though each step
// alone rounds to one and then to none.
long RefreshPeriod::Count(const Refresh& refresh, double dt_ms, double by, bool* agreed) const {
  *agreed = false;
  if (refresh.seq != 0 && last_->seq != 0 && refresh.seq > last_->seq && by > 0) {
    const double step = static_cast<double>(refresh.seq - last_->seq);
    const bool decides = refresh.counts_refreshes && CounterTrusted();
    const double slack = decides ? kTrustedCounterSlack : kCounterSlack;
    if (std::abs(dt_ms - step * by) <= (slack + kCounterSlackPerRefresh * step) * by) {
      *agreed = true;
      return static_cast<long>(refresh.seq - last_->seq);
    }
  }
  if (by <= 0) return 1;
  const double from_grid = static_cast<double>(refresh.ns - grid_ns_) / 1e6;
  return std::max(0L, std::lround(from_grid / by) - since_grid_);
}

// The times are counted from a refresh on the grid: this one, where it is a whole number of
// periods after the last such, or where none has been for longer than a stall.
void RefreshPeriod::FollowGrid(const Refresh& refresh, double by, long count) {
  since_grid_ += count;
  const double from_grid = static_cast<double>(refresh.ns - grid_ns_) / 1e6;
  if (by <= 0 || std::abs(from_grid / by - static_cast<double>(since_grid_)) <= kOnGrid ||
      since_grid_ > kLongestStep) {
    grid_ns_ = refresh.ns;
    since_grid_ = 0;
  }
}

// The run goes on to `refresh`, `refreshes` after its last one, `dt_ms` later.
void RefreshPeriod::Extend(double dt_ms, long refreshes, const Refresh& refresh) {
  recent_[recent_seen_++ % kRecent] = {dt_ms, refreshes, recent_end_ == run_end_};
  recent_end_ = refresh.ns;
  ++fitted_steps_;
  if (doubted_) ++since_doubt_;
  run_x_ += static_cast<double>(refreshes);
  run_.Add(run_x_, static_cast<double>(refresh.ns - run_start_) / 1e6);
  run_end_ = refresh.ns;
  left_out_ = 0;
  if (run_.n >= kRunRefreshes) {
    CloseRun();
    StartRun(refresh);
  }
}

void RefreshPeriod::StartRun(const Refresh& refresh) {
  run_ = Sums{};
  run_x_ = 0;
  run_start_ = run_end_ = refresh.ns;
  left_out_ = 0;
  run_.Add(0, 0);
}

void RefreshPeriod::CloseRun() {
  if (run_.n >= 2) {
    const double keep = std::exp(-run_.n / kMemory);
    pool_.n = pool_.n * keep + run_.n;
    pool_.sxx = pool_.sxx * keep + run_.sxx;
    pool_.sxy = pool_.sxy * keep + run_.sxy;
    pool_.syy = pool_.syy * keep + run_.syy;
    pool_.runs = pool_.runs * keep + 1;
  }
  run_ = Sums{};
}

// The fit starts afresh from the last refresh, and so do the latest steps it is judged by.
void RefreshPeriod::ResetFit() {
  pool_ = Sums{};
  fitted_steps_ = 0;
  recent_seen_ = 0;
  if (run_.n >= 1) StartRun(*last_);
}

RefreshPeriod::Sums RefreshPeriod::Fit() const {
  Sums all = pool_;
  if (run_.n >= 2) {
    all.n += run_.n;
    all.sxx += run_.sxx;
    all.sxy += run_.sxy;
    all.syy += run_.syy;
    all.runs += 1;
  }
  return all;
}

double RefreshPeriod::Ms() const {
  const Sums fit = Fit();
  if (fit.sxx <= 0 || fitted_steps_ < 2) return 0;
  return fit.sxy / fit.sxx;
}

double RefreshPeriod::RelativeError() const {
  const Sums fit = Fit();
  const double period = Ms();
  const double freedom = fit.n - fit.runs - 1;
  if (period <= 0 || freedom < 1) return std::numeric_limits<double>::infinity();
  return ResidualMs(fit.syy, fit.sxy, period, freedom) / std::sqrt(fit.sxx) / period;
}

// The median of the last single steps asked back to back: a run of them is one refresh a
// step, whatever else came between.
double RefreshPeriod::Typical() const {
  const std::size_t kept = std::min(steps_seen_, kSteps);
  if (kept == 0) return 0;
  return Median(std::vector<double>(steps_.begin(), steps_.begin() + static_cast<long>(kept)));
}

// The median distance of the single steps from their median, relative to it.
double RefreshPeriod::Spread() const {
  const std::size_t kept = std::min(steps_seen_, kSteps);
  const double typical = Typical();
  if (kept == 0 || typical <= 0) return std::numeric_limits<double>::infinity();
  std::vector<double> off;
  for (std::size_t i = 0; i < kept; ++i) off.push_back(std::abs(steps_[i] - typical));
  return Median(off) / typical;
}

// The fit is of the same order as the typical single step (which, skewed as the steps of a
// display that dates by a coarse timer can be, is a rough measure only).
bool RefreshPeriod::NearTypical() const {
  const double typical = Typical(), fitted = Ms();
  return fitted > 0 && typical > 0 && std::abs(fitted - typical) <= kNearTypical * typical;
}

// Whether the latest steps in runs keep to the fit's rate; none while there are too few.
// Their mean is as good as the ends of each stretch of them back to back, each end as far
// off as the steps' own jitter (judged by the steps, not by the fit, which a new rate
// throws off).
std::optional<bool> RefreshPeriod::LatestAgrees() const {
  const std::size_t kept = std::min(recent_seen_, kRecent);
  const double period = Ms();
  if (kept < kRecent / 2 || period <= 0) return std::nullopt;
  double ms = 0, refreshes = 0, stretches = 0;
  for (std::size_t i = 0; i < kept; ++i) {
    ms += recent_[i].ms;
    refreshes += static_cast<double>(recent_[i].refreshes);
    if (!recent_[i].joined) ++stretches;
  }
  const double mean = ms / refreshes;
  double squares = 0;
  for (std::size_t i = 0; i < kept; ++i) {
    const double off = recent_[i].ms / static_cast<double>(recent_[i].refreshes) - mean;
    squares += off * off;
  }
  const double jitter = std::sqrt(squares / static_cast<double>(kept - 1));
  const double error = jitter * std::sqrt(std::max(1.0, stretches)) / refreshes;
  const double tolerance = std::max(kLatestAgreement * period, kLatestErrors * error);
  return std::abs(mean - period) <= tolerance;
}

int RefreshPeriod::Breaks() const {
  const std::size_t kept = std::min(judged_seen_, kJudged);
  return static_cast<int>(
      std::count(judged_.begin(), judged_.begin() + static_cast<long>(kept), false));
}

void RefreshPeriod::Judge(bool stalled) {
  if (stalled) {
    Stall();
    return;
  }
  // A new rate (or a fit made of what was no run at all): the typical step or the latest
  // steps have left the fit behind, which is learnt again from here on.
  const std::optional<bool> latest = LatestAgrees();
  const bool near = NearTypical();
  const bool left_behind =
      fitted_steps_ >= 8 && (latest == false || (!near && std::min(steps_seen_, kSteps) >= 16));
  if (left_behind) {
    const bool was_steady = steady_;
    ResetFit();
    if (was_steady) Stall();
    return;
  }
  const double error = RelativeError();
  if (steady_) {
    if (!near || Breaks() > kBreaksToStaySteady || error > kUnsteadyError) Stall();
    return;
  }
  const bool settled = !doubted_ || since_doubt_ >= kStepsAfterDoubt;
  steady_ = settled && near && latest == true && fitted_steps_ >= kEnoughSteps &&
            error <= kSteadyError && Spread() <= kSpread && judged_seen_ >= kJudged &&
            Breaks() <= kBreaksToBecomeSteady;
  if (steady_) doubted_ = false;
}

void RefreshPeriod::Stall() {
  steady_ = false;
  doubted_ = true;
  since_doubt_ = 0;
  CloseRun();
}

void RefreshPeriod::Forget() {
  *this = RefreshPeriod{};
}

}  // namespace timing
