#include "timing/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace timing {

namespace {
// Should the refreshes stop coming, a view counted in them ends this long after the view
// time.
constexpr double kBackstopRefreshes = 3;
constexpr std::int64_t kBackstopSlackNs = 50'000'000;
// Calibration goes on this many refreshes once the period is steady, to firm it up.
constexpr int kCalibrationAfterSteady = 30;
// A display that says its refreshes are real is paced only where the period it says it has
// and the one learnt agree this well.
constexpr double kReportedAgreement = 0.01;

// A period outside this is no display's refresh (10 to 500 Hz).
bool Plausible(double period_ms) {
  return period_ms >= 2 && period_ms <= 100;
}
}  // namespace

const char* Describe(ClockReason reason) {
  switch (reason) {
    case ClockReason::kPaced:
      return "counted in refreshes";
    case ClockReason::kNoFrames:
      return "no news of refreshes from the display system";
    case ClockReason::kNotReal:
      return "the display system's refreshes are a clock of its own";
    case ClockReason::kLearning:
      return "the refresh period is still being learnt";
    case ClockReason::kUnsteady:
      return "the refreshes stopped coming in step";
    case ClockReason::kImplausible:
      return "the period learnt is no display's";
    case ClockReason::kDisagrees:
      return "the period learnt is not the one the display system gives";
  }
  return "";
}

FramePacer::FramePacer(Steps steps) : steps_(std::move(steps)) {}

std::int64_t FramePacer::BackstopNs(std::uint32_t view_ms, double period_ms) {
  return std::int64_t{view_ms} * 1'000'000 + std::llround(kBackstopRefreshes * period_ms * 1e6) +
         kBackstopSlackNs;
}

ClockReason FramePacer::Judge(bool real, bool chosen_by_test) const {
  if (!real && !chosen_by_test) return ClockReason::kNotReal;
  if (!period_.Steady()) return period_.Doubted() ? ClockReason::kUnsteady : ClockReason::kLearning;
  const double period = period_.Ms(), reported = period_.ReportedMs();
  if (!Plausible(period)) return ClockReason::kImplausible;
  // A test's choice goes by the presented times alone.
  if (!chosen_by_test && reported > 0 &&
      std::abs(period - reported) > kReportedAgreement * reported)
    return ClockReason::kDisagrees;
  return ClockReason::kPaced;
}

void FramePacer::Forget() {
  period_.Forget();
  plan_.Forget();
  back_to_back_ = false;
}

// A view counted in refreshes drives them on itself; otherwise a refresh is asked for at
// once. Should a chain of them be under way already, the two meet at the next refresh, whose
// news asks for the next only once.
void FramePacer::Calibrate(int refreshes) {
  calibrating_ = refreshes;
  const bool counting = view_ && view_->in_frames && !view_->ticked;
  if (refreshes > 0 && !counting) RequestRefresh();
}

void FramePacer::Stall() {
  period_.Stall();
  outstanding_ = 0;
  calibrating_ = 0;
  back_to_back_ = false;
  requested_after_.reset();
}

bool FramePacer::Waiting() const {
  const bool counting = view_ && view_->in_frames && !view_->ticked;
  return counting || !awaiting_onset_.empty() || blank_pending_ || blank_lost_ || calibrating_ > 0;
}

void FramePacer::BeginView(std::uint32_t view_ms, bool in_frames, ClockReason why) {
  const double period = PeriodMs();
  const int planned = in_frames && period > 0 ? plan_.Plan(view_ms, period) : 0;
  if (planned > 0) {
    why = ClockReason::kPaced;
  } else if (why == ClockReason::kPaced) {
    why = ClockReason::kLearning;  // asked for refreshes, but no period is steady
  }
  view_ = View{view_ms, planned > 0, planned, planned > 0 ? period : 0, why, std::nullopt};
  end_.reset();
}

// The view timer stopped. Before the view's count was reached (the backstop), whatever of
// it is still open ends now, as missed: its refreshes did not come in time.
void FramePacer::EndView() {
  if (!view_) return;
  const bool cut_short = view_->in_frames && !view_->ticked;
  view_.reset();
  if (!cut_short) return;
  bool open = !awaiting_onset_.empty();
  for (const Open& set : awaiting_onset_) TimeOut(set.record, 0);
  awaiting_onset_.clear();
  if (on_view_ && Record(on_view_->record).in_frames) {
    ExpireOnView();
    open = true;
  }
  if (open) Stall();
}

