// Counts a view in the display's refreshes rather than in milliseconds, learns the refresh
// period from the times the display system says each refresh was presented, and keeps a
// record of every exposure. Plain C++: the window and the display system reach it through
// the steps below, so that a test can drive it with a clock of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "timing/FrameSource.h"

namespace timing {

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
  bool ended = false;      // the offset is known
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

  // Refreshes in a view: the nearest whole number, at least one. A view time half-way
  // between two counts (or within a hundredth of a refresh of it) gets the longer, so that
  // a period learnt a little long or short does not flip it.
  static int FramesFor(std::uint32_t view_ms, double period_ms);

  // The median of the last intervals between refreshes presented back to back; 0 until
  // enough have been seen.
  double PeriodMs() const;
  // Forgets the period (the window went to another screen).
  void Forget();
  // Keeps the display refreshing for `refreshes` refreshes, to learn the period from.
  void Calibrate(int refreshes);

  // A fresh view begins: its first set is about to be handed over. Counted in refreshes
  // when `in_frames` (the period must be known), measured by the timer otherwise.
  void BeginView(std::uint32_t view_ms, bool in_frames);
  // The view timer stopped: at the tick, or at the end of a round.
  void EndView();
  bool InView() const { return view_.has_value(); }
  // Whether the display system's news of a hand-over is wanted: of a set or a blank only
  // while their view is counted in refreshes.
  bool Counts(Shown what) const;

  // The program handed over a set or the blank; `ns` is the moment, for the timer's record.
  void HandedOver(Shown what, std::int64_t ns);
  // The display system's news of a hand-over of ours.
  void Presented(Shown what, const Refresh& refresh);
  void Discarded(Shown what);

  const std::vector<ExposureRecord>& Records() const { return records_; }

 private:
  struct View {
    std::uint32_t view_ms;
    bool in_frames;
    int planned;  // refreshes for the whole view
    bool ticked = false;
  };

  int Plan(std::uint32_t view_ms);
  long IndexOf(const Refresh& refresh);
  void Learn(const Refresh& refresh, long index);
  void OnRefresh(long index);
  void SetShown(std::size_t record, const Refresh& refresh, long index);
  void EndOnView(const Refresh& refresh, long index, bool replaced);
  void RequestRefresh();
  void RequestRefreshAfter(long index);
  void Tick();

  Steps steps_;
  std::optional<View> view_;
  struct Planned {
    std::uint32_t view_ms;
    int frames;
  };
  std::optional<Planned> plan_;  // the last view's plan
  // The refresh that is to show the blank, once the view's first set has shown; kept after
  // the tick for a set that shows on the view's last refresh.
  std::optional<long> end_;
  std::vector<ExposureRecord> records_;
  std::deque<std::size_t> awaiting_onset_;  // records whose set is handed over, not yet shown
  std::optional<std::size_t> on_view_;      // the record of the set on the screen
  std::vector<long> onset_index_;           // per record: the refresh that showed it
  bool blank_pending_ = false;              // a blank handed over, not yet shown
  bool blank_lost_ = false;                 // its news lost: the next refresh reported ends the set

  std::optional<Refresh> last_;  // the last refresh reported
  long last_index_ = 0;
  struct Dated {
    std::int64_t ns;
    long index;
  };
  std::deque<Dated> run_;                // the refreshes presented back to back, up to the last
  bool back_to_back_ = false;            // the last refresh's news asked for the next
  std::optional<long> requested_after_;  // the last refresh whose news asked for the next
  int outstanding_ = 0;                  // hand-overs of ours not yet presented or discarded
  int calibrating_ = 0;
  std::deque<double> intervals_ms_;
};

}  // namespace timing
