// Runs the frame tests on the display system that run-on-display.sh started. Given
// VELM_TEST_SETS_ONLY, it only shows that many sets and ends: a process of its own for the
// test that reads the program's protocol with the compositor.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>

#include "Frames.h"
#include "RunAllTests.h"
#include "app/Program.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform != QLatin1String("wayland") && platform != QLatin1String("xcb")) {
    std::fprintf(stderr,
                 "these tests run on a display system: start them with run-on-display.sh\n");
    return 1;
  }
  vcl::TApplication application(velm::kProgramName);
  const int sets = qEnvironmentVariableIntValue("VELM_TEST_SETS_ONLY");
  if (sets > 0) return velm::frames::ShowSetsAndQuit(sets);
  return velm::test::RunAllTestsPicked();
}
