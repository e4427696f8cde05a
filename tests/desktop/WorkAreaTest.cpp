// Start-up on a screen whose area for windows is smaller than the screen, as a desktop's
// panels make it: the real program, started with a panel along the top of the screen and
// one down its left side, puts its window where a client area centred on the whole
// screen would begin (its width and height halved), as on a screen with no panel, not
// where one centred on the area the panels leave would.
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

#include <memory>
#include <vector>

#include "RealForm.h"

namespace velm::desktop {
namespace {

bool SetProperty(WId window, const char* name, const char* format, const QString& value) {
  return QProcess::execute("xprop", {"-id", QString::number(window), "-f", name, format, "-set",
                                     name, value}) == 0;
}

// The numbers of a property, as xprop prints them ("60, 30, 964, 738").
QList<int> Numbers(const QString& line) {
  QList<int> numbers;
  for (const QString& v : line.section('=', 1).split(',', Qt::SkipEmptyParts)) {
    numbers << v.trimmed().toInt();
  }
  return numbers;
}

// The area for windows that the window manager gives out, from the root window.
QRect WorkArea() {
  const QList<int> n = Numbers(ToolOutput("xprop", {"-root", "_NET_WORKAREA"}));
  return n.size() >= 4 ? QRect(n[0], n[1], n[2], n[3]) : QRect();
}

// A desktop's panel: a window of the dock type along one edge, whose strut keeps the
// window manager's other windows off that strip.
std::unique_ptr<QWidget> Panel(const QRect& place, const QString& strut) {
  auto panel = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
  panel->setGeometry(place);
  panel->setStyleSheet("background: #303030");
  const WId id = panel->winId();  // the X window, before the window manager sees it
  EXPECT_TRUE(SetProperty(id, "_NET_WM_WINDOW_TYPE", "32a", "_NET_WM_WINDOW_TYPE_DOCK"));
  EXPECT_TRUE(SetProperty(id, "_NET_WM_STRUT_PARTIAL", "32c", strut));
  panel->show();
  return panel;
}

// The outer rectangle of an X window, frame included, once the window manager has framed
// it (empty until then).
QRect FramedRect(WId window) {
  return FrameExtents(window).top == 0 ? QRect() : OuterRectOnScreen(window);
}

TEST(WorkArea, TheProgramCentresItsClientAreaOnTheWholeScreen) {
  if (!UnderWindowManager()) GTEST_SKIP() << "needs the window manager, which gives out the area";
  const QString velm = qEnvironmentVariable("VELM_PROGRAM");
  ASSERT_FALSE(velm.isEmpty()) << "VELM_PROGRAM names no program";

  const std::vector<std::unique_ptr<QWidget>> panels = [] {
    std::vector<std::unique_ptr<QWidget>> made;
    made.push_back(Panel({0, 0, 1024, 30}, "0, 0, 30, 0, 0, 0, 0, 0, 0, 1023, 0, 0"));
    made.push_back(Panel({0, 30, 60, 738}, "60, 0, 0, 0, 30, 767, 0, 0, 0, 0, 0, 0"));
    return made;
  }();
  ASSERT_TRUE(WaitUntil([] { return WorkArea() == QRect(60, 30, 964, 738); }))
      << "the window manager left the area for windows at " << WorkArea().width() << "x"
      << WorkArea().height() << "+" << WorkArea().x() << "+" << WorkArea().y();

  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(velm, {});
  ASSERT_TRUE(program.waitForStarted());
  WId window = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const QString found = ToolOutput("xdotool", {"search", "--onlyvisible", "--name", "^VELM$"});
    window = found.section('\n', 0, 0).toULong();
    return window != 0 && !FramedRect(window).isEmpty();
  })) << "the program's window did not appear";
  Settle();
  const QRect outer = FramedRect(window);

  // On 1024 x 768, a client area of 432 x 255 centred from 512 - 216 across and 384 - 127
  // down; centred on the area the panels leave, it would begin at 326, 272.
  EXPECT_EQ(outer.topLeft(), QPoint(296, 257))
      << "the window is at " << outer.x() << ", " << outer.y();
  program.terminate();
  ASSERT_TRUE(WaitUntil([&] { return program.state() == QProcess::NotRunning; }));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace velm::desktop
