#include "FrameRun.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "timing/Exposure.h"
#include "timing/FrameClock.h"
#include "ui/Velmu1.h"

namespace bench {

namespace {

std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void PostAnswer(QWidget* box) {
  const QString text = QStringLiteral("y");
  QCoreApplication::postEvent(box,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, text));
  QCoreApplication::postEvent(box,
                              new QKeyEvent(QEvent::KeyRelease, Qt::Key_Y, Qt::NoModifier, text));
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto middle = v.begin() + static_cast<long>(v.size() / 2);
  std::nth_element(v.begin(), middle, v.end());
  return *middle;
}

// The mean of the single intervals between moments, those more than a tenth off the median
// (the window mapping, an idle compositor, a repaint late) left out; 0 when too few.
double PeriodOf(const std::vector<std::int64_t>& moments) {
  std::vector<double> intervals;
  for (std::size_t i = 1; i < moments.size(); ++i) {
    intervals.push_back((moments[i] - moments[i - 1]) / 1e6);
  }
  const double median = Median(intervals);
  double sum = 0;
  int count = 0;
  for (const double interval : intervals) {
    if (std::fabs(interval - median) < 0.1 * median) {
      sum += interval;
      ++count;
    }
  }
  return count >= 10 ? sum / count : 0;
}

// A compositor's refreshes, counted from the times of its repaints: a gap of about two
// periods is a refresh it let pass with no repaint, but a repaint made late and the next
// soon after (mutter does so) are one refresh each.
void Number(Truth& t) {
  const double period = t.period_ms;
  for (std::size_t i = 0; i < t.refreshes.size(); ++i) {
    if (i == 0 || period <= 0) {
      t.refreshes[i].number = static_cast<long>(i);
      continue;
    }
    const double gap = (t.refreshes[i].ns - t.refreshes[i - 1].ns) / 1e6;
    long step = std::max(1L, std::lround(gap / period));
    const bool caught_up = i + 1 < t.refreshes.size() &&
                           (t.refreshes[i + 1].ns - t.refreshes[i].ns) / 1e6 < period / 2;
    if (step > 1 && caught_up) --step;
    t.refreshes[i].number = t.refreshes[i - 1].number + step;
  }
}

Truth ParseWayland(std::istream& in) {
  Truth t;
  std::string line;
  std::vector<std::pair<std::int64_t, std::int64_t>> syncs;  // monotonic, display
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "presented") {
      long long ns = 0, arrival = 0, refresh = 0;
      unsigned long long seq = 0;
      std::uint32_t flags = 0;
      if (!(words >> ns >> seq >> flags >> refresh >> arrival)) continue;
      t.presents = true;
      t.flags |= flags;
      t.refresh_ns = refresh;
      if (t.refreshes.empty() || t.refreshes.back().ns < ns) {
        t.refreshes.push_back({ns, 0, arrival, 0});
      }
    } else if (what == "frame") {
      long long arrival = 0;
      if (words >> arrival) t.frames.push_back(arrival);
    } else if (what == "clock") {
      t.offers_presentation = true;
    } else if (what == "sync") {
      long long mono = 0, display = 0;
      if (words >> mono >> display) syncs.emplace_back(mono, display);
    }
  }
  if (!syncs.empty()) t.mono_minus_display_ns = syncs.back().first - syncs.back().second;
  t.period_ms = t.PeriodBetween(INT64_MIN, INT64_MAX);
  Number(t);
  t.frame_period_ms = PeriodOf(t.frames);
  return t;
}

// X11's Present counts the refreshes itself: the period is the time over the count.
Truth ParseX11(std::istream& in) {
  Truth t;
  t.x11 = true;
  std::string line;
  long long first = -1;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "tick") {
      long long msc = 0, ust = 0, arrival = 0;
      if (!(words >> msc >> ust >> arrival)) continue;
      if (first < 0) first = msc;
      t.presents = true;
      t.refreshes.push_back(
          {ust, static_cast<long>(msc - first), arrival, static_cast<std::uint64_t>(msc)});
    } else if (what == "capabilities") {
      words >> t.capabilities;
    } else if (what == "lags") {
      t.lags = true;
    } else if (what == "words" || what == "blank") {
      long long arrival = 0;
      if (words >> arrival) t.changes.push_back({what == "words", t.refreshes.size(), arrival});
    }
  }
  t.period_ms = t.PeriodBetween(INT64_MIN, INT64_MAX);
  return t;
}

std::string Ms(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ms);
  return text;
}

// What one set came to.
struct Verdict {
  enum { OnPlan, Late, Fault } kind = OnPlan;
  std::string why;
  double on_view_ms = -1;  // as the display showed it, where known
};

Verdict FaultOf(std::string why) {
  Verdict v;
  v.kind = Verdict::Fault;
  v.why = std::move(why);
  return v;
}

Verdict LateOf(std::string why) {
  Verdict v;
  v.kind = Verdict::Late;
  v.why = std::move(why);
  return v;
}

// The count of refreshes due for a view time: the nearest whole number, at least one, and
// for a view time half-way between two counts the longer. The display's period is known
// to a few hundredths of a percent, so within 0.02 of a refresh of half-way either count
// may be taken, within 0.01 only the longer.
bool CountIsDue(int planned, std::uint32_t view_ms, double period_ms) {
  const double refreshes = view_ms / period_ms;
  const double below = std::floor(refreshes), past = refreshes - below;
  if (std::fabs(past - 0.5) < 0.01) return planned == std::max(1, static_cast<int>(below) + 1);
  if (std::fabs(past - 0.5) < 0.02) {
    return planned == std::max(1, static_cast<int>(below)) ||
           planned == static_cast<int>(below) + 1;
  }
  return planned == std::max(1, static_cast<int>(std::lround(refreshes)));
}

// The change of the words line of a kind that a hand-over at `mono_ns` made, as the X
// server told of it: the first after it, within 100 ms. The server may draw, and the
// client hear of it, before the program has read the clock after the hand-over (on a busy
// machine, tens of milliseconds before), so a change up to 30 ms before counts too (those
// of one kind are a view apart, and a set drawn during a view comes four refreshes in).
const Truth::Change* ChangeAfter(const Truth& t, bool words, std::int64_t mono_ns) {
  for (const Truth::Change& c : t.changes) {
    if (c.words != words || c.arrival < mono_ns - 30'000'000) continue;
    return c.arrival <= mono_ns + 100'000'000 ? &c : nullptr;
  }
  return nullptr;
}

// How much later than its pace the server dated refresh `i` (a busy machine holds back its
// dates, never brings them early): past the line at the run's period through the refreshes
// about it, laid along the earliest of them; at most a quarter of a period.
std::int64_t DatedLateBy(const Truth& t, long i) {
  if (t.period_ms <= 0) return 0;
  const long last = static_cast<long>(t.refreshes.size()) - 1;
  const auto off_pace = [&](long j) -> std::int64_t {
    const Truth::Refresh& r = t.refreshes[j];
    return r.ns - std::llround(static_cast<double>(r.number) * t.period_ms * 1e6);
  };
  std::int64_t earliest = off_pace(i);
  for (long j = std::max(0L, i - 10); j <= std::min(last, i + 10); ++j) {
    earliest = std::min(earliest, off_pace(j));
  }
  return std::min<std::int64_t>(off_pace(i) - earliest, std::llround(t.period_ms * 1e6 / 4));
}

