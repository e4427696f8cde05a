#include "desktop/DisplayCheck.h"

#include <QString>
#include <QtGlobal>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace desktop {

namespace {

bool Given(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt's message handler is a plain function: what it needs lives here.
std::string program_name;
std::vector<QString> held;

// While Qt connects to the window system it may report several lines and then end the
// process with abort().
void HoldWhileConnecting(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    held.push_back(message);
    return;
  }
  const QString reason = held.empty() ? message : held.front();
  std::fprintf(stderr, "%s: cannot open the window: %s\n", program_name.c_str(),
               qPrintable(reason.simplified()));
  _exit(1);
}

}  // namespace

bool DisplayNamed(const std::string& program) {
  if (Given("DISPLAY") || Given("WAYLAND_DISPLAY") || Given("QT_QPA_PLATFORM")) return true;
  std::fprintf(stderr, "%s: no display to open the window on (DISPLAY is not set)\n",
               program.c_str());
  return false;
}

ConnectingToDisplay::ConnectingToDisplay(const std::string& program) {
  program_name = program;
  qInstallMessageHandler(HoldWhileConnecting);
}

ConnectingToDisplay::~ConnectingToDisplay() {
  qInstallMessageHandler(nullptr);
  for (const QString& message : held) std::fprintf(stderr, "%s\n", qPrintable(message));
  held.clear();
}

}  // namespace desktop
