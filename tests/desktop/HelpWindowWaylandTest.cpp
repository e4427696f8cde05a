// The help window on a Wayland compositor, which puts windows where it likes: the program
// asks only for a size, one that fits beside the program's window wherever it is. Where
// the help window opened, against the words, the question and the answer box, as the
// compositor tells it (WindowPlaces): clear of them where the compositor keeps new windows
// clear of others; where it puts them in the middle of the screen or at random, the test
// says where it went.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Desktop.h"
#include "WindowPlaces.h"
#include "desktop/HelpEngine.h"
#include "ui/Velmu1.h"

namespace velm::desktop {
namespace {

QString Text(const QRect& r) {
  return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

bool Shown(QWidget* window) {
  return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// How the compositor places a new window, as the test's set-up has it
// (VELM_TEST_NEW_WINDOWS): clear of the windows already there where it can (mutter; KWin
// set to its minimal-overlapping placement), in the middle of the screen (KWin set to its
// centred placement, the default of KWin 5.27), or at random (weston's desktop shell).
enum class NewWindows { Clear, Middle, Random };

NewWindows HowTheCompositorPlacesNewWindows() {
  const QString how = qEnvironmentVariable("VELM_TEST_NEW_WINDOWS");
  return how == "middle"   ? NewWindows::Middle
         : how == "random" ? NewWindows::Random
                           : NewWindows::Clear;
}

struct HelpWindowOnWayland : ::testing::Test {
  void SetUp() override {
    saved_folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty.path()));  // no help file: the help window
    form = std::make_unique<TVELMf1>();
    form->DoCreate();
    form->Timer1.SetInterval(600000);  // the words stay on view
    form->Show();
    ASSERT_TRUE(WaitUntil([&] { return Shown(form->Window()); }));
  }
  void TearDown() override {
    vcl::Application->HelpCommand(vcl::HELP_QUIT, 0);
    form.reset();
    QDir::setCurrent(saved_folder);
  }

  // The control's place on the screen, in a window whose client area is there.
  QRect OnScreen(const QRect& client_area, vcl::TControl& control) const {
    return QRect(client_area.topLeft() + control.Widget()->mapTo(form->Window(), QPoint(0, 0)),
                 control.Widget()->size());
  }

  QTemporaryDir empty;
  QString saved_folder;
  std::unique_ptr<TVELMf1> form;
  WindowPlaces places;
};

TEST_F(HelpWindowOnWayland, FitsBesideTheProgramsWindowAndWhereItCanLeavesTheWordsInView) {
  if (!places.Unknowable().isEmpty()) GTEST_SKIP() << places.Unknowable().toStdString();
  QWidget* window = form->Window();
  form->buGoClick(nullptr);
  form->Timer1Timer(nullptr);  // the question is on view
  Settle();
  const std::optional<QRect> program = places.ClientArea(window);
  ASSERT_TRUE(program) << "the compositor did not say where the program's window is";

  form->menHelpContentsClick(nullptr);
  ::desktop::HelpWindow* help = vcl::Application->Help().Window();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Shown(help); }));
  Settle();
  const std::optional<QRect> client = places.ClientArea(help);
  ASSERT_TRUE(client) << "the compositor did not say where the help window is";

  const QRect screen = window->screen()->geometry();
  const QRect outer = client->marginsAdded(help->windowHandle()->frameMargins());
  const QRect program_outer = program->marginsAdded(window->windowHandle()->frameMargins());
  const QRect read = OnScreen(*program, form->paDispWords) | OnScreen(*program, form->laQuestion) |
                     OnScreen(*program, form->eAns);
  std::printf("%s, screen %s: program %s, words, question and answer %s, help %s: %s\n",
              qPrintable(qEnvironmentVariable("VELM_TEST_DISPLAY")), qPrintable(Text(screen)),
              qPrintable(Text(program_outer)), qPrintable(Text(read)), qPrintable(Text(outer)),
              outer.intersects(read) ? "over the words, the question or the answer box"
                                     : "clear of the words, the question and the answer box");

  // scripts/screenshot.sh takes its picture of the screen now.
  // The program goes on answering the compositor meanwhile.
  if (const QString shoot = qEnvironmentVariable("VELM_TEST_SHOOT"); !shoot.isEmpty()) {
    QProcess shot;
    shot.start("sh", {"-c", shoot});
    EXPECT_TRUE(WaitUntil([&] { return shot.state() == QProcess::NotRunning; }));
    EXPECT_EQ(shot.exitCode(), 0) << "the screenshot failed";
  }

  EXPECT_TRUE(screen.contains(outer)) << "the help window runs off the screen";
  // What the program asks for: a size that the room beside its window holds, on one side.
  const int room =
      std::max(program_outer.left() - screen.left(), screen.right() - program_outer.right());
  EXPECT_LE(outer.width(), room) << "too wide for the room beside the program's window";
  switch (HowTheCompositorPlacesNewWindows()) {
    case NewWindows::Clear:
      EXPECT_FALSE(outer.intersects(read))
          << "the help window covers the words, the question or the answer box";
      break;
    case NewWindows::Middle:
      EXPECT_LE((outer.center() - screen.center()).manhattanLength(), 2)
          << "the compositor was taken to put new windows in the middle of the screen";
      break;
    case NewWindows::Random:
      break;
  }
}

}  // namespace
}  // namespace velm::desktop
