#include "desktop/EndRequests.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace desktop {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int signal_fd = -1;  // write end, used by the handler

void OnEndSignal(int) {
  const char byte = 1;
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
    signal_fd = fds[0];
    notifier = std::make_unique<QSocketNotifier>(fds[1], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, end] {
      char buffer[16];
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
    for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &previous[i], nullptr);
    signal_fd = -1;
    notifier.reset();
    close(fds[0]);
    close(fds[1]);
  }
};

EndRequests::EndRequests(std::function<void()> end) : signals_(std::make_unique<Signals>(end)) {}

EndRequests::~EndRequests() = default;

}  // namespace desktop
