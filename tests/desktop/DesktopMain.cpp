// Runs the real-window tests on the X server that run-in-xvfb.sh started, with the one
// application object a process may have.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>

#include "RunAllTests.h"
#include "app/Program.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb") ||
      qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "these tests run on a real X server: start them with run-in-xvfb.sh\n");
    return 1;
  }
  vcl::TApplication application(velm::kProgramName);
  return velm::test::RunAllTestsPicked();
}
