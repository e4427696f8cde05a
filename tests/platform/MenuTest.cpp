// The menu bar and its items: captions shown literally, submenus, plain items on the bar
// that act when clicked, check marks that only the program changes and that screen
// readers read as check boxes, and F10.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "platform/Forms.h"
#include "platform/Menus.h"

namespace vcl::test {
namespace {

// The bar holds Settings, which opens a submenu of two items, and Quit, which has none and so acts
// at once. Both the bar and the submenu keep the order of the Add calls, and the tests below find
// items by that position.
struct MenuForm : TForm {
  TMainMenu menu{*this};
  TMenuItem settings;
  TMenuItem words_per_set;
  TMenuItem all_caps;
  TMenuItem quit;
  MenuForm() {
    settings.SetCaption("Settings");
    words_per_set.SetCaption("Words per set");
    all_caps.SetCaption("ALL CAPS");
    quit.SetCaption("Quit");
    settings.Add(words_per_set);
    settings.Add(all_caps);
    menu.Add(settings);
    menu.Add(quit);
    SetClientWidth(400);
    SetClientHeight(200);
  }
};

TEST(Menu, AmpersandsInCaptionsShowLiterallyWithNoAccessKey) {
  MenuForm form;
  for (const char* caption : {"Words & sets", "&Quit", "Help&", "A && B"}) {
    SCOPED_TRACE(caption);
    for (TMenuItem* item : {&form.settings, &form.quit}) {
      item->SetCaption(caption);
      EXPECT_EQ(item->Caption(), caption);
      // Qt reads a single & in an action's text as the mark of an access key, so "&Quit" passed on
      // unchanged would give Alt+Q. The action's text can therefore differ from Caption(), which
      // still returns what was set.
      EXPECT_TRUE(QKeySequence::mnemonic(item->Action()->text()).isEmpty());
    }
    // A submenu's title is its item's caption, shown the same way.
    EXPECT_EQ(form.settings.Submenu()->title(), form.settings.Action()->text());
  }
}

TEST(Menu, ItemsWithItemsOpenSubmenusInTheOrderAdded) {
  MenuForm form;
  const QList<QAction*> bar = form.menu.Bar()->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0], form.settings.Action());
  EXPECT_EQ(bar[1], form.quit.Action());
  // The bar is the window's own menu bar, not a second one placed inside it.
  EXPECT_EQ(form.menu.Bar(), form.Window()->menuBar());

  ASSERT_NE(form.settings.Action()->menu(), nullptr);
  EXPECT_EQ(form.settings.Action()->menu(), form.settings.Submenu());
  EXPECT_EQ(form.settings.Submenu()->actions(),
            (QList<QAction*>{form.words_per_set.Action(), form.all_caps.Action()}));
  EXPECT_EQ(form.quit.Action()->menu(), nullptr);
}

TEST(Menu, ClickingAPlainItemOnTheBarRunsItsOnClick) {
  MenuForm form;
  int quit_clicks = 0;
  int settings_clicks = 0;
  form.quit.OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, &form.quit);
    ++quit_clicks;
  };
  // Counted only to show that neither choice below runs the Settings item's handler.
  form.settings.OnClick = [&](TObject*) { ++settings_clicks; };
  form.Show();
  // The bar must be laid out before actionGeometry can say where Quit is.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));

  QMenuBar* bar = form.menu.Bar();
  const QRect quit_place = bar->actionGeometry(form.quit.Action());
  ASSERT_FALSE(quit_place.isEmpty());
  QTest::mouseClick(bar, Qt::LeftButton, {}, quit_place.center());
  EXPECT_EQ(quit_clicks, 1);

  // An item inside a submenu acts when chosen.
  int caps_clicks = 0;
  form.all_caps.OnClick = [&](TObject*) { ++caps_clicks; };
  // trigger() sends the action's signal without the submenu having to be open.
  form.all_caps.Action()->trigger();
  EXPECT_EQ(caps_clicks, 1);
  EXPECT_EQ(settings_clicks, 0);
}

// Qt flips a checkable action's mark before it reports the trigger. Here the handler must still
// find the mark on, both in the item and in the action. With a toggling handler, true becomes
// false once; had Qt's flip shown through, the handler would have read false and set the mark back
// to true.
TEST(Menu, TheCheckMarkChangesOnlyWhenTheProgramSetsIt) {
  const struct {
    const char* name;
    bool handler_toggles;
    bool checked_after;
  } cases[] = {
      {"handler leaves it", false, true},
      {"handler toggles it", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuForm form;
    TMenuItem& item = form.all_caps;
    item.SetChecked(true);
    ASSERT_TRUE(item.Action()->isCheckable());
    ASSERT_TRUE(item.Action()->isChecked());

    bool seen_in_handler = false;
    bool shown_in_handler = false;
    item.OnClick = [&](TObject*) {
      seen_in_handler = item.Checked();
      shown_in_handler = item.Action()->isChecked();
      if (c.handler_toggles) item.SetChecked(!item.Checked());
    };
    item.Action()->trigger();  // what a click on the item does

    EXPECT_TRUE(seen_in_handler);
    EXPECT_TRUE(shown_in_handler);
    EXPECT_EQ(item.Checked(), c.checked_after);
    EXPECT_EQ(item.Action()->isChecked(), c.checked_after);
  }
}

TEST(Menu, AnItemWithACheckMarkIsACheckBoxToScreenReadersCheckedOrNot) {
  MenuForm form;
  // SetChecked(false) is enough to make this a check mark item; words_per_set never gets the call
  // and stays a plain menu item.
  form.all_caps.SetChecked(false);
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(form.settings.Submenu());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->childCount(), 2);
  QAccessibleInterface* plain = menu->child(0);
  QAccessibleInterface* caps = menu->child(1);
  ASSERT_NE(caps, nullptr);
  EXPECT_EQ(caps->object(), form.all_caps.Action());
  EXPECT_EQ(caps->text(QAccessible::Name), "ALL CAPS");
  EXPECT_EQ(plain->role(), QAccessible::MenuItem);  // items without a check mark stay items

  // Read the same way in both states.
  for (bool checked : {true, false}) {
    SCOPED_TRACE(checked);
    form.all_caps.SetChecked(checked);
    // The interface fetched before the loop is asked again after each change, so its role and
    // state must follow the item live.
    EXPECT_EQ(caps->role(), QAccessible::CheckBox);
    EXPECT_TRUE(caps->state().checkable);
    EXPECT_EQ(bool(caps->state().checked), checked);
  }

  // Its action runs the command, once the screen reader has had its answer.
  int clicks = 0;
  form.all_caps.OnClick = [&](TObject*) { ++clicks; };
  auto* action = caps->actionInterface();
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
  action->doAction(QAccessibleActionInterface::toggleAction());
  // The command is put off until events are processed, so right after doAction the count is still
  // 0.
  EXPECT_EQ(clicks, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 1);
  // The handler only counts, and the loop above left the mark off, so it stays off although the
  // action was a toggle.
  EXPECT_FALSE(form.all_caps.Checked());  // only the program changes the mark
}

TEST(Menu, F10OpensTheFirstMenuWithItsFirstItemMarked) {
  MenuForm form;
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
  // The key goes to the window, not to the menu bar, so the form itself has to pass it on to the
  // menu.
  QTest::keyClick(form.Window(), Qt::Key_F10);
  EXPECT_EQ(QApplication::activePopupWidget(), form.settings.Submenu());
  EXPECT_EQ(form.settings.Submenu()->activeAction(), form.words_per_set.Action());
  // Escape closes the submenu, so no popup is left open when the form goes.
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
}  // namespace vcl::test
