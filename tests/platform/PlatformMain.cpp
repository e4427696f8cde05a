// Runs the window layer's tests with the one application object a process may have.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/Application.h"

int main(int argc, char** argv) {
  // No display is needed: Qt's offscreen platform unless another one is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The tests of the application's end each run in a process started afresh, with an
  // application object that has not been told to end.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::testing::InitGoogleTest(&argc, argv);
  vcl::TApplication application("platform_tests");
  return RUN_ALL_TESTS();
}
