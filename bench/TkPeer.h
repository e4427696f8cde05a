// Starts the Tk peer (TkPeer.tcl under wish) over the rectangle of a widget and has it
// show and hide words there, so the exposure meter can time it beside VELM.
#pragma once

#include <QFontInfo>
#include <QPalette>
#include <QWidget>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "PaintClock.h"
#include "Spawn.h"

namespace bench {

class TkPeer {
 public:
  TkPeer(const std::string& script, QWidget* widget) {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QFontInfo font(widget->font());
    const Spawned peer = Spawn({"wish", script, std::to_string(at.x()), std::to_string(at.y()),
                                std::to_string(widget->width()), std::to_string(widget->height()),
                                Hex(widget->palette().color(QPalette::Window).rgb() & 0xffffff),
                                font.family().toStdString(), std::to_string(font.pixelSize())},
                               Input::Piped);
    if (peer.pid < 0) return;
    pid_ = peer.pid;
    to_ = peer.in;
    from_ = peer.out;
    ready_ = Await("ready", 10000);
  }
  ~TkPeer() {
    if (to_ >= 0) {
      Send("quit\n");
      close(to_);
    }
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (from_ >= 0) close(from_);
  }
  TkPeer(const TkPeer&) = delete;
  TkPeer& operator=(const TkPeer&) = delete;

  bool Ready() const { return ready_; }

  // Shows and hides the words `sets` times; false if the peer did not finish them.
  bool Run(int sets, int view_ms) {
    const std::string command =
        "run " + std::to_string(sets) + " " + std::to_string(view_ms) + "\n";
    return ready_ && Send(command) && (ready_ = Await("done", 10000 + sets * (view_ms + 100)));
  }

 private:
  static std::string Hex(unsigned rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", rgb);
    return text;
  }

  bool Send(const std::string& text) {
    return to_ >= 0 && write(to_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  // Reads the peer's lines until one is `word`, for at most `timeout_ms`.
  bool Await(const std::string& word, int timeout_ms) {
    const auto give_up = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const std::size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (line == word) return true;
        continue;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
      pollfd fd{from_, POLLIN, 0};
      if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[256];
      const ssize_t n = read(from_, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending_.append(buffer, n);
    }
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  bool ready_ = false;
  std::string pending_;
};

}  // namespace bench
