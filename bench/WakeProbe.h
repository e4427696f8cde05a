// How late the machine wakes a thread of its own: an outside clock for a view timer's tick.
// A thread, set up as the program's view timer sets up its own, sleeps to each whole
// millisecond in turn and notes each wake-up that came late, for as long as the probe lives.
#pragma once

#include <sys/prctl.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

struct LateWake {
  std::int64_t due_ns;  // on the monotonic clock
  std::int64_t late_ns;
};

class WakeProbe {
 public:
  static constexpr std::int64_t kNotedFromNs = 500'000;

  WakeProbe() : thread_([this] { Run(); }) {}
  ~WakeProbe() {
    stop_ = true;
    thread_.join();
  }
  WakeProbe(const WakeProbe&) = delete;
  WakeProbe& operator=(const WakeProbe&) = delete;

  std::vector<LateWake> Seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  static std::int64_t Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
  }

  void Run() {
    prctl(PR_SET_TIMERSLACK, 1UL);
    std::int64_t due = Now();
    while (!stop_) {
      due += 1'000'000;
      const timespec at{static_cast<time_t>(due / 1'000'000'000),
                        static_cast<long>(due % 1'000'000'000)};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
      const std::int64_t now = Now();
      if (now - due >= kNotedFromNs) {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({due, now - due});
      }
      if (now - due > 1'000'000) due = now;  // late past the next: start from now
    }
  }

  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<LateWake> seen_;
  std::thread thread_;
};

}  // namespace bench