// Whether `refresh` is the one that showed a change seen reaching the window, handed over
// at `handed_ns`: the first refresh after it in the server's order. An X server times each
// window's count on its own, the program's and the logger's a little apart (Xvfb within
// about 2 ms; Xwayland bumps each window's count as it hears from its compositor), so where
// a refresh came within 2 ms of the span in which the server took the change, from the
// hand-over to the logger's sight of it, the neighbour on the other side may be it too; and
// where a busy machine let the server date the refresh late, later by as much.
bool ShownBy(const Truth& t, const Truth::Change& c, std::int64_t handed_ns, long refresh) {
  const long next = static_cast<long>(c.next);
  const std::int64_t seen_ns = std::max(handed_ns, c.arrival);
  const auto near = [&](long i) {
    if (i < 0 || i >= static_cast<long>(t.refreshes.size())) return false;
    const std::int64_t ns = t.refreshes[i].ns;
    return ns > handed_ns - 2'000'000 && ns < seen_ns + 2'000'000 + DatedLateBy(t, i);
  };
  return refresh == next || (refresh == next + 1 && near(next)) ||
         (refresh == next - 1 && near(next - 1));
}

// The repaints between two monotonic moments, as one source heard of them (the
// independent client, or the program): every one a whole number of periods after the one
// before (within a quarter), and wandering from their pace by at most 5 % of a period
// (repaints that wander more tell no period to 0.5 % over a few views). Why not, or
// nothing; `heard` says whether the source heard of any.
std::string RepaintsOffPace(const Truth& t, double period, std::int64_t from_mono_ns,
                            std::int64_t to_mono_ns, bool client, bool& heard) {
  std::ostringstream why;
  const Truth::Refresh* last = nullptr;
  double n = 0, sum = 0, squares = 0;  // of each interval over its whole periods
  heard = false;
  for (const Truth::Refresh& refresh : t.refreshes) {
    if (refresh.client != client) continue;
    if (refresh.arrival < from_mono_ns || refresh.arrival > to_mono_ns) continue;
    heard = true;
    // The program's news comes late by its own doing as much as the display's.
    const double news_late = (refresh.arrival - refresh.ns - t.mono_minus_display_ns) / 1e6;
    if (client && news_late > 0.25 * period) {
      why << "the news of a refresh came " << Ms(news_late) << " ms after it";
      return why.str();
    }
    if (last) {
      const double gap = (refresh.ns - last->ns) / 1e6;
      const double whole = std::max(1.0, std::round(gap / period));
      if (std::fabs(gap - whole * period) > 0.25 * period) {
        why << "a repaint " << Ms(gap) << " ms after the one before, at a period of " << Ms(period)
            << " ms";
        return why.str();
      }
      n += 1;
      sum += gap / whole;
      squares += (gap / whole) * (gap / whole);
    }
    last = &refresh;
  }
  const double spread = n > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1))) : 0;
  if (spread > 0.05 * period) {
    why << "its repaints " << Ms(spread) << " ms apart from their pace";
    return why.str();
  }
  return {};
}

