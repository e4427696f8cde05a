// ShowMessage through the real Qt box: captioned with the application's title, a carriage
// return starts a new line, Enter and Escape close it, and timers tick while it is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "EventLoop.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"

namespace vcl::test {
namespace {

// Application is shared by the whole process, so the title is put back in TearDown, which runs
// even when an assertion in the test fails.
struct MessageBox : ::testing::Test {
  void SetUp() override {
    saved_title = Application->Title;
    Application->Title = "VELM box test";
  }
  void TearDown() override { Application->Title = saved_title; }
  std::string saved_title;
};

TEST_F(MessageBox, ShowsTheTextUnderTheTitleAndClosesOnEnterOrEscape) {
  // Return is the main key and Enter the one on the keypad; Qt reports them as different keys.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    QString title, text;
    bool modal = false;
    ModalAnswerer answerer([&](QWidget* box) {
      title = box->windowTitle();
      if (auto* message = qobject_cast<QMessageBox*>(box)) text = message->text();
      modal = box->isModal();
      QTest::keyClick(box, key);
    });

    // A lone carriage return becomes one line feed, and so does the pair \r\n, which must not
    // leave a blank line.
    ShowMessage("Words per set must be\rbetween 1 and 9.\r\nTry again.");

    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(title, QString::fromLatin1("VELM box test"));
    EXPECT_EQ(text, QString::fromLatin1("Words per set must be\nbetween 1 and 9.\nTry again."));
    EXPECT_TRUE(modal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_F(MessageBox, TimersGoOnTickingWhileTheBoxIsOpen) {
  TTimer timer;
  int ticks = 0;
  // The timer gets an interval and a handler but no SetEnabled call, so the test relies on its
  // ticking without one.
  timer.SetInterval(20);
  timer.OnTimer = [&](TObject*) { ++ticks; };
  int ticks_at_open = -1;
  int ticks_at_close = -1;
  ModalAnswerer answerer([&](QWidget* box) {
    ticks_at_open = ticks;
    // The wait happens inside the callback, so ShowMessage has not returned yet; at 20 ms a tick,
    // three take about 60 ms.
    WaitUntil([&] { return ticks >= ticks_at_open + 3; });
    ticks_at_close = ticks;
    QTest::keyClick(box, Qt::Key_Return);
  });

  ShowMessage("Timers tick on");

  ASSERT_EQ(answerer.Answered(), 1);
  EXPECT_GE(ticks_at_close - ticks_at_open, 3);
}

}  // namespace
}  // namespace vcl::test
