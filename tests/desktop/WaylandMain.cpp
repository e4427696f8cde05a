// Runs the help window's tests on the Wayland compositor that run-on-display.sh started,
// with the one application object a process may have.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>

#include "RunAllTests.h"
#include "app/Program.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("wayland") ||
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "these tests run on a Wayland compositor: start them with run-on-display.sh\n");
    return 1;
  }
  vcl::TApplication application(velm::kProgramName);
  return velm::test::RunAllTestsPicked();
}
