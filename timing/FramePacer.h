// Counts a view in the display's refreshes rather than in milliseconds, from the display
// system's news of each refresh, and keeps a record of the latest exposures. Plain C++: the
// window and the display system reach it through the steps below, so that a test can drive
// it with a clock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "timing/FrameSource.h"
#include "timing/RefreshPeriod.h"
#include "timing/ViewPlan.h"

namespace timing {

// Why a view is counted in refreshes, or why the view timer measures it instead.
enum class ClockReason : std::uint8_t {
  kPaced,        // counted in refreshes
  kNoFrames,     // no news of refreshes: none offered, or the display system never answered
  kNotReal,      // the refreshes are a clock of the display system's own, not a display's
  kLearning,     // the period is not yet known well enough
  kUnsteady,     // the refreshes stopped coming in step (a stall, a new rate)
  kImplausible,  // the period learnt is no display's (2 to 100 ms)
  kDisagrees,    // not within 1 % of the period the display system says it has
};
const char* Describe(ClockReason reason);

// One set's time on the screen. Counted in refreshes, onset and offset are the refreshes
// that first showed the set and the blank (or the set that took its place); measured by
// the timer, they are the moments their pixels were handed over.
struct ExposureRecord {
  std::uint32_t view_ms = 0;  // the view time
  bool in_frames = false;     // counted in refreshes; otherwise measured by the timer
  int planned = 0;            // refreshes planned for this set (what was left of the view)
  double period_ms = 0;       // the refresh period the plan was made with
  std::int64_t onset_ns = 0, offset_ns = 0;
  std::uint64_t onset_seq = 0, offset_seq = 0;
  // When the set and the blank that ended it were handed over, on the view timer's clock.
  std::int64_t onset_handed_ns = 0, offset_handed_ns = 0;
  int frames = 0;          // refreshes from onset to offset
  int missed = 0;          // refreshes on view beyond the plan
  bool discarded = false;  // the set or its blank never reached the screen as handed over
  bool replaced = false;   // another set took its place before the view time ended
  bool ended = false;      // the offset is known, or the view's deadline has passed
  // Ended at the view's deadline with no news of its offset (and counted as missed): the
  // display system stopped answering, or never showed what was handed over.
  bool timed_out = false;
  ClockReason clock = ClockReason::kNoFrames;  // why it was counted, or measured by the timer
};

class FramePacer {
 public:
  struct Steps {
    // Hand over a frame with nothing new (or ask for the next refresh's news).
    std::function<void()> next_refresh;
    // The view time is over: the view timer's tick.
    std::function<void()> end_view;
  };
  explicit FramePacer(Steps steps);

  static int FramesFor(std::uint32_t view_ms, double period_ms) {
    return ViewPlan::FramesFor(view_ms, period_ms);
  }
  // The latest a view counted in refreshes ends, after its first set was handed over, should
  // the refreshes stop coming: a few refreshes past the view time.
  static std::int64_t BackstopNs(std::uint32_t view_ms, double period_ms);
  // The records kept: the latest sets'.
  static constexpr std::size_t kRecordsKept = 1000;

  // The period views are counted with: 0 unless the period learnt is steady.
  double PeriodMs() const { return period_.Steady() ? period_.Ms() : 0; }
  const RefreshPeriod& Period() const { return period_; }
  // Whether a view begun now may be counted in refreshes, on a display system that says
  // whether its refreshes are a real display's; a test may choose them all the same.
  ClockReason Judge(bool real, bool chosen_by_test) const;
  // Forgets the period (the window went to another screen).
  void Forget();
  // Keeps the display refreshing to learn the period from: for `refreshes` refreshes, or
  // until a few after the period is steady.
  void Calibrate(int refreshes);
  bool Calibrating() const { return calibrating_ > 0; }
  // The display system stopped answering: what was asked of it is given up, and the period
  // is not steady until its refreshes come in step again.
  void Stall();
  // News of a refresh is awaited: a set or blank counted, a view counted, or calibration.
  bool Waiting() const;

