#include "timing/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace timing {

namespace {
constexpr std::size_t kIntervalsKept = 31;
constexpr std::size_t kIntervalsNeeded = 5;
constexpr double kHalfMargin = 0.01;
// A new period that moves a view time only this close across the half-way mark between two
// counts leaves the count as it was.
constexpr double kHysteresis = 0.03;
// Each interval spans up to this many refreshes, so that the jitter of single presented
// times weighs that much less.
constexpr long kSpan = 8;
}  // namespace

FramePacer::FramePacer(Steps steps) : steps_(std::move(steps)) {}

int FramePacer::FramesFor(std::uint32_t view_ms, double period_ms) {
  if (period_ms <= 0) return 0;
  const double frames = std::floor(view_ms / period_ms + 0.5 + kHalfMargin);
  return std::max(1, static_cast<int>(frames));
}

double FramePacer::PeriodMs() const {
  if (intervals_ms_.size() < kIntervalsNeeded) return 0;
  std::vector<double> sorted(intervals_ms_.begin(), intervals_ms_.end());
  const auto middle = sorted.begin() + static_cast<long>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  return *middle;
}

void FramePacer::Forget() {
  intervals_ms_.clear();
  run_.clear();
  back_to_back_ = false;
}

void FramePacer::Calibrate(int refreshes) {
  calibrating_ = refreshes;
  if (!view_ && refreshes > 0) RequestRefresh();
}

// The same view time gets the same count from one view to the next, however the period
// learnt wavers about the half-way mark.
int FramePacer::Plan(std::uint32_t view_ms) {
  const double period = PeriodMs();
  int frames = FramesFor(view_ms, period);
  if (frames > 0 && plan_ && plan_->view_ms == view_ms && std::abs(frames - plan_->frames) == 1) {
    const double half_way = std::min(frames, plan_->frames) + 0.5;
    if (std::abs(view_ms / period - half_way) < kHysteresis) frames = plan_->frames;
  }
  if (frames > 0) plan_ = Planned{view_ms, frames};
  return frames;
}

void FramePacer::BeginView(std::uint32_t view_ms, bool in_frames) {
  const int planned = in_frames ? Plan(view_ms) : 0;
  view_ = View{view_ms, planned > 0, planned};
  end_.reset();
}

void FramePacer::EndView() {
  if (!view_) return;
  if (on_view_ && view_->in_frames && !view_->ticked) {
    records_[*on_view_].missed = 1;  // the timer ended it: the refreshes did not come
  }
  view_.reset();
}

bool FramePacer::Counts(Shown what) const {
  switch (what) {
    case Shown::Words:
      return view_ && view_->in_frames;
    case Shown::Blank:
      return on_view_ && records_[*on_view_].in_frames;
    case Shown::Frame:
      return true;
  }
  return false;
}

