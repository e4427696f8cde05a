// Soak test of the real form: 20,000 sets played as a learner plays them, on a display
// system of the test's own whose refreshes come as fast as the event loop takes them.
// Every set is counted in refreshes, every answer and round judged right, and the resident
// memory stays within 256 KB after the first thousand sets: what the program keeps per set
// is bounded (70 bytes a set would be over 1 MB here).
#include <gtest/gtest.h>

#include <cstdio>

#include "SoakRun.h"
#include "app/Program.h"
#include "platform/Application.h"
#include "ui/Velmu1.h"

namespace velm::test {
namespace {

constexpr long kRounds = 1000;
constexpr long kWarmUpRounds = 50;
constexpr long kMostGrowthKb = 256;

TEST(FormSoak, EverySetInRefreshesEveryRoundJudgedRightAndTheMemoryFlat) {
  vcl::TApplication application(kProgramName);
  application.CreateForm(VELMf1);
  VELMf1->Show();
  const bench::Soak soak = bench::RunSoak(*VELMf1, kRounds, kWarmUpRounds);
  ASSERT_TRUE(soak.faults.empty()) << soak.faults.front();
  EXPECT_EQ(soak.rounds, kRounds);
  EXPECT_EQ(soak.sets, kRounds * RoundLength);
  std::printf("soak: %ld sets, RSS grew %ld KB\n", soak.sets, soak.grew_kb);
  EXPECT_LE(soak.grew_kb, kMostGrowthKb);
}

}  // namespace
}  // namespace velm::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bench::UseSoakDisplay();
  return RUN_ALL_TESTS();
}
