// Runs the frame-clock tests on the display system that run-in-weston.sh or run-in-xvfb.sh
// started, with the frame clock chosen there as a test may.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "app/Program.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform != QLatin1String("wayland") && platform != QLatin1String("xcb")) {
    std::fprintf(stderr,
                 "these tests run on weston or Xvfb: start them with run-in-weston.sh "
                 "or run-in-xvfb.sh\n");
    return 1;
  }
  setenv("VELM_TEST_FRAME_CLOCK", "1", 1);
  vcl::TApplication application(velm::kProgramName);
  const int failed = RUN_ALL_TESTS();
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "no test matches the filter\n");
    return 1;
  }
  return failed;
}
