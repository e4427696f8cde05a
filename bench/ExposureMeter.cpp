// Watches a rectangle of an X screen from outside any program, as the learner's eye
// would, and dates on the monotonic clock every change between blank (every pixel the
// blank colour) and words (any other pixel), and every change of the words shown. In
// launch mode it starts a program and times launch to the first changed pixel.
//
//   exposure_meter [-d DISPLAY] -r X,Y,W,H [-b RRGGBB] [-t SECONDS]
//   exposure_meter [-d DISPLAY] -L [-S SETTLE_MS] PROGRAM [ARGS...]
//
// The display is $DISPLAY unless -d names one; the blank colour is efefef unless -b
// gives another; watch mode runs until it is ended unless -t gives its length, and
// launch mode waits SETTLE_MS (300) after the first pixel before it ends the program.
//
// Watch mode prints one line per event, as soon as it is seen:
//   words  T_NS UNC_NS     the rectangle went from blank to words
//   change T_NS UNC_NS     other words replaced the words shown
//   blank  T_NS UNC_NS     the rectangle went blank
//   exposure START_NS END_NS MS    one span from words to blank
// A change lies between two reads of the screen; T is the middle of the two reads and
// UNC half the time between them. Launch mode prints "first MS UNC_MS" and, once the
// program has run SETTLE_MS more and been ended, "peak_rss_kb KB".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

std::int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "exposure_meter: %s\n", what);
  std::exit(2);
}

// One shared-memory image of a rectangle of the screen, read again and again.
class Rectangle {
 public:
  Rectangle(Display* dpy, int x, int y, int w, int h) : dpy_(dpy), x_(x), y_(y) {
    const int screen = DefaultScreen(dpy_);
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > DisplayWidth(dpy_, screen) ||
        y + h > DisplayHeight(dpy_, screen)) {
      Fail("the rectangle is not on the screen");
    }
    image_ = XShmCreateImage(dpy_, DefaultVisual(dpy_, screen), DefaultDepth(dpy_, screen), ZPixmap,
                             nullptr, &shm_, w, h);
    if (!image_ || image_->bits_per_pixel != 32) Fail("needs a 24- or 32-bit screen");
    shm_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * h, IPC_CREAT | 0600);
    if (shm_.shmid < 0) Fail("cannot get shared memory");
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    if (!XShmAttach(dpy_, &shm_)) Fail("cannot attach shared memory");
    XSync(dpy_, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);  // goes when both sides have let go
    pixels_ = static_cast<std::size_t>(w) * h;
  }
  ~Rectangle() {
    XShmDetach(dpy_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
  }

  // Reads the rectangle; returns the middle of the read on the monotonic clock.
  std::int64_t Read() {
    const std::int64_t before = NowNs();
    if (!XShmGetImage(dpy_, DefaultRootWindow(dpy_), image_, x_, y_, AllPlanes)) {
      Fail("cannot read the screen");
    }
    return (before + NowNs()) / 2;
  }
  const std::uint32_t* Pixels() const {
    return reinterpret_cast<const std::uint32_t*>(image_->data);
  }
  std::size_t Count() const { return pixels_; }
  std::vector<std::uint32_t> Copy() const { return {Pixels(), Pixels() + Count()}; }
  bool Differs(const std::vector<std::uint32_t>& from) const {
    return std::memcmp(from.data(), Pixels(), Count() * sizeof(std::uint32_t)) != 0;
  }

 private:
  Display* dpy_;
  XShmSegmentInfo shm_{};
  XImage* image_;
  std::size_t pixels_;
  int x_, y_;
};

bool IsBlank(const Rectangle& r, std::uint32_t blank) {
  const std::uint32_t* p = r.Pixels();
  for (std::size_t i = 0; i < r.Count(); ++i) {
    if ((p[i] & 0xffffff) != blank) return false;
  }
  return true;
}

volatile std::sig_atomic_t stop = 0;

void Print(const char* what, std::int64_t last, std::int64_t at) {
  std::printf("%s %lld %lld\n", what, static_cast<long long>((last + at) / 2),
              static_cast<long long>((at - last) / 2));
}

int Watch(Display* dpy, int x, int y, int w, int h, std::uint32_t blank, double seconds) {
  std::signal(SIGTERM, [](int) { stop = 1; });
  std::signal(SIGINT, [](int) { stop = 1; });
  Rectangle rect(dpy, x, y, w, h);
  const std::int64_t end = seconds > 0 ? NowNs() + static_cast<std::int64_t>(seconds * 1e9) : 0;
  std::int64_t last = rect.Read(), since = last;
  bool words = !IsBlank(rect, blank);
  std::vector<std::uint32_t> shown = rect.Copy();
  while (!stop && (end == 0 || last < end)) {
    const std::int64_t at = rect.Read();
    if (rect.Differs(shown)) {
      const bool now_words = !IsBlank(rect, blank);
      if (now_words) {
        Print(words ? "change" : "words", last, at);
        if (!words) since = (last + at) / 2;
      } else {
        Print("blank", last, at);
        const std::int64_t t = (last + at) / 2;
        std::printf("exposure %lld %lld %.4f\n", static_cast<long long>(since),
                    static_cast<long long>(t), (t - since) / 1e6);
      }
      words = now_words;
      shown = rect.Copy();
    }
    last = at;
  }
  return 0;
}

