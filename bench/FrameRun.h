// Views driven on the real form and judged against clocks the program does not own: a
// client of the same display system (wayland_refreshes, x11_refreshes) logs the display's
// own refreshes beside it, and on X11 what reaches the window, in the server's order.
// Each set is judged on what the program controls (the count it planned, the refresh it
// aimed the blank at, a record true to what the display system reported); a display or
// machine that is late is recorded, not blamed. Shared by the frame tests and the bench.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "WakeProbe.h"
#include "timing/FramePacer.h"

namespace velm {
class TVELMf1;
}

namespace bench {

// A report of the display system to the program, and when it reached the program's thread
// (on the steady clock).
struct News {
  timing::Shown what;
  timing::Refresh refresh;
  std::int64_t arrival_ns;
};

// On X11, an answer to where the refresh count stood after a hand-over, as it came.
struct Counted {
  timing::Shown what;
  std::int64_t arrival_ns;
  timing::Refresh count;  // the count and the time the server gave it
};

// The program's event loop asleep, waiting for its next event, on the steady clock.
struct LoopSleep {
  std::int64_t from_ns, to_ns;
};

// An event the program's thread began to handle, on the steady clock.
struct Handled {
  std::int64_t at_ns;
  int type;              // QEvent::Type
  const char* receiver;  // the class of the object it went to
};

struct FrameViews {
  std::vector<timing::ExposureRecord> records;  // the run's sets, in order
  std::vector<News> news;                       // every report during the run
  std::vector<Counted> counted;                 // every answer of where the count stood
  std::vector<LateWake> late_wakes;       // a thread of the machine's own woken late meanwhile
  std::vector<ThreadWait> program_waits;  // the program's thread kept waiting for a processor
  std::vector<ThreadSample> thread;       // what the program's thread did, each millisecond
  std::vector<LoopSleep> sleeps;          // the program's event loop asleep
  std::vector<Handled> handled;           // every event the program's thread handled
  std::map<std::uint32_t, int> planned_before;  // the count each view time got before the run
};

// The display's refreshes as the independent client saw them.
struct Truth {
  struct Refresh {
    std::int64_t ns;       // on the display system's clock
    long number;           // the refreshes counted from the first seen
    std::int64_t arrival;  // when the client heard of it, on the monotonic clock
    std::uint64_t seq;     // X11: the server's count (Wayland's is not the display's)
    bool client = true;    // the independent client saw it (else only the program did)
  };
  // A change of the words line on X11, and the first refresh after it.
  struct Change {
    bool words;
    std::size_t next;      // index in `refreshes`, or refreshes.size() when none came yet
    std::int64_t arrival;  // when the client saw it, on the monotonic clock
  };
  bool x11 = false;
  bool presents = false;        // the display dated refreshes for the client
  int capabilities = -1;        // X11: what Present said the screen can do for a window
  bool xwayland = false;        // X11: Xwayland, as the display's runner says
  bool lags = false;            // X11: its count runs one ahead of the one it tells
  std::uint32_t flags = 0;      // Wayland: the flags of its presentations, ORed
  std::int64_t refresh_ns = 0;  // Wayland: the refresh field of the last presentation
  std::vector<Refresh> refreshes;
  std::vector<std::int64_t> frames;  // Wayland: frames asked for (monotonic arrival)
  std::vector<Change> changes;
  bool offers_presentation = false;  // Wayland: the compositor offers presentation feedback
  double period_ms = 0;              // the true period, from the refreshes; 0 when too few
  double frame_period_ms = 0;        // Wayland: the period of the frames asked for
  // Monotonic minus display clock, from the client's readings of both.
  std::int64_t mono_minus_display_ns = 0;

