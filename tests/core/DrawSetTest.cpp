#include <gtest/gtest.h>

#include <map>
#include <set>

#include "FakeDisplay.h"
#include "core/WordList.h"

namespace velm::test {
namespace {

// Word list indices used below.
constexpr int kFox = 1, kDog = 6, kSea = 9, kSeaAgain = 12, kDonkey = 22;

struct DrawSet : ::testing::Test, ExerciseFixture {};

TEST_F(DrawSet, FillWordListReplacesWhatTheListHeld) {
  display.words = {"Filled by program"};
  exercise.FillWordList();
  ASSERT_EQ(display.words.size(), 23u);
  EXPECT_EQ(display.words.front(), "brown");
  EXPECT_EQ(display.words[kSea], "sea");
  EXPECT_EQ(display.words[kSeaAgain], "sea");
  EXPECT_EQ(display.words.back(), "donkey");
  EXPECT_EQ(std::set<std::string>(display.words.begin(), display.words.end()).size(), 22u);
  // Every word in its place: the draws pick lines by index.
  EXPECT_EQ(display.words,
            (std::vector<std::string>{"brown", "fox",   "jumped", "over", "the",    "lazy",
                                      "dog",   "she",   "sells",  "sea",  "shells", "by",
                                      "sea",   "shore", "red",    "blue", "green",  "ocean",
                                      "he",    "steel", "horse",  "cow",  "donkey"}));
}

TEST_F(DrawSet, ShownWordBranchBuildsTheLineAndAsksAboutASetWord) {
  script.values = {kFox, kSea, kDog, 1, 1};
  exercise.DrawSet();
  EXPECT_EQ(S().DispLine, " fox sea dog");
  EXPECT_EQ(S().DispLine.size(), 12u);
  EXPECT_EQ(display.Caption(Label::DispWords), " fox sea dog");
  EXPECT_EQ(S().QuestionWord, "sea");  // SetWords[Random(3) + 1]
  EXPECT_TRUE(S().WasShown);
  EXPECT_EQ(script.ranges_asked, (std::vector<int>{23, 23, 23, 2, 3}));
  EXPECT_EQ(display.Caption(Label::Question), "");  // the callers handle the question line
}

TEST_F(DrawSet, RejectsRepeatedWordsAndShownQuestionWordsInDrawOrder) {
  // fox; fox again (rejected); sea; sea at its second index (same text, rejected); dog;
  // coin 0; unshown loop: fox and sea rejected, donkey accepted.
  script.values = {kFox, kFox, kSea, kSeaAgain, kDog, 0, kFox, kSeaAgain, kDonkey};
  exercise.DrawSet();
  EXPECT_EQ(S().SetWords[1], "fox");
  EXPECT_EQ(S().SetWords[2], "sea");
  EXPECT_EQ(S().SetWords[3], "dog");
  EXPECT_EQ(S().QuestionWord, "donkey");
  EXPECT_FALSE(S().WasShown);
  EXPECT_EQ(script.ranges_asked, (std::vector<int>{23, 23, 23, 23, 23, 2, 23, 23, 23}));
}

TEST_F(DrawSet, AllCapsChangesTheLineAndQuestionButNotTheComparisons) {
  display.all_caps = true;
  script.values = {kFox, kSea, kDog, 0, kFox, kDog, kDonkey};  // FOX and DOG still rejected
  exercise.DrawSet();
  EXPECT_EQ(display.Caption(Label::DispWords), " FOX SEA DOG");
  EXPECT_EQ(S().QuestionWord, "DONKEY");
  EXPECT_EQ(S().SetWords[1], "fox");
  EXPECT_FALSE(S().WasShown);
  EXPECT_EQ(script.next, script.values.size());

  display.all_caps = false;  // the next set is shown as listed again
  script.values = {kFox, kSea, kDog, 1, 2};
  script.next = 0;
  exercise.DrawSet();
  EXPECT_EQ(display.Caption(Label::DispWords), " fox sea dog");
  EXPECT_EQ(S().QuestionWord, "dog");
}

TEST_F(DrawSet, SetSizeFollowsWordsPerSetAndHigherSlotsKeepOldWords) {
  S().WordsPerSet = 5;
  script.values = {0, 1, 2, 3, 4, 1, 4};
  exercise.DrawSet();
  EXPECT_EQ(S().DispLine, " brown fox jumped over the");
  EXPECT_EQ(S().QuestionWord, "the");

  S().WordsPerSet = 2;
  script.values = {kSea, kDog, 1, 0};
  script.next = 0;
  exercise.DrawSet();
  EXPECT_EQ(S().DispLine, " sea dog");
  EXPECT_EQ(S().SetWords[3], "jumped");
  EXPECT_EQ(S().SetWords[5], "the");
  EXPECT_EQ(S().QuestionWord, "sea");
}

TEST_F(DrawSet, RefusesAWidthBeyondItsFiveSlots) {
  S().WordsPerSet = 6;
  EXPECT_THROW(exercise.DrawSet(), std::logic_error);
}

TEST_F(DrawSet, ManyDrawsKeepTheInvariantsAndTheOdds) {
  script.use_generator = true;
  rtl::RandSeed = 4242;
  constexpr int kDraws = 40000;
  int shown = 0;
  std::map<std::string, int> in_sets;
  for (int i = 0; i < kDraws; ++i) {
    S().WordsPerSet = static_cast<std::uint8_t>(2 + i % 4);
    exercise.DrawSet();
    const int n = S().WordsPerSet;
    std::string line;
    std::set<std::string> distinct;
    bool member = false;
    for (int k = 1; k <= n; ++k) {
      line += " " + S().SetWords[k];
      distinct.insert(S().SetWords[k]);
      member = member || S().SetWords[k] == S().QuestionWord;
      ++in_sets[S().SetWords[k]];
    }
    ASSERT_EQ(distinct.size(), static_cast<std::size_t>(n)) << line;
    ASSERT_EQ(S().DispLine, line);
    ASSERT_EQ(S().WasShown, member);
    shown += S().WasShown;
  }
  EXPECT_NEAR(shown / double(kDraws), 0.5, 0.01);
  // "sea" holds two lines of the list; at most one place in a set keeps it a little under
  // twice as frequent as "fox" (1.85 for sets of 2 to 5 in turn).
  EXPECT_NEAR(in_sets["sea"] / double(in_sets["fox"]), 1.85, 0.1);
}

}  // namespace
}  // namespace velm::test
