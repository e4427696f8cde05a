// Runs the exposure meter as a separate process on the rectangle of a widget and pairs
// what it saw on the screen with the spans the benchmark timed inside the process. The
// meter's report is read only between series, so that reading it never wakes this
// process while words are on view.
#pragma once

#include <QPalette>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PaintClock.h"
#include "Spawn.h"

namespace bench {

// A span from the paint that showed something to the paint that cleared it.
struct Span {
  Clock::time_point shown, cleared;
};

class OutsideMeter {
 public:
  // Watches the widget's rectangle of the screen, taking its background as blank.
  OutsideMeter(const std::string& meter, QWidget* widget) {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    char rect[64], blank[16];
    std::snprintf(rect, sizeof rect, "%d,%d,%d,%d", at.x(), at.y(), widget->width(),
                  widget->height());
    std::snprintf(blank, sizeof blank, "%06x",
                  widget->palette().color(QPalette::Window).rgb() & 0xffffff);
    const Spawned child = Spawn({meter, "-r", rect, "-b", blank});
    if (child.pid < 0) return;
    pid_ = child.pid;
    fd_ = child.out;
    fcntl(fd_, F_SETFL, O_NONBLOCK);
    // For checking the meter against another one watching the same rectangle.
    std::fprintf(stderr, "exposure meter: -r %s -b %s\n", rect, blank);
    if (const char* log = std::getenv("VELM_BENCH_METER_LOG")) log_ = std::fopen(log, "w");
  }
  ~OutsideMeter() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
    if (log_) std::fclose(log_);
  }
  OutsideMeter(const OutsideMeter&) = delete;
  OutsideMeter& operator=(const OutsideMeter&) = delete;

  bool Running() const { return fd_ >= 0; }

  // The time on view of each span as the screen showed it, in ms, for the spans the
  // meter saw begin and end (each within 50 ms after the paint).
  std::vector<double> OnScreen(const std::vector<Span>& spans) {
    Collect();
    std::vector<double> out;
    for (const Span& s : spans) {
      const auto start = First(s.shown, false), end = First(s.cleared, true);
      if (start && end) out.push_back(Ms(*end - *start));
    }
    return out;
  }

  // The time on view of each span from words to blank that the screen showed between
  // two moments, in ms: for a program that is timed from the screen alone.
  std::vector<double> OnScreenBetween(Clock::time_point from, Clock::time_point to) {
    Collect();
    std::vector<double> out;
    std::optional<Clock::time_point> shown;
    for (const Event& e : events_) {
      if (e.at < from) continue;
      if (e.at > to) break;
      if (!e.blank && !shown) shown = e.at;
      if (e.blank && shown) {
        out.push_back(Ms(e.at - *shown));
        shown.reset();
      }
    }
    return out;
  }

 private:
  // A change the meter saw, dated between two reads of the screen: at ± unc.
  struct Event {
    Clock::time_point at;
    Clock::duration unc;
    bool blank;
  };

  void Collect() {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      pending_.append(buffer, n);
      if (log_) std::fwrite(buffer, 1, n, log_);
    }
    std::size_t line_end;
    while ((line_end = pending_.find('\n')) != std::string::npos) {
      std::istringstream line(pending_.substr(0, line_end));
      pending_.erase(0, line_end + 1);
      std::string what;
      long long ns = 0, unc = 0;
      if (line >> what >> ns >> unc && (what == "words" || what == "change" || what == "blank")) {
        events_.push_back({Clock::time_point(std::chrono::nanoseconds(ns)),
                           std::chrono::nanoseconds(unc), what == "blank"});
      }
    }
  }

  // The first change of the given kind that the screen showed after a paint.
  std::optional<Clock::time_point> First(Clock::time_point after, bool blank) const {
    for (const Event& e : events_) {
      // The meter dates a change between two reads, which may put it a little before
      // the paint that made it.
      if (e.at + e.unc + std::chrono::microseconds(500) < after) continue;
      if (e.at - after > std::chrono::milliseconds(50)) break;
      if (e.blank == blank) return e.at;
    }
    return std::nullopt;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::FILE* log_ = nullptr;  // a copy of the meter's report, when asked for
  std::string pending_;
  std::vector<Event> events_;
};

}  // namespace bench
