// Enter and the keypad's Enter on the real keyboard: they press the focused button as
// Space does, and in the message and input boxes they keep their meaning there.
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "RealForm.h"

namespace velm::desktop {
namespace {

using Keys = RealForm;

const struct Enter {
  const char* name;
  int qt_key;
} kEnters[] = {{"Return", Qt::Key_Return}, {"KP_Enter", Qt::Key_Enter}};

TEST_F(Keys, EnterPressesTheFocusedGoAndRestart) {
  for (const Enter& enter : kEnters) {
    SCOPED_TRACE(enter.name);
    form->buGo.Show();  // as between rounds
    form->buGo.SetFocus();
    keys.PressAndWait(enter.name, enter.qt_key);
    ASSERT_TRUE(form->State().RoundRunning) << "Go was not pressed";
    EXPECT_FALSE(form->buGo.Visible());

    // An answer counts, then Restart from the keyboard starts the round again.
    form->eAns.SetText("y");
    ASSERT_EQ(form->State().NumDone, 1);
    form->buRestart.SetFocus();
    keys.PressAndWait(enter.name, enter.qt_key);
    EXPECT_EQ(form->State().NumDone, 0) << "Restart was not pressed";
    EXPECT_EQ(form->laNumDone.Caption(), "0");
    EXPECT_EQ(form->Window()->focusWidget(), form->buRestart.Widget());  // Restart stays
  }
}

TEST_F(Keys, EnterClosesTheMessageBoxAsOk) {
  for (const Enter& enter : kEnters) {
    SCOPED_TRACE(enter.name);
    QString text;
    WhenBoxOpens box([&](QWidget* open) {
      if (auto* message = qobject_cast<QMessageBox*>(open)) text = message->text();
      KeyLog in_box;
      in_box.PressAndWait(enter.name, enter.qt_key);
    });
    form->eAns.SetFocus();
    keys.PressAndWait("k", Qt::Key_K);  // no y or n: the reminder
    EXPECT_EQ(box.Opened(), 1);
    EXPECT_TRUE(text.startsWith("Just press the y or the n key")) << text.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is still open";
    EXPECT_EQ(form->State().NumDone, 0);
    EXPECT_EQ(form->eAns.Text(), "");
  }
}

TEST_F(Keys, EnterInTheInputBoxGivesTheTypedNumber) {
  const struct {
    const char* enter;
    int qt_key;
    const char* typed;
    unsigned stored;
  } cases[] = {{"Return", Qt::Key_Return, "700", 700}, {"KP_Enter", Qt::Key_Enter, "900", 900}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enter);
    WhenBoxOpens box([&](QWidget* open) {
      ASSERT_NE(qobject_cast<QInputDialog*>(open), nullptr);
      Xdo({"type", c.typed});  // over the default, which starts selected
      ASSERT_TRUE(WaitUntil([&] { return open->findChild<QLineEdit*>()->text() == c.typed; }));
      KeyLog in_box;
      in_box.PressAndWait(c.enter, c.qt_key);
    });
    // Settings > Time to view, from the keyboard.
    Key("F10");
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    keys.PressAndWait("Return", Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return box.Opened() == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(form->Timer1.Interval(), c.stored);
    EXPECT_EQ(form->laTimeToView.Caption(), std::to_string(c.stored) + " ms");
  }
}

// Quit ends the program: in a process of its own.
TEST(EnterOnQuit, EndsTheProgram) {
  const int code = RunTheProgram([] {
    KeyLog keys;
    keys.PressAndWait("Tab", Qt::Key_Tab);  // from Go to Quit
    ASSERT_EQ(QApplication::focusWidget(), VELMf1->buQuit.Widget());
    keys.PressAndWait("KP_Enter", Qt::Key_Enter);
    EXPECT_TRUE(vcl::Application->Terminated()) << "Quit was not pressed";
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace velm::desktop
