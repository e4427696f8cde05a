#include "timing/WaylandFrames.h"

#include <qpa/qplatformnativeinterface.h>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "presentation-time-client-protocol.h"

// The request that asks for feedback has the name of the feedback object's type.
using PresentationFeedback = struct wp_presentation_feedback;

namespace timing {

namespace {

// Feedback asked and not answered, at most.
constexpr std::size_t kMostAsked = 8;

// Qt gives the window's surface and the connection only through its platform's native
// interface (the connection is public from Qt 6.5 on, the surface not).
QPlatformNativeInterface* Native() {
  return QGuiApplication::platformNativeInterface();
}

// Each feedback answers for one commit of the surface. Qt commits on its own too, when
// something else on the window changes (the answer box emptied just after a set is handed
// over, say): such a commit, made before the compositor's next repaint, replaces ours, whose
// feedback is then discarded although what it carried goes on the screen with Qt's. So
// while feedback whose news is wanted waits, every paint of the window asks for one as
// well, and a discarded feedback's news passes to the next one asked for. The feedback
// asked and not answered is bounded: a compositor that never answers (one that offers the
// feedback but does not give it for a commit with new pixels) does not make it pile up, and
// the frame clock soon stops asking it anything.
class WaylandFrames : public QObject, public FrameSource {
 public:
  WaylandFrames(QWidget* window, Sink& sink) : window_(window), sink_(sink) {}
  ~WaylandFrames() override;