void FramePacer::HandedOver(Shown what, std::int64_t ns) {
  if (what == Shown::Words) {
    ExposureRecord record;
    record.view_ms = view_ ? view_->view_ms : 0;
    record.in_frames = view_ && view_->in_frames;
    record.period_ms = record.in_frames ? PeriodMs() : 0;
    record.onset_handed_ns = ns;
    records_.push_back(record);
    onset_index_.push_back(0);
    const std::size_t index = records_.size() - 1;
    if (record.in_frames) {
      awaiting_onset_.push_back(index);
      ++outstanding_;
      return;
    }
    records_[index].onset_ns = ns;
    if (on_view_) {
      ExposureRecord& before = records_[*on_view_];
      before.offset_ns = ns;
      before.replaced = before.ended = true;
    }
    on_view_ = index;
  } else if (what == Shown::Blank && on_view_) {
    ExposureRecord& record = records_[*on_view_];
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
  if (!last_) return 0;
  const Refresh& last = *last_;
  if (refresh.seq != 0 && last.seq != 0) {
    if (refresh.seq == last.seq) return last_index_;
    if (refresh.seq > last.seq) return last_index_ + static_cast<long>(refresh.seq - last.seq);
  }
  if (refresh.ns <= last.ns) return last_index_;
  const double period = PeriodMs();
  if (period <= 0) return last_index_ + 1;
  const long refreshes = std::lround((refresh.ns - last.ns) / 1e6 / period);
  return last_index_ + std::max(1L, refreshes);
}

// Only refreshes presented back to back measure the period: a display system that idles
// presents the first hand-over after a pause whenever it comes.
void FramePacer::Learn(const Refresh& refresh, long index) {
  if (!last_ || !back_to_back_) run_.clear();
  if (!run_.empty() && index <= run_.back().index) return;  // the same refresh again
  run_.push_back({refresh.ns, index});
  if (run_.size() < 2) return;
  if (run_.size() > kSpan + 1) run_.pop_front();
  const Dated& first = run_.front();
  const double interval = (refresh.ns - first.ns) / 1e6 / static_cast<double>(index - first.index);
  intervals_ms_.push_back(interval);
  if (intervals_ms_.size() > kIntervalsKept) intervals_ms_.pop_front();
}

void FramePacer::Presented(Shown what, const Refresh& refresh) {
  if (outstanding_ > 0) --outstanding_;
  const long index = IndexOf(refresh);
  Learn(refresh, index);
  last_ = refresh;
  last_index_ = index;
  back_to_back_ = false;

  if (what == Shown::Words && !awaiting_onset_.empty()) {
    const std::size_t record = awaiting_onset_.front();
    awaiting_onset_.pop_front();
    if (on_view_) EndOnView(refresh, index, /*replaced=*/true);
    SetShown(record, refresh, index);
  } else if (on_view_ && ((what == Shown::Blank && blank_pending_) || blank_lost_)) {
    blank_pending_ = blank_lost_ = false;
    EndOnView(refresh, index, /*replaced=*/false);
  }
  OnRefresh(index);
}

void FramePacer::SetShown(std::size_t record, const Refresh& refresh, long index) {
  ExposureRecord& r = records_[record];
  r.onset_ns = refresh.ns;
  r.onset_seq = refresh.seq;
  onset_index_[record] = index;
  on_view_ = record;
  if (!r.in_frames) return;
  if (!end_ && view_) end_ = index + view_->planned;
  if (end_) r.planned = static_cast<int>(std::max(1L, *end_ - index));
}

void FramePacer::EndOnView(const Refresh& refresh, long index, bool replaced) {
  ExposureRecord& r = records_[*on_view_];
  r.offset_ns = refresh.ns;
  r.offset_seq = refresh.seq;
  r.frames = static_cast<int>(index - onset_index_[*on_view_]);
  r.replaced = replaced;
  if (!replaced) r.missed = std::max(r.missed, r.frames - r.planned);
  r.ended = true;
  on_view_.reset();
}

// Drives the refreshes on: while a view is counted, each refresh's news asks for the next
// until the one after which the blank must be handed over to show on the planned refresh.
// One refresh brings one request, however many reports of it come (the calibration's and
// a view's, say), so that the requests never run in two chains.
void FramePacer::OnRefresh(long index) {
  if (view_ && view_->in_frames) {
    if (!end_ || view_->ticked) return;
    if (index >= *end_ - 1) {
      Tick();
    } else {
      RequestRefreshAfter(index);
    }
    return;
  }
  if (requested_after_ && *requested_after_ >= index) return;
  if (calibrating_ > 0 && --calibrating_ > 0) RequestRefreshAfter(index);
}

void FramePacer::RequestRefreshAfter(long index) {
  if (requested_after_ && *requested_after_ >= index) return;
  requested_after_ = index;
  RequestRefresh();
}

void FramePacer::Discarded(Shown what) {
  if (outstanding_ > 0) --outstanding_;
  if (what == Shown::Words && !awaiting_onset_.empty()) {
    ExposureRecord& r = records_[awaiting_onset_.front()];
    awaiting_onset_.pop_front();
    r.discarded = r.ended = true;
  } else if (what == Shown::Blank && blank_pending_ && on_view_) {
    // The blank reached the screen in a later hand-over, whose refresh ends the set.
    records_[*on_view_].discarded = true;
    blank_pending_ = false;
    blank_lost_ = true;
    RequestRefresh();
  } else if (what == Shown::Frame && outstanding_ == 0) {
    // A hand-over not of ours took the frame's place: ask again, or the refreshes stop.
    const bool counting = view_ && view_->in_frames && end_ && !view_->ticked;
    if (counting || calibrating_ > 0) RequestRefresh();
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
