// The display's refresh period, learnt from the times the display system says its
// refreshes were presented, for the life of the window: a line fitted through runs of
// refreshes, each run a stretch whose steps are whole numbers of refreshes. Plain C++, fed
// with every refresh reported, so that a test can drive it with a display of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "timing/FrameSource.h"

namespace timing {

class RefreshPeriod {
 public:
  // One refresh reported. `asked_at_last`: its news was asked for when the last refresh's
  // news came, so that nothing but the display's own pace stands between the two. Returns
  // the refreshes from the last one reported to this one (0: the same one again).
  long Add(const Refresh& refresh, bool asked_at_last);

  // The refreshes stopped coming while they were asked for: the period is not steady until
  // enough have come in step again.
  void Stall();
  // Everything learnt goes (the window went to another screen).
  void Forget();

  // Steady: the fit is good enough to count a view in refreshes by.
  bool Steady() const { return steady_; }
  // Not steady since it stalled or changed its rate.
  bool Doubted() const { return doubted_ && !steady_; }
  // The fitted period; 0 until there is a fit.
  double Ms() const;
  // The period the display system says it has, where it says one; 0 otherwise.
  double ReportedMs() const { return reported_ms_; }
  // The display's refresh counter is taken as a count of refreshes: it has agreed with the
  // times of the refreshes at every step of late.
  bool CounterTrusted() const { return counter_agreed_ >= kCounterTrust; }
  // The estimated standard error of the fitted period, relative to it.
  double RelativeError() const;

 private:
  // Centred sums of one run of (refresh number, time in ms) points, or of many pooled.
  struct Sums {
    double n = 0, mean_x = 0, mean_y = 0, sxx = 0, sxy = 0, syy = 0;
    double runs = 0;  // in a pool, the runs it holds (each costs the fit its intercept)
    void Add(double x, double y);
  };
  // A step of the latest runs: its time and its refreshes.
  struct Step {
    double ms = 0;
    long refreshes = 0;
    bool joined = false;  // it begins where the one before it ended
  };
  static constexpr int kCounterTrust = 8;
  static constexpr std::size_t kSteps = 31;   // single steps kept for the typical step
  static constexpr std::size_t kRecent = 32;  // steps in runs kept for the latest rate
  static constexpr std::size_t kJudged = 16;  // steps judged for the runs' health
  static constexpr int kLeftOutAtMost = 2;    // refreshes off the grid a run goes on over

  double Typical() const;
  double Spread() const;
  bool NearTypical() const;
  std::optional<bool> LatestAgrees() const;
  long Count(const Refresh& refresh, double dt_ms, double by, bool* agreed) const;
  void FollowGrid(const Refresh& refresh, double by, long count);
  std::optional<bool> Follow(const Refresh& refresh, double dt_ms, long count, bool agreed,
                             bool asked_at_last, double by);
  bool Keeps(double dt_ms, long refreshes, bool agreed, bool asked_at_last, double by,
             double near_whole) const;
  void Extend(double dt_ms, long refreshes, const Refresh& refresh);
  void StartRun(const Refresh& refresh);
  void CloseRun();
  void ResetFit();
  void Judge(bool stalled);
  int Breaks() const;
  Sums Fit() const;

  std::optional<Refresh> last_;
  std::array<double, kSteps> steps_{};  // the last single steps asked back to back, in ms
  std::size_t steps_seen_ = 0;
  std::array<Step, kRecent> recent_{};  // the last steps that kept their run
  std::size_t recent_seen_ = 0;
  std::int64_t recent_end_ = 0;         // the refresh the last of them ended on
  std::array<bool, kJudged> judged_{};  // whether each of the last steps asked kept its run
  std::size_t judged_seen_ = 0;
  int counter_agreed_ = 0;
  std::int64_t grid_ns_ = 0;  // the last refresh on the grid, that the times count from
  long since_grid_ = 0;       // refreshes counted from it to the last one

  Sums run_;                    // the run under way
  double run_x_ = 0;            // its last refresh's number, counted from its first
  std::int64_t run_start_ = 0;  // its first refresh's time
  std::int64_t run_end_ = 0;    // its last refresh's time
  int left_out_ = 0;            // refreshes since then, left out as off the grid
  Sums pool_;                   // the runs before it, older ones weighing less
  long fitted_steps_ = 0;       // steps in the fit since it was last started afresh

  bool steady_ = false;
  bool doubted_ = false;  // stalled or changed its rate since it was last steady
  long since_doubt_ = 0;  // steps that kept their run since then
  double reported_ms_ = 0;
};

}  // namespace timing
