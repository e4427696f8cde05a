// The view timer where the kernel refuses what its thread asks of the scheduler, as a
// container's or a sandbox's system-call filter does: the timer ticks all the same. The
// refusal is real: a filter of the kernel's own (seccomp) on the thread that runs the timer.
#include <gtest/gtest.h>

#ifdef __linux__
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QThread>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <vector>

#include "EventLoop.h"
#include "platform/ExtCtrls.h"
#include "platform/SchedAttr.h"

namespace vcl::test {
namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t kArch = 0;  // the filter is not written for this processor
#endif

// From now on the calling thread's system calls `calls` fail with `error`; the rest go
// through. The thread can no longer gain privileges, which the kernel asks before it takes
// a filter from a user without them.
bool RefuseOnThisThread(const std::vector<long>& calls, int error) {
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (long call : calls) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

struct Refusal {
  const char* what;
  std::vector<long> calls;
  int error;
};

// What a thread under the refusal saw.
struct Seen {
  bool filtered = false;
  int set_error = 0;  // errno of a plain request for short turns under the filter
  int ticks = 0;      // the timer stops itself at the third
};

Seen RunTimerUnder(const Refusal& refusal) {
  Seen seen;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    seen.filtered = RefuseOnThisThread(refusal.calls, refusal.error);
    if (!seen.filtered) return;
    SchedAttr attr{};
    attr.size = sizeof attr;
    attr.runtime = 100000;
    if (syscall(SYS_sched_setattr, 0, &attr, 0) != 0) seen.set_error = errno;

    TTimer timer;  // asks for short turns as it is made
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
      if (++seen.ticks == 3) timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    WaitUntil([&] { return seen.ticks >= 3; }, 10000);
  }));
  thread->start();
  EXPECT_TRUE(thread->wait(QDeadlineTimer(30000)));
  return seen;
}

TEST(TimerRefusedShortTurns, TicksAllTheSame) {
  if (kArch == 0) GTEST_SKIP() << "no system-call filter written for this processor";
  const Refusal refusals[] = {
      // A filter that forbids changing the scheduling attributes.
      {"sched_setattr refused", {SYS_sched_setattr}, EPERM},
      // A kernel, or a filter, that knows neither call.
      {"sched_getattr and sched_setattr unknown", {SYS_sched_getattr, SYS_sched_setattr}, ENOSYS},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    const Seen seen = RunTimerUnder(refusal);
    ASSERT_TRUE(seen.filtered) << "the kernel took no filter";
    EXPECT_EQ(seen.set_error, refusal.error) << "the request for short turns was not refused";
    EXPECT_EQ(seen.ticks, 3) << "the timer did not go on ticking";
  }
}

}  // namespace
}  // namespace vcl::test
#endif
