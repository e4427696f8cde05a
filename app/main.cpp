// The program block: checks that there is a display to open the window on, builds the
// main form and runs the event loop until the program is told to end.
#include <QtGlobal>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "ui/Velmu1.h"

namespace {

bool Given(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt ends the process with abort() when no window system can be reached; say so in one
// line and exit instead.
void ReportFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return;
  }
  std::fprintf(stderr, "velm: cannot open the window: %s\n", qPrintable(message.simplified()));
  _exit(1);
}

}  // namespace

int main() {
  if (!Given("DISPLAY") && !Given("WAYLAND_DISPLAY") && !Given("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "velm: no display to open the window on (DISPLAY is not set)\n");
    return 1;
  }
  qInstallMessageHandler(ReportFatal);
  vcl::TApplication application;
  application.CreateForm(velm::VELMf1);
  return application.Run();
}