// Whether the display kept its pace between two monotonic moments, as the independent
// client saw it: its repaints in step (above), and its pace then within 0.5 % of the run's.
// Why not, or nothing.
std::string Unsteady(const Truth& t, double period, std::int64_t from_mono_ns,
                     std::int64_t to_mono_ns) {
  std::ostringstream why;
  bool heard = false;
  std::string off = RepaintsOffPace(t, period, from_mono_ns, to_mono_ns, true, heard);
  if (!off.empty()) return off;
  // A client held back by a busy machine may hear of no refresh for a while: then the
  // display's own dates of the refreshes it told the program of are the clock there.
  if (!heard) {
    off = RepaintsOffPace(t, period, from_mono_ns, to_mono_ns, false, heard);
    if (!off.empty())
      return off + ", as it told the program (the independent client heard of none then)";
  }
  const double local = t.PeriodBetween(from_mono_ns - 1'000'000'000, to_mono_ns);
  if (local > 0 && std::fabs(local / period - 1) > 0.005) {
    why << "its pace then " << Ms(local) << " ms, " << Ms(period) << " ms over the run";
    return why.str();
  }
  // The program learns the period over the window's life, the last minute or so weighing
  // most: a pace that moved over the ten seconds or the minute before by more than 0.1 %
  // leaves it behind, as no display that really refreshes does.
  for (const std::int64_t back_ns : {10'000'000'000LL, 60'000'000'000LL}) {
    const double earlier = t.PeriodBetween(from_mono_ns - back_ns, from_mono_ns);
    if (local > 0 && earlier > 0 && std::fabs(local / earlier - 1) > 0.001) {
      why << "its pace moved from " << Ms(earlier) << " to " << Ms(local) << " ms";
      return why.str();
    }
  }
  // A compositor held up now and then repaints a little late, and every repaint after it
  // too: its pace is no longer its typical step, and a period learnt from its steps may be
  // either. A display that really refreshes keeps the two within a few hundredths of a
  // percent.
  if (!t.x11) {
    const double typical = t.TypicalStepBetween(from_mono_ns - 60'000'000'000LL, to_mono_ns);
    const double pace = t.PeriodBetween(from_mono_ns - 60'000'000'000LL, to_mono_ns);
    if (typical > 0 && pace > 0 && std::fabs(pace / typical - 1) > 0.0025) {
      why << "its repaints late now and then: " << Ms(typical) << " ms apart as a rule, "
          << Ms(pace) << " ms on the average";
      return why.str();
    }
  }
  return {};
}
// The frame clock leaves the refreshes when more than four of the latest sixteen steps
// between them are off a whole number of periods by more than 8 % of one (an X server
// held up by a busy machine dates its ticks so): the client's log, which dates the same
// refreshes, tells whether the display was so about a set on the timer.
std::string OffTheGrid(const Truth& t, double period, std::int64_t from_mono_ns,
                       std::int64_t to_mono_ns) {
  constexpr std::size_t kLatest = 16;
  constexpr int kOffAtMost = 4;
  constexpr double kOffWhole = 0.08;
  std::vector<double> latest;  // how far off its whole number each step was, in periods
  const Truth::Refresh* last = nullptr;
  for (const Truth::Refresh& refresh : t.refreshes) {
    if (!refresh.client || refresh.arrival < from_mono_ns) continue;
    if (refresh.arrival > to_mono_ns) break;
    if (last) {
      const double steps = (refresh.ns - last->ns) / 1e6 / period;
      latest.push_back(std::fabs(steps - std::max(1.0, std::round(steps))));
      if (latest.size() > kLatest) latest.erase(latest.begin());
      const auto off = std::count_if(latest.begin(), latest.end(),
                                     [](double whole) { return whole > kOffWhole; });
      if (off > kOffAtMost) {
        std::ostringstream why;
        why << off << " of " << latest.size() << " repaints in a row over "
            << Ms(kOffWhole * period) << " ms off the period's grid";
        return why.str();
      }
    }
    last = &refresh;
  }
  return {};
}

// When a set's view ended, on the monotonic clock: its blank's hand-over, or for a set that
// another took the place of (no blank), the refresh that showed the next.
std::int64_t EndOf(const timing::ExposureRecord& r, const Truth& t) {
  return r.offset_handed_ns != 0 ? r.offset_handed_ns : r.offset_ns + t.mono_minus_display_ns;
}

struct FrameJudge {
  const Truth& t;  // with the program's reports
  const FrameViews& views;
  double period;
  std::map<std::uint32_t, int> counts;    // the count planned for each view time
  std::map<std::uint32_t, double> paces;  // the display's pace when it was planned

  long NumberOf(const timing::Refresh& r) const {
    const long i = t.Of(r);
    return i < 0 ? -1 : t.refreshes[i].number;
  }

  // When the refresh a report names was presented, on the monotonic clock; the report
  // names one of the client's (NumberOf is not -1).
  std::int64_t PresentedMonoNs(const News& n) const {
    return t.refreshes[t.Of(n.refresh)].ns + t.mono_minus_display_ns;
  }

  // The last report of the display system that reached the program before `mono_ns`.
  const News* LastNewsBefore(std::int64_t mono_ns) const {
    const News* last = nullptr;
    for (const News& n : views.news) {
      if (n.arrival_ns < mono_ns && (!last || n.arrival_ns >= last->arrival_ns)) last = &n;
    }
    return last;
  }

  Verdict Judge(const timing::ExposureRecord& r, const timing::ExposureRecord* before) {
    if (!r.in_frames) {
      // The frame clock leaves the refreshes while they are not in step, and learns them
      // again after, in a stretch of 240 refreshes a second later, then two, four ... up to
      // 32 seconds apart while the period stays unsteady: right where the display was
      // unsteady within that long before.
      const std::string why = "measured by the timer, not in refreshes (" +
                              std::string(timing::Describe(r.clock)) + ")";
      const bool left =
          r.clock == timing::ClockReason::kUnsteady || r.clock == timing::ClockReason::kLearning;
      constexpr std::int64_t kBackOffNs = 40'000'000'000;
      const std::int64_t from = r.onset_handed_ns - kBackOffNs;
      std::string unsteady = left ? Unsteady(t, period, from, EndOf(r, t)) : std::string();
      if (left && unsteady.empty()) unsteady = OffTheGrid(t, period, from, EndOf(r, t));
      return unsteady.empty() ? FaultOf(why) : Held(unsteady, why);
    }
    if (!r.ended) return FaultOf("never ended");
    if (r.discarded) return FaultOf("discarded by the display system");
    if (r.timed_out) return TimedOut(r);
    // A display off its own pace about the set (a late repaint, a pace that changed) is
    // recorded, not blamed: the program's part cannot be told from it there. So is a
    // refresh the client's count skipped there (Xwayland counts each window's apart, and
    // the client's tick came late). A paint of the program's that stalled is its own
    // wherever.
    const auto unsteady_about = [&] {
      const std::int64_t before_ns = static_cast<std::int64_t>(2 * period * 1e6);
      return Unsteady(t, period, r.onset_handed_ns - before_ns, EndOf(r, t) + before_ns);
    };
    const long on = t.Of({r.onset_ns, r.onset_seq}), off = t.Of({r.offset_ns, r.offset_seq});
    if (on < 0 || off < 0) {
      const std::string why = "onset or offset at no refresh the display presented";
      const std::string unsteady = unsteady_about();
      return unsteady.empty() ? FaultOf(why) : Held(unsteady, why);
    }
    Verdict v = Checked(r, before, on, off);
    v.on_view_ms = OnViewMs(r, on, off);
    if (v.kind == Verdict::Fault && v.why.find("a paint stalled") == std::string::npos) {
      const std::string unsteady = unsteady_about();
      if (!unsteady.empty()) return Held(unsteady, v.why, v.on_view_ms);
    }
    return v;
  }

  // A change on the window before the program read the clock after handing it over: the
  // machine held the program back there, and its question of where the count stood came
  // late too.
  static Verdict HeldBack(const std::string& why, std::int64_t seen_before_ns) {
    return LateOf(why + ", the program held back after its paint (the change was seen " +
                  Ms(seen_before_ns / 1e6) + " ms before it read the clock)");
  }

  static Verdict HeldServer(const std::string& why, double ms) {
    return LateOf(why +
                  ", the X server held back between the pixels and the question behind them (" +
                  Ms(ms) + " ms from the change to its answer, a refresh between)");
  }

  static Verdict Held(const std::string& unsteady, const std::string& why, double on_view = -1) {
    Verdict v;
    v.kind = Verdict::Late;
    v.why = "the display was unsteady (" + unsteady + "): " + why;
    v.on_view_ms = on_view;
    return v;
  }

  // A set ended at its deadline, the news of its refreshes not come in time: the display's
  // where the client too saw too few refreshes in that time, or the display off its pace.
  Verdict TimedOut(const timing::ExposureRecord& r) const {
    const std::int64_t from = r.onset_handed_ns;
    const std::int64_t to =
        from + timing::FramePacer::BackstopNs(r.view_ms, r.period_ms > 0 ? r.period_ms : period);
    long seen = 0;
    for (const Truth::Refresh& refresh : t.refreshes) {
      if (refresh.client && refresh.arrival > from && refresh.arrival <= to) ++seen;
    }
    const double due = (to - from) / 1e6 / period;
    const std::string why = "ended at its deadline, its refreshes not told in time";
    if (seen < due - 2) {
      std::ostringstream few;
      few << "the client heard of " << seen << " refreshes in the " << Ms((to - from) / 1e6)
          << " ms the set waited, " << std::lround(due) << " due";
      return Held(few.str(), why);
    }
    const std::int64_t margin = static_cast<std::int64_t>(2 * period * 1e6);
    const std::string unsteady = Unsteady(t, period, from - margin, to + margin);
    return unsteady.empty() ? FaultOf(why) : Held(unsteady, why);
  }

  // As presented: from the refresh that showed the set to the one that showed its blank
  // (or the set that took its place). On X11 those are the first refreshes after the
  // changes seen reaching the window, wherever the program dated them.
  double OnViewMs(const timing::ExposureRecord& r, long on, long off) const {
    if (t.x11) {
      const Truth::Change* shown = ChangeAfter(t, true, r.onset_handed_ns);
      const Truth::Change* gone = r.replaced ? nullptr : ChangeAfter(t, false, r.offset_handed_ns);
      const auto shown_by = [this](const Truth::Change* c, std::int64_t handed, long at) {
        if (!c || c->next >= t.refreshes.size() || ShownBy(t, *c, handed, at)) return at;
        return static_cast<long>(c->next);
      };
      on = shown_by(shown, r.onset_handed_ns, on);
      off = shown_by(gone, r.offset_handed_ns, off);
    }
    return (t.refreshes[off].ns - t.refreshes[on].ns) / 1e6;
  }

  Verdict Checked(const timing::ExposureRecord& r, const timing::ExposureRecord* before, long on,
                  long off) {
    std::ostringstream why;
    const Truth::Refresh &onset = t.refreshes[on], &offset = t.refreshes[off];
    // The period learnt against the display's about then, over the run or over the log: a headless
    // compositor's pace drifts a little over a run, and the program learns it over the
    // window's life (X11's Present keeps one clock, best timed over the run).
    const double local =
        t.x11 ? 0 : t.PeriodBetween(r.onset_handed_ns - 1'000'000'000, EndOf(r, t));
    const double then = local > 0 ? local : period;
    const auto near = [&](double display) { return std::fabs(r.period_ms / display - 1) <= 0.005; };
    // or over the window's life until then, which is what the program learnt it from.
    const double life = t.PeriodBetween(INT64_MIN, EndOf(r, t));
    if (!near(then) && !near(period) && !near(t.period_ms) && !(life > 0 && near(life))) {
      why << "planned with a period of " << Ms(r.period_ms) << " ms; the display's is " << Ms(then)
          << " ms";
      return FaultOf(why.str());
    }
    const bool fresh = !before || !before->replaced;
    if (fresh) {
      // Due at the display's pace over the run or about then (a half-way count may go
      // either way as a headless compositor's pace drifts), or at the period the program
      // learnt, which is within 0.5 % of it (at 1400 ms, a quarter of a refresh), or kept
      // from the sets before by the program's hysteresis (0.03 refresh past half-way).
      const double own = r.view_ms / r.period_ms;
      // The count before: in the run, or from a view before it (the program remembers).
      std::optional<int> previous;
      if (const auto in_run = counts.find(r.view_ms); in_run != counts.end()) {
        previous = in_run->second;
      } else if (const auto earlier = views.planned_before.find(r.view_ms);
                 earlier != views.planned_before.end()) {
        previous = earlier->second;
      }
      const bool kept = previous == r.planned && (std::fabs(own - (r.planned - 0.5)) < 0.035 ||
                                                  std::fabs(own - (r.planned + 0.5)) < 0.035);
      if (!CountIsDue(r.planned, r.view_ms, period) && !CountIsDue(r.planned, r.view_ms, then) &&
          !CountIsDue(r.planned, r.view_ms, r.period_ms) && !kept) {
        why << "planned " << r.planned << " refreshes; " << r.view_ms / period
            << " of the display's are due";
        return FaultOf(why.str());
      }
      // One count for a view time over the run: each change of it is a fault, once, unless
      // the display's own pace over the ten seconds before moved, since the count before
      // was planned, the way the count went, to where the new count is the nearest.
      const double pace = t.PeriodBetween(r.onset_handed_ns - 10'000'000'000LL, EndOf(r, t));
      int& count = counts.emplace(r.view_ms, r.planned).first->second;
      double& pace_before = paces.emplace(r.view_ms, pace).first->second;
      if (count != r.planned) {
        why << "planned " << r.planned << " refreshes, " << count
            << " for the same view time before";
        const bool followed = PaceMovedTheCount(r.view_ms, pace_before, pace, count, r.planned);
        if (followed) {
          why << ": the display's pace moved from " << Ms(pace_before) << " to " << Ms(pace)
              << " ms, " << r.view_ms / pace - r.view_ms / pace_before
              << " refreshes at this view time";
        }
        count = r.planned;
        pace_before = pace;
        return followed ? LateOf(why.str()) : FaultOf(why.str());
      }
    } else if (r.planned != before->planned - before->frames) {
      why << "planned " << r.planned << " refreshes for what was left of the view, "
          << before->planned - before->frames;
      return FaultOf(why.str());
    }
    // On X11 the refresh is dated by the logger's window's count, which the server times
    // apart from the program's window's (see ShownBy): up to 2 ms before the hand-over, the
    // server's order judges it below.
    const std::int64_t counts_apart_ns = t.x11 ? 2'000'000 : 0;
    if (onset.ns + t.mono_minus_display_ns + counts_apart_ns <= r.onset_handed_ns) {
      return FaultOf("onset at a refresh before the set was handed over");
    }
    // A stalled paint is the program's however the display dated the set's ends: the blank
    // handed over more than a refresh after the last news before it, that of a refresh
    // before the planned one.
    if (!r.replaced && r.offset_handed_ns != 0) {
      const News* last = LastNewsBefore(r.offset_handed_ns);
      const double took = last ? (r.offset_handed_ns - last->arrival_ns) / 1e6 : 0;
      if (last && NumberOf(last->refresh) < onset.number + r.planned && took > period) {
        why << "the blank was handed over " << Ms(took)
            << " ms after the news of the refresh before it: a paint stalled";
        return FaultOf(why.str());
      }
    }
    if (t.x11) {
      // What reached the window, in the server's order with its refreshes.
      if (auto v = AsReached(true, r.onset_handed_ns, on)) return *v;
    }
    long frames = offset.number - onset.number;
    // A repaint the compositor made late, with the next soon after (mutter does so), counts
    // in the log for the refresh it was late for; the program counts it by its time. The
    // count by the presented times is the display's too, and what the set was on view for.
    const long by_times = std::lround((offset.ns - onset.ns) / 1e6 / then);
    if (!t.x11 && r.frames != frames && r.frames == by_times) frames = by_times;
    if (r.frames != frames || r.missed != std::max(0L, frames - r.planned)) {
      why << "recorded " << r.frames << " refreshes on view (" << r.missed
          << " missed); the display presented " << frames;
      return FaultOf(why.str());
    }
    Verdict v;
    if (r.replaced) return v;  // the next set took its place: no blank to judge
    if (t.x11) {
      if (auto v = AsReached(false, r.offset_handed_ns, off)) return *v;
    }
    if (frames < r.planned) {
      why << "the blank showed " << r.planned - frames << " refreshes early";
      return FaultOf(why.str());
    }
    if (frames == r.planned) {
      // Half a refresh, and the 0.5 % the period learnt may be off (a view time half-way
      // between two counts goes either way within it).
      const auto off_by_half = [&](double p) {
        return std::fabs(frames * p - r.view_ms) > p * 0.51 + 0.005 * r.view_ms;
      };
      if (fresh && off_by_half(period) && off_by_half(then)) {
        why << "on view " << frames << " refreshes, more than half a refresh from the view time";
        return FaultOf(why.str());
      }
      return v;
    }
    // Late: the program's part is to hand the blank over at once on the news of the
    // refresh before the planned one, not before and not after that of the planned one.
    const long target = onset.number + r.planned;
    const News* last = LastNewsBefore(r.offset_handed_ns);
    const long heard = last ? NumberOf(last->refresh) : -1;
    if (heard >= target) {
      why << "the blank was handed over after the news of the planned refresh (+"
          << heard - onset.number << " of " << r.planned << ")";
      if (const auto late = NewsBeforeCameLate(r, target, *last)) return LateOf(why.str() + *late);
      return FaultOf(why.str());
    }
    if (heard < target - 1) {
      why << "the blank was handed over without the news of the refresh before the planned one"
          << " (the last news was of +" << heard - onset.number << " of " << r.planned << ")";
      if (const auto late = NewsCameAfterTheRefreshBefore(r, target, last, heard)) {
        return LateOf(why.str() + *late);
      }
      return FaultOf(why.str());
    }
    const double took = (r.offset_handed_ns - last->arrival_ns) / 1e6;  // within a period
    const double news_late = (last->arrival_ns - PresentedMonoNs(*last)) / 1e6;
    why << "on view " << frames - r.planned << " refresh(es) long: the blank was handed over "
        << Ms(took) << " ms after the news of the refresh before the planned one, which came "
        << Ms(news_late) << " ms after that refresh";
    v.kind = Verdict::Late;
    v.why = why.str();
    return v;
  }

  // The program hears of a refresh by the frame it hands over on the news of the one
  // before. Where no news of the refresh before the planned one came, and the news of the
  // refresh before that reached the program a quarter period late or more (held back by
  // the display or the machine), its frame came too late for that refresh: the display
  // told of the planned one first. A blank handed over at once on that news is the
  // display's lateness, recorded with why; one that took longer is a stalled paint.
  std::optional<std::string> NewsBeforeCameLate(const timing::ExposureRecord& r, long target,
                                                const News& planned) const {
    if (t.x11 || NumberOf(planned.refresh) != target) return std::nullopt;
    const News* before = nullptr;
    for (const News& n : views.news) {
      const long number = NumberOf(n.refresh);
      if (number == target - 1) return std::nullopt;  // told of it after all
      if (number >= 0 && number < target - 1 && n.arrival_ns < planned.arrival_ns &&
          (!before || n.arrival_ns > before->arrival_ns)) {
        before = &n;
      }
    }
    if (!before || NumberOf(before->refresh) != target - 2) return std::nullopt;
    const double news_late = (before->arrival_ns - PresentedMonoNs(*before)) / 1e6;
    const double took = (r.offset_handed_ns - planned.arrival_ns) / 1e6;
    if (news_late < 0.25 * period || took > period) return std::nullopt;
    std::ostringstream why;
    why << "; no news came of the refresh before it: that of the refresh before that came "
        << Ms(news_late) << " ms after it, too late for the program's next frame, and the blank "
        << "followed the news of the planned one by " << Ms(took) << " ms";
    return why.str();
  }

  // News held back so long that by the time it came the refresh before the planned one had
  // passed already: the program's part is to count the refreshes since and hand the blank
  // over at once. Its blank then came as soon as the display or the machine let it; one
  // handed over more than a refresh after that news is a stalled paint, caught above.
  // `last` is the last news before the blank's hand-over, of refresh `heard`.
  std::optional<std::string> NewsCameAfterTheRefreshBefore(const timing::ExposureRecord& r,
                                                           long target, const News* last,
                                                           long heard) const {
    if (!last || heard < 0) return std::nullopt;
    const std::int64_t presented = PresentedMonoNs(*last);
    const std::int64_t before_planned =
        presented + std::llround(static_cast<double>(target - 1 - heard) * period * 1e6);
    if (last->arrival_ns < before_planned) return std::nullopt;
    const double planned_ms =
        static_cast<double>(before_planned - r.offset_handed_ns) / 1e6 + period;
    std::ostringstream why;
    why << "; that news came " << Ms((last->arrival_ns - presented) / 1e6)
        << " ms after its refresh, when the refresh before the planned one had passed, and the"
        << " blank followed it by " << Ms((r.offset_handed_ns - last->arrival_ns) / 1e6) << " ms, "
        << Ms(planned_ms) << " ms before the planned refresh";
    return why.str();
  }

  // On X11, whether refresh `at` is the one that first showed the words (or the blank)
  // handed over at `handed_ns`, as the server told of the change: nothing where it is, else
  // the verdict. A change on the window before the program read the clock after handing it
  // over is the machine holding the program back there (its question of where the count
  // stood came late too).
  std::optional<Verdict> AsReached(bool words, std::int64_t handed_ns, long at) const {
    const char* what = words ? "the words" : "the blank";
    const Truth::Change* change = ChangeAfter(t, words, handed_ns);
    if (!change) {
      return FaultOf(std::string(words ? "the set" : "the blank") +
                     " never reached the window, as the X server told");
    }
    if (ShownBy(t, *change, handed_ns, at)) return std::nullopt;
    const long late = t.refreshes[at].number - NumberAt(change->next);
    std::ostringstream why;
    why << (words ? "onset" : "offset") << " dated " << late
        << " refreshes after the first that followed " << what << " on the screen";
    if (change->arrival < handed_ns && late > 0) {
      return HeldBack(why.str(), handed_ns - change->arrival);
    }
    // The server took the pixels before the tick that showed them, but answered the
    // question sent right behind them only after it: it was held back between the two.
    if (late == 1 && change->next < t.refreshes.size()) {
      const std::int64_t tick = t.refreshes[change->next].ns + t.mono_minus_display_ns;
      const timing::Shown kind = words ? timing::Shown::Words : timing::Shown::Blank;
      for (const Counted& c : views.counted) {
        if (c.what != kind || c.arrival_ns < handed_ns) continue;
        if (c.arrival_ns > tick && change->arrival < tick) {
          return HeldServer(why.str(), (c.arrival_ns - change->arrival) / 1e6);
        }
        // Xwayland keeps each window's count apart, each bumped as it hears from its
        // compositor, and dates an answer by its window's last bump: the program's window's
        // had reached the refresh before the onset before the change was seen, though the
        // client's window's reached it later. (Xvfb dates an answer by the moment it was
        // asked, and its count is one for all windows.)
        const std::int64_t counted = c.count.ns + t.mono_minus_display_ns;
        if (t.xwayland && c.count.seq + 1 == t.refreshes[at].seq && counted < change->arrival &&
            counted > handed_ns - 17'000'000) {
          return LateOf(why.str() + ", Xwayland's count for the program's window had reached " +
                        std::to_string(c.count.seq) + " " + Ms((change->arrival - counted) / 1e6) +
                        " ms before the change was seen, the client's window's " +
                        Ms((tick - change->arrival) / 1e6) + " ms after it");
        }
        break;
      }
    }
    return FaultOf(why.str());
  }

  long NumberAt(std::size_t index) const {
    return index < t.refreshes.size() ? t.refreshes[index].number : -1;
  }
};

}  // namespace

long Truth::Of(const timing::Refresh& refresh) const {
  if (x11) {
    const auto at =
        std::lower_bound(refreshes.begin(), refreshes.end(), refresh.seq,
                         [](const Refresh& r, std::uint64_t seq) { return r.seq < seq; });
    return at == refreshes.end() || at->seq != refresh.seq ? -1 : at - refreshes.begin();
  }
  const std::int64_t ns = refresh.ns;
  const auto near = std::lower_bound(refreshes.begin(), refreshes.end(), ns - 200'000,
                                     [](const Refresh& r, std::int64_t at) { return r.ns < at; });
  if (near == refreshes.end() || std::llabs(near->ns - ns) > 200'000) return -1;
  return near - refreshes.begin();
}

long Truth::After(std::int64_t mono_ns) const {
  const std::int64_t ns = mono_ns - mono_minus_display_ns;
  const auto next = std::upper_bound(refreshes.begin(), refreshes.end(), ns,
                                     [](std::int64_t at, const Refresh& r) { return at < r.ns; });
  return next == refreshes.end() ? -1 : next - refreshes.begin();
}

double Truth::TypicalStepBetween(std::int64_t from_mono_ns, std::int64_t to_mono_ns) const {
  std::vector<double> steps;
  const Refresh* last = nullptr;
  for (const Refresh& r : refreshes) {
    if (!r.client || r.arrival < from_mono_ns || r.arrival > to_mono_ns) continue;
    if (last) steps.push_back((r.ns - last->ns) / 1e6);
    last = &r;
  }
  return steps.size() >= 10 ? Median(steps) : 0;
}

double Truth::PeriodBetween(std::int64_t from_mono_ns, std::int64_t to_mono_ns) const {
  std::vector<std::int64_t> moments;
  std::vector<const Refresh*> counted;
  for (const Refresh& r : refreshes) {
    if (!r.client || r.arrival < from_mono_ns || r.arrival > to_mono_ns) continue;
    moments.push_back(r.ns);
    counted.push_back(&r);
  }
  if (!x11) return PeriodOf(moments);
  // X11's Present counts the refreshes itself: the slope of the times over the count, fitted
  // through all of them, so that one tick the server dated late (on a busy machine) barely
  // moves it.
  if (counted.size() < 10) return 0;
  double mean_x = 0, mean_y = 0;
  for (const Refresh* r : counted) {
    mean_x += static_cast<double>(r->number - counted[0]->number);
    mean_y += static_cast<double>(r->ns - counted[0]->ns);
  }
  mean_x /= static_cast<double>(counted.size());
  mean_y /= static_cast<double>(counted.size());
  double sxx = 0, sxy = 0;
  for (const Refresh* r : counted) {
    const double x = static_cast<double>(r->number - counted[0]->number) - mean_x;
    sxx += x * x;
    sxy += x * (static_cast<double>(r->ns - counted[0]->ns) - mean_y);
  }
  return sxx > 0 ? sxy / sxx / 1e6 : 0;
}

Truth Truth::WithReports(const std::vector<News>& news) const {
  Truth t = *this;
  if (x11) return t;
  for (const News& n : news) {
    if (t.Of(n.refresh) >= 0) continue;
    const auto at = std::upper_bound(t.refreshes.begin(), t.refreshes.end(), n.refresh.ns,
                                     [](std::int64_t ns, const Refresh& r) { return ns < r.ns; });
    t.refreshes.insert(at, {n.refresh.ns, 0, n.arrival_ns, 0, /*client=*/false});
  }
  Number(t);
  return t;
}

DisplayLog::DisplayLog(velm::TVELMf1* form) {
  const QString platform = QGuiApplication::platformName();
  x11_ = platform == QLatin1String("xcb");
  if (!x11_ && platform != QLatin1String("wayland")) return;
  std::vector<std::string> words;
  if (x11_) {
    if (!form) return;
    QWidget* label = form->laDispWords.Widget();
    QWidget* window = label->window();
    const QPoint at = label->mapTo(window, QPoint(0, 0));
    char rect[64], blank[16];
    std::snprintf(rect, sizeof rect, "%d,%d,%d,%d", at.x(), at.y(), label->width(),
                  label->height());
    std::snprintf(blank, sizeof blank, "%06x",
                  label->palette().color(QPalette::Window).rgb() & 0xffffff);
    words = {VELM_X11_REFRESHES, "-w", std::to_string(window->winId()), "-r", rect, "-b", blank};
  } else {
    words = {VELM_WAYLAND_REFRESHES};
  }
  if (words.front().empty()) return;  // built without it
  char path[] = "/tmp/velm-refreshes.XXXXXX";
  const int out = mkstemp(path);
  if (out < 0) return;
  path_ = path;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out, STDOUT_FILENO);
    close(out);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out);
}

DisplayLog::~DisplayLog() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!path_.empty()) unlink(path_.c_str());
}

Truth DisplayLog::Read() const {
  std::ifstream in(path_);
  if (!x11_) return ParseWayland(in);
  Truth t = ParseX11(in);
  t.xwayland = qgetenv("VELM_TEST_DISPLAY") == "xwayland";
  return t;
}

bool DisplayLog::WaitForRefreshes(int refreshes, int ms) const {
  for (int waited = 0; waited <= ms; waited += 20) {
    const Truth t = Read();
    if (static_cast<int>(std::max(t.refreshes.size(), t.frames.size())) >= refreshes) return true;
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return false;
}

bool DisplayLog::WaitForSteadyPace(int ms) const {
  // A display that presents nothing a client can date has no pace to wait for.
  if (!WaitForRefreshes(30, ms)) return false;
  for (int waited = 0; waited <= ms; waited += 50) {
    const Truth t = Read();
    if (!t.presents) return true;
    const std::size_t n = t.refreshes.size();
    const bool long_enough =
        n > 0 && t.refreshes.back().arrival - t.refreshes.front().arrival >= 2'000'000'000;
    if (long_enough && n >= 81) {
      std::vector<std::int64_t> before, now;
      for (std::size_t i = n - 81; i < n - 40; ++i) before.push_back(t.refreshes[i].ns);
      for (std::size_t i = n - 41; i < n; ++i) now.push_back(t.refreshes[i].ns);
      const double a = PeriodOf(before), b = PeriodOf(now);
      if (a > 0 && b > 0 && std::fabs(a / b - 1) < 0.01) return true;
    }
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return false;
}

bool WaitForFrameClock(velm::TVELMf1& form, int ms) {
  timing::FrameClock* clock = form.WordsExposure().Frames();
  for (int waited = 0; waited < ms; waited += 10) {
    if (clock && clock->Paces()) return true;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return clock && clock->Paces();
}

namespace {

// Notes every event the program's thread handles, and when its event loop sleeps.
class LoopLog : public QObject {
 public:
  explicit LoopLog(FrameViews& views) : views_(views) {
    views_.handled.reserve(1 << 16);
    QCoreApplication::instance()->installEventFilter(this);
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    connect(
        loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { asleep_ = SteadyNs(); },
        Qt::DirectConnection);
    connect(
        loop, &QAbstractEventDispatcher::awake, this,
        [this] {
          if (asleep_ >= 0) views_.sleeps.push_back({asleep_, SteadyNs()});
          asleep_ = -1;
        },
        Qt::DirectConnection);
  }
  ~LoopLog() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    views_.handled.push_back(
        {SteadyNs(), static_cast<int>(event->type()), receiver->metaObject()->className()});
    return false;
  }

 private:
  FrameViews& views_;
  std::int64_t asleep_ = -1;
};

}  // namespace

std::map<std::uint32_t, int> PlannedBefore(const std::deque<timing::ExposureRecord>& records,
                                           std::size_t first) {
  std::map<std::uint32_t, int> planned;
  for (std::size_t i = 0; i < first && i < records.size(); ++i) {
    const timing::ExposureRecord& r = records[i];
    if (r.in_frames && (i == 0 || !records[i - 1].replaced)) planned[r.view_ms] = r.planned;
  }
  return planned;
}

FrameViews RunFrameViews(velm::TVELMf1& form, std::uint32_t view_ms, int sets) {
  FrameViews views;
  const WakeProbe probe;
  std::optional<LoopLog> loop_log;
  loop_log.emplace(views);
  timing::FrameClock* clock = form.WordsExposure().Frames();
  auto heard = std::move(clock->on_presented);
  clock->on_presented = [&views, &heard](timing::Shown what, const timing::Refresh& r) {
    views.news.push_back({what, r, SteadyNs()});
    if (heard) heard(what, r);
  };
  auto counted = std::move(clock->on_counted);
  clock->on_counted = [&views, &counted](timing::Shown what, const timing::Refresh& count,
                                         std::int64_t ns) {
    views.counted.push_back({what, ns, count});
    if (counted) counted(what, count, ns);
  };
  form.Timer1.SetInterval(view_ms);
  const auto& records = form.WordsExposure().Records();
  const std::size_t first = records.size();
  std::mt19937 gen(view_ms);
  std::size_t answered = 0;  // the records there were at the last answer
  bool going = false;
  QEventLoop loop;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const std::size_t count = records.size();
    const bool ended = count > 0 && records.back().ended;
    if (count - first >= static_cast<std::size_t>(sets) && ended) {
      loop.quit();
    } else if (!form.State().RoundRunning && !going) {
      going = true;  // the round is over (or not begun): the learner starts the next
      QTimer::singleShot(20, &loop, [&form, &going] {
        form.buGoClick(nullptr);
        going = false;
      });
    } else if (ended && answered != count && form.eAns.Enabled()) {
      answered = count;  // the question is asked: the learner answers a little later
      QTimer::singleShot(5 + static_cast<int>(gen() % 20), &loop,
                         [&form] { PostAnswer(form.eAns.LineEdit()); });
    }
  });
  watch.start(1);
  loop.exec();
  watch.stop();
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  clock->on_presented = std::move(heard);
  clock->on_counted = std::move(counted);
  views.records.assign(records.begin() + static_cast<long>(first), records.end());
  views.planned_before = PlannedBefore(records, first);
  loop_log.reset();
  views.late_wakes = probe.Seen();
  views.program_waits = probe.Waits();
  views.thread = probe.Samples();
  return views;
}

namespace {

// What the program's thread did between `from` and `to`, in milliseconds from `zero`: each
// stretch it ran or was blocked in one system call, the event loop's sleeps, and the events
// it began to handle. For a developer to tell why a timer's blank came late.
void ThreadAbout(std::ostream& out, const FrameViews& views, std::int64_t zero, std::int64_t from,
                 std::int64_t to) {
  const auto at = [zero](std::int64_t ns) { return Ms((ns - zero) / 1e6); };
  out << "\n    the program's thread, from the view's due end:";
  const ThreadSample* begun = nullptr;
  const ThreadSample* last = nullptr;
  const auto close = [&] {
    if (!begun) return;
    out << "\n      " << at(begun->at_ns) << " to " << at(last->at_ns) << ": "
        << (begun->syscall == -1   ? std::string("running")
            : begun->syscall == -2 ? std::string("unknown")
                                   : "in system call " + std::to_string(begun->syscall))
        << (begun->asleep_until_ns >= 0 ? ", asleep until " + at(begun->asleep_until_ns)
                                        : std::string())
        << ", on a processor " << Ms((last->ran_ns - begun->ran_ns) / 1e6) << " ms";
  };
  for (const ThreadSample& s : views.thread) {
    if (s.at_ns < from || s.at_ns > to) continue;
    if (!begun || s.syscall != begun->syscall || s.asleep_until_ns != begun->asleep_until_ns) {
      close();
      begun = &s;
    }
    last = &s;
  }
  close();
  for (const LoopSleep& s : views.sleeps) {
    if (s.to_ns >= from && s.from_ns <= to) {
      out << "\n      the event loop asleep " << at(s.from_ns) << " to " << at(s.to_ns);
    }
  }
  for (const Handled& h : views.handled) {
    if (h.at_ns >= from && h.at_ns <= to) {
      out << "\n      event " << h.type << " to " << h.receiver << " at " << at(h.at_ns);
    }
  }
}

// The time the program's thread was ready to run but off a processor between `from` and
// `to`: between two samples that found it neither blocked nor asleep, what it did not run.
// The kernel counts a wait in its run queue only once the thread is back on a processor,
// and not at all the time a virtual machine's host kept its processor; this sees both.
std::int64_t HeldOffAProcessorNs(const std::vector<ThreadSample>& samples, std::int64_t from,
                                 std::int64_t to) {
  std::int64_t held = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const ThreadSample &a = samples[i - 1], &b = samples[i];
    if (a.at_ns < from || b.at_ns > to || a.syscall != -1 || b.syscall != -1) continue;
    if (a.ran_ns < 0 || b.ran_ns < 0) continue;
    held += std::max<std::int64_t>(0, (b.at_ns - a.at_ns) - (b.ran_ns - a.ran_ns));
  }
  return held;
}

// The changes of the words line the client saw between `from` and `to`, in milliseconds
// from the set's hand-over: for a developer to tell a change the client saw late from one
// that never came.
void ChangesAbout(std::ostream& out, const Truth& t, std::int64_t zero, std::int64_t from,
                  std::int64_t to) {
  out << "\n    the client saw, from the set's hand-over:";
  for (const Truth::Change& c : t.changes) {
    if (c.arrival < from || c.arrival > to) continue;
    out << "\n      " << (c.words ? "words" : "blank") << " at " << Ms((c.arrival - zero) / 1e6);
  }
}

// How long past the time it asked to wake the kernel left the program's thread asleep,
// between `from` and `to`, in a sleep it asked to end by `latest`: the machine's lateness,
// where the time asked for was the program's own right one.
std::int64_t LeftAsleepNs(const std::vector<ThreadSample>& samples, std::int64_t from,
                          std::int64_t to, std::int64_t latest) {
  std::int64_t overslept = 0;
  for (const ThreadSample& s : samples) {
    if (s.at_ns < from || s.at_ns > to || s.asleep_until_ns < 0 || s.asleep_until_ns > latest) {
      continue;
    }
    overslept = std::max(overslept, s.at_ns - s.asleep_until_ns);
  }
  return overslept;
}

// A set timed by the view timer: on view for the view time by the timer, never short of it
// (the blank's lag is at most 1 ms) nor longer by half a refresh; on X11 the set and its
// blank seen reaching the window. How long the display showed it, each end at the first
// refresh after its hand-over, is recorded: on Wayland the client sees the compositor's
// refreshes, not the program's pixels, and a display late with them is not the program. A
// blank late because the machine woke the view timer's thread late is recorded: a thread of
// the machine's own, woken as late about the moment the view time ended, tells it, or the
// program's thread seen still asleep that long past the right time it asked to wake (a
// virtual machine's host that holds the processor the thread sleeps on holds its wake-up).
Verdict JudgeTimer(const timing::ExposureRecord& r, const Truth& t, double period,
                   const FrameViews& views) {
  std::ostringstream why;
  if (r.in_frames) return FaultOf("counted in refreshes, not measured by the timer");
  if (!r.ended) return FaultOf("never ended");
  Verdict v;
  if (r.replaced) return v;  // the next set took its place
  const double timed = (r.offset_ns - r.onset_ns) / 1e6;
  v.on_view_ms = timed;
  if (timed < r.view_ms - 1.05 || (period > 0 && timed > r.view_ms + period / 2)) {
    why << "on view " << Ms(timed) << " ms by the timer";
    if (timed > r.view_ms) {
      // The machine's lateness, recorded with the time on view by the timer.
      const auto recorded = [&] {
        v.kind = Verdict::Late;
        v.why = why.str();
        return v;
      };
      const std::int64_t due = r.onset_ns + static_cast<std::int64_t>(r.view_ms) * 1'000'000;
      const auto late = static_cast<std::int64_t>((timed - r.view_ms - 1.05) * 1e6);
      for (const LateWake& w : views.late_wakes) {
        if (w.due_ns >= due - 5'000'000 && w.due_ns <= r.offset_ns && w.late_ns >= late) {
          why << ", the machine woke a thread of its own " << Ms(w.late_ns / 1e6)
              << " ms late then";
          return recorded();
        }
      }
      std::int64_t waited = 0;
      for (const ThreadWait& w : views.program_waits) {
        if (w.at_ns >= due - 5'000'000 && w.at_ns <= r.offset_ns + 1'000'000) waited += w.waited_ns;
      }
      waited = std::max(waited, HeldOffAProcessorNs(views.thread, due - 5'000'000, r.offset_ns));
      const std::int64_t asleep =
          LeftAsleepNs(views.thread, due - 5'000'000, r.offset_ns, due + 1'050'000);
      if (asleep > 0 && asleep + waited >= late) {
        why << ", the machine left the program's thread asleep " << Ms(asleep / 1e6)
            << " ms past the time it asked to wake";
        if (waited > 0) why << " and waiting for a processor " << Ms(waited / 1e6) << " ms";
        return recorded();
      }
      if (waited >= late) {
        why << ", the machine kept the program's thread waiting for a processor "
            << Ms(waited / 1e6) << " ms then";
        return recorded();
      }
      ThreadAbout(why, views, due, due - 5'000'000, r.offset_ns + 1'000'000);
    }
    return FaultOf(why.str());
  }
  // Each end as the display showed it: the first refresh after the hand-over.
  double shown = -1;
  if (t.x11) {
    const Truth::Change* words = ChangeAfter(t, true, r.onset_handed_ns);
    const Truth::Change* blank = ChangeAfter(t, false, r.offset_handed_ns);
    if (!words || !blank) {
      why << (words ? "its blank" : "the set") << " never reached the window, as the client saw"
          << " (its blank handed over at " << Ms((r.offset_handed_ns - r.onset_handed_ns) / 1e6)
          << ")";
      ChangesAbout(why, t, r.onset_handed_ns, r.onset_handed_ns - 50'000'000,
                   r.offset_handed_ns + 200'000'000);
      return FaultOf(why.str());
    }
    if (blank->next < t.refreshes.size() && words->next < t.refreshes.size()) {
      shown = (t.refreshes[blank->next].ns - t.refreshes[words->next].ns) / 1e6;
    }
  } else if (t.presents) {
    const long on = t.After(r.onset_handed_ns), off = t.After(r.offset_handed_ns);
    if (on >= 0 && off >= 0) shown = (t.refreshes[off].ns - t.refreshes[on].ns) / 1e6;
  } else if (!t.frames.empty()) {
    const auto after = [&t](std::int64_t ns) {
      const auto next = std::upper_bound(t.frames.begin(), t.frames.end(), ns);
      return next == t.frames.end() ? -1 : *next;
    };
    const std::int64_t on = after(r.onset_handed_ns), off = after(r.offset_handed_ns);
    if (on >= 0 && off >= 0) shown = (off - on) / 1e6;
  }
  if (shown >= 0) {
    v.on_view_ms = shown;
    // Each end waits for the display's next refresh: more than a refresh and a half apart,
    // the display was late (a busy compositor or X server), which is recorded.
    if (period > 0 && std::fabs(shown - timed) > 1.5 * period) {
      why << "on view " << Ms(timed) << " ms by the timer, " << Ms(shown)
          << " ms as the display showed it";
      v.kind = Verdict::Late;
      v.why = why.str();
    }
  }
  return v;
}

void Count(FrameCheck& check, const timing::ExposureRecord& r, std::size_t set, const Verdict& v) {
  ++check.exposures;
  check.missed += r.missed;
  if (r.discarded) ++check.discarded;
  if (v.on_view_ms >= 0) check.on_view_ms.push_back(v.on_view_ms);
  const std::string which =
      "set " + std::to_string(set + 1) + " of " + std::to_string(r.view_ms) + " ms: ";
  switch (v.kind) {
    case Verdict::OnPlan:
      ++check.on_plan;
      break;
    case Verdict::Late:
      ++check.late;
      check.notes.push_back(which + v.why);
      break;
    case Verdict::Fault:
      check.faults.push_back(which + v.why);
      break;
  }
}

// The display's period while the run's sets were shown.
double RunPeriod(const FrameViews& views, const Truth& t) {
  if (views.records.empty()) return t.period_ms;
  const std::int64_t from = views.records.front().onset_handed_ns;
  const std::int64_t to = EndOf(views.records.back(), t) + 100'000'000;
  const double period = t.PeriodBetween(from, to);
  return period > 0 ? period : t.period_ms;
}

}  // namespace

