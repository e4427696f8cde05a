// The window as start-up leaves it, and how the program ends.
#include "FormFixture.h"
#include "platform/Screen.h"
#include "ui/Scrambled.h"

namespace velm::test {
namespace {

using StartUp = FormFixture;

TEST_F(StartUp, LeavesTheWindowWaitingForGo) {
  EXPECT_EQ(form->laRightWrong.Caption(), "Click \"Go\" button to start.");
  EXPECT_EQ(form->laDispWords.Caption(), "HERE, some words will appear briefly.");
  EXPECT_EQ(form->laQuestion.Caption(), "Read them, then answer the question.");
  EXPECT_EQ(form->laTimeToView.Caption(), "1400 ms");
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
  ASSERT_EQ(form->Memo1.Lines.Count(), 23);
  EXPECT_EQ(form->Memo1.Lines[0], "brown");
  EXPECT_EQ(form->Memo1.Lines[22], "donkey");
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
  EXPECT_EQ(form->laDebug.Caption(), form->State().NumRight == 1 ? "1" : "0");
  EXPECT_FALSE(form->laDebug.Widget()->isVisible());
  EXPECT_FALSE(form->Memo1.Widget()->isVisible());
}

TEST_F(StartUp, CentresTheClientAreaWithHalvesRoundedDown) {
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

TEST_F(StartUp, FooterIsPlainPrintableTextAtTheLeftEdge) {
  const std::string footer = form->laCopyright.Caption();
  EXPECT_EQ(footer, FooterText());
  EXPECT_FALSE(footer.empty());
  for (char c : footer) EXPECT_TRUE(c >= ' ' && c <= '~') << int(c);
  EXPECT_EQ(form->laCopyright.Left(), 0);
  const int text_width = form->laCopyright.Widget()->fontMetrics().horizontalAdvance(
      QString::fromLatin1(footer.c_str()));
  EXPECT_LE(text_width, form->laCopyright.Width());  // shown whole at the design size
}

}  // namespace
}  // namespace velm::test
