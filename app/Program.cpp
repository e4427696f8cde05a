/*
 * Defines the two start-up names and the step main runs once, between constructing the application
 * and entering its event loop.
 */
#include "app/Program.h"

#include "ui/Velmu1.h"
#include "ui/WindowIcon.h"

namespace velm {

const char* const kProgramName = "velm";
const char* const kDesktopId = VELM_APP_ID;

void CreateMainForm(vcl::TApplication& application) {
  application.DesktopEntry = kDesktopId;
  application.Icon = WindowIcon();
  application.CreateForm(VELMf1);
}

}  // namespace velm