bool PaceMovedTheCount(std::uint32_t view_ms, double pace_before, double pace, int count_before,
                       int count) {
  if (pace <= 0 || pace_before <= 0 || count == count_before) return false;
  const double now = view_ms / pace, moved = now - view_ms / pace_before;
  const bool nearest = count > count_before ? now > count - 0.5 : now < count + 0.5;
  return moved != 0 && (moved > 0) == (count > count_before) && nearest;
}

std::string DisplayUnsteady(const Truth& truth, std::int64_t from_mono_ns,
                            std::int64_t to_mono_ns) {
  // An X server whose count runs ahead of the one it tells (Xwayland 24) keeps no count for
  // a window while nothing is asked of it: the program takes no clock from it.
  if (truth.lags) return "its count runs one ahead of the one it tells, and rests";
  const double period = truth.PeriodBetween(from_mono_ns, to_mono_ns);
  if (period <= 0) return "too few refreshes to know their pace";
  const std::string unsteady = Unsteady(truth, period, from_mono_ns, to_mono_ns);
  return unsteady.empty() ? OffTheGrid(truth, period, from_mono_ns, to_mono_ns) : unsteady;
}

namespace {

// What the client and the program saw about a set's onset and about its end, in
// milliseconds from the hand-over of its words: for a developer to tell the display's part
// from the program's.
void SceneAbout(std::ostringstream& out, const Truth& t, const FrameViews& views, std::int64_t zero,
                std::int64_t from, std::int64_t to) {
  const auto at = [zero](std::int64_t mono_ns) { return Ms((mono_ns - zero) / 1e6); };
  for (std::size_t i = 0; i < t.refreshes.size(); ++i) {
    for (const Truth::Change& c : t.changes) {
      if (c.next == i && c.arrival >= from && c.arrival <= to) {
        out << "    the client saw " << (c.words ? "words" : "blank") << " at " << at(c.arrival)
            << "\n";
      }
    }
    const Truth::Refresh& f = t.refreshes[i];
    const std::int64_t mono = f.ns + t.mono_minus_display_ns;
    if (mono < from || mono > to) continue;
    out << "    refresh " << f.seq << " (" << f.number << ") at " << at(mono) << ", heard at "
        << at(f.arrival) << (f.client ? "" : " by the program only") << "\n";
  }
  for (const News& n : views.news) {
    if (n.arrival_ns < from || n.arrival_ns > to) continue;
    out << "    the program heard of refresh " << n.refresh.seq << " at "
        << at(n.refresh.ns + t.mono_minus_display_ns) << ", at " << at(n.arrival_ns) << "\n";
  }
  for (const Counted& c : views.counted) {
    if (c.arrival_ns < from || c.arrival_ns > to) continue;
    out << "    the program was told the count stood at " << c.count.seq << " (dated "
        << at(c.count.ns + t.mono_minus_display_ns) << ") for its "
        << (c.what == timing::Shown::Words ? "words" : "blank") << ", at " << at(c.arrival_ns)
        << "\n";
  }
}

std::string SceneOf(const Truth& t, const FrameViews& views, const timing::ExposureRecord& r) {
  std::ostringstream out;
  const std::int64_t zero = r.onset_handed_ns;
  const auto at = [zero](std::int64_t mono_ns) { return Ms((mono_ns - zero) / 1e6); };
  out << "    (from the hand-over of its words) the program dated its onset " << r.onset_seq
      << " at " << at(r.onset_ns + t.mono_minus_display_ns) << ", its offset " << r.offset_seq
      << " at " << at(r.offset_ns + t.mono_minus_display_ns) << ", handed over at "
      << at(r.offset_handed_ns) << "\n";
  SceneAbout(out, t, views, zero, zero - 60'000'000, zero + 60'000'000);
  const std::int64_t end = EndOf(r, t);
  if (r.ended && end > zero + 60'000'000) {
    out << "    about its end:\n";
    SceneAbout(out, t, views, zero, std::max(zero + 60'000'001, end - 60'000'000),
               end + 60'000'000);
  }
  return out.str();
}

}  // namespace

