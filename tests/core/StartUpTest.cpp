// The exercise's start-up: the record's start values and the word list, with the window's
// own preparation run while FormReady is still false.
#include <gtest/gtest.h>

#include "FakeDisplay.h"
#include "core/WordList.h"

namespace velm::test {
namespace {

TEST(ExerciseStartUp, GivesTheStartValuesAndIsReadyOnlyOnceTheWindowIsPrepared) {
  FakeDisplay display;
  Exercise exercise(display, [](std::int32_t) { return 0; });
  display.exercise = &exercise;
  display.words = {"Filled by program"};  // as the layout leaves the memo
  ExerciseState& s = exercise.State();
  // Values start-up must overwrite, not merely find.
  s.FormReady = true;
  s.RoundRunning = true;
  s.WordsPerSet = 5;

  bool ready_while_preparing = true;
  int preparations = 0;
  exercise.StartUp([&] {
    ready_while_preparing = s.FormReady;
    ++preparations;
  });

  EXPECT_EQ(preparations, 1);
  EXPECT_FALSE(ready_while_preparing);
  EXPECT_TRUE(s.FormReady);
  EXPECT_FALSE(s.RoundRunning);
  EXPECT_EQ(s.WordsPerSet, 3);
  EXPECT_EQ(s.WordsInList, 23);
  EXPECT_EQ(display.words, std::vector<std::string>(kWordList.begin(), kWordList.end()));
  EXPECT_EQ(s.NumDone, 0);
  EXPECT_FALSE(s.WasShown);
  EXPECT_EQ(s.QuestionWord, "");
  EXPECT_TRUE(display.log.empty()) << "start-up shows nothing itself";
}

}  // namespace
}  // namespace velm::test
