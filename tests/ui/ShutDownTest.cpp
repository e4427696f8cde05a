// How the program ends: Quit and closing the window end the event loop, from any state.
// Each test ends the application, so they live in a program of their own.
#include <QTimer>

#include "FormFixture.h"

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

}  // namespace
}  // namespace velm::test
