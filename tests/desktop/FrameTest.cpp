// The window manager's frame: the footer follows the outer width through resizes,
// maximise and restore and a frame changed after a resize; the boxes are wide enough for
// the window manager to write their whole caption, and ask for no minimise or maximise.
#include <QInputDialog>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <utility>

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

// The title text once the window manager has drawn it and left it be: the same in two looks
// 50 ms apart (a busy machine holds the window manager back, and a look as it draws finds
// half a title).
QImage SteadyTitleText(QWidget* window) {
  QImage last = TitleText(window);
  for (int waited = 0; waited < 3000; waited += 50) {
    QTest::qWait(50);
    QImage now = TitleText(window);
    if (!now.isNull() && now == last) return now;
    last = std::move(now);
  }
  return last;
}

// What the window manager writes in the title bar of a window with this caption and room
// to spare.
QImage WholeCaption(const QString& caption) {
  QWidget wide;
  wide.setWindowTitle(caption);
  wide.resize(900, 60);
  wide.show();
  EXPECT_TRUE(WaitUntil([&] { return wide.windowHandle()->isExposed(); }));
  Xdo({"windowactivate", "--sync", QString::number(wide.winId())});
  EXPECT_TRUE(WaitUntil([&] { return wide.isActiveWindow(); }));
  Settle();
  return SteadyTitleText(&wide);
}

// The numbers of a window's property as xprop prints them ("0x3, 0x26, ...").
QStringList Property(QWidget* window, const char* name) {
  QProcess xprop;
  xprop.start("xprop", {"-id", QString::number(window->winId()), name});
  xprop.waitForFinished();
  const QString line = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  QStringList values;
  for (const QString& v : line.section('=', 1).split(',', Qt::SkipEmptyParts)) {
    values << v.trimmed();
  }
  return values;
}

struct BoxSeen {
  QString caption;
  QImage title;
  QStringList motif, allowed;
};

// The boxes of the settings, the "Not a number" box and About: the window manager writes
// each caption in full, and none of them asks for a minimise or maximise button.
TEST_F(Frame, BoxesShowTheirWholeCaptionAndNoMinimiseOrMaximiseButton) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager";
  std::vector<BoxSeen> seen;
  WhenBoxOpens answer([&](QWidget* box) {
    Settle();
    WaitUntil([box] { return box->isActiveWindow(); });
    seen.push_back({box->windowTitle(), SteadyTitleText(box), Property(box, "_MOTIF_WM_HINTS"),
                    Property(box, "_NET_WM_ALLOWED_ACTIONS")});
    KeyLog k;
    if (seen.size() == 1) {
      Xdo({"type", "abc"});  // not a number
      k.PressAndWait("Return", Qt::Key_Return);
    } else {
      k.PressAndWait("Escape", Qt::Key_Escape);
    }
  });
  form->menSetTimeToViewClick(nullptr);  // the box, "Not a number", the box again
  form->menSetWordsPerSet1Click(nullptr);
  form->menSetWrdListClick(nullptr);
  form->menHelpAboutClick(nullptr);
  ASSERT_EQ(answer.Opened(), 6);
  const QStringList captions = {"Set How Long Words Are On View", "VELM",
                                "Set How Long Words Are On View", "Set How Many Words Appear",
                                "re-write to spec file of words", "VELM"};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const BoxSeen& box = seen[i];
    SCOPED_TRACE(box.caption.toStdString() + " (box " + std::to_string(i + 1) + ")");
    EXPECT_EQ(box.caption, captions[static_cast<int>(i)]);
    const QImage whole = WholeCaption(box.caption);
    ASSERT_FALSE(whole.isNull()) << "no title text found";
    EXPECT_EQ(box.title.size(), whole.size()) << "the caption is cut short";
    EXPECT_TRUE(box.title == whole) << "the caption is written otherwise than in full";
    // Motif hints: flags, functions, decorations. Functions 8 and 16 are minimise and
    // maximise; decorations 32 and 64 their buttons.
    ASSERT_GE(box.motif.size(), 3) << "the box sets no Motif hints";
    bool ok = false;
    EXPECT_EQ(box.motif[0].toUInt(&ok, 16) & 3u, 3u);
    EXPECT_EQ(box.motif[1].toUInt(&ok, 16) & (8u | 16u), 0u) << "asks to be minimised or maximised";
    EXPECT_EQ(box.motif[2].toUInt(&ok, 16) & (32u | 64u), 0u) << "asks for those buttons";
    // openbox keeps a minimise button whatever a window asks ("dont let mwm hints kill any
    // buttons", in its source), but offers no maximise for a window of fixed size.
    EXPECT_FALSE(box.allowed.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"))
        << box.allowed.join(' ').toStdString();
    EXPECT_FALSE(box.allowed.contains("_NET_WM_ACTION_RESIZE"));
  }
}

}  // namespace
}  // namespace velm::desktop
