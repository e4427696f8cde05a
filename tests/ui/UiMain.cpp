// Runs the window's tests with the application object every form needs.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "app/Program.h"

int main(int argc, char** argv) {
  // No display is needed: Qt's offscreen platform with a screen of 1024 x 768 unless
  // another one is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", VELM_UI_PLATFORM);
  ::testing::InitGoogleTest(&argc, argv);
  vcl::TApplication application(velm::kProgramName);
  return RUN_ALL_TESTS();
}
