// The main form on the real X server, built and started up as the program does, shown
// and made the active window the way its user would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

#include "Desktop.h"
#include "desktop/HelpEngine.h"
#include "platform/Application.h"
#include "ui/Velmu1.h"

namespace velm::desktop {

struct RealForm : ::testing::Test {
  std::unique_ptr<TVELMf1> form;
  KeyLog keys;

  void SetUp() override {
    form = std::make_unique<TVELMf1>();
    form->DoCreate();
    // The words stay on view until a test ends the view time itself.
    form->Timer1.SetInterval(600000);
    form->Show();
    ASSERT_TRUE(WaitUntil([&] { return form->Window()->isVisible(); }));
    Activate();
  }

  // A window manager makes the new window active by itself; on a bare X server the user
  // clicks into it first (on an empty spot, left of the words panel).
  void Activate() {
    if (!UnderWindowManager()) {
      ClickAt(form->ClientHost(), QPoint(12, 140));
    }
    ASSERT_TRUE(WaitUntil([&] { return form->Window()->isActiveWindow(); }))
        << "the form did not become the active window";
    Settle();
  }

  QWidget* FocusNow() const { return QApplication::focusWidget(); }

  // Go, and the view time ends: the question is on view and the answer box has the
  // keyboard.
  void AskAQuestion() {
    if (!form->State().RoundRunning) form->buGoClick(nullptr);
    form->Timer1Timer(nullptr);
    Settle();
    ASSERT_EQ(FocusNow(), form->eAns.Widget());
  }

  // The right answer, typed on the real keyboard, is judged and counted.
  void TheNextAnswerCounts() {
    const int done = form->State().NumDone;
    const bool yes = form->State().WasShown;
    keys.PressAndWait(yes ? "y" : "n", yes ? Qt::Key_Y : Qt::Key_N);
    EXPECT_EQ(form->State().NumDone, done + 1) << "the answer was not counted";
    EXPECT_EQ(form->laRightWrong.Caption(), "You got the previous one RIGHT!");
  }
  static bool IsButton(QObject* widget) { return qobject_cast<QPushButton*>(widget) != nullptr; }

  // The round as the learner left it, to tell that a stray key changed nothing.
  struct Round {
    bool running, go_shown;
    int done;
    std::string words, question;
    bool operator==(const Round& o) const {
      return running == o.running && go_shown == o.go_shown && done == o.done && words == o.words &&
             question == o.question;
    }
  };
  Round Now() const {
    return {form->State().RoundRunning, form->buGo.Visible(), form->State().NumDone,
            form->laDispWords.Caption(), form->laQuestion.Caption()};
  }

  // Space, Enter and the keypad's Enter pressed on the real keyboard where the focus is
  // now press no button: the program goes on and the round is left as it was.
  void StrayKeysChangeNothing() {
    const Round before = Now();
    const struct {
      const char* name;
      int key;
    } strays[] = {
        {"space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"KP_Enter", Qt::Key_Enter}};
    for (const auto& stray : strays) {
      SCOPED_TRACE(stray.name);
      keys.PressAndWait(stray.name, stray.key);
      EXPECT_FALSE(IsButton(keys.ReceiverOf(stray.key))) << "a button took the key";
      EXPECT_FALSE(vcl::Application->Terminated()) << "the key quit the program";
      EXPECT_TRUE(Now() == before) << "the key changed the round";
    }
  }
};

// The real form run from an empty folder, where Help > Contents finds no help file and
// opens the help window; the help window is closed after each test.
struct RealFormWithHelpWindow : RealForm {
  void SetUp() override {
    RealForm::SetUp();
    saved_folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
  }
  void TearDown() override {
    vcl::Application->HelpCommand(vcl::HELP_QUIT, 0);
    QDir::setCurrent(saved_folder);
  }
  QTemporaryDir empty;
  QString saved_folder;
};

}  // namespace velm::desktop
