/*
 * Turns end signals and, under X11, a close message that arrives during a modal box into calls of
 * one callback. The signal handler writes a byte to a socket pair, and a notifier on the other end
 * runs the callback from the event loop, while a native event filter spots the close message. The
 * handler's descriptor is shared by the whole process, so a second object would take it over from
 * the first.
 */
#include "platform/EndRequests.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifdef VELM_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace vcl {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int signal_fd = -1;  // write end, used by the handler

void OnEndSignal(int) {
  const char byte = 1;
  // The socket is non-blocking, so a full buffer cannot stall the handler.
  [[maybe_unused]] ssize_t n = write(signal_fd, &byte, 1);
  // A second signal, should the program not have ended by then, takes the default way.
  for (int s : kEndSignals) std::signal(s, SIG_DFL);
}

}  // namespace

// A signal handler may do next to nothing; it writes a byte that the event loop reads.
struct EndRequests::Signals {
  int fds[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier;
  struct sigaction previous[3] = {};

  explicit Signals(const std::function<void()>& end) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return;
    // Set before the handlers are installed, so an early signal finds a valid descriptor.
    signal_fd = fds[0];
    notifier = std::make_unique<QSocketNotifier>(fds[1], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, end] {
      char buffer[16];
      // Empties the socket, or the notifier would fire again for leftover bytes; the non-blocking
      // read ends the loop.
      while (read(fds[1], buffer, sizeof buffer) > 0) {
      }
      end();
    });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &action, &previous[i]);
  }
  ~Signals() {
    if (fds[0] < 0) return;
    // Handlers go first so that none writes to a closed descriptor, and the notifier goes before
    // the descriptor it watches.
    for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &previous[i], nullptr);
    signal_fd = -1;
    notifier.reset();
    close(fds[0]);
    close(fds[1]);
  }
};

#ifdef VELM_HAVE_XCB
struct EndRequests::CloseWhileModal : QAbstractNativeEventFilter {
  QWidget* window;
  std::function<void()> end;
  xcb_atom_t protocols = XCB_ATOM_NONE;
  xcb_atom_t delete_window = XCB_ATOM_NONE;

  CloseWhileModal(QWidget* w, std::function<void()> e) : window(w), end(std::move(e)) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    protocols = Atom(x11->connection(), "WM_PROTOCOLS");
    delete_window = Atom(x11->connection(), "WM_DELETE_WINDOW");
    qApp->installNativeEventFilter(this);
  }
  ~CloseWhileModal() override { qApp->removeNativeEventFilter(this); }

  static xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(strlen(name)), name), nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply) atom = reply->atom;
    free(reply);
    return atom;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !QApplication::activeModalWidget()) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as a window manager's is: 161 & 0x7f
    // gives 33, a client message.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
    // Other protocols share this message type, so the first data word must match too; a box's own
    // close message fails the window test.
    if (client->type == protocols && client->data.data32[0] == delete_window &&
        client->window == static_cast<xcb_window_t>(window->winId())) {
      end();
    }
    return false;  // Qt goes on to drop it, as the window is blocked
  }
};
#else
struct EndRequests::CloseWhileModal {
  CloseWhileModal(QWidget*, std::function<void()>) {}
};
#endif

EndRequests::EndRequests(QWidget* main_window, std::function<void()> end)
    : signals_(std::make_unique<Signals>(end)),
      close_(std::make_unique<CloseWhileModal>(main_window, end)) {}

// Defined here because unique_ptr needs both nested types complete to delete them.
EndRequests::~EndRequests() = default;

}  // namespace vcl
