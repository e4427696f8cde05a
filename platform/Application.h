// The application object: owns the Qt application and the forms, runs the event loop,
// ends it on request, shows uncaught errors, and passes help requests to the desktop's
// help engine. One exists per run, reachable as Application, and is the kit's host.
#pragma once

#include <QApplication>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "desktop/FontConfigReader.h"
#include "desktop/HelpEngine.h"
#include "platform/Forms.h"
#include "platform/Host.h"

namespace vcl {

using desktop::HELP_CONTENTS;
using desktop::HELP_QUIT;

// One size of an icon: Size x Size pixels, premultiplied 32-bit ARGB, row after row from
// the top. The pixels are the caller's and must outlive the application.
struct TIconImage {
  int Size;
  const std::uint32_t* Pixels;
};

class TApplication : private THost {
 public:
  // Qt is given no command line of the user's, which the program does not read: only
  // the name the program runs under, from which X11 takes the window class.
  explicit TApplication(const std::string& program_name);
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  std::string Title;
  std::string HelpFile;
  // The title of the help engine's own window.
  std::string HelpTitle;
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
  desktop::HelpEngine& Help();

  // The error box for an error no handler caught.
  void ShowException(const std::exception& error);

  TForm* MainForm() const { return main_form_; }

 private:
  void AddForm(std::unique_ptr<TForm> form);
  void FreeForms();
  // Ends the event loop as Terminate does, the run returning `code`.
  void End(int code);
  void WindowDestroyed(QWidget* window);

  QWidget* BoxParent() const override;
  std::string BoxCaption() const override { return Title; }
  bool Ending() const override { return terminated_; }
  void FormClosed(TForm& form) override;
  void ShowUncaught(const std::exception& error) override { ShowException(error); }

  desktop::FontConfigReader fonts_;  // before qt_: reads while Qt connects to the display
  int argc_ = 1;
  std::string arg0_;
  char* argv_[2];
  QApplication qt_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  std::unique_ptr<desktop::HelpEngine> help_;
  bool terminated_ = false;
};

extern TApplication* Application;

}  // namespace vcl
