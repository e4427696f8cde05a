// Focus: a control that is hidden or disabled while focused gives the focus back to its
// window; SetFocus acts only on a shown, enabled control of a shown window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <vector>

#include "EventLoop.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

struct FocusForm : TForm {
  TEdit answer{*this};
  TButton go{*this};
  TEdit other{*this};
  TPanel panel{*this};
  TEdit in_panel{panel};
  FocusForm() {
    answer.SetBounds(10, 10, 100, 24);
    go.SetBounds(10, 40, 100, 24);
    other.SetBounds(10, 70, 100, 24);
    panel.SetBounds(10, 100, 200, 60);
    in_panel.SetBounds(5, 5, 100, 24);
    answer.SetTabOrder(0);
    go.SetTabOrder(1);
    other.SetTabOrder(2);
    in_panel.SetTabOrder(3);
    SetClientWidth(300);
    SetClientHeight(200);
  }
  std::vector<TControl*> Focusable() { return {&answer, &go, &other, &in_panel}; }
  // Shows and enables again whatever a case hid or disabled.
  void Restore() {
    for (TControl* control : std::vector<TControl*>{&answer, &go, &panel}) {
      control->Show();
      control->SetEnabled(true);
    }
  }
};

struct Focus : ::testing::Test {
  void SetUp() override {
    form.DoCreate();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
  }
  FocusForm form;
};

TEST_F(Focus, SetFocusOnAShownEnabledControlGivesItTheFocus) {
  for (TControl* control : form.Focusable()) {
    control->SetFocus();
    EXPECT_TRUE(control->Focused());
    EXPECT_EQ(QApplication::focusWidget(), control->Widget());
  }
}

TEST_F(Focus, HidingOrDisablingTheFocusedControlGivesTheFocusToTheWindow) {
  const struct {
    const char* name;
    TControl* focused;
    std::function<void()> take_away;
  } cases[] = {
      {"hidden", &form.answer, [this] { form.answer.Hide(); }},
      {"disabled", &form.answer, [this] { form.answer.SetEnabled(false); }},
      {"disabled button", &form.go, [this] { form.go.SetEnabled(false); }},
      {"its panel hidden", &form.in_panel, [this] { form.panel.Hide(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.focused->SetFocus();
    ASSERT_TRUE(c.focused->Focused());

    c.take_away();
    RunEventsFor(20);

    EXPECT_FALSE(c.focused->Focused());
    // Not passed on to the next control in the Tab chain.
    EXPECT_EQ(QApplication::focusWidget(), form.Window());
    for (TControl* control : form.Focusable()) EXPECT_FALSE(control->Focused());
    form.Restore();
  }
}

// A button pressed with the mouse takes the focus on the press, and under X11 the click
// that activates a window comes before the activation: the control holds the focus of a
// window that is not active yet. Hidden or disabled then, it leaves it to the window, not
// to the next control, and the window keeps it once active.
TEST_F(Focus, AControlHoldingTheFocusOfAWindowNotActiveYetLeavesItToTheWindow) {
  const struct {
    const char* name;
    void (*take_away)(FocusForm&);
  } cases[] = {
      {"hidden", [](FocusForm& f) { f.go.Hide(); }},
      {"disabled", [](FocusForm& f) { f.go.SetEnabled(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TForm other;
    other.Show();
    other.Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.Window()));
    form.go.Widget()->setFocus(Qt::MouseFocusReason);  // as the press does
    ASSERT_EQ(form.Window()->focusWidget(), form.go.Widget());
    ASSERT_FALSE(form.go.Focused());

    c.take_away(form);
    form.Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));

    EXPECT_EQ(QApplication::focusWidget(), form.Window());
    for (TControl* control : form.Focusable()) EXPECT_FALSE(control->Focused());
    form.Restore();
  }
}

TEST_F(Focus, SetFocusWhereTheControlCannotHaveItDoesNothing) {
  form.other.SetFocus();
  ASSERT_TRUE(form.other.Focused());

  FocusForm not_shown;
  form.answer.Hide();
  form.go.SetEnabled(false);
  form.panel.Hide();
  const struct {
    const char* name;
    TControl& control;
  } cases[] = {
      {"hidden", form.answer},
      {"disabled", form.go},
      {"inside a hidden panel", form.in_panel},
      {"on a window not shown", not_shown.answer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.control.CanFocus());
    c.control.SetFocus();
    RunEventsFor(10);
    EXPECT_FALSE(c.control.Focused());
    // Not even kept for later, as Qt does for a window not yet shown.
    EXPECT_NE(c.control.Widget()->window()->focusWidget(), c.control.Widget());
    EXPECT_TRUE(form.other.Focused());
  }
}

}  // namespace
}  // namespace vcl::test
