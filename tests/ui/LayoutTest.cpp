// The window's layout: every control's place, size, text and alignment, the Tab order,
// the menu, and the footer that follows the window's width.
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "FormFixture.h"

namespace velm::test {
namespace {

using Layout = FormFixture;

// Compares the built form with fixed design values, mostly by asking the Qt widgets beneath the
// wrapped controls, so that what is checked is what Qt lays out. The tests use the shared fixture
// under another name, so each starts from a fresh form. Those on focus, resizing and scrolling
// first show the window and wait until it is active, since focus and layout need a live window.
// Rows of expected values refer to the form's own controls and hold only while that form exists.
struct Placed {
  const char* name;
  vcl::TControl& control;
  int left, top, width, height;
};

// Places are relative to the parent widget. The words label at 8, 8 is therefore measured within
// its panel, which is why its parent is checked as well.
TEST_F(Layout, EveryControlHasItsDesignedPlaceAndSize) {
  TVELMf1& f = *form;
  const Placed fixed[] = {
      {"laRightWrong", f.laRightWrong, 48, 20, 341, 21},
      {"buGo", f.buGo, 340, 16, 57, 25},
      {"paDispWords", f.paDispWords, 44, 48, 349, 37},
      {"laDispWords", f.laDispWords, 8, 8, 325, 21},
      {"laQuestion", f.laQuestion, 80, 96, 280, 16},
      {"eAns", f.eAns, 368, 92, 25, 24},
      {"laPercentRight", f.laPercentRight, 20, 184, 45, 21},
      {"laNumDone", f.laNumDone, 92, 184, 76, 21},
      {"laTimeToView", f.laTimeToView, 184, 184, 77, 25},
      {"buRestart", f.buRestart, 328, 160, 61, 21},
      {"buQuit", f.buQuit, 328, 184, 61, 21},
      {"Memo1", f.Memo1, 244, 172, 109, 77},
  };
  for (const Placed& p : fixed) {
    EXPECT_EQ(p.control.Widget()->geometry(), QRect(p.left, p.top, p.width, p.height)) << p.name;
  }
  // Only the footer's corner is fixed here, because its width follows the window.
  EXPECT_EQ(f.laCopyright.Left(), 0);
  EXPECT_EQ(f.laCopyright.Top(), 216);
  EXPECT_EQ(f.laDispWords.Widget()->parentWidget(), f.paDispWords.Widget());
}

TEST_F(Layout, CaptionLabelsTakeTheSizeOfTheirText) {
  TVELMf1& f = *form;
  const struct {
    vcl::TLabel& label;
    int left, top;
    const char* text;
  } sized[] = {{f.laCapPercentRight, 16, 160, "% Right"},
               {f.laCapNumDone, 84, 160, "Number Done"},
               {f.laCapTimeToView, 180, 160, "Time To View"},
               {f.laDebug, 52, 132, "laDebug"},
               {f.laDebug2, 132, 132, "laDebug2"}};
  for (const auto& s : sized) {
    EXPECT_EQ(s.label.Caption(), s.text);
    // The expected size comes from the label's own font, so the test holds whichever font the
    // machine supplies.
    const QFontMetrics metrics = s.label.Widget()->fontMetrics();
    EXPECT_EQ(s.label.Widget()->geometry(),
              QRect(s.left, s.top, metrics.horizontalAdvance(s.text), metrics.height()))
        << s.text;
  }
  // Score labels sit apart: each caption ends before the next begins.
  EXPECT_LT(f.laCapPercentRight.Left() + f.laCapPercentRight.Width(), f.laCapNumDone.Left());
  EXPECT_LT(f.laCapNumDone.Left() + f.laCapNumDone.Width(), f.laCapTimeToView.Left());
}

TEST_F(Layout, ValueLabelsAndFooterAreCentredTheRestLeft) {
  TVELMf1& f = *form;
  auto alignment = [](vcl::TLabel& l) {
    // The mask drops the vertical flags, leaving a single horizontal value to compare.
    return static_cast<QLabel*>(l.Widget())->alignment() & Qt::AlignHorizontal_Mask;
  };
  for (vcl::TLabel* l : {&f.laPercentRight, &f.laNumDone, &f.laTimeToView, &f.laCopyright}) {
    EXPECT_EQ(alignment(*l), Qt::AlignHCenter);
  }
  for (vcl::TLabel* l : {&f.laRightWrong, &f.laDispWords, &f.laQuestion, &f.laCapNumDone}) {
    EXPECT_EQ(alignment(*l), Qt::AlignLeft);
  }
}

TEST_F(Layout, ButtonsPanelAndWindowAsDesigned) {
  TVELMf1& f = *form;
  EXPECT_EQ(f.buGo.Caption(), "Go");
  EXPECT_EQ(f.buRestart.Caption(), "Restart");
  EXPECT_EQ(f.buQuit.Caption(), "Quit");
  auto* panel = static_cast<QFrame*>(f.paDispWords.Widget());
  EXPECT_EQ(panel->frameShape(), QFrame::Panel);
  EXPECT_EQ(panel->frameShadow(), QFrame::Raised);
  EXPECT_EQ(panel->lineWidth(), 1);
  EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
  // These are the sizes of the client area, which leaves out the window's frame.
  EXPECT_EQ(f.ClientWidth(), 432);
  EXPECT_EQ(f.ClientHeight(), 255);
  EXPECT_EQ(f.Caption(), "VELM");
  // Qt gives -1 here for a font set in points, so the size must have been set in pixels.
  EXPECT_EQ(f.laRightWrong.Widget()->font().pixelSize(), 13);
  const Qt::WindowFlags flags = f.Window()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  // buGo lies over the right end of the status line.
  EXPECT_TRUE(f.buGo.Widget()->geometry().intersects(f.laRightWrong.Widget()->geometry()));
}

TEST_F(Layout, TabMovesAmongTheShownEnabledControlsInDesignOrder) {
  ShowActive();
  TVELMf1& f = *form;
  f.buGo.SetFocus();
  // The list of visited controls makes sense only from a known start, so focus on buGo must be
  // certain before the first Tab.
  ASSERT_TRUE(f.buGo.Focused());
  std::vector<QWidget*> visited;
  // Each Tab goes to whichever control has the focus at that moment. Four of them pass the other
  // three controls and come back to buGo, which shows that the circle closes.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, (std::vector<QWidget*>{f.buQuit.Widget(), f.eAns.Widget(),
                                            f.buRestart.Widget(), f.buGo.Widget()}));

  f.buGo.Hide();  // as during a round, and with the answer box disabled
  f.eAns.SetEnabled(false);
  f.buQuit.SetFocus();
  // With buGo hidden and the answer box disabled only two stops are left, so two Tabs lead from
  // buQuit to buRestart and back.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f.buRestart.Widget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f.buQuit.Widget());
}

