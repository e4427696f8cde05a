// For the test programs that run on a real display: all the tests the filter picks, where a
// filter that picks none fails rather than passing unseen.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

namespace velm::test {

inline int RunAllTestsPicked() {
  const int failed = RUN_ALL_TESTS();
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "no test matches the filter\n");
    return 1;
  }
  return failed;
}

}  // namespace velm::test
