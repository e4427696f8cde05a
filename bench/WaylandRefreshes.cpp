// Logs a Wayland compositor's refreshes as a client of its own sees them, beside the
// program it checks: a small window that is given new pixels for every frame the
// compositor asks for, each commit with presentation feedback, every answer logged. It
// shares nothing with the program but the compositor.
//
//   wayland_refreshes          (the compositor named by WAYLAND_DISPLAY)
//
// One line per event, as it comes, until SIGTERM or SIGINT:
//   clock ID                   the presentation clock (a clockid_t)
//   sync MONO_NS PRES_NS       the monotonic and the presentation clock read together
//   presented NS SEQ FLAGS REFRESH_NS ARRIVAL_NS    a commit of ours presented, at NS on
//                              the presentation clock; ARRIVAL_NS is monotonic
//   discarded ARRIVAL_NS       a commit of ours never presented
//   frame ARRIVAL_NS MS        the compositor asked for the next frame (its time, MS)
//   no-presentation            the compositor offers no presentation feedback
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "presentation-time-client-protocol.h"
#include "xdg-shell-client-protocol.h"

// The request that asks for feedback has the name of the feedback object's type.
using Feedback = struct wp_presentation_feedback;

namespace {

constexpr int kSide = 16;  // the window's side, in pixels: small, so that it hides little
// weston gives a window that others cover whole no frames and no presentations: there the
// window is larger than any output, so that the program's window never covers all of it,
// and only a corner of it changes, so that its repaints cost weston little.
constexpr int kWestonWidth = 2048, kWestonHeight = 1536;
constexpr int kBuffers = 3;

std::int64_t Now(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "wayland_refreshes: %s\n", what);
  std::exit(2);
}

struct Buffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  bool busy = false;
};

struct Client {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* shell = nullptr;
  wp_presentation* presentation = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* shell_surface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  Buffer buffers[kBuffers];
  int width = kSide, height = kSide;
  bool configured = false;
  bool frame_due = false;  // the compositor asked for a frame, or none was committed yet
  std::uint32_t shade = 0;
  clockid_t clock = CLOCK_MONOTONIC;
};

void Sync(const Client& c) {
  const std::int64_t before = Now(CLOCK_MONOTONIC);
  const std::int64_t pres = Now(c.clock);
  const std::int64_t after = Now(CLOCK_MONOTONIC);
  std::printf("sync %lld %lld\n", static_cast<long long>((before + after) / 2),
              static_cast<long long>(pres));
}

const wl_buffer_listener kBufferListener = {
    [](void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; },
};

const xdg_wm_base_listener kShellListener = {
    [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); },
};

const xdg_surface_listener kShellSurfaceListener = {
    [](void* data, xdg_surface* surface, std::uint32_t serial) {
      xdg_surface_ack_configure(surface, serial);
      static_cast<Client*>(data)->configured = true;
    },
};

const xdg_toplevel_listener kToplevelListener = {
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
    [](void*, xdg_toplevel*) {},  // asked to close: it goes on, as its job is to watch
#ifdef XDG_TOPLEVEL_CONFIGURE_BOUNDS_SINCE_VERSION
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
#endif
#ifdef XDG_TOPLEVEL_WM_CAPABILITIES_SINCE_VERSION
    [](void*, xdg_toplevel*, wl_array*) {},
#endif
};

const wp_presentation_listener kPresentationListener = {
    [](void* data, wp_presentation*, std::uint32_t clock) {
      auto* c = static_cast<Client*>(data);
      c->clock = static_cast<clockid_t>(clock);
      std::printf("clock %u\n", clock);
      Sync(*c);
    },
};