TEST_F(Layout, MenuBarHoldsTheCommandsInOrder) {
  QMenuBar* bar = form->Window()->menuBar();
  QStringList top;
  // The raw text would include an ampersand marking an access key, so these comparisons also
  // require that there is none.
  for (QAction* a : bar->actions()) top << a->text();
  EXPECT_EQ(top, (QStringList{"Settings", "Help", "Quit", "SPECIAL"}));

  // Needs an item that has a submenu, as it uses the pointer without checking it.
  auto items = [](vcl::TMenuItem& head) {
    QStringList texts;
    for (QAction* a : head.Submenu()->actions()) texts << a->text();
    return texts;
  };
  ASSERT_NE(form->menSetHead.Submenu(), nullptr);
  EXPECT_EQ(items(form->menSetHead),
            (QStringList{"Time to view", "Words Per Set", "Words in list", "All CAPS"}));
  EXPECT_EQ(items(form->menHelp1), (QStringList{"Contents", "About"}));
  EXPECT_EQ(form->menQuit.Submenu(), nullptr);  // acts when clicked
  EXPECT_EQ(form->menSpec.Submenu(), nullptr);
  EXPECT_TRUE(form->menSetAllCAPS1.Action()->isCheckable());
  EXPECT_FALSE(form->menSetAllCAPS1.Action()->isChecked());
  for (QAction* a : form->menSetHead.Submenu()->actions()) EXPECT_TRUE(a->shortcut().isEmpty());
}

