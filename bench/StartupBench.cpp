// Start-up time (process start to the window's first paint) and peak resident memory of
// VELM's window, side by side with a bare Qt window with one label as the floor: runs
// alternate, and the ratio is taken per pair.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Stats.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double ms = -1;
  double peak_mb = -1;
};

Sample RunProbe(const std::string& probe, const char* mode) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl(probe.c_str(), probe.c_str(), mode, fd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  Sample s;
  char byte;
  if (read(fds[0], &byte, 1) == 1) {
    s.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  s.peak_mb = usage.ru_maxrss / 1024.0;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 20;
  std::string probe = argv[0];
  probe = probe.substr(0, probe.rfind('/') + 1) + "startup_probe";

  std::vector<double> velm_ms, floor_ms, velm_mb, floor_mb, time_ratio, memory_above;
  RunProbe(probe, "velm");  // warm the caches once for both
  RunProbe(probe, "floor");
  for (int i = 0; i < pairs; ++i) {
    const bool velm_first = i % 2 == 0;
    Sample a = RunProbe(probe, velm_first ? "velm" : "floor");
    Sample b = RunProbe(probe, velm_first ? "floor" : "velm");
    const Sample& v = velm_first ? a : b;
    const Sample& f = velm_first ? b : a;
    if (v.ms < 0 || f.ms < 0) {
      std::fprintf(stderr, "a probe did not paint its window\n");
      return 1;
    }
    velm_ms.push_back(v.ms);
    floor_ms.push_back(f.ms);
    velm_mb.push_back(v.peak_mb);
    floor_mb.push_back(f.peak_mb);
    time_ratio.push_back(v.ms / f.ms);
    memory_above.push_back(v.peak_mb - f.peak_mb);
  }
  const auto V = bench::Summarise(velm_ms), F = bench::Summarise(floor_ms);
  const auto VM = bench::Summarise(velm_mb), FM = bench::Summarise(floor_mb);
  const auto R = bench::Summarise(time_ratio), M = bench::Summarise(memory_above);
  std::printf("start-up to first paint, %d alternating pairs (median):\n", pairs);
  std::printf("  VELM        %7.1f ms   peak RSS %6.1f MB\n", V.median, VM.median);
  std::printf("  bare Qt     %7.1f ms   peak RSS %6.1f MB\n", F.median, FM.median);
  std::printf("  per pair    time ratio %.3f (min %.3f, max %.3f)   memory above floor %+.1f MB\n",
              R.median, R.min, R.max, M.median);
  return 0;
}
