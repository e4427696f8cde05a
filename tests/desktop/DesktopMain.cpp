// Runs the real-window tests on the X server that run-in-xvfb.sh started, with the one
// application object a process may have.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>

#include "app/Program.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb") ||
      qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "these tests run on a real X server: start them with run-in-xvfb.sh\n");
    return 1;
  }
  vcl::TApplication application(velm::kProgramName);
  const int failed = RUN_ALL_TESTS();
  // A filter that matches nothing would pass unseen.
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "no test matches the filter\n");
    return 1;
  }
  return failed;
}
