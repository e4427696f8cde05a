#include "timing/X11Frames.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <xcb/present.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>

#include "timing/TickGrid.h"

namespace timing {

namespace {

// Questions asked and not answered: a server that stops answering does not make them pile up.
constexpr std::size_t kMostAsked = 64;

// Xwayland 24 keeps a window's refresh count only while something is asked of it, and
// tells each count one behind the one it answers for: asked for the refresh after the one
// it told, it answers at once with that one. Such counts are no clock to go by.
bool CountsNoClock(xcb_connection_t* connection) {
  if (xcb_get_setup(connection)->release_number < 12'400'000) return false;
  static constexpr char kName[] = "XWAYLAND";
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
      connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr);
  const bool xwayland = reply && reply->present;
  std::free(reply);
  return xwayland;
}

// The application's connection to the X server: the one the window's pixels go on.
xcb_connection_t* ApplicationConnection() {
  const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Pixels an X client puts on a window go to the screen as the server takes them, so a
// hand-over first shows at the first tick of the refresh count after it is taken. Each
// hand-over asks where the count stands, then for the news of that tick. The question goes
// on the window's own connection, right behind the pixels, so that the server answers it the
// moment it has taken them: one sent on another connection, or once the server has said it
// has read them, is answered when it gets to it, and a server busy for a few milliseconds
// (Xwayland, with a large paint) may have passed a tick by then. Where the server's
// Present keeps a clock of its own, its answer is the nearest tick (TickGrid): one still to
// come is asked for itself, and since the server then tells of it at once, its news is
// held back until the tick comes, dated by the line of the ticks before.
class X11Frames : public FrameSource {
 public:
  X11Frames(QWidget* window, Sink& sink) : window_(window), sink_(sink) {}
  ~X11Frames() override;

  bool Connect();
  void BeforeHandOver(Shown) override {}
  void AfterHandOver(Shown what) override;
  bool ReportsPaintsOnly() const override { return false; }
  bool RealRefresh() const override { return driven_; }

 private:
  struct Asked {
    Shown what;
    bool where;            // the answer is where the count stands; else the refresh that shows it
    std::int64_t sent_ns;  // when the question went, on the clock the server dates by
  };
  struct Held {
    Shown what;
    Refresh refresh;
  };
  bool Watch();
  xcb_connection_t* WindowConnection() const;
  void Ask(Shown what, bool where, std::uint64_t target);
  void ReadEvents();
  void Complete(const xcb_present_complete_notify_event_t& event);
  void Tell(Shown what, const Refresh& refresh);
  void TellHeld();

  QWidget* window_;
  Sink& sink_;
  xcb_connection_t* connection_ = nullptr;
  xcb_connection_t* window_connection_ = nullptr;  // the application's, where the pixels go
  std::uint8_t present_ = 0;                       // the extension's major opcode
  xcb_window_t watched_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::uint32_t serial_ = 0;
  std::map<std::uint32_t, Asked> asked_;
  // The time given for each recent refresh count: a server whose Present runs a clock of
  // its own dates each answer for one refresh as it sends it, a little apart.
  std::map<std::uint64_t, std::int64_t> dated_;
  TickGrid grid_;
  std::deque<Held> held_;   // news of ticks still to come, in order
  QTimer due_;              // the first of them comes
  std::uint64_t told_ = 0;  // the latest tick told of when it came
  bool driven_ = false;
};

// A connection of its own, so that the extension's events never pass through Qt's.
bool X11Frames::Connect() {
  connection_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection_)) return false;
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(connection_, &xcb_present_id);
  if (!extension || !extension->present || CountsNoClock(connection_)) return false;
  present_ = extension->major_opcode;
  window_connection_ = WindowConnection();
  xcb_present_query_version_reply_t* version = xcb_present_query_version_reply(
      connection_, xcb_present_query_version(connection_, 1, 0), nullptr);
  if (!version) return false;
  std::free(version);
  if (!Watch()) return false;
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
  due_.setSingleShot(true);
  due_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&due_, &QTimer::timeout, &due_, [this] { TellHeld(); });
  return true;
}

// Where the questions that must follow the pixels go: the application's connection, or
// this source's own where there is none.
xcb_connection_t* X11Frames::WindowConnection() const {
  xcb_connection_t* application = ApplicationConnection();
  if (!application) return connection_;
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(application, &xcb_present_id);
  return extension && extension->present ? application : connection_;
}

X11Frames::~X11Frames() {
  notifier_.reset();
  if (connection_) xcb_disconnect(connection_);
}

