// The client area scrolls: made smaller than the controls cover, it keeps its size and
// scroll bars appear; made large again, or with the far control hidden, they go.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>

#include "EventLoop.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

// The client area starts at 400 x 300, larger than the 310 x 210 the controls cover, so each test
// begins with room to spare and shrinks the window itself.
struct WideForm : TForm {
  TButton home{*this};
  TPanel corner{*this};
  WideForm() {
    home.SetBounds(10, 10, 60, 24);
    corner.SetBounds(200, 150, 110, 60);  // covers up to 310 x 210
    SetClientWidth(400);
    SetClientHeight(300);
  }
  QAbstractScrollArea* Scroller() const {
    // The client host's parent is the scroll area's viewport, whose parent is the scroll area. The
    // cast gives null if that nesting changes, which the first test checks for.
    return qobject_cast<QAbstractScrollArea*>(ClientHost()->parentWidget()->parentWidget());
  }
  // A bar that is visible with a maximum of 0 has nowhere to scroll, so it does not count.
  static bool Scrolls(const QScrollBar* bar) { return bar->isVisible() && bar->maximum() > 0; }
  bool ScrollsAcross() const { return Scrolls(Scroller()->horizontalScrollBar()); }
  bool ScrollsDown() const { return Scrolls(Scroller()->verticalScrollBar()); }
  bool Scrolls() const { return ScrollsAcross() || ScrollsDown(); }
  // Not the opposite of Scrolls(): a visible bar with no range makes both false.
  bool NoBars() const {
    return !Scroller()->horizontalScrollBar()->isVisible() &&
           !Scroller()->verticalScrollBar()->isVisible();
  }
};

TEST(Scrolling, ASmallWindowScrollsOverTheAreaTheControlsCover) {
  WideForm form;
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  ASSERT_NE(form.Scroller(), nullptr);
  EXPECT_TRUE(form.NoBars());

  form.SetClientWidth(150);
  form.SetClientHeight(100);
  // The bars may settle only as events run, hence the wait.
  ASSERT_TRUE(WaitUntil([&] { return form.ScrollsAcross() && form.ScrollsDown(); }));
  EXPECT_EQ(form.ClientHost()->size(), QSize(310, 210));

  // Scrolled to the end, the far control can be seen whole.
  form.Scroller()->horizontalScrollBar()->setValue(
      form.Scroller()->horizontalScrollBar()->maximum());
  form.Scroller()->verticalScrollBar()->setValue(form.Scroller()->verticalScrollBar()->maximum());
  // mapTo takes the scroll position into account, so a corner still partly off to the right or
  // below would fall outside the viewport's rectangle.
  const QRect corner_in_view(form.corner.Widget()->mapTo(form.Scroller()->viewport(), QPoint(0, 0)),
                             form.corner.Widget()->size());
  EXPECT_TRUE(form.Scroller()->viewport()->rect().contains(corner_in_view));

  form.SetClientWidth(500);
  form.SetClientHeight(400);
  ASSERT_TRUE(WaitUntil([&] { return form.NoBars(); }));
  // The client area grows with the window.
  EXPECT_EQ(form.ClientHost()->size(), form.Scroller()->viewport()->size());
}

TEST(Scrolling, TheAreaFollowsControlsThatMoveOrHide) {
  WideForm form;
  form.SetClientWidth(150);
  form.SetClientHeight(100);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  ASSERT_TRUE(WaitUntil([&] { return form.Scrolls(); }));

  // Once hidden, the corner no longer counts: the home button reaches only 70 x 34, which fits in
  // 150 x 100.
  form.corner.Hide();
  EXPECT_TRUE(WaitUntil([&] { return form.NoBars(); }));

  form.corner.Show();
  EXPECT_TRUE(WaitUntil([&] { return form.Scrolls(); }));

  // The corner now reaches only 70 x 60, so everything fits again.
  form.corner.SetBounds(20, 40, 50, 20);
  EXPECT_TRUE(WaitUntil([&] { return form.NoBars(); }));

  // The button's right edge moves to 600 + 60 = 660 while its height stays the same, so the
  // overflow is across.
  form.home.SetLeft(600);
  EXPECT_TRUE(WaitUntil([&] { return form.ScrollsAcross(); }));
  EXPECT_GE(form.ClientHost()->width(), 660);
}

}  // namespace
}  // namespace vcl::test
