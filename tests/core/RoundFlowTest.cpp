/*
 * Tests whole rounds as a window would drive them: Go draws a set and starts the view time, a tick
 * hides the words and asks, and a typed letter is judged and brings the next set. FakeDisplay
 * passes every change of the answer text to eAnsChange, so a single Type call can judge, draw and
 * empty the box before it returns. The fixture draws from the generator with a fixed seed; tests
 * that name the words of a set switch to a script.
 */
#include <gtest/gtest.h>

#include "FakeDisplay.h"

namespace velm::test {
namespace {

constexpr int kFox = 1, kDog = 6, kSea = 9;

struct RoundFlow : ::testing::Test, ExerciseFixture {
  RoundFlow() {
    // Start-up's Waiting texts, so that a test can see what a step leaves alone.
    display.SetCaption(Label::RightWrong, "Click \"Go\" button to start.");
    display.SetCaption(Label::DispWords, "HERE, some words will appear briefly.");
    display.SetCaption(Label::Question, "Read them, then answer the question.");
    // Setting the captions wrote log entries of its own; they are dropped so that a test compares
    // only its own steps.
    display.log.clear();
    script.use_generator = true;
    rtl::RandSeed = 1234;
  }
  // Answers the question on view rightly or wrongly.
  void AnswerRightly(bool right) { display.Type((S().WasShown == right) ? "y" : "n"); }
};

TEST_F(RoundFlow, GoRunsItsStepsInOrder) {
  script.use_generator = false;
  // Three list indices, then 1 for a question about a shown word, then 0 to pick the first word of
  // the set.
  script.values = {kFox, kSea, kDog, 1, 0};
  exercise.buGoClick();
  EXPECT_EQ(display.log, (std::vector<std::string>{
                             "laPercentRight = --", "laNumDone = 0", "go hidden",
                             "laRightWrong = ", "laQuestion = ", "laDispWords =  fox sea dog",
                             "answer enabled", "timer on"}));
  EXPECT_TRUE(S().RoundRunning);
  EXPECT_EQ(display.focus_requests, 0);  // Go does not move the focus
}

TEST_F(RoundFlow, TickHidesTheWordsAndAsksTheQuestion) {
  script.use_generator = false;
  // The final 2 picks the third word of the set, "dog", which the question must name.
  script.values = {kFox, kSea, kDog, 1, 2};
  exercise.buGoClick();
  display.log.clear();
  ASSERT_TRUE(display.Tick());
  EXPECT_EQ(display.log, (std::vector<std::string>{
                             "timer off", "laDispWords = ", "laQuestion = Was \"dog\" shown?",
                             "answer enabled", "focus answer"}));
}

TEST_F(RoundFlow, TickBeforeTheFormIsReadyAsksForNoFocus) {
  // Only the focus request depends on FormReady; the tick still enables the box.
  S().FormReady = false;
  exercise.buGoClick();
  display.Tick();
  EXPECT_EQ(display.focus_requests, 0);
  EXPECT_TRUE(display.answer_enabled);
}

TEST_F(RoundFlow, AWholeRoundOfTwentyEndsInComplete) {
  exercise.buGoClick();
  for (int i = 1; i <= RoundLength; ++i) {
    ASSERT_TRUE(display.Tick()) << "answer " << i;
    EXPECT_EQ(display.Caption(Label::DispWords), "");
    // Answers 4, 8, 12, 16 and 20 are wrong, so the round also ends on a wrong one; 15 of 20 gives
    // the 75 below.
    AnswerRightly(i % 4 != 0);  // every fourth answer wrong: 15 of 20
    EXPECT_EQ(display.Caption(Label::NumDone), std::to_string(i));
    EXPECT_EQ(display.Caption(Label::RightWrong),
              i % 4 != 0 ? "You got the previous one RIGHT!" : "Sorry, previous answer was wrong.");
    if (i < RoundLength) {
      EXPECT_FALSE(display.answer_enabled);  // a set brought by an answer cannot be answered
      EXPECT_EQ(display.Caption(Label::Question), "");
      EXPECT_NE(display.Caption(Label::DispWords), "");
    }
  }
  EXPECT_EQ(display.Caption(Label::PercentRight), "75");
  EXPECT_FALSE(S().RoundRunning);
  EXPECT_FALSE(display.timer_running);
  EXPECT_FALSE(display.answer_enabled);
  EXPECT_TRUE(display.go_visible);
  EXPECT_EQ(display.Caption(Label::DispWords), "Congratulations! You have completed a round.");
  // Go starts the timer once and answers 1 to 19 once each, as each tick had stopped it; the
  // twentieth starts none.
  EXPECT_EQ(display.timer_starts, RoundLength);  // one fresh view time per set
  display.Type("y");                             // the disabled box takes nothing
  EXPECT_EQ(S().NumDone, RoundLength);
}

TEST_F(RoundFlow, AnswersBeforeTheFirstGoAreJudgedAgainstNothingShown) {
  // WasShown is false after start-up, so "n" is right and "y" is wrong even though no question has
  // been asked.
  display.Type("n");
  EXPECT_EQ(display.Caption(Label::RightWrong), "You got the previous one RIGHT!");
  EXPECT_EQ(display.colour, StatusColour::Green);
  display.Type("Y");
  EXPECT_EQ(display.Caption(Label::RightWrong), "Sorry, previous answer was wrong.");
  EXPECT_EQ(display.colour, StatusColour::Red);
  EXPECT_EQ(S().NumDone, 2);
  EXPECT_EQ(S().NumRight, 1);
  EXPECT_EQ(display.Caption(Label::DispWords), "HERE, some words will appear briefly.");
  EXPECT_EQ(display.timer_starts, 0);
  EXPECT_TRUE(script.ranges_asked.empty());  // no set drawn
  // Two answers are already counted, so starting at 3 brings the count to exactly twenty and
  // closes a round that Go never opened.
  for (int i = 3; i <= RoundLength; ++i) display.Type("n");
  EXPECT_EQ(display.Caption(Label::DispWords), "Congratulations! You have completed a round.");
  EXPECT_FALSE(display.answer_enabled);
  exercise.buGoClick();
  EXPECT_TRUE(display.answer_enabled);
  EXPECT_EQ(S().NumDone, 0);
}

TEST_F(RoundFlow, AnswerWhileTheFirstSetIsOnViewDoesNotRestartTheViewTime) {
  exercise.buGoClick();
  // Read before typing, because judging the answer draws the next set and replaces WasShown.
  const bool first_shown = S().WasShown;
  display.Type(first_shown ? "y" : "n");  // judged against the first set
  EXPECT_EQ(S().NumRight, 1);
  // Switching on a timer that already runs is not counted as a start, so the second set gets only
  // what is left of the first view time.
  EXPECT_EQ(display.timer_starts, 1);  // still the view time that began at Go
  EXPECT_TRUE(display.timer_running);
  EXPECT_FALSE(display.answer_enabled);
  const std::string second = S().QuestionWord;
  display.Type("y");  // disabled: taken by nothing
  EXPECT_EQ(S().NumDone, 1);
  display.Tick();
  EXPECT_EQ(display.Caption(Label::Question), "Was \"" + second + "\" shown?");
}

TEST_F(RoundFlow, RestartWhileViewingKeepsTheRunningViewTime) {
  exercise.buGoClick();
  display.Tick();
  AnswerRightly(true);  // viewing a set brought by an answer; box disabled
  // One right answer out of one would never give 42, so a reset or a new calculation by Go would
  // show.
  const double percent = S().PercentRight = 42.0;
  exercise.buGoClick();  // Restart, which the form passes on as Go
  EXPECT_EQ(S().NumDone, 0);
  EXPECT_EQ(display.Caption(Label::NumDone), "0");
  EXPECT_EQ(display.Caption(Label::PercentRight), "--");
  EXPECT_EQ(S().PercentRight, percent);  // only the counters are reset
  // Go enables the box again, unlike a set brought by an answer, which leaves it disabled until
  // the tick.
  EXPECT_TRUE(display.answer_enabled);
  EXPECT_EQ(display.timer_starts, 2);  // Go, then the answer; Restart started none
}

TEST_F(RoundFlow, RestartWhileAskingStartsAFreshViewTime) {
  exercise.buGoClick();
  display.Tick();
  exercise.buGoClick();  // Restart, which the form passes on as Go
  // The tick had stopped the timer, so this Go counts as a second start.
  EXPECT_EQ(display.timer_starts, 2);
  EXPECT_TRUE(display.timer_running);
  EXPECT_NE(display.Caption(Label::DispWords), "");
  EXPECT_EQ(display.Caption(Label::Question), "");
}

TEST_F(RoundFlow, AnyOtherTextBringsTheMessageAndCountsNothing) {
  // The single zero byte needs its explicit length: without it the string would be empty, and an
  // empty box brings no message. The box is emptied after each text, so the next one arrives whole
  // and not joined to the last.
  const std::string texts[] = {"yes",
                               " y",
                               "y ",
                               "yy",
                               "q",
                               "1",
                               std::string(100000, 'y'),
                               "\xC3\xBF",
                               std::string("\0", 1),
                               "\xFF"
                               "y"};
  exercise.buGoClick();
  display.Tick();
  const std::string question = display.Caption(Label::Question);
  for (const std::string& text : texts) {
    display.messages.clear();
    display.Type(text);
    ASSERT_EQ(display.messages.size(), 1u) << text.size();
    EXPECT_EQ(display.messages[0],
              "Just press the y or the n key, which the program will take to mean \"Yes\" and "
              "\"No\". Be sure to be watching the screen as you press the key, because the next "
              "thing to read appears immediately. By the way: You do not have to answer the "
              "question quickly.");
    EXPECT_EQ(display.answer, "");
    EXPECT_TRUE(display.answer_enabled);
  }
  EXPECT_EQ(S().NumDone, 0);
  EXPECT_EQ(display.Caption(Label::Question), question);  // still asking
}

TEST_F(RoundFlow, TickWhileTheMessageIsOpenLeavesTheQuestionWaiting) {
  exercise.buGoClick();
  // The tick runs inside ShowMessage, while eAnsChange is still waiting for it to return, so the
  // question appears before the box is emptied.
  display.while_message_open = [&] { display.Tick(); };  // the box outlasts the view time
  display.Type("k");
  EXPECT_EQ(display.Caption(Label::DispWords), "");
  EXPECT_EQ(display.Caption(Label::Question), "Was \"" + S().QuestionWord + "\" shown?");
  EXPECT_EQ(display.answer, "");
  EXPECT_TRUE(display.answer_enabled);
  EXPECT_FALSE(display.timer_running);
  EXPECT_EQ(S().NumDone, 0);
  // the box was emptied only after the message closed
  auto closed = std::find(display.log.begin(), display.log.end(), "message closed");
  // This finds the first emptying in the log; Go writes no answer text, so it can only be the one
  // that follows the message.
  auto emptied = std::find(display.log.begin(), display.log.end(), "answer ''");
  EXPECT_LT(closed, emptied);
}

TEST_F(RoundFlow, EmptyingTheBoxReentersOnceAndStops) {
  exercise.buGoClick();
  display.Tick();
  display.log.clear();
  display.Type("y");
  // The "y" raises the first change event and emptying the box raises a second inside it. That
  // inner call sets the empty text again, which is logged but changes nothing and so raises no
  // third event; hence two "answer ''" entries.
  EXPECT_EQ(display.deepest_change, 2);
  EXPECT_EQ(std::count(display.log.begin(), display.log.end(), "answer ''"), 2);
  EXPECT_EQ(S().AnswerText, "");
  EXPECT_EQ(S().NumDone, 1);

  display.log.clear();
  exercise.eAnsChange();  // an empty box does nothing but set it empty again
  EXPECT_EQ(display.log, (std::vector<std::string>{"answer ''"}));
}

TEST_F(RoundFlow, CapitalLettersCountAsAnswers) {
  exercise.buGoClick();
  display.Tick();
  display.Type(S().WasShown ? "Y" : "N");
  EXPECT_EQ(S().NumRight, 1);
}

TEST_F(RoundFlow, InvariantsHoldOverManyRounds) {
  for (int round = 0; round < 50; ++round) {
    exercise.buGoClick();
    for (int step = 0; S().RoundRunning; ++step) {
      // Each pass ticks first, which enables the box, and then counts one answer, so twenty passes
      // end a round. The limit stops the test if a round never ends.
      ASSERT_LT(step, 200);
      display.Tick();
      // Types "n" on steps 0, 3, 6 and so on and "y" on the others, whatever was shown, so the
      // draws decide which answers are right.
      display.Type(step % 3 ? "y" : "n");
      ASSERT_LE(0, S().NumRight);
      ASSERT_LE(S().NumRight, S().NumDone);
      ASSERT_LE(S().NumDone, RoundLength);
    }
    EXPECT_EQ(S().NumDone, RoundLength);
  }
}

}  // namespace
}  // namespace velm::test
