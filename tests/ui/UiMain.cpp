// Runs the window's tests with the application object every form needs.
#include <gtest/gtest.h>

#include "platform/Application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vcl::TApplication application;
  return RUN_ALL_TESTS();
}
