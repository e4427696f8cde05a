// Where the keyboard goes once a message box or the menu bar lets it go, with the
// question on view: back to the answer box, so that the first y or n typed counts. Boxes
// opened from the keyboard and by the mouse, from the menu bar and from its menus, closed
// with Enter, Escape or a click on OK; the menu bar left by one Escape or F10 again after
// F10 or a click on a menu's title, and as Qt's menu bar does after Alt.
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include <map>
#include <string>
#include <vector>

#include "RealForm.h"

namespace velm::desktop {
namespace {

struct KeyboardBack : RealForm {
  // Keys pressed one after the other on the real keyboard, each waited for.
  void Press(const std::vector<const char*>& names) {
    static const std::map<std::string, int> qt_keys = {
        {"alt", Qt::Key_Alt},       {"F10", Qt::Key_F10},       {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
        {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"k", Qt::Key_K}};
    for (const char* name : names) keys.PressAndWait(name, qt_keys.at(name));
  }

  QMenuBar* Bar() const { return form->Window()->menuBar(); }
  void ClickOnTheBar(vcl::TMenuItem& item) {
    const QRect place = Bar()->actionGeometry(item.Action());
    ClickAt(Bar(), place.center());
  }
  void ClickInTheMenu(vcl::TMenuItem& head, vcl::TMenuItem& item) {
    QMenu* menu = head.Submenu();
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); })) << "the menu did not open";
    ClickAt(menu, menu->actionGeometry(item.Action()).center());
  }
};

enum class Closing { Enter, Escape, ClickOk };

void Close(QWidget* box, Closing how) {
  KeyLog in_box;
  switch (how) {
    case Closing::Enter:
      in_box.PressAndWait("Return", Qt::Key_Return);
      break;
    case Closing::Escape:
      in_box.PressAndWait("Escape", Qt::Key_Escape);
      break;
    case Closing::ClickOk:
      Click(box->findChild<QPushButton*>());
      ASSERT_TRUE(WaitUntil([&] { return !box->isVisible(); }));
      Settle();
      break;
  }
}

TEST_F(KeyboardBack, AfterEveryMessageBoxTheNextAnswerCounts) {
  TVELMf1& f = *form;
  const struct {
    const char* how;
    std::vector<const char*> keys;  // none: by the mouse
    std::function<void()> click;
    Closing closing;
  } ways[] = {
      {"SPECIAL by Alt, Left and Enter", {"alt", "Left", "Return"}, {}, Closing::Enter},
      {"SPECIAL by Alt, Left and Enter, closed with Escape",
       {"alt", "Left", "Return"},
       {},
       Closing::Escape},
      {"SPECIAL by F10, Left and Enter", {"F10", "Left", "Return"}, {}, Closing::Escape},
      {"SPECIAL by the mouse", {}, [&] { ClickOnTheBar(f.menSpec); }, Closing::ClickOk},
      {"SPECIAL by the mouse, closed with Enter",
       {},
       [&] { ClickOnTheBar(f.menSpec); },
       Closing::Enter},
      {"About by F10, Right, Down and Enter",
       {"F10", "Right", "Down", "Return"},
       {},
       Closing::Enter},
      {"About by Alt, Right, Down, Down and Enter",
       {"alt", "Right", "Down", "Down", "Return"},
       {},
       Closing::ClickOk},
      {"About by the mouse",
       {},
       [&] {
         ClickOnTheBar(f.menHelp1);
         ClickInTheMenu(f.menHelp1, f.menHelpAbout);
       },
       Closing::Escape},
      {"All CAPS by F10, Up and Enter", {"F10", "Up", "Return"}, {}, Closing::Enter},
      {"All CAPS by the mouse",
       {},
       [&] {
         ClickOnTheBar(f.menSetHead);
         ClickInTheMenu(f.menSetHead, f.menSetAllCAPS1);
       },
       Closing::ClickOk},
      {"the reminder, for a key that is not y or n", {"k"}, {}, Closing::Enter},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    AskAQuestion();
    WhenBoxOpens box([&](QWidget* open) {
      EXPECT_NE(qobject_cast<QMessageBox*>(open), nullptr);
      Close(open, way.closing);
    });
    if (way.click) {
      way.click();
    } else {
      Press(way.keys);
    }
    ASSERT_TRUE(WaitUntil([&] { return box.Opened() == 1 && !QApplication::activeModalWidget(); }))
        << "no box opened and closed";
    ASSERT_TRUE(WaitUntil([&] { return f.Window()->isActiveWindow(); }))
        << "the window did not take the keyboard back";
    Settle();
    EXPECT_EQ(FocusNow(), f.eAns.Widget());
    TheNextAnswerCounts();
  }
}

// Between rounds the answer box takes answers too: a number refused, then one accepted,
// and the keyboard is back in the answer box, where the next answer counts.
TEST_F(KeyboardBack, AfterTheInputBoxesTheKeyboardIsWhereItWas) {
  form->eAns.SetFocus();
  ASSERT_EQ(FocusNow(), form->eAns.Widget());
  std::vector<std::string> seen;
  WhenBoxOpens boxes([&](QWidget* open) {
    seen.push_back(open->windowTitle().toStdString());
    if (qobject_cast<QMessageBox*>(open)) {
      Close(open, Closing::Enter);
      return;
    }
    Xdo({"type", seen.size() == 1 ? "99" : "500"});
    KeyLog in_box;
    in_box.PressAndWait("Return", Qt::Key_Return);
  });
  keys.PressAndWait("F10", Qt::Key_F10);
  keys.PressAndWait("Return", Qt::Key_Return);  // Time to view
  ASSERT_TRUE(WaitUntil([&] { return boxes.Opened() == 3 && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"Set How Long Words Are On View", "VELM",
                                            "Set How Long Words Are On View"}));
  EXPECT_EQ(form->Timer1.Interval(), 500u);
  ASSERT_TRUE(WaitUntil([&] { return form->Window()->isActiveWindow(); }));
  Settle();
  EXPECT_EQ(FocusNow(), form->eAns.Widget());
  TheNextAnswerCounts();
}

