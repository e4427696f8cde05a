// Memory over a long run: 100,000 sets through the real form as a learner plays them, on a
// display system of the run's own (each view counted in refreshes, which come as fast as
// the event loop takes them). Prints how much the resident memory grew after the first
// thousand sets; more than 256 KB fails.
//
//   soak_bench [ROUNDS]   (rounds of 20 sets; 5000 unless given)
#include <cstdio>
#include <cstdlib>

#include "SoakRun.h"
#include "app/Program.h"
#include "platform/Application.h"
#include "ui/Velmu1.h"

namespace {
constexpr long kRounds = 5000;
constexpr long kWarmUpRounds = 50;
constexpr long kMostGrowthKb = 256;
}  // namespace

int main(int argc, char** argv) {
  const long rounds = argc > 1 ? std::atol(argv[1]) : kRounds;
  if (rounds <= kWarmUpRounds) {
    std::fprintf(stderr, "usage: soak_bench [ROUNDS], more than %ld rounds\n", kWarmUpRounds);
    return 2;
  }
  bench::UseSoakDisplay();
  vcl::TApplication application(velm::kProgramName);
  application.CreateForm(velm::VELMf1);
  velm::VELMf1->Show();
  const bench::Soak soak = bench::RunSoak(*velm::VELMf1, rounds, kWarmUpRounds);
  for (const std::string& fault : soak.faults) std::fprintf(stderr, "soak: %s\n", fault.c_str());
  if (!soak.faults.empty()) return 1;
  std::printf("soak: %ld sets, RSS grew %ld KB\n", soak.sets, soak.grew_kb);
  std::fflush(stdout);
  if (soak.grew_kb > kMostGrowthKb) {
    std::fprintf(stderr, "soak: more than the %ld KB allowed\n", kMostGrowthKb);
    return 1;
  }
  return 0;
}