// The first window the program maps on the screen, as a child of the root window.
XWindowAttributes FirstMapped(Display* dpy, pid_t pid, std::int64_t give_up) {
  for (;;) {
    while (XPending(dpy) > 0) {
      XEvent event;
      XNextEvent(dpy, &event);
      XWindowAttributes a;
      if (event.type == MapNotify && !event.xmap.override_redirect &&
          XGetWindowAttributes(dpy, event.xmap.window, &a)) {
        return a;
      }
    }
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) Fail("the program ended before it showed a window");
    if (NowNs() > give_up) {
      kill(-pid, SIGKILL);
      Fail("the program showed no window within 30 s");
    }
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    poll(&fd, 1, 10);
  }
}

// Launch to the first pixel that changes in the top left of the program's window. The
// meter waits for the window without reading the screen, so that it does not compete
// with the program for the display while the program starts.
int Launch(Display* dpy, int settle_ms, char** program) {
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XWindowAttributes screen;
  XGetWindowAttributes(dpy, root, &screen);
  XImage* before = XGetImage(dpy, root, 0, 0, screen.width, screen.height, AllPlanes, ZPixmap);
  if (!before || before->bits_per_pixel != 32) Fail("needs a 24- or 32-bit screen");
  const std::int64_t start = NowNs();
  const pid_t pid = fork();
  if (pid < 0) Fail("cannot fork");
  if (pid == 0) {
    setpgid(0, 0);
    execvp(program[0], program);
    _exit(127);
  }
  const XWindowAttributes win = FirstMapped(dpy, pid, start + 30000000000LL);
  const int x = std::max(win.x, 0), y = std::max(win.y, 0);
  Rectangle rect(dpy, x, y, std::min({win.width, 64, screen.width - x}),
                 std::min({win.height, 16, screen.height - y}));
  std::vector<std::uint32_t> was;
  for (int row = 0; row < std::min({win.height, 16, screen.height - y}); ++row) {
    const auto* line =
        reinterpret_cast<const std::uint32_t*>(before->data + (y + row) * before->bytes_per_line);
    was.insert(was.end(), line + x, line + x + std::min({win.width, 64, screen.width - x}));
  }
  XDestroyImage(before);
  std::int64_t last = NowNs(), at;
  while (at = rect.Read(), !rect.Differs(was)) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) Fail("the program ended before its window showed");
    if (at > start + 30000000000LL) Fail("the window stayed blank for 30 s");
    last = at;
  }
  std::printf("first %.3f %.3f\n", ((last + at) / 2 - start) / 1e6, (at - last) / 2e6);
  usleep(static_cast<useconds_t>(settle_ms) * 1000);
  kill(-pid, SIGTERM);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  std::printf("peak_rss_kb %ld\n", usage.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* display = nullptr;
  int x = -1, y = -1, w = 0, h = 0, settle_ms = 300;
  std::uint32_t blank = 0xefefef;
  double seconds = 0;
  bool launch = false;
  int opt;
  while ((opt = getopt(argc, argv, "+d:r:b:t:LS:")) != -1) {
    switch (opt) {
      case 'd':
        display = optarg;
        break;
      case 'r':
        if (std::sscanf(optarg, "%d,%d,%d,%d", &x, &y, &w, &h) != 4) Fail("-r wants X,Y,W,H");
        break;
      case 'b':
        blank = static_cast<std::uint32_t>(std::strtoul(optarg, nullptr, 16));
        break;
      case 't':
        seconds = std::atof(optarg);
        break;
      case 'L':
        launch = true;
        break;
      case 'S':
        settle_ms = std::atoi(optarg);
        break;
      default:
        Fail(
            "usage: exposure_meter [-d DISPLAY] -r X,Y,W,H [-b RRGGBB] [-t SECONDS]\n"
            "       exposure_meter [-d DISPLAY] -L [-S SETTLE_MS] PROGRAM [ARGS...]");
    }
  }
  if (!launch && w <= 0) Fail("-r X,Y,W,H is needed");
  if (launch && optind >= argc) Fail("-L needs a program to start");
  setvbuf(stdout, nullptr, _IOLBF, 0);
  if (display) setenv("DISPLAY", display, 1);  // for the program started, too
  Display* dpy = XOpenDisplay(display);
  if (!dpy) Fail("cannot open the display");
  if (!XShmQueryExtension(dpy)) Fail("the display has no MIT-SHM");
  const int code =
      launch ? Launch(dpy, settle_ms, argv + optind) : Watch(dpy, x, y, w, h, blank, seconds);
  XCloseDisplay(dpy);
  return code;
}
