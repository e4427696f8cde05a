// Rounds driven through the real window: clicks, the view timer running out, and keys
// typed into the focused answer box.
#include <QMessageBox>
#include <QTimer>

#include "FormFixture.h"

namespace velm::test {
namespace {

struct Round : FormFixture {
  void SetUp() override {
    FormFixture::SetUp();
    form->Timer1.SetInterval(15);  // a short view time keeps the test quick
    ShowActive();
  }
  // The right key for the question on view.
  const char* RightKey() const { return form->State().WasShown ? "y" : "n"; }
  const char* WrongKey() const { return form->State().WasShown ? "n" : "y"; }
};

TEST_F(Round, AWholeRoundFromGoToComplete) {
  Click(form->buGo);
  EXPECT_FALSE(form->buGo.Visible());
  EXPECT_EQ(form->laNumDone.Caption(), "0");
  EXPECT_EQ(form->laPercentRight.Caption(), "--");
  EXPECT_NE(form->laDispWords.Caption(), "");
  for (int answer = 1; answer <= 20; ++answer) {
    ASSERT_TRUE(WaitForQuestion()) << "answer " << answer;
    EXPECT_EQ(form->laDispWords.Caption(), "");
    EXPECT_EQ(QApplication::focusWidget(), form->eAns.Widget());
    const bool right = answer % 5 != 0;  // 16 of 20
    TypeIntoFocus(right ? RightKey() : WrongKey());
    EXPECT_EQ(form->laNumDone.Caption(), std::to_string(answer));
    EXPECT_EQ(form->laRightWrong.Caption(),
              right ? "You got the previous one RIGHT!" : "Sorry, previous answer was wrong.");
    EXPECT_EQ(StatusColour(), right ? QColor(0, 128, 0) : QColor(255, 0, 0));
    EXPECT_EQ(form->eAns.Text(), "");
    if (answer == 4) {
      EXPECT_EQ(form->laPercentRight.Caption(), "100");
    }
  }
  EXPECT_EQ(form->laPercentRight.Caption(), "80");
  EXPECT_EQ(form->laDispWords.Caption(), "Congratulations! You have completed a round.");
  EXPECT_EQ(form->laQuestion.Caption(), "Record your score, then click \"Go\".");
  EXPECT_FALSE(form->eAns.Enabled());
  EXPECT_FALSE(form->Timer1.Enabled());
  EXPECT_TRUE(form->buGo.Visible());
  EXPECT_TRUE(form->buGo.Enabled());
  QTest::qWait(50);  // nothing more happens
  EXPECT_EQ(form->laDispWords.Caption(), "Congratulations! You have completed a round.");
}

TEST_F(Round, KeysTypedWhileTheNextSetIsOnViewAreNotTaken) {
  form->Timer1.SetInterval(400);
  Click(form->buGo);
  form->Timer1Timer(nullptr);  // end the first view time at once
  TypeIntoFocus(RightKey());
  EXPECT_FALSE(form->eAns.Enabled());
  EXPECT_FALSE(form->eAns.Focused());  // the focus went back to the window, not to a button
  QWidget* focus = QApplication::focusWidget();
  EXPECT_NE(focus, form->buRestart.Widget());
  EXPECT_NE(focus, form->buQuit.Widget());
  QTest::keyClicks(form->eAns.Widget(), "y");
  QTest::keyClick(focus ? focus : form->Window(), Qt::Key_Space);  // presses no button
  EXPECT_EQ(form->State().NumDone, 1);
  EXPECT_FALSE(form->buGo.Visible());
}

TEST_F(Round, AWrongKeyWithTheMessageLeftOpenPastTheViewTime) {
  form->Timer1.SetInterval(60);
  Click(form->buGo);
  form->eAns.SetFocus();  // clicked into before the view time ended
  bool saw_box = false;
  QTimer::singleShot(200, [&] {  // well past the view time
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    saw_box = true;
    EXPECT_EQ(box->windowTitle(), "VELM");
    EXPECT_TRUE(box->text().startsWith("Just press the y or the n key"));
    // behind the box the view time has ended
    EXPECT_EQ(form->laDispWords.Caption(), "");
    EXPECT_NE(form->laQuestion.Caption(), "");
    QTest::keyClick(box, Qt::Key_Return);
  });
  TypeIntoFocus("k");
  EXPECT_TRUE(saw_box);
  EXPECT_EQ(form->laQuestion.Caption(), "Was \"" + form->State().QuestionWord + "\" shown?");
  EXPECT_EQ(form->eAns.Text(), "");
  EXPECT_TRUE(form->eAns.Enabled());
  EXPECT_EQ(form->State().NumDone, 0);
  // The question is waiting, with the focus in the answer box once the window is active
  // again (the offscreen platform does not hand activation back by itself).
  EXPECT_EQ(form->Window()->focusWidget(), form->eAns.Widget());
  form->Window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
  EXPECT_EQ(QApplication::focusWidget(), form->eAns.Widget());
}

TEST_F(Round, RestartWhileViewingKeepsTheRunningViewTime) {
  form->Timer1.SetInterval(300);
  Click(form->buGo);
  QTest::qWait(150);
  Click(form->buRestart);
  EXPECT_EQ(form->laNumDone.Caption(), "0");
  // The set Restart drew leaves with the view time that began at Go, not 300 ms later.
  QElapsedTimer since_restart;
  since_restart.start();
  ASSERT_TRUE(WaitForQuestion());
  EXPECT_LT(since_restart.elapsed(), 280);
}

TEST_F(Round, AnswersBeforeTheFirstGoCount) {
  form->eAns.SetFocus();
  TypeIntoFocus("n");
  EXPECT_EQ(form->laRightWrong.Caption(), "You got the previous one RIGHT!");
  TypeIntoFocus("y");
  EXPECT_EQ(form->laRightWrong.Caption(), "Sorry, previous answer was wrong.");
  EXPECT_EQ(form->laNumDone.Caption(), "2");
  EXPECT_EQ(form->laDispWords.Caption(), "HERE, some words will appear briefly.");
}

TEST_F(Round, PastedTextIsRefusedWhole) {
  BoxScript script;
  vcl::ScopedDialogSeam answer(script.Seam());
  Click(form->buGo);
  ASSERT_TRUE(WaitForQuestion());
  static_cast<QLineEdit*>(form->eAns.Widget())->insert(QString(5000, QLatin1Char('y')));
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(form->eAns.Text(), "");
  EXPECT_EQ(form->State().NumDone, 0);
  static_cast<QLineEdit*>(form->eAns.Widget())->insert(QString::fromUtf8("\xC3\xBF"));
  EXPECT_EQ(script.messages.size(), 2u);
}

}  // namespace
}  // namespace velm::test
