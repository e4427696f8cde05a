// How late the machine wakes a thread of its own: an outside clock for a view timer's tick.
// A thread, set up as the program's view timer sets up its own, sleeps to each whole
// millisecond in turn and notes each wake-up that came late, for as long as the probe lives.
// At each wake it also reads how long the kernel kept the thread that made the probe (the
// program's, which hands over each set and blank) waiting for a processor since the last:
// a busy machine holds a thread that has run a while back longer than one that slept. And
// it notes what that thread was doing: running, or the system call it was blocked in, and
// where that is a sleep to a time on the monotonic clock, the time it asked the kernel for.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

struct LateWake {
  std::int64_t due_ns;  // on the monotonic clock
  std::int64_t late_ns;
};

// The program's thread kept waiting for a processor for `waited_ns` up to `at_ns`.
struct ThreadWait {
  std::int64_t at_ns;  // on the monotonic clock
  std::int64_t waited_ns;
};

// What the program's thread was doing at `at_ns`: running (syscall -1) or blocked in the
// system call numbered (x86-64 numbers: 7 poll, 271 ppoll, 202 futex, 47 recvmsg,
// 230 clock_nanosleep ...); -2 where the kernel does not tell. `ran_ns` is its time on a
// processor since the probe began.
// `asleep_until_ns` is the latest wake-up time a thread asleep asked for: in clock_nanosleep
// to a time on the monotonic clock, that time; in poll or ppoll with a timeout, the timeout from
// the first sample that found it in the call; -1 for any other state.
struct ThreadSample {
  std::int64_t at_ns;  // on the monotonic clock
  std::int64_t ran_ns;
  long syscall;
  std::int64_t asleep_until_ns = -1;
};

class WakeProbe {
 public:
  static constexpr std::int64_t kNotedFromNs = 500'000;

  WakeProbe()
      : schedstat_(
            open(("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/schedstat").c_str(),
                 O_RDONLY | O_CLOEXEC)),
        syscall_(
            open(("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/syscall").c_str(),
                 O_RDONLY | O_CLOEXEC)),
        thread_([this] { Run(); }) {}
  ~WakeProbe() {
    stop_ = true;
    thread_.join();
    if (schedstat_ >= 0) close(schedstat_);
    if (syscall_ >= 0) close(syscall_);
  }
  WakeProbe(const WakeProbe&) = delete;
  WakeProbe& operator=(const WakeProbe&) = delete;

