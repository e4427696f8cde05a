// Start-up time (process start to the window's first paint) and peak resident memory of
// VELM's window, side by side with a bare Qt window with one label as the floor, a program
// of its own that links nothing of VELM's: runs alternate, and the ratio is taken per
// pair. Given the exposure meter, on an X display, it also times from outside the launch
// of the program itself to the first pixel of its window on the screen, and its peak
// memory once shown.
//
//   startup_bench [PAIRS] [EXPOSURE_METER]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Spawn.h"
#include "Stats.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double ms = -1;
  double peak_mb = -1;
};

// The probe writes its byte to its standard output, the pipe.
Sample RunProbe(const std::string& probe) {
  const auto start = Clock::now();
  const bench::Spawned child = bench::Spawn({probe, "1"});
  if (child.pid < 0) return {};
  Sample s;
  char byte;
  if (read(child.out, &byte, 1) == 1) {
    s.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  close(child.out);
  int status = 0;
  struct rusage usage {};
  wait4(child.pid, &status, 0, &usage);
  s.peak_mb = usage.ru_maxrss / 1024.0;
  return s;
}

// The meter starts the program, prints "first MS UNC" when its window's first pixels
// are on the screen and "peak_rss_kb KB" once it has ended it.
Sample RunMeter(const std::string& meter, const std::vector<std::string>& program) {
  std::vector<std::string> words = {meter, "-L"};
  words.insert(words.end(), program.begin(), program.end());
  const bench::Spawned child = bench::Spawn(words);
  if (child.pid < 0) return {};
  Sample s;
  FILE* out = fdopen(child.out, "r");
  char line[256];
  while (out && std::fgets(line, sizeof line, out)) {
    double ms, unc;
    long kb;
    if (std::sscanf(line, "first %lf %lf", &ms, &unc) == 2) s.ms = ms;
    if (std::sscanf(line, "peak_rss_kb %ld", &kb) == 1) s.peak_mb = kb / 1024.0;
  }
  if (out) std::fclose(out);
  waitpid(child.pid, nullptr, 0);
  return s;
}

struct Figures {
  std::vector<double> velm_ms, floor_ms, velm_mb, floor_mb, time_ratio, memory_above;
  void Add(const Sample& v, const Sample& f) {
    velm_ms.push_back(v.ms);
    floor_ms.push_back(f.ms);
    velm_mb.push_back(v.peak_mb);
    floor_mb.push_back(f.peak_mb);
    time_ratio.push_back(v.ms / f.ms);
    memory_above.push_back(v.peak_mb - f.peak_mb);
  }
  void Print(const char* title, int pairs) const {
    const auto V = bench::Summarise(velm_ms), F = bench::Summarise(floor_ms);
    const auto VM = bench::Summarise(velm_mb), FM = bench::Summarise(floor_mb);
    const auto R = bench::Summarise(time_ratio), M = bench::Summarise(memory_above);
    std::printf("%s, %d alternating pairs (median):\n", title, pairs);
    std::printf("  VELM        %7.1f ms   peak RSS %6.1f MB\n", V.median, VM.median);
    std::printf("  bare Qt     %7.1f ms   peak RSS %6.1f MB\n", F.median, FM.median);
    std::printf(
        "  per pair    time ratio %.3f (min %.3f, max %.3f)   memory above floor %+.1f MB\n",
        R.median, R.min, R.max, M.median);
  }
};

// Alternating pairs, VELM first in every other one, after a run of each to warm the
// caches; empty when a run fails. Each run waits a little first: a program started the
// moment the last one ended shares the processors with its clean-up, in the kernel and
// in the X server.
template <class Run>
Figures RunPairs(int pairs, Run run) {
  Figures figures;
  auto paced = [&run](bool velm) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return run(velm);
  };
  paced(true);
  paced(false);
  for (int i = 0; i < pairs; ++i) {
    const bool velm_first = i % 2 == 0;
    const Sample a = paced(velm_first), b = paced(!velm_first);
    const Sample& v = velm_first ? a : b;
    const Sample& f = velm_first ? b : a;
    if (v.ms < 0 || f.ms < 0) return {};
    figures.Add(v, f);
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::string here = std::string(argv[0]).substr(0, std::string(argv[0]).rfind('/') + 1);
  const std::string probe = here + "startup_probe", floor = here + "startup_floor";

  const Figures inside = RunPairs(pairs, [&](bool velm) { return RunProbe(velm ? probe : floor); });
  if (inside.velm_ms.empty()) {
    std::fprintf(stderr, "a probe did not paint its window\n");
    return 1;
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::printf("platform: %s\n", platform && *platform ? platform : "default");
  inside.Print("start-up to first paint, inside", pairs);

  const char* display = std::getenv("DISPLAY");
  if (argc > 2 && display && *display) {
    const std::string velm = here + "../app/velm";
    const Figures outside =
        RunPairs(pairs, [&](bool is_velm) { return RunMeter(argv[2], {is_velm ? velm : floor}); });
    if (outside.velm_ms.empty()) {
      std::fprintf(stderr, "the meter saw no window\n");
      return 1;
    }
    outside.Print("launch to first pixel on the screen, outside (peak RSS once shown)", pairs);
  }
  return 0;
}
