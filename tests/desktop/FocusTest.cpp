// Where the keyboard focus goes when Go is pressed by the real mouse or keyboard and when
// an answer disables the answer box: never to a button that a stray Space or Enter would
// press; and Tab through the controls in their design order.
#include <QTest>

#include "RealForm.h"

namespace velm::desktop {
namespace {

using Focus = RealForm;

TEST_F(Focus, AtStartGoHasTheFocusAndShowsItsMark) {
  ASSERT_EQ(FocusNow(), form->buGo.Widget());
  Settle();
  EXPECT_GT(MarkPixels(GrabWidget(form->buGo.Widget())), 40) << "Go shows no focus mark";
  EXPECT_EQ(MarkPixels(GrabWidget(form->buQuit.Widget())), 0);

  // The mark follows the focus.
  keys.PressAndWait("Tab", Qt::Key_Tab);
  ASSERT_EQ(FocusNow(), form->buQuit.Widget());
  EXPECT_TRUE(WaitUntil([&] { return MarkPixels(GrabWidget(form->buQuit.Widget())) > 40; }));
  EXPECT_EQ(MarkPixels(GrabWidget(form->buGo.Widget())), 0);
}

TEST_F(Focus, GoPressedByMouseSpaceOrEnterLeavesNoButtonWithTheFocus) {
  const struct {
    const char* how;
    const char* key;  // null: a click of the mouse
    int qt_key;
  } ways[] = {{"mouse", nullptr, 0},
              {"Space", "space", Qt::Key_Space},
              {"Enter", "Return", Qt::Key_Return},
              {"keypad Enter", "KP_Enter", Qt::Key_Enter}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    form->buGo.Show();  // as at the end of a round
    form->buGo.SetFocus();
    ASSERT_EQ(FocusNow(), form->buGo.Widget());
    if (way.key) {
      keys.PressAndWait(way.key, way.qt_key);
    } else {
      Click(form->buGo.Widget());
    }
    ASSERT_TRUE(WaitUntil([&] { return !form->buGo.Visible(); })) << "Go was not pressed";
    Settle();
    EXPECT_TRUE(form->State().RoundRunning);
    EXPECT_FALSE(IsButton(FocusNow()));
    StrayKeysChangeNothing();
  }
}

// Under X11 the click that activates a window comes before the activation: the button
// has taken the focus of a window that is not active yet when Go hides it.
TEST_F(Focus, GoClickedInAWindowThatIsNotActiveLeavesNoButtonWithTheFocus) {
  if (UnderWindowManager()) {
    GTEST_SKIP() << "openbox takes the first click into a window that is not active to "
                    "activate it, and passes nothing on";
  }
  OtherWindow other;
  other.Activate();
  ASSERT_FALSE(form->Window()->isActiveWindow());
  Click(form->buGo.Widget());
  ASSERT_TRUE(WaitUntil([&] { return !form->buGo.Visible(); })) << "Go was not pressed";
  ASSERT_TRUE(WaitUntil([&] { return form->Window()->isActiveWindow(); }));
  Settle();
  EXPECT_FALSE(IsButton(FocusNow()))
      << "the focus went on to " << (FocusNow() ? FocusNow()->metaObject()->className() : "none");
  StrayKeysChangeNothing();
}

TEST_F(Focus, AfterAnAnswerNoButtonHasTheFocusAndTabPassesTheHiddenAndDisabled) {
  Click(form->buGo.Widget());
  ASSERT_TRUE(WaitUntil([&] { return !form->buGo.Visible(); }));
  form->Timer1Timer(nullptr);  // the view time ends: the question, and the focus to the box
  ASSERT_EQ(FocusNow(), form->eAns.Widget());
  keys.PressAndWait(form->State().WasShown ? "y" : "n",
                    form->State().WasShown ? Qt::Key_Y : Qt::Key_N);
  ASSERT_EQ(form->State().NumDone, 1);
  ASSERT_FALSE(form->eAns.Enabled());  // the next set is on view
  EXPECT_FALSE(IsButton(FocusNow()));
  StrayKeysChangeNothing();

  // Go is hidden and the answer box disabled: Tab goes between Quit and Restart.
  std::vector<QWidget*> reached;
  for (int i = 0; i < 3; ++i) {
    keys.PressAndWait("Tab", Qt::Key_Tab);
    reached.push_back(FocusNow());
  }
  EXPECT_EQ(reached, (std::vector<QWidget*>{form->buQuit.Widget(), form->buRestart.Widget(),
                                            form->buQuit.Widget()}));
}

// At the end of a round no button has the keyboard, so that a stray Space starts nothing;
// Tab reaches Go, as the guide says, and Space then starts the next round.
TEST_F(Focus, AtTheEndOfARoundTabReachesGo) {
  form->buGoClick(nullptr);
  for (int answer = 1; answer <= 20; ++answer) {
    form->Timer1Timer(nullptr);
    form->eAns.SetText(form->State().WasShown ? "y" : "n");
  }
  ASSERT_FALSE(form->State().RoundRunning);
  ASSERT_TRUE(form->buGo.Visible());
  Settle();
  EXPECT_FALSE(IsButton(FocusNow()));
  keys.PressAndWait("Tab", Qt::Key_Tab);
  EXPECT_EQ(FocusNow(), form->buGo.Widget());
  keys.PressAndWait("space", Qt::Key_Space);
  EXPECT_TRUE(form->State().RoundRunning) << "Space did not press Go";
  EXPECT_EQ(form->State().NumDone, 0);
}

TEST_F(Focus, TabAndShiftTabFollowTheDesignOrder) {
  ASSERT_EQ(FocusNow(), form->buGo.Widget());
  std::vector<QWidget*> forward, back;
  for (int i = 0; i < 4; ++i) {
    keys.PressAndWait("Tab", Qt::Key_Tab);
    forward.push_back(FocusNow());
  }
  for (int i = 0; i < 4; ++i) {
    keys.PressAndWait("shift+Tab", Qt::Key_Backtab);
    back.push_back(FocusNow());
  }
  QWidget* go = form->buGo.Widget();
  QWidget* quit = form->buQuit.Widget();
  QWidget* answer = form->eAns.Widget();
  QWidget* restart = form->buRestart.Widget();
  EXPECT_EQ(forward, (std::vector<QWidget*>{quit, answer, restart, go}));
  EXPECT_EQ(back, (std::vector<QWidget*>{restart, answer, quit, go}));
}

}  // namespace
}  // namespace velm::desktop
