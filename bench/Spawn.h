// Starts a program for a benchmark: the words given as its command line, with no shell
// between, and its standard output in a pipe the benchmark reads.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace bench {

struct Spawned {
  pid_t pid = -1;  // -1 when the pipe or the process could not be made
  int out = -1;    // the read end of the pipe from the program's standard output
};

inline Spawned Spawn(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

}  // namespace bench
