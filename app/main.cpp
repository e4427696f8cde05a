// The program block: checks that there is a display to open the window on, builds the
// main form and runs the event loop until the program is told to end.
#include <QString>
#include <QtGlobal>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Application.h"
#include "ui/Velmu1.h"
#include "ui/WindowIcon.h"

namespace {

bool Given(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::vector<QString> early_messages;

// While Qt connects to the window system it may report several lines and then end the
// process with abort(); keep them, and on failure say in one line what went wrong.
void CollectWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    early_messages.push_back(message);
    return;
  }
  const QString reason = early_messages.empty() ? message : early_messages.front();
  std::fprintf(stderr, "velm: cannot open the window: %s\n", qPrintable(reason.simplified()));
  _exit(1);
}

}  // namespace

int main() {
  if (!Given("DISPLAY") && !Given("WAYLAND_DISPLAY") && !Given("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "velm: no display to open the window on (DISPLAY is not set)\n");
    return 1;
  }
  qInstallMessageHandler(CollectWhileStarting);
  vcl::TApplication application;
  qInstallMessageHandler(nullptr);
  for (const QString& message : early_messages) std::fprintf(stderr, "%s\n", qPrintable(message));
  application.DesktopEntry = VELM_APP_ID;
  application.Icon = velm::WindowIcon();
  application.CreateForm(velm::VELMf1);
  return application.Run();
}
