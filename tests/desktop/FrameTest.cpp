// The window manager's frame: the footer follows the outer width through resizes,
// maximise and restore and a frame changed after a resize; the input boxes are wide
// enough for the window manager to write their whole caption.
#include <QInputDialog>
#include <QProcess>
#include <QScreen>
#include <QWindow>

#include "RealForm.h"

namespace velm::desktop {
namespace {

using Frame = RealForm;

QRect OuterRect(QWidget* window) {
  return window->windowHandle()->frameGeometry();
}

// Waits until the window manager has made the outer width `outer`, and the footer
// follows it.
bool FooterFollows(TVELMf1& form, int outer) {
  QWidget* window = form.Window();
  const bool settled = WaitUntil([&] {
    return OuterWidthOnScreen(window) == outer && form.laCopyright.Width() == outer - 10;
  });
  Settle();
  return settled && form.laCopyright.Width() == outer - 10 && form.Width() == outer;
}

// A double click on the middle of the title bar, as the user maximises and restores.
void DoubleClickTheTitleBar(QWidget* window) {
  const QRect outer = OuterRect(window);
  const Extents e = FrameExtents(window);
  Xdo({"mousemove", QString::number(outer.center().x()), QString::number(outer.y() + e.top / 2),
       "click", "--repeat", "2", "--delay", "80", "1"});
}

// On a screen of 1024 x 768 a client area of 432 x 255 is centred from 512 - 216 across
// and 384 - 127 down, and the window manager puts the frame's corner there.
TEST_F(Frame, StartsWithItsCornerWhereACentredClientAreaWouldBegin) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager";
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ASSERT_EQ(screen.size(), QSize(1024, 768));
  EXPECT_EQ(OuterRect(form->Window()).topLeft(), QPoint(296, 257));
  EXPECT_EQ(form->Left(), 296);
  EXPECT_EQ(form->Top(), 257);
}

TEST_F(Frame, FooterFollowsTheOuterWidthThroughResizeMaximiseAndRestore) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager";
  QWidget* window = form->Window();
  const Extents e = FrameExtents(window);
  ASSERT_GT(e.top, 0) << "the window manager gave the window no frame";
  const int sides = e.left + e.right;
  EXPECT_TRUE(FooterFollows(*form, 432 + sides)) << "at start";

  // The window manager resizes the window as the user asks (a drag of the frame).
  Xdo({"windowsize", QString::number(window->winId()), "600", "274"});
  EXPECT_TRUE(FooterFollows(*form, 600 + sides)) << "after a resize";

  const int screen = QGuiApplication::primaryScreen()->geometry().width();
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    DoubleClickTheTitleBar(window);
    ASSERT_TRUE(WaitUntil([&] { return window->isMaximized(); }));
    // Maximised, the frame loses its sides: the outer width is the screen's.
    EXPECT_TRUE(FooterFollows(*form, screen)) << "maximised";
    EXPECT_EQ(form->laCopyright.Width(), screen - 10);
    DoubleClickTheTitleBar(window);
    ASSERT_TRUE(WaitUntil([&] { return !window->isMaximized(); }));
    EXPECT_TRUE(FooterFollows(*form, 600 + sides)) << "restored";
  }
}

// The window manager announces a new frame after the resize that it belongs to; here the
// test plays its part, so that the late word is certain rather than a matter of timing.
TEST_F(Frame, FooterFollowsAFrameTheWindowManagerChangesAfterTheResize) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager";
  QWidget* window = form->Window();
  const Extents e = FrameExtents(window);
  ASSERT_TRUE(FooterFollows(*form, 432 + e.left + e.right));
  const struct { int left, right; } frames[] = {{6, 6}, {0, 0}, {e.left, e.right}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.left + f.right);
    const QString extents =
        QString("%1, %2, %3, %4").arg(f.left).arg(f.right).arg(e.top).arg(e.bottom);
    ASSERT_EQ(QProcess::execute(
                  "xprop", {"-id", QString::number(window->winId()), "-f", "_NET_FRAME_EXTENTS",
                            "32c", "-set", "_NET_FRAME_EXTENTS", extents}),
              0);
    EXPECT_TRUE(FooterFollows(*form, 432 + f.left + f.right));
  }
}

// The near-white pixels of the title's text in the title bar of a window, cut to their
// bounding box: what the window manager wrote there.
QImage TitleText(QWidget* window) {
  const QRect outer = OuterRect(window);
  const Extents e = FrameExtents(window);
  // Between the window's icon on the left and its three buttons on the right.
  const QImage bar =
      GrabScreen(QRect(outer.x() + 24, outer.y() + 1, outer.width() - 24 - 60, e.top - 2));
  QRect box;
  QImage mask(bar.size(), QImage::Format_Mono);
  mask.fill(0);
  for (int y = 0; y < bar.height(); ++y) {
    for (int x = 0; x < bar.width(); ++x) {
      const QColor c = bar.pixelColor(x, y);
      if (c.red() > 225 && c.green() > 225 && c.blue() > 225) {
        mask.setPixel(x, y, 1);
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  return mask.copy(box);
}

TEST_F(Frame, InputBoxesAreWideEnoughForTheirWholeCaption) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager";
  const struct {
    const char* caption;
    void (TVELMf1::*command)(vcl::TObject*);
  } boxes[] = {{"Set How Long Words Are On View", &TVELMf1::menSetTimeToViewClick},
               {"Set How Many Words Appear", &TVELMf1::menSetWordsPerSet1Click},
               {"re-write to spec file of words", &TVELMf1::menSetWrdListClick}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.caption);
    // The caption as the window manager writes it in a title bar with room to spare.
    QWidget wide;
    wide.setWindowTitle(b.caption);
    wide.resize(900, 60);
    wide.show();
    ASSERT_TRUE(WaitUntil([&] { return wide.windowHandle()->isExposed(); }));
    Xdo({"windowactivate", "--sync", QString::number(wide.winId())});
    ASSERT_TRUE(WaitUntil([&] { return wide.isActiveWindow(); }));
    Settle();
    const QImage whole = TitleText(&wide);
    ASSERT_FALSE(whole.isNull()) << "no title text found";
    wide.hide();

    QImage in_box;
    WhenBoxOpens answer([&](QWidget* box) {
      Settle();
      in_box = TitleText(box);
      KeyLog k;
      k.PressAndWait("Escape", Qt::Key_Escape);
    });
    (form.get()->*b.command)(nullptr);
    ASSERT_EQ(answer.Opened(), 1);
    EXPECT_EQ(in_box.size(), whole.size()) << "the caption is cut short";
    EXPECT_TRUE(in_box == whole) << "the caption is written otherwise than in full";
  }
}

}  // namespace
}  // namespace velm::desktop