bool FramePacer::Counts(Shown what) const {
  switch (what) {
    case Shown::Words:
      return view_ && view_->in_frames;
    case Shown::Blank:
      return on_view_ && records_[on_view_->record - first_kept_].in_frames;
    case Shown::Frame:
      return true;
  }
  return false;
}

std::uint64_t FramePacer::NewRecord(const ExposureRecord& record) {
  records_.push_back(record);
  if (records_.size() > kRecordsKept) {
    records_.pop_front();
    ++first_kept_;
    while (!awaiting_onset_.empty() && awaiting_onset_.front().record < first_kept_) {
      awaiting_onset_.pop_front();
    }
    if (on_view_ && on_view_->record < first_kept_) on_view_.reset();
  }
  return first_kept_ + records_.size() - 1;
}

void FramePacer::HandedOver(Shown what, std::int64_t ns) {
  if (what == Shown::Words) {
    ExposureRecord record;
    record.view_ms = view_ ? view_->view_ms : 0;
    record.in_frames = view_ && view_->in_frames;
    // The period the plan was made with: a set drawn later in the view is counted to the
    // same plan, though the period may have been given up since.
    record.period_ms = record.in_frames ? view_->period_ms : 0;
    record.onset_handed_ns = ns;
    record.clock = view_ ? view_->why : ClockReason::kNoFrames;
    // A set measured by the timer ends the one on view there and then; one counted in
    // refreshes, at the refresh that shows it.
    if (on_view_) {
      ExposureRecord& before = Record(on_view_->record);
      if (before.in_frames && !record.in_frames) {
        ExpireOnView();  // its news did not come before the next set
      } else if (!before.in_frames) {
        before.offset_ns = ns;
        before.replaced = before.ended = true;
        on_view_.reset();
      }
    }
    if (record.in_frames) {
      if (!view_->deadline_ns) {
        view_->deadline_ns = ns + BackstopNs(view_->view_ms, record.period_ms);
      }
      awaiting_onset_.push_back({NewRecord(record), *view_->deadline_ns});
      ++outstanding_;
      return;
    }
    record.onset_ns = ns;
    on_view_ = Open{NewRecord(record), 0};
  } else if (what == Shown::Blank && on_view_) {
    ExposureRecord& record = Record(on_view_->record);
    record.offset_handed_ns = ns;
    if (record.in_frames) {
      blank_pending_ = true;
      ++outstanding_;
      return;
    }
    record.offset_ns = ns;
    record.ended = true;
    on_view_.reset();
  }
}

long FramePacer::IndexOf(const Refresh& refresh) {
  return last_index_ + period_.Add(refresh, back_to_back_);
}

// News held back (the machine kept the program from it, say) may come when later refreshes
// have passed already: how many, by the time it was heard, beyond the usual delay. A
// millisecond's doubt goes to fewer.
long FramePacer::RefreshesSinceNews(const Refresh& refresh, std::int64_t heard_ns) {
  const std::int64_t delay = heard_ns - refresh.ns;
  const std::size_t kept = std::min(delays_seen_, kDelaysKept);
  std::array<std::int64_t, kDelaysKept> sorted = delays_;
  delays_[delays_seen_++ % kDelaysKept] = delay;
  if (kept == 0 || !view_ || !view_->in_frames) return 0;  // only a counted view asks
  const double period = view_->period_ms;
  std::nth_element(sorted.begin(), sorted.begin() + kept / 2, sorted.begin() + kept);
  const double late_ms = static_cast<double>(delay - sorted[kept / 2]) / 1e6 - 1;
  return late_ms < period ? 0 : static_cast<long>(late_ms / period);
}

void FramePacer::Presented(Shown what, const Refresh& refresh, std::int64_t heard_ns) {
  if (outstanding_ > 0) --outstanding_;
  const long passed = RefreshesSinceNews(refresh, heard_ns);
  const long index = IndexOf(refresh);
  last_index_ = index;
  back_to_back_ = false;

  if (what == Shown::Words && !awaiting_onset_.empty()) {
    const Open set = awaiting_onset_.front();
    awaiting_onset_.pop_front();
    if (on_view_) EndOnView(refresh, index, /*replaced=*/true);
    SetShown(set, refresh, index);
  } else if (on_view_ && ((what == Shown::Blank && blank_pending_) || blank_lost_)) {
    blank_pending_ = blank_lost_ = false;
    EndOnView(refresh, index, /*replaced=*/false);
  }
  OnRefresh(refresh, index + passed);
}

