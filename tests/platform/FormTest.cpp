// The form's size and position, which hold before it is first shown, and OnResize, which
// comes only once the form is made.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>

#include "EventLoop.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

struct PlainForm : TForm {
  TButton button{*this};
};

struct MenuForm : TForm {
  TMainMenu menu{*this};
  TMenuItem settings;
  TMenuItem quit;
  TMenuItem words;
  MenuForm() {
    settings.SetCaption("Settings");
    quit.SetCaption("Quit");
    words.SetCaption("Words per set");
    settings.Add(words);
    menu.Add(settings);
    menu.Add(quit);
  }
};

// The viewport that shows the client area.
QWidget* Viewport(const TForm& form) {
  return form.ClientHost()->parentWidget();
}

template <class Form>
void CheckSizeAndPlaceBeforeAndAfterShowing() {
  Form form;
  form.SetLeft(745);
  form.SetTop(60);
  form.SetClientWidth(432);
  form.SetClientHeight(377);
  form.SetTop(123);
  form.SetClientWidth(430);

  // Each setter leaves what the others set, and the window is not shown for any of it.
  ASSERT_FALSE(form.Visible());
  EXPECT_EQ(form.Left(), 745);
  EXPECT_EQ(form.Top(), 123);
  EXPECT_EQ(form.ClientWidth(), 430);
  EXPECT_EQ(form.ClientHeight(), 377);

  // Shown, the client area has the size worked out before.
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  EXPECT_EQ(form.ClientWidth(), 430);
  EXPECT_EQ(form.ClientHeight(), 377);
  EXPECT_EQ(Viewport(form)->size(), QSize(430, 377));
}

TEST(Form, SizeAndPlaceHoldBeforeTheFormIsShown) {
  CheckSizeAndPlaceBeforeAndAfterShowing<PlainForm>();
}

TEST(Form, SizeAndPlaceHoldBeforeTheFormIsShownWithAMenuBar) {
  CheckSizeAndPlaceBeforeAndAfterShowing<MenuForm>();
}

// Counts the resize events the window itself receives.
struct ResizeCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) ++count;
    return false;
  }
};

TEST(Form, OnResizeComesOnlyOnceTheFormIsMade) {
  PlainForm form;
  int on_resize = 0;
  form.OnResize = [&](TObject* sender) {
    EXPECT_EQ(sender, &form);
    ++on_resize;
  };
  ResizeCounter resizes;
  form.Window()->installEventFilter(&resizes);
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  form.SetClientWidth(320);
  ASSERT_TRUE(WaitUntil([&] { return resizes.count >= 2 && form.ClientWidth() == 320; }));
  EXPECT_EQ(on_resize, 0);

  form.DoCreate();
  const int before = resizes.count;
  form.SetClientHeight(260);
  ASSERT_TRUE(WaitUntil([&] { return resizes.count > before; }));
  EXPECT_EQ(on_resize, resizes.count - before);
  EXPECT_GE(on_resize, 1);
}

}  // namespace
}  // namespace vcl::test
