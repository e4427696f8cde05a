// Runs the help window's tests on the Wayland compositor that run-on-display.sh started,
// with the one application object a process may have.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>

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
  const int failed = RUN_ALL_TESTS();
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "no test matches the filter\n");
    return 1;
  }
  return failed;
}
