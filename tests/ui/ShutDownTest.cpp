// How the program ends: Quit and closing the window end the event loop, from any state.
// Each test ends the application, so they live in a program of their own.
#include <QDir>
#include <QIcon>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "FormFixture.h"
#include "app/Program.h"
#include "desktop/HelpEngine.h"
#include "ui/WindowIcon.h"

namespace velm::test {
namespace {

TEST(ShutDown, QuitEndsTheEventLoopFromAnyState) {
  vcl::Application->CreateForm(VELMf1);
  VELMf1->Timer1.SetInterval(5000);
  QTimer::singleShot(0, [] {
    VELMf1->buGoClick(nullptr);  // words on view: a round is dropped without a question
    QTest::mouseClick(static_cast<QPushButton*>(VELMf1->buQuit.Widget()), Qt::LeftButton);
  });
  QTimer watchdog;
  bool timed_out = false;
  watchdog.callOnTimeout([&] {
    timed_out = true;
    QApplication::exit(1);
  });
  watchdog.start(10000);
  EXPECT_EQ(vcl::Application->Run(), 0);
  EXPECT_FALSE(timed_out);
  EXPECT_EQ(vcl::Application->MainForm(), nullptr);  // the forms are freed
}

TEST(ShutDown, ClosingTheWindowEndsTheProgramLikeQuit) {
  vcl::Application->CreateForm(VELMf1);
  QTimer::singleShot(0, [] { VELMf1->Window()->close(); });
  QTimer watchdog;
  watchdog.callOnTimeout([] { QApplication::exit(1); });
  watchdog.start(10000);
  EXPECT_EQ(vcl::Application->Run(), 0);
  EXPECT_TRUE(vcl::Application->Terminated());
}

TEST(ShutDown, QuitClosesTheHelpWindow) {
  QTemporaryDir empty;  // no help file here: the engine opens its own window
  ASSERT_TRUE(QDir::setCurrent(empty.path()));
  vcl::Application->CreateForm(VELMf1);
  QPointer<desktop::HelpWindow> help;
  QTimer::singleShot(0, [&] {
    VELMf1->menHelpContentsClick(nullptr);
    help = vcl::Application->Help().Window();
    VELMf1->buQuitClick(nullptr);
  });
  EXPECT_EQ(vcl::Application->Run(), 0);
  ASSERT_FALSE(help.isNull()) << "the help window did not open";
  EXPECT_FALSE(help->isVisible());
  EXPECT_EQ(vcl::Application->Help().Report(), QString());
}

// The program's name on the desktop is given before its window shows; its icon, drawn from
// its SVG icon when the program was built, only once the window has been painted.
TEST(ShutDown, TheWindowIsNamedForTheDesktopAndGetsItsIconAfterItsFirstPaint) {
  CreateMainForm(*vcl::Application);  // as the program starts
  QString name_when_shown;
  bool icon_at_first_paint = true;
  struct FirstPaint : QObject {
    std::function<void()> seen;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint && seen) std::exchange(seen, nullptr)();
      return false;
    }
  } first_paint;
  first_paint.seen = [&] {
    name_when_shown = QGuiApplication::desktopFileName();
    icon_at_first_paint = !QApplication::windowIcon().isNull();
  };
  VELMf1->laCopyright.Widget()->installEventFilter(&first_paint);
  QTimer poll;
  poll.callOnTimeout([] {
    if (!QApplication::windowIcon().isNull()) VELMf1->buQuitClick(nullptr);
  });
  poll.start(5);
  QTimer watchdog;
  watchdog.callOnTimeout([] { QApplication::exit(1); });
  watchdog.start(10000);
  EXPECT_EQ(vcl::Application->Run(), 0);

  EXPECT_EQ(name_when_shown, kDesktopId);
  EXPECT_FALSE(icon_at_first_paint);
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull()) << "no icon before the watchdog";
  // Every size the icon comes in is offered, each the picture and not an empty square.
  EXPECT_EQ(icon.availableSizes(),
            (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
  for (const vcl::TIconImage& size : WindowIcon()) {
    const QImage drawn = icon.pixmap(size.Size, size.Size).toImage();
    ASSERT_EQ(drawn.size(), QSize(size.Size, size.Size));
    EXPECT_NE(drawn.pixelColor(size.Size / 2, size.Size / 2).alpha(), 0) << size.Size;
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0) << size.Size;  // the tile's rounded corner
  }
}

}  // namespace
}  // namespace velm::test