  // A fresh view begins: its first set is about to be handed over. Counted in refreshes
  // when `in_frames` (the period must be steady), measured by the timer otherwise; `why`
  // goes in its records.
  void BeginView(std::uint32_t view_ms, bool in_frames, ClockReason why = ClockReason::kPaced);
  // The view timer stopped: at the tick, at the backstop, or at the end of a round.
  void EndView();
  bool InView() const { return view_.has_value(); }
  // Whether the display system's news of a hand-over is wanted: of a set or a blank only
  // while their view is counted in refreshes.
  bool Counts(Shown what) const;

  // The program handed over a set or the blank; `ns` is the moment, on the view timer's
  // clock: for the timer's record, and for the deadline of a view counted in refreshes.
  void HandedOver(Shown what, std::int64_t ns);
  // The display system's news of a hand-over of ours, heard at `heard_ns` on the view
  // timer's clock.
  void Presented(Shown what, const Refresh& refresh, std::int64_t heard_ns);
  void Discarded(Shown what);

  // The earliest deadline of a record still open, on the view timer's clock; at it (Expire)
  // the record ends as missed.
  std::optional<std::int64_t> DeadlineNs() const;
  void Expire(std::int64_t now_ns);

  const std::deque<ExposureRecord>& Records() const { return records_; }
  // Sets recorded since the start, those no longer kept among them.
  std::uint64_t SetsRecorded() const { return first_kept_ + records_.size(); }

 private:
  struct View {
    std::uint32_t view_ms;
    bool in_frames;
    int planned;       // refreshes for the whole view
    double period_ms;  // the period the plan was made with
    ClockReason why;
    std::optional<std::int64_t> deadline_ns;  // once its first set is handed over
    bool ticked = false;
  };
  struct Open {
    std::uint64_t record;  // its number among all sets recorded
    std::int64_t deadline_ns;
  };

  ExposureRecord& Record(std::uint64_t number) { return records_[number - first_kept_]; }
  std::uint64_t NewRecord(const ExposureRecord& record);
  long IndexOf(const Refresh& refresh);
  long RefreshesSinceNews(const Refresh& refresh, std::int64_t heard_ns);
  void OnRefresh(const Refresh& refresh, long now_index);
  void SetShown(const Open& open, const Refresh& refresh, long index);
  void EndOnView(const Refresh& refresh, long index, bool replaced);
  void TimeOut(std::uint64_t record, int frames);
  void ExpireOnView();
  void RequestRefresh();
  void RequestRefreshAfter(const Refresh& refresh);
  void Tick();

  Steps steps_;
  RefreshPeriod period_;
  ViewPlan plan_;
  std::optional<View> view_;
  // The refresh that is to show the blank, once the view's first set has shown; kept after
  // the tick for a set that shows on the view's last refresh.
  std::optional<long> end_;
  std::deque<ExposureRecord> records_;
  std::uint64_t first_kept_ = 0;     // the number of records_.front() among all sets recorded
  std::deque<Open> awaiting_onset_;  // sets handed over, not yet shown
  std::optional<Open> on_view_;      // the set on the screen, counted in refreshes or timed
  long on_view_onset_ = 0;           // the refresh that showed it
  bool blank_pending_ = false;       // a blank handed over, not yet shown
  bool blank_lost_ = false;          // its news lost: the next refresh reported ends the set

  std::optional<Refresh> last_;  // the last refresh reported
  long last_index_ = 0;
  bool back_to_back_ = false;                    // the last refresh's news asked for the next
  std::optional<std::int64_t> requested_after_;  // the last refresh whose news asked for one
  int outstanding_ = 0;  // hand-overs of ours not yet presented or discarded
  int calibrating_ = 0;
  // How long after each of the latest refreshes its news was heard, on the two clocks: the
  // usual delay, whatever clock the display system dates by, that late news is judged by.
  static constexpr std::size_t kDelaysKept = 15;
  std::array<std::int64_t, kDelaysKept> delays_{};
  std::size_t delays_seen_ = 0;
};

}  // namespace timing
