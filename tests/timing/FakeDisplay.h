// A display of a clock of its own, driving a FramePacer as the window and the display
// system do: it refreshes every period (after a few irregular frames as the window maps,
// where told), each refresh dated with jitter; a hand-over is presented at the first
// refresh at least 1 ms after it. Its faults are the tests' to choose: hand-overs that miss
// their refresh, frames it discards, refreshes dated late, news of them held back, a stall,
// a refresh counter that counts refreshes, repaints or nothing, a refresh period it gives
// of itself. The view timer's backstop and the records' deadlines run on its clock too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "timing/FramePacer.h"

namespace timing::test {

enum class Counter { kNone, kRefreshes, kRepaints };

struct DisplayKind {
  double period_ms = 1000.0 / 60;
  double jitter_ms = 0.1;  // each refresh up to this far off the grid, either way
  Counter counter = Counter::kNone;
  std::vector<double> first_frames_ms;  // the irregular frames as the window maps, if any
  double reported_ms = 0;               // the period the display system says it has
  long new_rate_from = 0;               // from this refresh on (if not 0), a new period:
  double new_period_ms = 0;
  long jump_every = 0;  // the grid jumps (if not 0) every so many refreshes, by:
  double jump_ms = 0;
};

class FakeDisplay {
 public:
  explicit FakeDisplay(DisplayKind kind) : kind_(std::move(kind)) {}
  FakeDisplay(double hz, double jitter_ms, bool counts)
      : FakeDisplay(DisplayKind{1000 / hz,
                                jitter_ms,
                                counts ? Counter::kRefreshes : Counter::kNone,
                                {},
                                0,
                                0,
                                0,
                                0,
                                0}) {}

  FramePacer pacer{{[this] { HandOver(Shown::Frame); }, [this] { Blank(); }}};
  std::set<int> late;                 // hand-overs (counted from 0) that miss their refresh
  std::set<int> discarded;            // hand-overs it never shows, saying so at their refresh
  std::set<int> unanswered;           // hand-overs it never tells of at all
  std::map<long, double> dated_late;  // refreshes dated this many ms late
  std::map<long, double> heard_late;  // refreshes whose news comes this many ms late
  bool twice = false;   // each refresh reported twice, as two requests for it are answered
  bool answers = true;  // it tells of what it presents

  // Refresh n's time, and the first refresh at least 1 ms after `ns` (outside any stall).
  std::int64_t RefreshTime(long n) const {
    std::mt19937 gen(static_cast<unsigned>(n));
    const double jitter = std::uniform_real_distribution<double>(-1, 1)(gen) * kind_.jitter_ms;
    const long first = static_cast<long>(kind_.first_frames_ms.size());
    double ms;
    if (n < first) {
      ms = kind_.first_frames_ms[static_cast<std::size_t>(n)];
    } else {
      const double from = first > 0 ? kind_.first_frames_ms.back() : -kind_.period_ms;
      const long change = kind_.new_rate_from > first ? kind_.new_rate_from : n + 1;
      ms = from + static_cast<double>(std::min(n, change) - first + 1) * kind_.period_ms + jitter;
      if (n > change) ms += static_cast<double>(n - change) * kind_.new_period_ms;
      if (kind_.jump_every > 0) {
        ms += static_cast<double>((n - first) / kind_.jump_every) * kind_.jump_ms;
      }
    }
    return kMapNs + static_cast<std::int64_t>(ms * 1e6);
  }
  long RefreshAfter(std::int64_t ns) const {
    long n = FirstAtOrAfter(ns + 1'000'000);
    for (const auto& [from, to] : stalls_) {
      if (RefreshTime(n) >= from && RefreshTime(n) < to) n = FirstAtOrAfter(to);
    }
    return n;
  }
  // Whether `ns` is the date of one of its refreshes, and which; -1 if none.
  long RefreshAt(std::int64_t ns) const {
    const long n = FirstAtOrAfter(ns - 2'000'000);
    for (long k = std::max(0L, n - 1); k <= n + 2; ++k) {
      if (Dated(k) == ns) return k;
    }
    return -1;
  }
  double PeriodMs() const { return kind_.period_ms; }

  // Nothing is presented for `ms` from `at_ns` on: what is handed over meanwhile shows at
  // the first refresh after.
  void Stall(std::int64_t at_ns, double ms) {
    stalls_.emplace_back(at_ns, at_ns + static_cast<std::int64_t>(ms * 1e6));
  }

