// How the run ends: closing the main form, Terminate from a handler, Run, and a box open at
// the end. Each case runs in a fresh process: an application told to end stays ending.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/HelpEngine.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace vcl::test {
namespace {

struct EndForm : TForm {
  TButton quit{*this};
  bool created = false;
  EndForm() {
    quit.SetBounds(10, 10, 80, 24);
    OnCreate = [this](TObject*) { created = true; };
  }
};

const char* Ending() {
  return Application->Terminated() ? "ending" : "running";
}

// Ends a run that has not ended by itself after ten seconds, with exit code 7.
void EndStuckRun() {
  QTimer::singleShot(10000, qApp, [] { QApplication::exit(7); });
}

// Prints what a case saw for the test to match, and ends the process that ran it.
[[noreturn]] void ReportAndExit(const std::string& seen) {
  std::fprintf(stderr, "seen: %s\n", seen.c_str());
  std::fflush(stderr);
  std::_Exit(0);
}

std::string CloseTheMainForm() {
  std::string seen;
  EndForm* main_form = nullptr;
  Application->CreateForm(main_form);
  EndForm other;  // not the main form
  seen += main_form->created && Application->MainForm() == main_form ? "main" : "not main";
  QTimer::singleShot(0, qApp, [&] {
    main_form->Show();
    other.Show();
    other.Close();
    seen += std::string("; other closed, ") + Ending();
    QTimer::singleShot(20, qApp, [&] {
      main_form->Close();
      seen += std::string("; main closed, ") + Ending();
    });
  });
  EndStuckRun();
  const int code = QApplication::exec();
  return seen + "; exec returned " + std::to_string(code) + ", " + Ending();
}

std::string TerminateInAHandler() {
  std::string seen;
  EndForm* main_form = nullptr;
  Application->CreateForm(main_form);
  main_form->quit.OnClick = [&](TObject*) {
    QTimer::singleShot(0, qApp, [&] { seen += "; queued before"; });
    Application->Terminate();
    seen += std::string("after the call, ") + Ending();
    seen += "; handler done";
  };
  QTimer::singleShot(0, qApp, [&] {
    main_form->Show();
    static_cast<QAbstractButton*>(main_form->quit.Widget())->click();
  });
  EndStuckRun();
  const int code = QApplication::exec();
  return seen + "; exec returned " + std::to_string(code);
}

std::string RunUntilTheMainFormCloses() {
  std::string seen;
  Application->HelpFile = "NOSUCHVELMHELP.HLP";
  EndForm* main_form = nullptr;
  Application->CreateForm(main_form);
  QTimer::singleShot(0, qApp, [&] {
    seen += main_form->Visible() ? "shown" : "not shown";
    Application->HelpCommand(HELP_CONTENTS, 0);
    seen += Application->Help().Report().isEmpty() ? "; no report" : "; report";
    main_form->Close();
  });
  EndStuckRun();
  const int code = Application->Run();
  seen += "; run returned " + std::to_string(code);
  seen += Application->Help().Report().isEmpty() ? "; report closed" : "; report open";
  seen += Application->MainForm() ? "; forms kept" : "; forms freed";
  return seen;
}

std::string EndWhileABoxIsOpen() {
  std::string seen;
  EndForm* main_form = nullptr;
  Application->CreateForm(main_form);
  main_form->quit.OnClick = [&](TObject*) {
    seen += "asking";
    const std::string typed = InputBox("Words per set", "How many?", "3");
    seen += "; answered " + typed;
  };
  // When the box opens, the run is told to end (a second box would be an error box).
  int boxes = 0;
  QWidget* first_box = nullptr;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || box == first_box) return;  // the end, once asked for, may take a moment
    if (++boxes == 1) {
      first_box = box;
      Application->Terminate();
    } else {
      box->close();
    }
  });
  poll.start(5);
  QTimer::singleShot(0, qApp, [&] {
    main_form->Show();
    static_cast<QAbstractButton*>(main_form->quit.Widget())->click();
    seen += "; handler left";
  });
  EndStuckRun();
  const int code = QApplication::exec();
  return seen + "; boxes " + std::to_string(boxes) + "; exec returned " + std::to_string(code);
}

TEST(ApplicationEndDeathTest, ClosingTheMainFormEndsTheRun) {
  EXPECT_EXIT(ReportAndExit(CloseTheMainForm()), ::testing::ExitedWithCode(0),
              "seen: main; other closed, running; main closed, ending; exec returned 0, ending\n");
}

TEST(ApplicationEndDeathTest, TerminateLetsTheHandlerFinishThenEndsTheLoop) {
  EXPECT_EXIT(ReportAndExit(TerminateInAHandler()), ::testing::ExitedWithCode(0),
              "seen: after the call, ending; handler done; queued before; exec returned 0\n");
}

TEST(ApplicationEndDeathTest, RunShowsTheMainFormAndClosesTheHelpWindowAtTheEnd) {
  EXPECT_EXIT(ReportAndExit(RunUntilTheMainFormCloses()), ::testing::ExitedWithCode(0),
              "seen: shown; report; run returned 0; report closed; forms freed\n");
}

TEST(ApplicationEndDeathTest, ABoxOpenWhenTheRunEndsUnwindsItsHandlerSilently) {
  EXPECT_EXIT(ReportAndExit(EndWhileABoxIsOpen()), ::testing::ExitedWithCode(0),
              "seen: asking; handler left; boxes 1; exec returned 0\n");
}

}  // namespace
}  // namespace vcl::test
