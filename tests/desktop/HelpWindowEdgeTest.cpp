// The help window set against an edge of the screen, at the scale the run is given
// (QT_SCALE_FACTOR): with the program's window near the left or the top of the screen, the
// help window takes the room beside or below it up to the screen's right or bottom edge,
// and not a pixel past it, frame included. At a fractional scale the frame comes back to
// the program rounded, which could carry a window set flush with the edge over it.
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "RealForm.h"
#include "desktop/HelpEngine.h"

namespace velm::desktop {
namespace {

struct HelpWindowEdge : RealFormWithHelpWindow {
  // Moves the program's window so that its frame's corner is at `corner` (the X server's
  // pixels, a multiple of 6 so that every scale tried puts it on a pixel of the program's
  // own), and waits until the window manager has put it there, give or take the pixel
  // that the frame's rounding may add.
  bool MoveProgramTo(QPoint corner) {
    const qreal scale = form->Window()->devicePixelRatioF();
    form->Window()->move(QPoint(qRound(corner.x() / scale), qRound(corner.y() / scale)));
    return WaitUntil([&] {
      const QPoint off = OuterRectOnScreen(form->Window()).topLeft() - corner;
      return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
    });
  }
  ::desktop::HelpWindow* OpenHelp() {
    form->menHelpContentsClick(nullptr);
    ::desktop::HelpWindow* help = vcl::Application->Help().Window();
    if (!help || !WaitUntil([&] { return help->isVisible() && help->isActiveWindow(); })) {
      return nullptr;
    }
    if (UnderWindowManager() && !WaitUntil([&] { return FrameExtents(help).top > 0; })) {
      return nullptr;
    }
    Settle();
    return help;
  }
};

TEST_F(HelpWindowEdge, GoesUpToTheScreensEdgeAndNoFurther) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager's frame";
  const QRect screen = OuterRectOnScreen(nullptr);
  ASSERT_EQ(screen.size(), QSize(1024, 768));
  const struct {
    const char* what;
    QPoint program;  // the frame's corner
  } cases[] = {
      {"the program's window at the left edge: the help window right of it", {0, 150}},
      {"and a few pixels from it", {6, 156}},
      {"the program's window at the top: the help window below it", {282, 0}},
      {"and a few pixels lower", {282, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MoveProgramTo(c.program)) << "the window manager did not move the window";
    ::desktop::HelpWindow* help = OpenHelp();
    ASSERT_NE(help, nullptr) << "no help window";
    const QRect outer = OuterRectOnScreen(help);
    const QRect program = OuterRectOnScreen(form->Window());
    std::printf("scale %.2f: program %dx%d+%d+%d, help %dx%d+%d+%d\n", help->devicePixelRatioF(),
                program.width(), program.height(), program.x(), program.y(), outer.width(),
                outer.height(), outer.x(), outer.y());
    EXPECT_TRUE(screen.contains(outer)) << "the help window runs off the screen";
    help->close();
    ASSERT_TRUE(WaitUntil([&] { return vcl::Application->Help().Window() == nullptr; }));
  }
}

}  // namespace
}  // namespace velm::desktop