const wp_presentation_feedback_listener kFeedbackListener = {
    [](void*, Feedback*, wl_output*) {},
    [](void*, Feedback* feedback, std::uint32_t sec_hi, std::uint32_t sec_lo, std::uint32_t nsec,
       std::uint32_t refresh, std::uint32_t seq_hi, std::uint32_t seq_lo, std::uint32_t flags) {
      const std::int64_t arrival = Now(CLOCK_MONOTONIC);
      const std::uint64_t sec = (std::uint64_t{sec_hi} << 32) | sec_lo;
      const std::uint64_t seq = (std::uint64_t{seq_hi} << 32) | seq_lo;
      std::printf("presented %llu %llu %u %u %lld\n",
                  static_cast<unsigned long long>(sec * 1'000'000'000ULL + nsec),
                  static_cast<unsigned long long>(seq), flags, refresh,
                  static_cast<long long>(arrival));
      wp_presentation_feedback_destroy(feedback);
    },
    [](void*, Feedback* feedback) {
      std::printf("discarded %lld\n", static_cast<long long>(Now(CLOCK_MONOTONIC)));
      wp_presentation_feedback_destroy(feedback);
    },
};

const wl_callback_listener kFrameListener = {
    [](void* data, wl_callback* callback, std::uint32_t ms) {
      std::printf("frame %lld %u\n", static_cast<long long>(Now(CLOCK_MONOTONIC)), ms);
      wl_callback_destroy(callback);
      static_cast<Client*>(data)->frame_due = true;
    },
};

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t) {
      auto* c = static_cast<Client*>(data);
      const auto is = [interface](const wl_interface& i) {
        return std::strcmp(interface, i.name) == 0;
      };
      if (is(wl_compositor_interface)) {
        c->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
      } else if (is(wl_shm_interface)) {
        c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
      } else if (is(xdg_wm_base_interface)) {
        c->shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
      } else if (std::strncmp(interface, "weston_", 7) == 0) {
        c->width = kWestonWidth;
        c->height = kWestonHeight;
      } else if (is(wp_presentation_interface)) {
        c->presentation = static_cast<wp_presentation*>(
            wl_registry_bind(registry, name, &wp_presentation_interface, 1));
      }
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

void MakeBuffers(Client& c) {
  const int stride = c.width * 4, size = stride * c.height;
  const int fd = memfd_create("wayland_refreshes", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size * kBuffers) < 0) Fail("no shared memory");
  void* memory = mmap(nullptr, size * kBuffers, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) Fail("no shared memory");
  wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, size * kBuffers);
  for (int i = 0; i < kBuffers; ++i) {
    Buffer& b = c.buffers[i];
    b.buffer = wl_shm_pool_create_buffer(pool, i * size, c.width, c.height, stride,
                                         WL_SHM_FORMAT_XRGB8888);
    b.pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory) + i * size);
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
  }
  wl_shm_pool_destroy(pool);
  close(fd);
}

// New pixels, damaged, with a frame callback and the feedback of their presentation.
bool CommitFrame(Client& c) {
  Buffer* free_buffer = nullptr;
  for (Buffer& b : c.buffers) {
    if (!b.busy) free_buffer = &b;
  }
  if (!free_buffer) return false;  // all held by the compositor: wait for one
  c.shade = (c.shade + 0x101010) & 0xffffff;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) free_buffer->pixels[y * c.width + x] = c.shade;
  }
  free_buffer->busy = true;
  wl_surface_attach(c.surface, free_buffer->buffer, 0, 0);
  wl_surface_damage(c.surface, 0, 0, kSide, kSide);
  wl_callback_add_listener(wl_surface_frame(c.surface), &kFrameListener, &c);
  if (c.presentation) {
    wp_presentation_feedback_add_listener(wp_presentation_feedback(c.presentation, c.surface),
                                          &kFeedbackListener, &c);
  }
  wl_surface_commit(c.surface);
  c.frame_due = false;
  return true;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Client c;
  c.display = wl_display_connect(nullptr);
  if (!c.display) Fail("cannot connect to the compositor");
  wl_registry* registry = wl_display_get_registry(c.display);
  wl_registry_add_listener(registry, &kRegistryListener, &c);
  wl_display_roundtrip(c.display);
  if (!c.compositor || !c.shm || !c.shell)
    Fail("the compositor lacks wl_compositor, wl_shm or xdg_wm_base");
  if (c.presentation) {
    wp_presentation_add_listener(c.presentation, &kPresentationListener, &c);
  } else {
    std::printf("no-presentation\n");
  }
  xdg_wm_base_add_listener(c.shell, &kShellListener, &c);
  MakeBuffers(c);
  c.surface = wl_compositor_create_surface(c.compositor);
  c.shell_surface = xdg_wm_base_get_xdg_surface(c.shell, c.surface);
  xdg_surface_add_listener(c.shell_surface, &kShellSurfaceListener, &c);
  c.toplevel = xdg_surface_get_toplevel(c.shell_surface);
  xdg_toplevel_add_listener(c.toplevel, &kToplevelListener, &c);
  xdg_toplevel_set_title(c.toplevel, "wayland_refreshes");
  wl_surface_commit(c.surface);
  while (!c.configured) {
    if (wl_display_dispatch(c.display) < 0) Fail("the compositor went away");
  }
  c.frame_due = true;

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int stop = signalfd(-1, &signals, SFD_CLOEXEC);
  const int fd = wl_display_get_fd(c.display);
  std::int64_t next_sync = Now(CLOCK_MONOTONIC) + 1'000'000'000LL;
  for (;;) {
    if (c.frame_due) CommitFrame(c);
    while (wl_display_prepare_read(c.display) != 0) wl_display_dispatch_pending(c.display);
    wl_display_flush(c.display);
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    const int ready = poll(fds, 2, 1000);
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      if (wl_display_read_events(c.display) < 0) Fail("the compositor went away");
    } else {
      wl_display_cancel_read(c.display);
      if (fds[0].revents & (POLLERR | POLLHUP)) Fail("the compositor went away");
    }
    wl_display_dispatch_pending(c.display);
    if (fds[1].revents & POLLIN) break;
    if (c.presentation && Now(CLOCK_MONOTONIC) >= next_sync) {
      Sync(c);
      next_sync += 1'000'000'000LL;
    }
  }
  wl_display_disconnect(c.display);
  return 0;
}
