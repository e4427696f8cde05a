// The program block: checks that there is a display to open the window on, builds the
// main form and runs the event loop until the program is told to end.
#include <memory>

#include "app/Program.h"
#include "desktop/DisplayCheck.h"

int main() {
  if (!desktop::DisplayNamed(velm::kProgramName)) return 1;
  std::unique_ptr<vcl::TApplication> application;
  {
    const desktop::ConnectingToDisplay connecting(velm::kProgramName);
    application = std::make_unique<vcl::TApplication>(velm::kProgramName);
  }
  velm::CreateMainForm(*application);
  return application->Run();
}