void FramePacer::SetShown(const Open& set, const Refresh& refresh, long index) {
  ExposureRecord& r = Record(set.record);
  r.onset_ns = refresh.ns;
  r.onset_seq = refresh.seq;
  on_view_ = set;
  on_view_onset_ = index;
  if (!end_ && view_) end_ = index + view_->planned;
  if (end_) r.planned = static_cast<int>(std::max(1L, *end_ - index));
}

void FramePacer::EndOnView(const Refresh& refresh, long index, bool replaced) {
  ExposureRecord& r = Record(on_view_->record);
  r.offset_ns = refresh.ns;
  r.offset_seq = refresh.seq;
  r.frames = static_cast<int>(index - on_view_onset_);
  r.replaced = replaced;
  if (!replaced) r.missed = std::max(r.missed, r.frames - r.planned);
  r.ended = true;
  on_view_.reset();
}

void FramePacer::TimeOut(std::uint64_t record, int frames) {
  ExposureRecord& r = Record(record);
  r.frames = frames;
  r.missed = std::max({r.missed, 1, frames - r.planned});
  r.ended = r.timed_out = true;
}

void FramePacer::ExpireOnView() {
  TimeOut(on_view_->record, static_cast<int>(last_index_ - on_view_onset_));
  on_view_.reset();
  blank_pending_ = blank_lost_ = false;
}

std::optional<std::int64_t> FramePacer::DeadlineNs() const {
  std::optional<std::int64_t> earliest;
  if (!awaiting_onset_.empty()) earliest = awaiting_onset_.front().deadline_ns;
  if (on_view_ && records_[on_view_->record - first_kept_].in_frames) {
    earliest = std::min(earliest.value_or(on_view_->deadline_ns), on_view_->deadline_ns);
  }
  return earliest;
}

// Whatever is still open at its deadline ends as missed, and the display system is taken to
// have stalled.
void FramePacer::Expire(std::int64_t now_ns) {
  bool open = false;
  while (!awaiting_onset_.empty() && awaiting_onset_.front().deadline_ns <= now_ns) {
    TimeOut(awaiting_onset_.front().record, 0);
    awaiting_onset_.pop_front();
    open = true;
  }
  if (on_view_ && Record(on_view_->record).in_frames && on_view_->deadline_ns <= now_ns) {
    ExpireOnView();
    open = true;
  }
  if (open) Stall();
}

// Drives the refreshes on: while a view is counted, each refresh's news asks for the next
// until the one after which the blank must be handed over to show on the planned refresh
// (news heard late counts the refreshes passed since, `now_index`). One refresh brings one
// request, however many reports of it come (the calibration's and a view's, say), so that
// the requests never run in two chains.
void FramePacer::OnRefresh(const Refresh& refresh, long now_index) {
  if (view_ && view_->in_frames) {
    if (!end_ || view_->ticked) return;
    if (now_index >= *end_ - 1) {
      Tick();
    } else {
      RequestRefreshAfter(refresh);
    }
    return;
  }
  if (requested_after_ && *requested_after_ >= refresh.ns) return;
  if (calibrating_ <= 0) return;
  if (period_.Steady()) calibrating_ = std::min(calibrating_, kCalibrationAfterSteady);
  if (--calibrating_ > 0) RequestRefreshAfter(refresh);
}

void FramePacer::RequestRefreshAfter(const Refresh& refresh) {
  if (requested_after_ && *requested_after_ >= refresh.ns) return;
  requested_after_ = refresh.ns;
  RequestRefresh();
}

void FramePacer::Discarded(Shown what) {
  if (outstanding_ > 0) --outstanding_;
  if (what == Shown::Words && !awaiting_onset_.empty()) {
    ExposureRecord& r = Record(awaiting_onset_.front().record);
    awaiting_onset_.pop_front();
    r.discarded = r.ended = true;
  } else if (what == Shown::Blank && blank_pending_ && on_view_) {
    // The blank reached the screen in a later hand-over, whose refresh ends the set.
    Record(on_view_->record).discarded = true;
    blank_pending_ = false;
    blank_lost_ = true;
    RequestRefresh();
  } else if (what == Shown::Frame && outstanding_ == 0) {
    // A hand-over not of ours took the frame's place: ask again, or the refreshes stop.
    const bool counting = view_ && view_->in_frames && end_ && !view_->ticked;
    if (counting || calibrating_ > 0 || blank_lost_) RequestRefresh();
  }
}

void FramePacer::RequestRefresh() {
  back_to_back_ = true;
  ++outstanding_;
  steps_.next_refresh();
}

void FramePacer::Tick() {
  view_->ticked = true;
  back_to_back_ = true;  // the blank is handed over at once
  steps_.end_view();     // runs EndView and hands over the blank, nested
}

}  // namespace timing
