// The Tab chain: focusable controls follow one another by TabOrder, not by when they were
// made; Tab passes over hidden and disabled ones and never lands on a label or panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

// Made in the order a, b, c, d; chained b, d, a, c.
struct TabForm : TForm {
  TEdit a{*this};
  TButton b{*this};
  TLabel label{*this};
  TEdit c{*this};
  TPanel panel{*this};
  TButton d{*this};
  TabForm() {
    int top = 0;
    for (TControl* control : Named()) control->SetBounds(10, top += 30, 80, 24);
    label.SetBounds(100, 10, 80, 24);
    panel.SetBounds(100, 40, 80, 24);
    a.SetTabOrder(2);
    b.SetTabOrder(0);
    c.SetTabOrder(3);
    d.SetTabOrder(1);
    label.SetTabOrder(4);
    panel.SetTabOrder(5);
    SetClientWidth(200);
    SetClientHeight(200);
  }
  std::vector<TControl*> Named() { return {&a, &b, &c, &d}; }
  std::string NameOf(QWidget* widget) {
    const char* names = "abcd";
    int i = 0;
    for (TControl* control : Named()) {
      if (control->Widget() == widget) return std::string(1, names[i]);
      ++i;
    }
    return widget == label.Widget() ? "label" : widget == panel.Widget() ? "panel" : "other";
  }
};

TEST(TabOrder, TabFollowsTabOrderPassingOverHiddenAndDisabledControls) {
  const struct {
    const char* name;
    void (*change)(TabForm&);
    std::vector<std::string> after_b;
  } cases[] = {
      {"all shown", [](TabForm&) {}, {"d", "a", "c", "b", "d"}},
      {"d hidden", [](TabForm& f) { f.d.Hide(); }, {"a", "c", "b"}},
      {"a disabled", [](TabForm& f) { f.a.SetEnabled(false); }, {"d", "c", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TabForm form;
    form.ApplyTabOrder();
    c.change(form);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
    form.b.SetFocus();
    ASSERT_TRUE(form.b.Focused());

    std::vector<std::string> reached;
    for (std::size_t step = 0; step < c.after_b.size(); ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached.push_back(form.NameOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(reached, c.after_b);
  }
}

}  // namespace
}  // namespace vcl::test