  // The refresh a report of the display system names: its index in `refreshes`, or -1.
  // On X11 by its count; on Wayland by its time (a compositor gives every client shown at
  // one repaint that repaint's time).
  long Of(const timing::Refresh& refresh) const;
  // The first refresh after the monotonic moment `mono_ns`: its index, or -1.
  long After(std::int64_t mono_ns) const;
  // The true period over the refreshes the client heard of between two monotonic
  // moments (a compositor's pace may change as clients come and go); 0 when too few.
  double PeriodBetween(std::int64_t from_mono_ns, std::int64_t to_mono_ns) const;
  // The median step between the refreshes the client saw then; 0 when too few.
  double TypicalStepBetween(std::int64_t from_mono_ns, std::int64_t to_mono_ns) const;
  // On Wayland, the refreshes the program was told of are added to the client's: each
  // compositor's repaint is one refresh, and a repaint shows both or either.
  Truth WithReports(const std::vector<News>& news) const;
};

// Runs an independent client of the display Qt runs on, for as long as it lives. On X11 it
// watches the form's words line too, and so starts once the form shows; on Wayland it
// needs no form, and is best started before it, so that it sees the compositor settle.
class DisplayLog {
 public:
  explicit DisplayLog(velm::TVELMf1* form);
  ~DisplayLog();
  DisplayLog(const DisplayLog&) = delete;
  DisplayLog& operator=(const DisplayLog&) = delete;

  bool Running() const { return pid_ > 0; }
  // What the client logged up to now.
  Truth Read() const;
  // Waits (at most `ms`) until the client has seen `refreshes` refreshes or frames.
  bool WaitForRefreshes(int refreshes, int ms) const;
  // Waits (at most `ms`) until the display's pace holds, for two seconds at least: a
  // headless compositor just started repaints slower for a while (weston, by some 5 % for
  // its first second).
  bool WaitForSteadyPace(int ms) const;

 private:
  pid_t pid_ = -1;
  std::string path_;
  bool x11_ = false;
};

// Waits (at most `ms`) until the form's frame clock counts views in refreshes.
bool WaitForFrameClock(velm::TVELMf1& form, int ms);

// Shows `sets` sets of `view_ms` as a learner does: Go, then y a little after each
// question, and Go again after each round; then lets the independent client catch up.
// Whether a view time's count changing from `count_before` to `count` follows the display:
// its pace moved from `pace_before` (when the count before was planned) to `pace` (ms) the
// way the count went, and the new count is the nearest at the display's pace now. A count
// that flips on the program's own noise about a display that stays on one side of
// half-way does not.
bool PaceMovedTheCount(std::uint32_t view_ms, double pace_before, double pace, int count_before,
                       int count);

// The count each view time last got in `records` before the one numbered `first`, as the
// program's plan remembers it for the next view (sets drawn during a view aside).
std::map<std::uint32_t, int> PlannedBefore(const std::deque<timing::ExposureRecord>& records,
                                           std::size_t first);

FrameViews RunFrameViews(velm::TVELMf1& form, std::uint32_t view_ms, int sets);

struct FrameCheck {
  int exposures = 0;     // sets in the run
  int on_plan = 0;       // of them, on view for the count due, as the display presented them
  int late = 0;          // on view longer, the display or the machine being late (recorded)
  int missed = 0;        // refreshes on view beyond the plan, in all, as recorded
  int discarded = 0;     // sets or blanks the display system never showed as handed over
  double period_ms = 0;  // the display's period while the sets were shown
  std::vector<double> on_view_ms;   // each set's time on view, as the display presented it
  std::vector<std::string> faults;  // a line for each fault of the program's own
  std::vector<std::string> notes;   // a line for each set the display or machine held up
  std::vector<std::string> scenes;  // for each fault, what the client and the program saw
};

// Sets counted in refreshes.
FrameCheck CheckFrameViews(const FrameViews& views, const Truth& truth);
// Why the display did not keep its pace between two monotonic moments, as the independent
// client saw it (a repaint off the period, repaints that wander, news of a refresh late, a
// pace that moved), or nothing where it did.
std::string DisplayUnsteady(const Truth& truth, std::int64_t from_mono_ns, std::int64_t to_mono_ns);
// Sets measured by the view timer.
FrameCheck CheckTimerViews(const FrameViews& views, const Truth& truth);
void Add(FrameCheck& to, const FrameCheck& from);

}  // namespace bench