TEST_F(Layout, FooterFollowsTheWindowWidth) {
  ShowActive();
  TVELMf1& f = *form;
  EXPECT_EQ(f.laCopyright.Width(), f.Width() - 10);
  f.Window()->resize(640, f.Window()->height());
  // Gives the event loop time to deliver the resize, after which the footer's width can be read.
  QTest::qWait(10);
  EXPECT_EQ(f.laCopyright.Width(), f.Width() - 10);
  EXPECT_EQ(f.laCopyright.Left(), 0);
  EXPECT_EQ(f.buRestart.Widget()->geometry(), QRect(328, 160, 61, 21));  // nothing else moves

  // Noted before maximizing, so the last checks can show that the window and its footer return to
  // the same width.
  const int restored = f.Width();
  f.Window()->showMaximized();
  // The window system may change the state some time after the request, so the test waits for it;
  // the short wait that follows lets the layout catch up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Window()->isMaximized(); }));
  QTest::qWait(10);
  EXPECT_EQ(f.laCopyright.Width(), f.Width() - 10);
  f.Window()->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Window()->isMaximized(); }));
  QTest::qWait(10);
  EXPECT_EQ(f.Width(), restored);
  EXPECT_EQ(f.laCopyright.Width(), restored - 10);
}

TEST_F(Layout, SmallerWindowScrollsRatherThanSquashingTheControls) {
  ShowActive();
  form->Window()->resize(200, 150);
  QTest::qWait(10);
  // The window is now narrower than this button's left edge of 328, yet its place and size must
  // stay as designed.
  EXPECT_EQ(form->buQuit.Widget()->geometry(), QRect(328, 184, 61, 21));
  const QWidget* client = form->ClientHost();
  // 393 is 44 + 349 for the panel and likewise 368 + 25 for the answer box; 232 lies 16 below the
  // footer's top at 216.
  EXPECT_GE(client->width(), 393);   // right edge of the panel and the answer box
  EXPECT_GE(client->height(), 232);  // bottom of the footer
}

TEST_F(Layout, ScreenReadersHearWhatEachControlIsCalledAndIsFor) {
  TVELMf1& f = *form;
  const struct {
    const char* name;
    vcl::TControl& control;
    const char* description;
  } described[] = {{"laPercentRight", f.laPercentRight, "% Right"},
                   {"laNumDone", f.laNumDone, "Number Done"},
                   {"laTimeToView", f.laTimeToView, "Time To View"},
                   {"eAns", f.eAns, "Type y if the word was shown, n if not"},
                   {"paDispWords", f.paDispWords, "The words to read, on view for the view time"}};
  // Each description is read twice: from the widget, where it is set, and through the
  // accessibility interface, which is what a screen reader is given.
  for (const auto& d : described) {
    EXPECT_EQ(d.control.Widget()->accessibleDescription().toStdString(), d.description) << d.name;
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(d.control.Widget());
    ASSERT_NE(a11y, nullptr) << d.name;
    EXPECT_EQ(a11y->text(QAccessible::Description).toStdString(), d.description) << d.name;
  }

  // A label is heard by what it shows, and follows its caption as it changes.
  for (vcl::TLabel* l : {&f.laPercentRight, &f.laNumDone, &f.laTimeToView, &f.laRightWrong,
                         &f.laDispWords, &f.laQuestion, &f.laCapNumDone}) {
    // With no name set, Qt reports the label's own text as its name. A fixed name would take its
    // place and hide later changes of the caption.
    EXPECT_TRUE(l->Widget()->accessibleName().isEmpty()) << l->Caption();
  }
  // Changes the caption before the interface is asked, so the answer "7" must come from the
  // current text.
  f.laNumDone.SetCaption("7");
  QAccessibleInterface* num_done = QAccessible::queryAccessibleInterface(f.laNumDone.Widget());
  ASSERT_NE(num_done, nullptr);
  EXPECT_EQ(num_done->text(QAccessible::Name).toStdString(), "7");
  QAccessibleInterface* time = QAccessible::queryAccessibleInterface(f.laTimeToView.Widget());
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->text(QAccessible::Name).toStdString(), "1400 ms");

  // The answer box and the words panel show no caption, so they have names of their own;
  // the buttons are called by theirs.
  const struct {
    vcl::TControl& control;
    const char* name;
  } named[] = {{f.eAns, "Answer"},
               {f.paDispWords, "Words"},
               {f.buGo, "Go"},
               {f.buRestart, "Restart"},
               {f.buQuit, "Quit"}};
  // The name is read through the accessibility interface, so one set explicitly and one Qt takes
  // from a button's caption are checked in the same way.
  for (const auto& n : named) {
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(n.control.Widget());
    ASSERT_NE(a11y, nullptr) << n.name;
    EXPECT_EQ(a11y->text(QAccessible::Name).toStdString(), n.name);
  }
}

}  // namespace
}  // namespace velm::test
