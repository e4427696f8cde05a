// Logs an X server's refreshes as a client of its own sees them, beside the program it
// checks: the Present extension's news of every count of the refresh clock on a small
// window of its own and, given another window and a rectangle of it, every change there
// between blank and words, as the server tells of the drawing. All of it comes on one
// connection, in the order the server made it, so a change is logged before the first
// refresh that came after it.
//
//   x11_refreshes [-w WINDOW -r X,Y,W,H [-b RRGGBB]]   (the display named by DISPLAY)
//
// One line per event, as it comes, until SIGTERM or SIGINT:
//   capabilities N             what Present says its screen can do for the window
//   lags                       the server is Xwayland 24, whose count runs one ahead of the
//                              one it tells, and rests while nothing is asked of a window
//   tick MSC UST_NS ARRIVAL_NS the refresh counted MSC came at UST_NS (the server's clock);
//                              ARRIVAL_NS is when the news came, on the monotonic clock
//   words ARRIVAL_NS           the rectangle shows other words (any pixel not blank)
//   blank ARRIVAL_NS           the rectangle went blank
// The blank colour is efefef unless -b gives another.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kAhead = 3;  // refreshes asked for ahead, so that none is missed

std::int64_t Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "x11_refreshes: %s\n", what);
  std::exit(2);
}

struct Watched {
  xcb_window_t window = 0;
  int x = 0, y = 0, w = 0, h = 0;
  std::uint32_t blank = 0xefefef;
  std::vector<std::uint32_t> shown;  // what the rectangle shows, once read
};

class Logger {
 public:
  explicit Logger(xcb_connection_t* c) : c_(c) {}

  void Start(Watched watched) {
    watched_ = watched;
    present_ = Extension(xcb_present_id).major_opcode;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    own_ = xcb_generate_id(c_);
    const std::uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, own_, screen->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c_, own_);
    auto* caps =
        xcb_present_query_capabilities_reply(c_, xcb_present_query_capabilities(c_, own_), nullptr);
    if (!caps) Fail("Present does not answer");
    std::printf("capabilities %u\n", caps->capabilities);
    std::free(caps);
    xcb_present_select_input(c_, xcb_generate_id(c_), own_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    if (watched_.window) {
      damage_ = true;
      damage_events_ = Extension(xcb_damage_id).first_event;
      auto* version =
          xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr);
      std::free(version);
      xcb_damage_create(c_, xcb_generate_id(c_), watched_.window,
                        XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
      Read();
    }
    SayIfCountsLag();
    Ask(0);  // where the count stands now: the refreshes after it are asked for then
    xcb_flush(c_);
  }

  // Xwayland 24 keeps a window's refresh count only while something is asked of it, and
  // tells each count one behind the one it answers for (the program takes no clock from
  // it). Logged as "lags".
  void SayIfCountsLag() {
    if (xcb_get_setup(c_)->release_number < 12'400'000) return;
    static constexpr char kName[] = "XWAYLAND";
    xcb_query_extension_reply_t* reply =
        xcb_query_extension_reply(c_, xcb_query_extension(c_, sizeof kName - 1, kName), nullptr);
    if (reply && reply->present) std::printf("lags\n");
    std::free(reply);
  }

  void Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      Handle(event);
      std::free(event);
    }
    if (xcb_connection_has_error(c_)) Fail("the X server went away");
    xcb_flush(c_);
  }

 private:
  const xcb_query_extension_reply_t& Extension(xcb_extension_t& id) {
    const xcb_query_extension_reply_t* e = xcb_get_extension_data(c_, &id);
    if (!e || !e->present) Fail("the X server lacks Present or DAMAGE");
    return *e;
  }

  void Ask(std::uint64_t msc) {
    xcb_present_notify_msc(c_, own_, 0, msc, 0, 0);
    asked_ = msc;
  }

  void Handle(const xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_GE_GENERIC) {
      const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
      if (generic->extension == present_ &&
          generic->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
        Tick(*reinterpret_cast<const xcb_present_complete_notify_event_t*>(event));
      }
    } else if (damage_ && type == damage_events_ + XCB_DAMAGE_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
      const xcb_rectangle_t& a = notify->area;
      if (a.x < watched_.x + watched_.w && a.x + a.width > watched_.x &&
          a.y < watched_.y + watched_.h && a.y + a.height > watched_.y) {
        Read();
      }
    }
  }

  void Tick(const xcb_present_complete_notify_event_t& e) {
    if (e.kind != XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC) return;
    const std::int64_t arrival = Now();
    if (!ticked_ || e.msc > last_) {
      std::printf("tick %llu %lld %lld\n", static_cast<unsigned long long>(e.msc),
                  static_cast<long long>(e.ust) * 1000, static_cast<long long>(arrival));
      last_ = e.msc;
      ticked_ = true;
    }
    // Keeps kAhead refreshes asked for beyond the last one seen.
    std::uint64_t next = asked_ > e.msc ? asked_ : e.msc;
    while (next < e.msc + kAhead) Ask(++next);
  }

  // Reads the rectangle and logs a change between blank and words.
  void Read() {
    auto* image =
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, watched_.window,
                                          watched_.x, watched_.y, watched_.w, watched_.h, ~0u),
                            nullptr);
    if (!image) return;  // the window went away
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
    std::vector<std::uint32_t> now(pixels, pixels + xcb_get_image_data_length(image) / 4);
    std::free(image);
    bool words = false;
    for (std::size_t i = 0; i < now.size() && !words; ++i)
      words = (now[i] & 0xffffff) != watched_.blank;
    if (now == watched_.shown) return;
    if (!watched_.shown.empty()) {
      std::printf("%s %lld\n", words ? "words" : "blank", static_cast<long long>(Now()));
    }
    watched_.shown = std::move(now);
  }

  xcb_connection_t* c_;
  Watched watched_;
  std::uint8_t present_ = 0;  // the major opcode of Present's events
  bool damage_ = false;
  std::uint8_t damage_events_ = 0;  // the first event code of DAMAGE
  xcb_window_t own_ = 0;
  std::uint64_t asked_ = 0;
  std::uint64_t last_ = 0;  // the last count logged
  bool ticked_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  Watched watched;
  int opt;
  while ((opt = getopt(argc, argv, "w:r:b:")) != -1) {
    switch (opt) {
      case 'w':
        watched.window = static_cast<xcb_window_t>(std::strtoul(optarg, nullptr, 0));
        break;
      case 'r':
        if (std::sscanf(optarg, "%d,%d,%d,%d", &watched.x, &watched.y, &watched.w, &watched.h) !=
            4) {
          Fail("-r wants X,Y,W,H");
        }
        break;
      case 'b':
        watched.blank = static_cast<std::uint32_t>(std::strtoul(optarg, nullptr, 16));
        break;
      default:
        Fail("usage: x11_refreshes [-w WINDOW -r X,Y,W,H [-b RRGGBB]]");
    }
  }
  if (watched.window && watched.w <= 0) Fail("-w needs -r X,Y,W,H");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) Fail("cannot open the display");
  Logger logger(c);
  logger.Start(watched);

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int stop = signalfd(-1, &signals, SFD_CLOEXEC);
  pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {stop, POLLIN, 0}};
  while (!(fds[1].revents & POLLIN)) {
    logger.Drain();
    poll(fds, 2, -1);
  }
  xcb_disconnect(c);
  return 0;
}
