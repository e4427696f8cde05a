// Nothing piles up between the program and its compositor: the presentation feedback it
// has asked for and not yet been answered stays a handful, whether the compositor answers
// (weston, mutter), never does (sway) or offers none (KWin). Read from the program's own
// protocol, as libwayland logs it (WAYLAND_DEBUG), in a process of its own that shows a
// run of sets.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "Frames.h"

namespace velm::frames {
namespace {

constexpr int kSets = 12;
constexpr int kMostOpen = 8;

struct Asked {
  int asked = 0, answered = 0;
  int most_open = 0;   // at any one time
  int open_after = 0;  // when the process ended
};

// Counts the feedback objects made and answered (presented or discarded) in a protocol log.
Asked CountFeedback(const std::string& path) {
  static const std::regex made(
      R"(-> wp_presentation[@#]\d+\.feedback\(.*new id wp_presentation_feedback[@#](\d+)\))");
  static const std::regex answered(R"(wp_presentation_feedback[@#](\d+)\.(presented|discarded)\()");
  Asked a;
  std::set<std::string> open;
  std::ifstream in(path);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, made)) {
      ++a.asked;
      open.insert(m[1]);
    } else if (line.find(" -> ") == std::string::npos && std::regex_search(line, m, answered) &&
               open.erase(m[1]) > 0) {
      ++a.answered;
    }
    a.most_open = std::max(a.most_open, static_cast<int>(open.size()));
  }
  a.open_after = static_cast<int>(open.size());
  return a;
}

// Runs this program again to show `sets` sets, its protocol logged to `log`.
int ShowSetsLogged(int sets, const std::string& log) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    setenv("WAYLAND_DEBUG", "client", 1);
    setenv("VELM_TEST_SETS_ONLY", std::to_string(sets).c_str(), 1);
    execl("/proc/self/exe", "frame_tests", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(Feedback, WhatIsAskedOfTheCompositorIsAnsweredOrGivenUp) {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) {
    GTEST_SKIP() << "X11's Present answers every request for a refresh's news";
  }
  char log[] = "/tmp/velm-protocol.XXXXXX";
  const int fd = mkstemp(log);
  ASSERT_GE(fd, 0);
  close(fd);
  const int status = ShowSetsLogged(kSets, log);
  const Asked a = CountFeedback(log);
  std::printf(
      "on %s, %d sets: %d feedback asked for, %d answered, at most %d open, %d at the end\n",
      Display().c_str(), kSets, a.asked, a.answered, a.most_open, a.open_after);
  EXPECT_EQ(status, 0) << "the run of sets did not end well; its log is " << log;
  EXPECT_LE(a.most_open, kMostOpen);
  EXPECT_LE(a.open_after, kMostOpen);
  if (status == 0 && !HasFailure()) unlink(log);
}

}  // namespace
}  // namespace velm::frames
