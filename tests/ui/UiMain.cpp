// Runs the window's tests with the application object every form needs.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/Application.h"

int main(int argc, char** argv) {
  // No display is needed: Qt's offscreen platform unless another one is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  vcl::TApplication application;
  return RUN_ALL_TESTS();
}
