/*
 * Tests how a single answer is judged: the verdict against WasShown, the counters, the captions
 * and the end of a round. The tests call JudgeAnswer directly and set WasShown by hand, so the
 * answer box and its change event take no part. The random script is empty, so drawing a set would
 * fail the test. Counters carry on from call to call within a test, which is why the table tests
 * reset them for each row.
 */
#include <gtest/gtest.h>

#include "FakeDisplay.h"

namespace velm::test {
namespace {

struct JudgeAnswer : ::testing::Test, ExerciseFixture {
  // Judges answers until `done` are counted, `right` of them right.
  void Answer(int right, int done) {
    // The right answers come first, and the counters are not reset, so a call adds to what is
    // already counted.
    for (int i = 0; i < done; ++i) {
      S().WasShown = i < right;  // "Y" is right exactly when the word was shown
      exercise.JudgeAnswer("Y");
    }
  }
};

struct Verdict {
  const char* answer;
  bool was_shown;
  bool right;
};

TEST_F(JudgeAnswer, JudgesAgainstWasShownAndCounts) {
  const Verdict table[] = {
      {"Y", true, true}, {"Y", false, false}, {"N", true, false}, {"N", false, true}};
  for (const Verdict& v : table) {
    S().NumDone = S().NumRight = 0;
    S().WasShown = v.was_shown;
    // Emptied so that entries 0 and 1 below come from this judgement.
    display.log.clear();
    exercise.JudgeAnswer(v.answer);
    SCOPED_TRACE(std::string(v.answer) + (v.was_shown ? " shown" : " not shown"));
    EXPECT_EQ(S().LastRight, v.right);
    EXPECT_EQ(S().NumDone, 1);
    EXPECT_EQ(S().NumRight, v.right ? 1 : 0);
    EXPECT_EQ(display.Caption(Label::NumDone), "1");
    const char* text =
        v.right ? "You got the previous one RIGHT!" : "Sorry, previous answer was wrong.";
    ASSERT_GE(display.log.size(), 2u);  // colour first, then the text
    EXPECT_EQ(display.log[0], v.right ? "colour clGreen" : "colour clRed");
    EXPECT_EQ(display.log[1], "laRightWrong = " + std::string(text));
  }
}

TEST_F(JudgeAnswer, AnyOtherTextOnlyClearsLastRight) {
  // Lower-case letters count for nothing here although typed ones do, so upper-casing has to
  // happen before JudgeAnswer is called.
  for (const char* text : {"y", "n", "", "YES", " Y"}) {
    // Set to true first, so that the false below must come from the call.
    S().LastRight = true;
    display.log.clear();
    exercise.JudgeAnswer(text);
    EXPECT_FALSE(S().LastRight);
    EXPECT_TRUE(display.log.empty()) << text;
    EXPECT_EQ(S().NumDone, 0);
  }
}

struct Percent {
  int right, done;
  const char* shown;
};

TEST_F(JudgeAnswer, ShowsTheRoundedPercentFromTheFourthAnswer) {
  // The eighths and sixteenths are exact halves that go to the even neighbour: 1 of 8 is 12.5 and
  // shows 12, 3 of 8 is 37.5 and shows 38. With three answers or fewer the caption stays as it
  // was.
  const Percent table[] = {
      {0, 1, "--"},   {2, 3, "--"},   {3, 4, "75"}, {0, 4, "0"},     {4, 4, "100"},  {1, 6, "17"},
      {1, 8, "12"},   {3, 8, "38"},   {5, 8, "62"}, {7, 8, "88"},    {2, 16, "12"},  {6, 16, "38"},
      {10, 16, "62"}, {14, 16, "88"}, {0, 20, "0"}, {20, 20, "100"}, {13, 20, "65"},
  };
  for (const Percent& p : table) {
    S().NumDone = S().NumRight = 0;
    display.SetCaption(Label::PercentRight, "--");  // as Go leaves it
    Answer(p.right, p.done);
    EXPECT_EQ(display.Caption(Label::PercentRight), p.shown) << p.right << " of " << p.done;
    if (p.done > 3) {
      EXPECT_DOUBLE_EQ(S().PercentRight, 100.0 * p.right / p.done);
    }
  }
}

TEST_F(JudgeAnswer, DebugCaptionsCountRightAndMinusWrong) {
  Answer(2, 2);
  EXPECT_EQ(display.Caption(Label::Debug), "2");
  EXPECT_EQ(display.Caption(Label::Debug2), "0");
  S().WasShown = false;
  exercise.JudgeAnswer("Y");
  exercise.JudgeAnswer("Y");
  EXPECT_EQ(display.Caption(Label::Debug), "2");
  // The caption is right minus done: 2 - 4 = -2.
  EXPECT_EQ(display.Caption(Label::Debug2), "-2");
}

TEST_F(JudgeAnswer, TwentiethAnswerEndsTheRoundInOrder) {
  S().RoundRunning = true;
  display.timer_running = true;
  Answer(19, 19);
  EXPECT_TRUE(S().RoundRunning);
  display.log.clear();
  S().WasShown = false;
  exercise.JudgeAnswer("Y");  // wrong
  EXPECT_FALSE(S().RoundRunning);
  EXPECT_EQ(display.Caption(Label::RightWrong), "Sorry, previous answer was wrong.");
  EXPECT_EQ(display.Caption(Label::NumDone), "20");
  EXPECT_EQ(display.Caption(Label::PercentRight), "95");
  // Only the last six entries are compared, because the verdict, count and percentage are written
  // before the round is closed.
  const std::vector<std::string> tail(display.log.end() - 6, display.log.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"timer off", "answer disabled",
                                      "laDispWords = Congratulations! You have completed a round.",
                                      "laQuestion = Record your score, then click \"Go\".",
                                      "go enabled", "go shown"}));
}

TEST_F(JudgeAnswer, CountsWhetherOrNotARoundRuns) {
  ASSERT_FALSE(S().RoundRunning);
  exercise.JudgeAnswer("N");
  EXPECT_EQ(S().NumDone, 1);
  EXPECT_EQ(S().NumRight, 1);
}

}  // namespace
}  // namespace velm::test
