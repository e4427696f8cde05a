// A push button pressed from the keyboard: Space, Enter and the keypad's Enter press it
// once each; Enter held down does not press it again, and Enter with a modifier is not a
// press.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

struct ButtonForm : TForm {
  TButton button{*this};
  int clicks = 0;
  ButtonForm() {
    button.SetBounds(10, 10, 80, 24);
    button.OnClick = [this](TObject*) { ++clicks; };
  }
};

TEST(Button, SpaceEnterAndKeypadEnterPressIt) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
  } keys[] = {{"Space", Qt::Key_Space, Qt::NoModifier, 1},
              {"Enter", Qt::Key_Return, Qt::NoModifier, 1},
              {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
              {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, 0},
              {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, 0}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    ButtonForm form;
    QTest::keyClick(form.button.Widget(), k.key, k.modifiers);
    EXPECT_EQ(form.clicks, k.clicks);
  }
}

TEST(Button, EnterHeldDownPressesItOnce) {
  ButtonForm form;
  QWidget* button = form.button.Widget();
  QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &first);
  for (int repeat = 0; repeat < 3; ++repeat) {
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(button, &again);
  }
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &up);
  EXPECT_EQ(form.clicks, 1);
}

}  // namespace
}  // namespace vcl::test
