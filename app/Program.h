// How VELM starts, shared by the program block, the start-up benchmark and the tests that
// start it as the program does: its names, and the main form made on an application that
// the desktop knows as VELM.
#pragma once

#include "platform/Application.h"

namespace velm {

// The name the program runs under; X11 makes the window class of it.
extern const char* const kProgramName;
// The id of the program's desktop entry (its file name without ".desktop"), by which the
// desktop matches the program's windows to its menu entry and icon.
extern const char* const kDesktopId;

// Gives the application the desktop entry's id and the icon, then builds the main form.
void CreateMainForm(vcl::TApplication& application);

}  // namespace velm