  void HandOver(Shown what) {
    long n = RefreshAfter(now_);
    const int number = hand_overs_++;
    if (late.count(number)) ++n;
    if (!answers || unanswered.count(number)) return;
    const bool discard = discarded.count(number) > 0;
    const auto held = heard_late.find(n);
    const double held_ms = held == heard_late.end() ? 0 : held->second;
    const std::int64_t heard = RefreshTime(n) + static_cast<std::int64_t>(held_ms * 1e6);
    last_ = events_.emplace(heard, [this, what, n, discard] {
      if (discard) {
        pacer.Discarded(what);
        return;
      }
      const Refresh refresh = Report(n);
      pacer.Presented(what, refresh, now_);
      if (twice) pacer.Presented(Shown::Frame, refresh, now_);
    });
  }
  int HandOvers() const { return hand_overs_; }
  // The display system drops the last hand-over: it never shows.
  void DiscardLast(Shown what) {
    events_.erase(last_);
    pacer.Discarded(what);
  }

  // The round flow's steps as the exposure takes them, with the view timer's backstop.
  void ShowSet(std::uint32_t view_ms) {
    pacer.BeginView(view_ms, true);
    const int view = ++views_;
    const bool counted = pacer.Counts(Shown::Words);
    const double period = pacer.PeriodMs();
    ShowNext();
    if (!counted) return;
    events_.emplace(now_ + FramePacer::BackstopNs(view_ms, period), [this, view] {
      if (views_ == view && pacer.InView()) Blank();
    });
  }
  // Only the hand-overs whose news is wanted are asked about, as the frame clock does.
  void ShowNext() {
    const bool counted = pacer.Counts(Shown::Words);
    pacer.HandedOver(Shown::Words, now_);
    if (counted) HandOver(Shown::Words);
  }
  void Blank() {
    ++views_;
    pacer.EndView();
    const bool counted = pacer.Counts(Shown::Blank);
    pacer.HandedOver(Shown::Blank, now_);
    if (counted) HandOver(Shown::Blank);
  }

  // Runs the display's events in order for `ms` of its time, or up to a moment; the records'
  // deadlines are kept on the way.
  void Run(double ms) { RunTo(now_ + static_cast<std::int64_t>(ms * 1e6)); }
  void RunTo(std::int64_t until) {
    std::optional<std::int64_t> expired;  // a deadline kept, once
    for (;;) {
      const auto deadline = pacer.DeadlineNs();
      const bool event = !events_.empty() && events_.begin()->first <= until;
      if (deadline && deadline != expired && *deadline <= until &&
          (!event || *deadline < events_.begin()->first)) {
        now_ = std::max(now_, *deadline);
        expired = deadline;
        pacer.Expire(now_);
        continue;
      }
      if (!event) break;
      auto next = events_.begin();
      now_ = next->first;
      auto action = std::move(next->second);
      events_.erase(next);
      action();
    }
    now_ = until;
  }
  std::int64_t Now() const { return now_; }

  // Learns the period as the window does when it first shows: refreshes back to back until
  // the calibration ends.
  void Calibrate(int refreshes = 240) {
    pacer.Calibrate(refreshes);
    for (int i = 0; i < refreshes + 10 && pacer.Calibrating(); ++i) Run(kind_.period_ms);
    Run(2 * kind_.period_ms);
  }

  // Shows `sets` sets of `view_ms` one after another, each once the last is blanked.
  void ShowSets(std::uint32_t view_ms, int sets) {
    for (int i = 0; i < sets; ++i) {
      ShowSet(view_ms);
      Run(view_ms + 100);
      Run(7.3 * (i % 20 + 1));  // the learner's answer, at no fixed phase of the refreshes
    }
  }

 private:
  static constexpr std::int64_t kMapNs = 50'000'000;

  long FirstAtOrAfter(std::int64_t ns) const {
    long low = 0, high = 1;
    while (RefreshTime(high) < ns) high *= 2;
    while (low < high) {
      const long mid = (low + high) / 2;
      if (RefreshTime(mid) < ns) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }
  std::int64_t Dated(long n) const {
    const auto late_by = dated_late.find(n);
    const double extra_ms = late_by == dated_late.end() ? 0 : late_by->second;
    return RefreshTime(n) + static_cast<std::int64_t>(extra_ms * 1e6);
  }
  Refresh Report(long n) {
    Refresh refresh{Dated(n), 0, static_cast<std::int64_t>(kind_.reported_ms * 1e6)};
    if (kind_.counter == Counter::kRefreshes) refresh.seq = static_cast<std::uint64_t>(n) + 1000;
    if (kind_.counter == Counter::kRepaints) {
      if (n != last_repaint_) ++repaints_;
      last_repaint_ = n;
      refresh.seq = repaints_;
    }
    return refresh;
  }

  DisplayKind kind_;
  std::int64_t now_ = kMapNs;
  int hand_overs_ = 0;
  int views_ = 0;
  std::uint64_t repaints_ = 0;
  long last_repaint_ = -1;
  std::vector<std::pair<std::int64_t, std::int64_t>> stalls_;
  std::multimap<std::int64_t, std::function<void()>> events_;
  std::multimap<std::int64_t, std::function<void()>>::iterator last_;
};

}  // namespace timing::test
