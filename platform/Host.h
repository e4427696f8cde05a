// What the kit's forms, events and boxes ask of the application that runs them: the
// window a box opens over and its caption, whether the run is ending, a closed form and
// an error no handler caught. The application makes itself the host for as long as it
// lives, so that these parts need not know it.
#pragma once

#include <exception>
#include <string>

class QWidget;

namespace vcl {

class TForm;

class THost {
 public:
  virtual ~THost() = default;
  // The window boxes open over; null when there is none.
  virtual QWidget* BoxParent() const = 0;
  // The caption of message and error boxes.
  virtual std::string BoxCaption() const = 0;
  // True once the run has been told to end: a box opened then would close at once.
  virtual bool Ending() const = 0;
  // The form's window has been closed.
  virtual void FormClosed(TForm& form) = 0;
  // Shows an error that no handler caught; the program goes on.
  virtual void ShowUncaught(const std::exception& error) = 0;
};

// The host of the run; null while there is none.
THost* Host();
void SetHost(THost* host);

}  // namespace vcl