// With no window manager nothing hands the keyboard back to the window when a box goes:
// the program does it itself, and the menu bar's keys work at once.
TEST_F(KeyboardBack, AfterABoxF10AndAltStillReachTheMenuBar) {
  const struct {
    const char* key;
    int qt_key;
  } bar_keys[] = {{"F10", Qt::Key_F10}, {"alt", Qt::Key_Alt}};
  for (const auto& bar_key : bar_keys) {
    SCOPED_TRACE(bar_key.key);
    AskAQuestion();
    WhenBoxOpens box([&](QWidget* open) { Close(open, Closing::Enter); });
    keys.PressAndWait("k", Qt::Key_K);  // the reminder
    ASSERT_EQ(box.Opened(), 1);
    if (bar_key.qt_key == Qt::Key_F10) {
      Key("F10");
      EXPECT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() != nullptr; }))
          << "F10 opened no menu";
    } else {
      keys.PressAndWait("alt", Qt::Key_Alt);
      EXPECT_TRUE(Bar()->hasFocus()) << "Alt did not take the keyboard to the menu bar";
    }
    keys.PressAndWait("Escape", Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(FocusNow(), form->eAns.Widget());
    TheNextAnswerCounts();
  }
}

// F10 and one Escape, from the first menu or from the one Right leads to, leave the menu
// bar, and so does F10 again; after Alt, Escape closes a menu back to the bar and leaves
// the bar from there. A menu opened by a click on its title closes with the bar at one
// Escape, or at F10, as on the desktops learners use.
TEST_F(KeyboardBack, WhenTheMenuBarLetsGoTheNextAnswerCounts) {
  TVELMf1& f = *form;
  // A key on the real keyboard, or a click of the real mouse on a title on the bar.
  struct Step {
    const char* key;
    vcl::TMenuItem* title;
  };
  const auto key = [](const char* name) { return Step{name, nullptr}; };
  const auto click = [](vcl::TMenuItem& title) { return Step{nullptr, &title}; };
  const struct {
    const char* how;
    std::vector<Step> steps;
  } ways[] = {
      {"F10, Escape", {key("F10"), key("Escape")}},
      {"F10, Right, Escape", {key("F10"), key("Right"), key("Escape")}},
      {"F10, Down, Left, Escape", {key("F10"), key("Down"), key("Left"), key("Escape")}},
      {"F10, F10", {key("F10"), key("F10")}},
      {"F10, Down, Right, F10", {key("F10"), key("Down"), key("Right"), key("F10")}},
      {"F10, Left, F10", {key("F10"), key("Left"), key("F10")}},
      {"Alt, Escape", {key("alt"), key("Escape")}},
      {"Alt, Right, Escape", {key("alt"), key("Right"), key("Escape")}},
      {"Alt, Down, Escape, Escape", {key("alt"), key("Down"), key("Escape"), key("Escape")}},
      {"Alt, Alt", {key("alt"), key("alt")}},
      {"Alt, F10", {key("alt"), key("F10")}},
      {"Alt, Down, F10", {key("alt"), key("Down"), key("F10")}},
      {"a click on Settings, Escape", {click(f.menSetHead), key("Escape")}},
      {"a click on Help, Escape", {click(f.menHelp1), key("Escape")}},
      {"a click on Settings, Right, Escape", {click(f.menSetHead), key("Right"), key("Escape")}},
      {"a click on Help, Right, Escape", {click(f.menHelp1), key("Right"), key("Escape")}},
      {"a click on Settings, F10", {click(f.menSetHead), key("F10")}},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    AskAQuestion();
    for (std::size_t i = 0; i < way.steps.size(); ++i) {
      const Step& step = way.steps[i];
      if (step.key) {
        Key(step.key);
      } else {
        ClickOnTheBar(*step.title);
        EXPECT_TRUE(WaitUntil([&] { return step.title->Submenu()->isVisible(); }))
            << "the click opened no menu";
      }
      Settle();
      if (i + 1 < way.steps.size()) {
        EXPECT_TRUE(WaitUntil([&] {
          return QApplication::activePopupWidget() != nullptr || Bar()->hasFocus();
        })) << "the menu bar let go after step "
            << i + 1;
      }
    }
    EXPECT_TRUE(WaitUntil([&] {
      return QApplication::activePopupWidget() == nullptr && FocusNow() == f.eAns.Widget();
    })) << "the keyboard is not back in the answer box";
    EXPECT_FALSE(Bar()->hasFocus()) << "the menu bar holds the keyboard";
    EXPECT_EQ(Bar()->activeAction(), nullptr) << "an item is still marked on the bar";
    TheNextAnswerCounts();
  }
}

}  // namespace
}  // namespace velm::desktop