  std::vector<LateWake> Seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  std::vector<ThreadWait> Waits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_;
  }
  std::vector<ThreadSample> Samples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
  }

 private:
  static std::int64_t Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
  }

  // The time the program's thread has spent on a processor and waiting for one, or -1
  // where the kernel does not tell (the first two of the three numbers it keeps).
  struct Sched {
    std::int64_t ran = -1, delay = -1;
  };
  Sched ReadSched() const {
    char text[96];
    const ssize_t n = schedstat_ < 0 ? -1 : pread(schedstat_, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    text[n] = '\0';
    char* end = nullptr;
    const std::int64_t ran = std::strtoll(text, &end, 10);
    if (end == text) return {};
    return {ran, std::strtoll(end, nullptr, 10)};
  }

  struct Call {
    long nr = -2;
    std::int64_t until_ns = -1;  // clock_nanosleep to a time: the time asked for
    std::int64_t for_ns = -1;    // poll, ppoll: the timeout asked for, from the call's start
    std::string line;            // the kernel's line for the call, arguments and all
  };

  // The kernel's line for the thread: "running", or the call's number and its arguments.
  bool ReadCallLine(char (&text)[160]) const {
    const ssize_t n = syscall_ < 0 ? -1 : pread(syscall_, text, sizeof text - 1, 0);
    if (n <= 0) return false;
    text[n] = '\0';
    return true;
  }

  Call CallNow() const {
    char text[160];
    if (!ReadCallLine(text)) return {};
    if (text[0] == 'r') return {-1, -1, -1, {}};  // "running"
    char* end = nullptr;
    const long nr = std::strtol(text, &end, 10);
    if (end == text) return {};
    Call call{nr, -1, -1, text};
    ReadSleep(call, end, text);
    return call;
  }

  // The time a sleep asked for, read from the thread's own request: for clock_nanosleep
  // (230 on x86-64) on CLOCK_MONOTONIC with TIMER_ABSTIME, the time to wake; for poll (7)
  // and ppoll (271) with a timeout, the timeout. The line read again after it tells that the thread
  // was still in that same call, so the request read was the one in force.
  void ReadSleep(Call& call, const char* args, const char (&line)[160]) const {
#if defined(__x86_64__)
    if (call.nr != 230 && call.nr != 271 && call.nr != 7) return;
    char* end = nullptr;
    unsigned long arg[3];
    arg[0] = std::strtoul(args, &end, 16);
    arg[1] = std::strtoul(end, &end, 16);
    arg[2] = std::strtoul(end, &end, 16);
    if (call.nr == 7) {  // poll: the timeout in milliseconds, negative for none
      const auto ms = static_cast<int>(static_cast<unsigned>(arg[2]));
      if (ms >= 0) call.for_ns = ms * 1'000'000LL;
      return;
    }
    if (call.nr == 230 && (arg[0] != CLOCK_MONOTONIC || arg[1] != TIMER_ABSTIME)) return;
    const unsigned long request = arg[2];  // the timespec, third for both calls
    if (request == 0) return;              // ppoll with no timeout
    timespec at{};
    iovec local{&at, sizeof at}, remote{reinterpret_cast<void*>(request), sizeof at};
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != sizeof at) return;
    char again[160];
    if (!ReadCallLine(again) || std::strcmp(again, line) != 0) return;
    const std::int64_t ns = at.tv_sec * 1'000'000'000LL + at.tv_nsec;
    (call.nr == 230 ? call.until_ns : call.for_ns) = ns;
#else
    (void)call, (void)args, (void)line;
#endif
  }

  void Run() {
    prctl(PR_SET_TIMERSLACK, 1UL);
    std::int64_t due = Now();
    const Sched start = ReadSched();
    std::int64_t delay = start.delay;
    while (!stop_) {
      due += 1'000'000;
      const timespec at{static_cast<time_t>(due / 1'000'000'000),
                        static_cast<long>(due % 1'000'000'000)};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
      const std::int64_t now = Now();
      const Sched sched = delay < 0 ? Sched{} : ReadSched();
      const std::int64_t delay_now = sched.delay;
      const Call call = CallNow();
      // A poll's timeout runs from the call's start, which is no later than the first
      // sample that found the thread in it: one stretch of the same call, the thread not
      // on a processor between its samples (a new call would have run it).
      if (call.for_ns < 0 || call.line != poll_line_ || sched.ran < 0 || sched.ran != poll_ran_) {
        poll_from_ = now;
      }
      poll_line_ = call.for_ns < 0 ? std::string() : call.line;
      poll_ran_ = sched.ran;
      const std::int64_t until = call.for_ns >= 0 ? poll_from_ + call.for_ns : call.until_ns;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_.push_back({now, sched.ran < 0 ? -1 : sched.ran - start.ran, call.nr, until});
        if (now - due >= kNotedFromNs) seen_.push_back({due, now - due});
        if (delay_now > delay) waits_.push_back({now, delay_now - delay});
      }
      delay = delay_now;
      if (now - due > 1'000'000) due = now;  // late past the next: start from now
    }
  }

  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<LateWake> seen_;
  std::vector<ThreadWait> waits_;
  std::vector<ThreadSample> samples_;
  // The poll the program's thread was last found in, and since when.
  std::string poll_line_;
  std::int64_t poll_ran_ = -1, poll_from_ = 0;
  const int schedstat_;  // the program's thread's, from the kernel
  const int syscall_;    // the same thread's
  std::thread thread_;
};

}  // namespace bench
