// The window as start-up leaves it, and how the program ends.
#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <ctime>

#include "FormFixture.h"
#include "platform/Screen.h"
#include "runtime/Random.h"
#include "ui/Scrambled.h"

namespace velm::test {
namespace {

using StartUp = FormFixture;

TEST_F(StartUp, LeavesTheWindowWaitingForGo) {
  EXPECT_EQ(form->laRightWrong.Caption(), "Click \"Go\" button to start.");
  EXPECT_EQ(form->laDispWords.Caption(), "HERE, some words will appear briefly.");
  EXPECT_EQ(form->laQuestion.Caption(), "Read them, then answer the question.");
  EXPECT_EQ(form->laTimeToView.Caption(), "1400 ms");
  // The score labels start blank although the counts in the state are 0; Go or an answer writes
  // them first.
  EXPECT_EQ(form->laPercentRight.Caption(), "");
  EXPECT_EQ(form->laNumDone.Caption(), "");
  EXPECT_FALSE(form->Timer1.Enabled());
  EXPECT_EQ(form->Timer1.Interval(), 1400u);
  EXPECT_TRUE(form->eAns.Enabled());
  EXPECT_TRUE(form->buGo.Visible());
  EXPECT_FALSE(form->menSetAllCAPS1.Checked());
  EXPECT_EQ(vcl::Application->Title, "VELM");
  EXPECT_EQ(vcl::Application->HelpFile, "VELM.hlp");

  const ExerciseState& s = form->State();
  EXPECT_TRUE(s.FormReady);
  EXPECT_FALSE(s.RoundRunning);
  EXPECT_FALSE(s.WasShown);
  EXPECT_EQ(s.QuestionWord, "");
  EXPECT_EQ(s.NumDone, 0);
  EXPECT_EQ(s.NumRight, 0);
  EXPECT_EQ(s.WordsPerSet, 3);
  EXPECT_EQ(s.WordsInList, 23);
}

TEST_F(StartUp, FillsTheWordListAndHidesTheDiagnostics) {
  // Stops here on a short list, so that index 22, the last of 23, is not read out of range.
  ASSERT_EQ(form->Memo1.Lines.Count(), 23);
  EXPECT_EQ(form->Memo1.Lines[0], "brown");
  EXPECT_EQ(form->Memo1.Lines[22], "donkey");
  // The window has to be on screen first: a widget in an unshown window reports itself not
  // visible, and the checks would prove nothing.
  ShowActive();
  for (vcl::TControl* hidden :
       {static_cast<vcl::TControl*>(&form->laDebug), static_cast<vcl::TControl*>(&form->laDebug2),
        static_cast<vcl::TControl*>(&form->Memo1)}) {
    EXPECT_FALSE(hidden->Widget()->isVisible());
  }
  // ... and they stay hidden through a round, although answers write into them.
  form->Timer1.SetInterval(20);
  Click(form->buGo);
  ASSERT_TRUE(WaitForQuestion());
  TypeIntoFocus("y");
  // One answer has been given, so the label holds the number right, 1 or 0.
  EXPECT_EQ(form->laDebug.Caption(), form->State().NumRight == 1 ? "1" : "0");
  EXPECT_FALSE(form->laDebug.Widget()->isVisible());
  EXPECT_FALSE(form->Memo1.Widget()->isVisible());
}

TEST_F(StartUp, CentresTheClientAreaWithHalvesRoundedDown) {
  // Each half is rounded down before subtracting: 768 / 2 - 255 / 2 is 384 - 127 = 257, whereas
  // halving the difference, 513 / 2, would give 256.
  const Origin o = CentredOrigin(1024, 768, 432, 255);
  EXPECT_EQ(o.left, 296);
  EXPECT_EQ(o.top, 257);  // 384 - 127
  const Origin odd = CentredOrigin(1023, 767, 433, 255);
  EXPECT_EQ(odd.left, 511 - 216);
  EXPECT_EQ(odd.top, 383 - 127);

  EXPECT_EQ(form->ClientWidth(), 432);
  EXPECT_EQ(form->ClientHeight(), 255);
  const Origin here = CentredOrigin(vcl::Screen->Width(), vcl::Screen->Height(), 432, 255);
  EXPECT_EQ(form->Left(), here.left);
  EXPECT_EQ(form->Top(), here.top);
}

// Milliseconds since midnight, universal time, from the calendar's hours, minutes and
// seconds of the clock.
std::uint32_t MillisecondsSinceMidnightUtc() {
  using namespace std::chrono;
  // One clock reading gives both the seconds and the milliseconds, so they cannot fall on
  // different sides of a second.
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  // 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004. The remainder is negative for
  // a clock set before 1970, hence the added 1000.
  return static_cast<std::uint32_t>(((utc.tm_hour * 60 + utc.tm_min) * 60 + utc.tm_sec) * 1000 +
                                    (ms < 0 ? ms + 1000 : ms));
}

TEST_F(StartUp, SeedsTheGeneratorFromTheClockInMillisecondsSinceMidnightUtc) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The largest time of day is 86399999, so this value fails the upper bound if start-up leaves
    // the seed alone.
    rtl::RandSeed = 0xFFFFFFFFu;  // no time of day
    // The readings before and after start-up bracket the moment the seed is taken.
    const std::uint32_t before = MillisecondsSinceMidnightUtc();
    TVELMf1 started;
    started.DoCreate();
    const std::uint32_t seed = rtl::RandSeed;
    const std::uint32_t after = MillisecondsSinceMidnightUtc();
    if (after < before) continue;  // midnight came in between
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
    return;
  }
  FAIL() << "the clock passed midnight at every attempt";
}

TEST_F(StartUp, CentresOnAScreenThatIsNotSquareWithItsWidthAcrossAndItsHeightDown) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // On a square screen a swap of width and height would go unnoticed.
  ASSERT_NE(screen.width(), screen.height()) << "the test needs a screen that is not square";
  EXPECT_EQ(vcl::Screen->Width(), screen.width());
  EXPECT_EQ(vcl::Screen->Height(), screen.height());
  EXPECT_EQ(form->Left(), screen.width() / 2 - 432 / 2);
  EXPECT_EQ(form->Top(), screen.height() / 2 - 255 / 2);
}

TEST_F(StartUp, FooterIsPlainPrintableTextAtTheLeftEdge) {
  const std::string footer = form->laCopyright.Caption();
  EXPECT_EQ(footer, FooterText());
  EXPECT_FALSE(footer.empty());
  // The range from space to tilde is printable ASCII, which makes the Latin-1 conversion below
  // exact. An empty footer would pass this loop, hence the check before it.
  for (char c : footer) EXPECT_TRUE(c >= ' ' && c <= '~') << int(c);
  EXPECT_EQ(form->laCopyright.Left(), 0);
  const int text_width = form->laCopyright.Widget()->fontMetrics().horizontalAdvance(
      QString::fromLatin1(footer.c_str()));
  EXPECT_LE(text_width, form->laCopyright.Width());  // shown whole at the design size
}

}  // namespace
}  // namespace velm::test