// The server's Present on a screen a driver drives counts the display's own refreshes and
// says what the driver can do; one of no display (Xvfb, a dummy screen) runs a clock of its
// own and can do nothing.
bool X11Frames::Watch() {
  const auto window = static_cast<xcb_window_t>(window_->winId());
  if (window == watched_) return true;
  xcb_present_query_capabilities_reply_t* capabilities = xcb_present_query_capabilities_reply(
      connection_, xcb_present_query_capabilities(connection_, window), nullptr);
  if (!capabilities) return false;
  driven_ = capabilities->capabilities != 0;
  std::free(capabilities);
  // Taken by the server before anything else is asked: it serves each connection in an
  // order of its own, and a question on the window's connection answered before this
  // was taken would be answered to no one.
  std::free(xcb_request_check(connection_, xcb_present_select_input_checked(
                                               connection_, xcb_generate_id(connection_), window,
                                               XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY)));
  watched_ = window;
  grid_ = TickGrid{};
  told_ = 0;
  return true;
}

void X11Frames::AfterHandOver(Shown what) {
  if (!Watch()) {
    sink_.Discarded(what);
    return;
  }
  Ask(what, /*where=*/true, 0);
}

void X11Frames::Ask(Shown what, bool where, std::uint64_t target) {
  asked_[++serial_] = {what, where, NowNs()};
  if (asked_.size() > kMostAsked) asked_.erase(asked_.begin());
  // The answer comes to this connection, which asked for the window's Present events,
  // whichever connection asked the question.
  xcb_connection_t* asking = where ? window_connection_ : connection_;
  xcb_present_notify_msc(asking, watched_, serial_, target, 0, 0);
  xcb_flush(asking);
}

void X11Frames::ReadEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if ((event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == present_ &&
        generic->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
      Complete(*reinterpret_cast<const xcb_present_complete_notify_event_t*>(event));
    }
    std::free(event);
  }
  if (xcb_connection_has_error(connection_)) notifier_->setEnabled(false);
}

void X11Frames::Complete(const xcb_present_complete_notify_event_t& event) {
  const auto asked = asked_.find(event.serial);
  if (asked == asked_.end() || event.kind != XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC) return;
  const Asked a = asked->second;
  asked_.erase(asked);
  const auto ust = static_cast<std::int64_t>(event.ust * 1000);
  if (a.where) {
    sink_.Counted(a.what, {ust, event.msc}, NowNs());
    // Never a tick already told of: it came before the hand-over.
    const std::uint64_t target = std::max(grid_.FirstTickAfter(event.msc, ust), told_ + 1);
    Ask(a.what, /*where=*/false, target);
    return;
  }
  if (grid_.ToldAtOnce(a.sent_ns, ust)) {
    // Dated by the question, not by the tick: the tick is the line's, and still to come
    // where the count was rounded up to it. Such a date never goes into the line.
    if (grid_.Known()) {
      const std::int64_t when = dated_.emplace(event.msc, grid_.When(event.msc)).first->second;
      held_.push_back({a.what, {when, event.msc, 0, true}});
      if (!due_.isActive()) {
        const double wait_ms = static_cast<double>(held_.front().refresh.ns - NowNs()) / 1e6;
        due_.start(static_cast<int>(std::clamp(std::ceil(wait_ms), 0.0, 1000.0)));
      }
      return;
    }
  } else {
    grid_.Add(event.msc, ust);
  }
  told_ = std::max(told_, static_cast<std::uint64_t>(event.msc));
  const std::int64_t ns = dated_.emplace(event.msc, ust).first->second;
  Tell(a.what, {ns, event.msc, 0, true});
}

// News is told in the order of its ticks: what is held for an earlier tick goes first.
void X11Frames::Tell(Shown what, const Refresh& refresh) {
  while (!held_.empty() && held_.front().refresh.seq <= refresh.seq) {
    const Held held = held_.front();
    held_.pop_front();
    sink_.Presented(held.what, held.refresh);
  }
  if (held_.empty()) due_.stop();
  while (dated_.size() > 16) dated_.erase(dated_.begin());
  sink_.Presented(what, refresh);
}

void X11Frames::TellHeld() {
  const std::int64_t now = NowNs();
  while (!held_.empty() && held_.front().refresh.ns <= now + 500'000) {
    const Held held = held_.front();
    held_.pop_front();
    sink_.Presented(held.what, held.refresh);
  }
  if (!held_.empty()) {
    const double wait_ms = static_cast<double>(held_.front().refresh.ns - now) / 1e6;
    due_.start(static_cast<int>(std::clamp(std::ceil(wait_ms), 0.0, 1000.0)));
  }
}

}  // namespace

std::unique_ptr<FrameSource> MakeX11Frames(QWidget* window, FrameSource::Sink& sink) {
  auto frames = std::make_unique<X11Frames>(window, sink);
  if (!frames->Connect()) return nullptr;
  return frames;
}

void RoundTripX11() {
  xcb_connection_t* connection = ApplicationConnection();
  if (!connection) return;
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace timing
