// What the frame tests share: the real form on the display system that run-on-display.sh
// started, with the frame clock chosen by the tests' switch or left to the display, and a
// client of the same display beside it that logs the display's own refreshes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameRun.h"
#include "ui/Velmu1.h"

namespace velm::frames {

// The display: how it is started, for the messages.
std::string Display();
// Now, on the monotonic clock, as the display's log has its arrivals.
std::int64_t SteadyNs();

struct OnDisplay : ::testing::Test {
  std::unique_ptr<TVELMf1> form;
  std::unique_ptr<bench::DisplayLog> log;
  int news = 0;  // reports of the display system the program has heard since it started
  std::int64_t shown_ns = 0;  // when the program's window was shown, on the monotonic clock

  // `chosen`: the frame clock chosen by the tests' switch, as a test may; otherwise the
  // display's own choice, as on a learner's machine.
  void Start(bool chosen);
  void TearDown() override;

  static std::string Lines(const std::vector<std::string>& lines);
  // Each fault with what the client and the program saw about it.
  static std::string Faults(const bench::FrameCheck& check);
  // Prints the sets the display or the machine held up: recorded, not blamed.
  static void Report(const char* what, const bench::FrameCheck& check);
};

// For the test that reads the program's protocol with its compositor: shows `sets` sets in
// a process of their own, the frame clock chosen as a test may, and gives the exit status.
int ShowSetsAndQuit(int sets);

}  // namespace velm::frames