FrameCheck CheckFrameViews(const FrameViews& views, const Truth& truth) {
  FrameCheck check;
  const double period = RunPeriod(views, truth);
  check.period_ms = period;
  if (period <= 0) {
    check.faults.push_back("the independent client saw too few refreshes to know their period");
    return check;
  }
  const Truth t = truth.WithReports(views.news);
  FrameJudge judge{t, views, period, {}, {}};
  for (std::size_t i = 0; i < views.records.size(); ++i) {
    const timing::ExposureRecord* before = i > 0 ? &views.records[i - 1] : nullptr;
    const std::size_t faults = check.faults.size();
    Count(check, views.records[i], i, judge.Judge(views.records[i], before));
    if (check.faults.size() > faults) check.scenes.push_back(SceneOf(t, views, views.records[i]));
  }
  return check;
}

FrameCheck CheckTimerViews(const FrameViews& views, const Truth& truth) {
  FrameCheck check;
  const double refreshes = RunPeriod(views, truth);
  const double period = refreshes > 0 ? refreshes : truth.frame_period_ms;
  check.period_ms = period;
  for (std::size_t i = 0; i < views.records.size(); ++i) {
    Count(check, views.records[i], i, JudgeTimer(views.records[i], truth, period, views));
  }
  return check;
}

void Add(FrameCheck& to, const FrameCheck& from) {
  to.exposures += from.exposures;
  to.on_plan += from.on_plan;
  to.late += from.late;
  to.missed += from.missed;
  to.discarded += from.discarded;
  to.on_view_ms.insert(to.on_view_ms.end(), from.on_view_ms.begin(), from.on_view_ms.end());
  to.faults.insert(to.faults.end(), from.faults.begin(), from.faults.end());
  to.notes.insert(to.notes.end(), from.notes.begin(), from.notes.end());
  to.scenes.insert(to.scenes.end(), from.scenes.begin(), from.scenes.end());
}

}  // namespace bench
