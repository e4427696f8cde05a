// The menu bar from the real keyboard: F10 opens the first menu and one Escape leaves it,
// and the item that Enter would choose is marked on the screen, in a menu and on the bar.
#include <QMenu>
#include <QMenuBar>

#include "RealForm.h"

namespace velm::desktop {
namespace {

using MenuKeys = RealForm;

QMenuBar* Bar(TVELMf1& form) {
  return form.Window()->menuBar();
}

// The bar item's part of the screen.
QImage OnTheBar(TVELMf1& form, vcl::TMenuItem& item) {
  QMenuBar* bar = Bar(form);
  const QRect place = bar->actionGeometry(item.Action());
  return GrabScreen(QRect(bar->mapToGlobal(place.topLeft()), place.size()));
}

// The menu item's part of the screen.
QImage InTheMenu(vcl::TMenuItem& head, vcl::TMenuItem& item) {
  QMenu* menu = head.Submenu();
  const QRect place = menu->actionGeometry(item.Action());
  return GrabScreen(QRect(menu->mapToGlobal(place.topLeft()), place.size()));
}

// Most of the item is in the mark colour.
bool Marked(const QImage& image) {
  return MarkPixels(image) * 2 > image.width() * image.height();
}

TEST_F(MenuKeys, F10OpensTheFirstMenuWithItsFirstItemMarkedAndEscapeClosesIt) {
  TVELMf1& f = *form;
  keys.PressAndWait("F10", Qt::Key_F10);
  ASSERT_EQ(QApplication::activePopupWidget(), f.menSetHead.Submenu());
  EXPECT_EQ(f.menSetHead.Submenu()->activeAction(), f.menSetTimeToView.Action());
  EXPECT_TRUE(WaitUntil([&] { return Marked(InTheMenu(f.menSetHead, f.menSetTimeToView)); }));
  EXPECT_FALSE(Marked(InTheMenu(f.menSetHead, f.menSetWordsPerSet1)));

  keys.PressAndWait("Down", Qt::Key_Down);
  EXPECT_TRUE(WaitUntil([&] { return Marked(InTheMenu(f.menSetHead, f.menSetWordsPerSet1)); }));
  EXPECT_FALSE(Marked(InTheMenu(f.menSetHead, f.menSetTimeToView)));

  // One Escape closes the menu and leaves the bar: the focus goes back where it was.
  keys.PressAndWait("Escape", Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(FocusNow(), f.buGo.Widget());
  EXPECT_TRUE(WaitUntil([&] { return !Marked(OnTheBar(f, f.menSetHead)); }));
  EXPECT_EQ(f.State().NumDone, 0);
  EXPECT_FALSE(vcl::Application->Terminated());
}

// Left from the first menu comes to SPECIAL, which has no menu: it is marked on the bar,
// and the bar holds the keyboard for Enter, as after Alt.
TEST_F(MenuKeys, F10AndLeftMarkSpecialOnTheBar) {
  TVELMf1& f = *form;
  keys.PressAndWait("F10", Qt::Key_F10);
  ASSERT_EQ(QApplication::activePopupWidget(), f.menSetHead.Submenu());
  keys.PressAndWait("Left", Qt::Key_Left);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(Bar(f)->hasFocus());
  EXPECT_EQ(Bar(f)->activeAction(), f.menSpec.Action());
  EXPECT_TRUE(WaitUntil([&] { return Marked(OnTheBar(f, f.menSpec)); }));
  keys.PressAndWait("Escape", Qt::Key_Escape);
  EXPECT_EQ(FocusNow(), f.buGo.Widget());
  EXPECT_TRUE(WaitUntil([&] { return !Marked(OnTheBar(f, f.menSpec)); }));
}

TEST_F(MenuKeys, AltAndTheArrowsMarkTheBarItemThatEnterWouldChoose) {
  TVELMf1& f = *form;
  keys.PressAndWait("alt", Qt::Key_Alt);
  ASSERT_TRUE(Bar(f)->hasFocus()) << "Alt did not take the keyboard to the menu bar";
  vcl::TMenuItem* const items[] = {&f.menSetHead, &f.menHelp1, &f.menQuit, &f.menSpec};
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    if (step > 0) keys.PressAndWait("Right", Qt::Key_Right);
    vcl::TMenuItem& current = *items[step];
    EXPECT_EQ(Bar(f)->activeAction(), current.Action());
    EXPECT_TRUE(WaitUntil([&] { return Marked(OnTheBar(f, current)); }));
    for (vcl::TMenuItem* other : items) {
      if (other != &current) {
        EXPECT_FALSE(Marked(OnTheBar(f, *other)));
      }
    }
  }
  // Enter would show the notes now; Escape leaves the bar instead.
  keys.PressAndWait("Escape", Qt::Key_Escape);
  EXPECT_FALSE(vcl::Application->Terminated());
  EXPECT_EQ(FocusNow(), f.buGo.Widget());
}

}  // namespace
}  // namespace velm::desktop