  bool Connect();
  void BeforeHandOver(Shown what) override;
  void AfterHandOver(Shown) override { handing_over_ = false; }
  bool ReportsPaintsOnly() const override { return true; }
  bool RealRefresh() const override { return in_step_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Asked {
    bool news;  // its news is wanted; else it only stands in for one that is discarded
    Shown what;
  };
  // A feedback's user data, freed with its answer.
  struct Tag {
    WaylandFrames* frames;
    std::uint64_t id;
  };
  static const wl_registry_listener kRegistry;
  static const wp_presentation_feedback_listener kFeedback;

  bool Ask(bool news, Shown what);
  void Answer(PresentationFeedback* feedback, const Refresh* refresh, bool in_step);
  void Presented(std::uint64_t id, const Refresh& refresh, bool in_step);
  void Discarded(std::uint64_t id);
  void ReadEvents();

  QWidget* window_;
  Sink& sink_;
  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
  wp_presentation* presentation_ = nullptr;
  std::thread reader_;
  int wake_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::set<PresentationFeedback*> unanswered_;  // guarded by lock_
  // The user-interface thread's own: the feedback not answered yet, in the order asked.
  std::map<std::uint64_t, Asked> asked_;
  int news_waiting_ = 0;  // of them, those whose news is wanted
  std::uint64_t next_id_ = 0;
  bool handing_over_ = false;
  bool in_step_ = false;
};

const wl_registry_listener WaylandFrames::kRegistry = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t) {
      auto* self = static_cast<WaylandFrames*>(data);
      if (std::strcmp(interface, wp_presentation_interface.name) == 0 && !self->presentation_) {
        self->presentation_ = static_cast<wp_presentation*>(
            wl_registry_bind(registry, name, &wp_presentation_interface, 1));
      }
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

const wp_presentation_feedback_listener WaylandFrames::kFeedback = {
    [](void*, PresentationFeedback*, wl_output*) {},
    [](void* data, PresentationFeedback* feedback, std::uint32_t sec_hi, std::uint32_t sec_lo,
       std::uint32_t nsec, std::uint32_t refresh_ns, std::uint32_t seq_hi, std::uint32_t seq_lo,
       std::uint32_t flags) {
      Refresh refresh;
      const std::uint64_t sec = (std::uint64_t{sec_hi} << 32) | sec_lo;
      refresh.ns = static_cast<std::int64_t>(sec * 1'000'000'000 + nsec);
      refresh.seq = (std::uint64_t{seq_hi} << 32) | seq_lo;
      refresh.period_ns = refresh_ns;
      // A compositor that presents in step with the display's scan-out says so; one that
      // keeps a clock of its own (a headless one, say) does not.
      const bool in_step = flags & WP_PRESENTATION_FEEDBACK_KIND_VSYNC;
      static_cast<Tag*>(data)->frames->Answer(feedback, &refresh, in_step);
    },
    [](void* data, PresentationFeedback* feedback) {
      static_cast<Tag*>(data)->frames->Answer(feedback, nullptr, false);
    },
};

bool WaylandFrames::Connect() {
  QPlatformNativeInterface* native = Native();
  if (!native) return false;
  display_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  if (!display_) return false;
  // The feedback comes on a queue of its own, read and dispatched on a thread of its own,
  // so that nothing of it waits for Qt's event loop or touches Qt's queue.
  queue_ = wl_display_create_queue(display_);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
  registry_ = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry_, &kRegistry, this);
  if (wl_display_roundtrip_queue(display_, queue_) < 0 || !presentation_) return false;
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) return false;
  reader_ = std::thread([this] { ReadEvents(); });
  // Qt paints the window when it gets an update request, on the window or its widget.
  window_->installEventFilter(this);
  if (QWindow* handle = window_->windowHandle()) handle->installEventFilter(this);
  return true;
}

WaylandFrames::~WaylandFrames() {
  if (reader_.joinable()) {
    stop_ = true;
    const std::uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) {
      // the reader wakes at its next event all the same
    }
    reader_.join();
  }
  if (wake_ >= 0) close(wake_);
  for (PresentationFeedback* feedback : unanswered_) {
    delete static_cast<Tag*>(wp_presentation_feedback_get_user_data(feedback));
    wp_presentation_feedback_destroy(feedback);
  }
  if (presentation_) wp_presentation_destroy(presentation_);
  if (registry_) wl_registry_destroy(registry_);
  if (queue_) wl_event_queue_destroy(queue_);
}

// The feedback asked for now goes with the surface's next commit: the one the paint that
// follows makes.
void WaylandFrames::BeforeHandOver(Shown what) {
  handing_over_ = true;
  // With as much asked and not answered as there may be, nothing is asked: the frame clock
  // hears nothing, as from a compositor that does not answer.
  if (asked_.size() >= kMostAsked || Ask(true, what)) return;
  // No surface to show it on: told once the hand-over is done, as an answer would be.
  QMetaObject::invokeMethod(
      this, [this, what] { sink_.Discarded(what); }, Qt::QueuedConnection);
}

bool WaylandFrames::eventFilter(QObject*, QEvent* event) {
  const bool paints = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
  if (paints && !handing_over_ && news_waiting_ > 0) Ask(false, Shown::Frame);
  return false;
}

bool WaylandFrames::Ask(bool news, Shown what) {
  QWindow* window = window_->windowHandle();
  auto* surface =
      window ? static_cast<wl_surface*>(Native()->nativeResourceForWindow("surface", window))
             : nullptr;
  if (!surface || asked_.size() >= kMostAsked) return false;
  const std::uint64_t id = next_id_++;
  asked_[id] = {news, what};
  if (news) ++news_waiting_;
  std::lock_guard<std::mutex> hold(lock_);
  PresentationFeedback* feedback = wp_presentation_feedback(presentation_, surface);
  wp_presentation_feedback_add_listener(feedback, &kFeedback, new Tag{this, id});
  unanswered_.insert(feedback);
  return true;
}

// On the reader thread.
void WaylandFrames::Answer(PresentationFeedback* feedback, const Refresh* refresh, bool in_step) {
  auto* tag = static_cast<Tag*>(wp_presentation_feedback_get_user_data(feedback));
  const std::uint64_t id = tag->id;
  delete tag;
  {
    std::lock_guard<std::mutex> hold(lock_);
    unanswered_.erase(feedback);
  }
  wp_presentation_feedback_destroy(feedback);
  if (refresh) {
    const Refresh r = *refresh;
    QMetaObject::invokeMethod(
        this, [this, id, r, in_step] { Presented(id, r, in_step); }, Qt::QueuedConnection);
  } else {
    QMetaObject::invokeMethod(
        this, [this, id] { Discarded(id); }, Qt::QueuedConnection);
  }
}

void WaylandFrames::Presented(std::uint64_t id, const Refresh& refresh, bool in_step) {
  const auto asked = asked_.find(id);
  if (asked == asked_.end()) return;
  const Asked a = asked->second;
  asked_.erase(asked);
  if (a.news) --news_waiting_;
  if (in_step) in_step_ = true;
  if (a.news) sink_.Presented(a.what, refresh);
}

void WaylandFrames::Discarded(std::uint64_t id) {
  const auto asked = asked_.find(id);
  if (asked == asked_.end()) return;
  const Asked a = asked->second;
  const auto later = asked_.erase(asked);
  if (!a.news) return;
  --news_waiting_;
  // What it carried shows with the commit that replaced it, if a later feedback goes with
  // that: one that stands in, or a frame's (whose own news it holds). A later set or blank
  // means this hand-over never showed at all.
  if (later != asked_.end() && (!later->second.news || later->second.what == Shown::Frame)) {
    if (!later->second.news) ++news_waiting_;  // the stand-in carries it now
    later->second = a;
    return;
  }
  if (a.what != Shown::Frame || later == asked_.end()) sink_.Discarded(a.what);
}

// Reads the connection beside Qt's own reader, as libwayland lets several threads do: each
// prepares, polls, and reads; the events go to the queue they belong to.
void WaylandFrames::ReadEvents() {
  const int fd = wl_display_get_fd(display_);
  while (!stop_) {
    while (wl_display_prepare_read_queue(display_, queue_) != 0) {
      wl_display_dispatch_queue_pending(display_, queue_);
    }
    wl_display_flush(display_);
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_, POLLIN, 0}};
    const bool woken = poll(fds, 2, -1) > 0;
    if (woken && (fds[0].revents & POLLIN) && !stop_) {
      if (wl_display_read_events(display_) < 0) return;  // the connection is gone
    } else {
      wl_display_cancel_read(display_);
      if (woken && (fds[0].revents & (POLLERR | POLLHUP))) return;
    }
    wl_display_dispatch_queue_pending(display_, queue_);
  }
}

}  // namespace

std::unique_ptr<FrameSource> MakeWaylandFrames(QWidget* window, FrameSource::Sink& sink) {
  auto frames = std::make_unique<WaylandFrames>(window, sink);
  if (!frames->Connect()) return nullptr;
  return frames;
}

void FlushWayland() {
  QPlatformNativeInterface* native = Native();
  auto* display = native
                      ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                      : nullptr;
  if (display) wl_display_flush(display);
}

}  // namespace timing
