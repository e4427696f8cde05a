// The help window on a screen of 1024 x 768, at the scale the run is given
// (QT_SCALE_FACTOR): wholly on the screen with its Close button, which a click there
// closes; beside the program's window where there is room, and otherwise clear of the
// words and the question.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <cstdio>

#include "RealForm.h"
#include "desktop/HelpEngine.h"

namespace velm::desktop {
namespace {

struct HelpWindowPlace : RealFormWithHelpWindow {};

TEST_F(HelpWindowPlace, IsOnTheScreenBesideOrClearOfTheWordsAndTheQuestion) {
  TVELMf1& f = *form;
  f.buGoClick(nullptr);
  f.Timer1Timer(nullptr);  // the question is on view
  // Help > Contents, from the keyboard.
  keys.PressAndWait("F10", Qt::Key_F10);
  keys.PressAndWait("Right", Qt::Key_Right);
  keys.PressAndWait("Return", Qt::Key_Return);
  ::desktop::HelpWindow* help = vcl::Application->Help().Window();
  ASSERT_NE(help, nullptr) << "no help window";
  ASSERT_TRUE(WaitUntil([&] { return help->isActiveWindow(); }));
  if (UnderWindowManager()) {
    ASSERT_TRUE(WaitUntil([&] { return FrameExtents(help).top > 0; }));
  }
  Settle();

  const qreal scale = help->devicePixelRatioF();
  const QRect screen = OuterRectOnScreen(nullptr);
  ASSERT_EQ(screen.size(), QSize(1024, 768));
  const QRect outer = OuterRectOnScreen(help);
  const QRect program = OuterRectOnScreen(f.Window());
  const QRect read = PixelsOnScreen(f.paDispWords.Widget()) |
                     PixelsOnScreen(f.laQuestion.Widget()) | PixelsOnScreen(f.eAns.Widget());
  std::printf("scale %.2f: program %dx%d+%d+%d, words and question %dx%d+%d+%d, help %dx%d+%d+%d\n",
              scale, program.width(), program.height(), program.x(), program.y(), read.width(),
              read.height(), read.x(), read.y(), outer.width(), outer.height(), outer.x(),
              outer.y());
  EXPECT_TRUE(screen.contains(outer)) << "the help window runs off the screen";
  EXPECT_FALSE(outer.intersects(read)) << "the help window covers the words or the question";
  // With scale 1, a screen of 1024 x 768 has room on either side of the program's window.
  if (scale == 1) {
    EXPECT_FALSE(outer.intersects(program)) << "not beside the program's window";
  }

  // Besides the line, which says where VELM looked, the window's height goes to the guide,
  // however little the screen leaves it.
  const QWidget* guide = help->Guide();
  const QLabel* line = help->findChild<QLabel*>();
  ASSERT_NE(line, nullptr);
  const int rest = help->height() - line->height();
  std::printf("the guide is %d of the %d the line leaves\n", guide->height(), rest);
  EXPECT_GE(5 * guide->height(), 4 * rest) << "the guide has less than four fifths of the room";

  auto* close = help->findChild<QPushButton*>();
  ASSERT_NE(close, nullptr);
  ASSERT_EQ(close->text(), "Close");
  const QRect button = PixelsOnScreen(close);
  EXPECT_TRUE(screen.contains(button) && outer.contains(button))
      << "the Close button is not on the screen";
  QPointer<::desktop::HelpWindow> open = help;
  ClickAt(button.center());
  EXPECT_TRUE(WaitUntil([&] { return !open || !open->isVisible(); })) << "Close did not close it";
  // The round goes on, with the question still on view.
  EXPECT_TRUE(f.State().RoundRunning);
  EXPECT_FALSE(f.laQuestion.Caption().empty());
}

}  // namespace
}  // namespace velm::desktop
