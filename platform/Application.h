// The application object: owns the Qt application and the forms, runs the event loop,
// ends it on request, shows uncaught errors, and passes help requests to the help
// engine. One exists per run, reachable as Application.
#pragma once

#include <QApplication>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/FontConfigReader.h"
#include "platform/Forms.h"

namespace vcl {

// Help engine commands.
constexpr unsigned HELP_QUIT = 2;
constexpr unsigned HELP_CONTENTS = 3;

class HelpEngine;

// One size of an icon: Size x Size pixels, premultiplied 32-bit ARGB, row after row from
// the top. The pixels are the caller's and must outlive the application.
struct TIconImage {
  int Size;
  const std::uint32_t* Pixels;
};

class TApplication {
 public:
  // Qt is given no command line of the user's: the program reads none.
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  std::string Title;
  std::string HelpFile;
  // The id of the program's desktop entry (its file name without ".desktop"), by which
  // the desktop matches the program's windows to its menu entry and icon.
  std::string DesktopEntry;
  // The program's icon, one image per size. It goes on the windows once the main form
  // has first been painted, so that it never delays that.
  std::vector<TIconImage> Icon;

  // Builds a form, stores it in the reference, runs its OnCreate; the first form built
  // becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>();
    reference = form.get();
    AddForm(std::move(form));
  }

  // Shows the main form and runs the event loop until the application is told to end;
  // then tells the help engine it is no longer needed and frees the forms.
  int Run();
  // Asks the event loop to end; the request is queued, so the running handler finishes.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Passes a help command for HelpFile to the help engine; false when it could not act.
  bool HelpCommand(unsigned command, std::intptr_t data);
  HelpEngine& Help();

  // The error box for an error no handler caught.
  void ShowException(const std::exception& error);

  TForm* MainForm() const { return main_form_; }

 private:
  void AddForm(std::unique_ptr<TForm> form);
  void FreeForms();

  FontConfigReader fonts_;  // before qt_: reads while Qt connects to the display
  int argc_ = 1;
  char arg0_[5] = "velm";
  char* argv_[2] = {arg0_, nullptr};
  QApplication qt_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  std::unique_ptr<HelpEngine> help_;
  bool terminated_ = false;
};

extern TApplication* Application;

}  // namespace vcl
