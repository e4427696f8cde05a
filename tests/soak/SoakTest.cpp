// Soak test: a million answers through the exercise and the display double, in rounds of
// 20 with restarts and wrong keys among them; every round is checked, and so is the memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

#include "FakeDisplay.h"
#include "core/Exercise.h"
#include "runtime/Random.h"
#include "runtime/Rounding.h"
#include "runtime/Text.h"

namespace velm::test {
namespace {

constexpr long kAnswers = 1000000;
constexpr long kWarmUpRounds = 1000;
constexpr std::size_t kMaxGrowth = 1 << 20;  // bytes of resident memory

// Resident set size of this process, from /proc/self/statm.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct Soak : ::testing::Test {
  FakeDisplay display;
  Exercise exercise{display, [](std::int32_t n) { return rtl::Random(n); }};
  ExerciseState& S() { return exercise.State(); }
  long answers = 0;

  Soak() {
    display.exercise = &exercise;
    exercise.StartUp();
    exercise.SetWordsPerSet(4);
    rtl::RandSeed = 20240;
  }

  // Ends the view time, presses a wrong key if given one, then answers rightly or wrongly;
  // `upper` types Y or N.
  void Answer(bool right, bool upper, const char* wrong_key = nullptr) {
    ASSERT_TRUE(display.Tick()) << "no view time running at answer " << answers;
    if (wrong_key) {
      WrongKey(wrong_key);
      if (HasFatalFailure()) return;
    }
    const int done = S().NumDone;
    const bool yes = S().WasShown == right;
    display.Type(yes ? (upper ? "Y" : "y") : (upper ? "N" : "n"));
    ASSERT_EQ(S().NumDone, done + 1) << "answer " << answers;
    ASSERT_EQ(display.answer, "");
    ++answers;
  }

  // A key that is no answer: the reminder, and nothing counted.
  void WrongKey(const char* text) {
    const int done = S().NumDone;
    const std::size_t messages = display.messages.size();
    display.Type(text);
    ASSERT_EQ(display.messages.size(), messages + 1) << "'" << text << "'";
    ASSERT_EQ(display.messages.back(), Exercise::kKeysMessage);
    ASSERT_EQ(S().NumDone, done);
    ASSERT_EQ(display.answer, "");
  }

  // One round from Go to its 20th answer; some rounds are restarted part way first.
  void PlayRound(long round) {
    ASSERT_TRUE(display.go_visible) << "round " << round;
    exercise.buGoClick();
    long before_restart = round % 16 == 5 ? 1 + round % 19 : 0;
    // Near the end a restart takes up the odd answers, so that the total comes out even.
    const long left = kAnswers - answers - RoundLength;
    if (left < 2 * RoundLength) before_restart = left % RoundLength;
    if (before_restart > 0) {
      for (long i = 0; i < before_restart && !HasFatalFailure(); ++i) Answer(i % 2 == 0, false);
      if (HasFatalFailure()) return;
      exercise.buGoClick();  // Restart, which the form passes on as Go
      ASSERT_EQ(S().NumDone, 0);
      ASSERT_EQ(display.Caption(Label::PercentRight), "--");
    }
    int right = 0;
    for (int i = 0; i < RoundLength; ++i) {
      const char* wrong_key = (round + i) % 37 == 0 ? (i % 2 ? "q" : "yes") : nullptr;
      const bool answer_right = (round * 7 + i * 3) % 5 != 0;  // four in five right
      Answer(answer_right, (round + i) % 3 == 0, wrong_key);
      if (HasFatalFailure()) return;
      right += answer_right;
    }
    ASSERT_EQ(S().NumDone, RoundLength);
    ASSERT_EQ(S().NumRight, right);
    ASSERT_FALSE(S().RoundRunning);
    ASSERT_FALSE(display.answer_enabled);
    ASSERT_EQ(display.Caption(Label::NumDone), "20");
    ASSERT_EQ(display.Caption(Label::PercentRight),
              rtl::IntToStr(rtl::Round(100.0 * S().NumRight / S().NumDone)));
    // The double's own records would grow without end; the exercise's must not.
    display.log.clear();
    display.messages.clear();
  }
};

TEST_F(Soak, AMillionAnswersKeepTheRoundsRightAndTheMemoryFlat) {
  long round = 0;
  for (; round < kWarmUpRounds; ++round) {
    PlayRound(round);
    if (HasFatalFailure()) return;
  }
  const std::size_t before = ResidentBytes();
  for (; answers < kAnswers; ++round) {
    PlayRound(round);
    if (HasFatalFailure()) return;
  }
  const std::size_t after = ResidentBytes();
  std::printf("soak: %ld answers in %ld rounds; resident %zu KiB after warm-up, %zu KiB at end\n",
              answers, round, before / 1024, after / 1024);
  EXPECT_LT(after, before + kMaxGrowth)
      << "resident memory grew by " << (after - before) / 1024 << " KiB";
}

}  // namespace
}  // namespace velm::test
