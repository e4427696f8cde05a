// Starts a program for a benchmark: the words given as its command line, with no shell
// between, its standard output in a pipe the benchmark reads and, where asked, its
// standard input in a pipe the benchmark writes.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace bench {

struct Spawned {
  pid_t pid = -1;  // -1 when the pipes or the process could not be made
  int out = -1;    // the read end of the pipe from the program's standard output
  int in = -1;     // the write end of the pipe to its standard input, where asked for
};

enum class Input { Inherited, Piped };

// The program is the first word: a path, or a name looked up in PATH.
inline Spawned Spawn(std::vector<std::string> words, Input input = Input::Inherited) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int from[2], to[2] = {-1, -1};
  if (pipe(from) != 0) return {};
  if (input == Input::Piped && pipe(to) != 0) {
    close(from[0]);
    close(from[1]);
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(from[1], STDOUT_FILENO);
    if (to[0] >= 0) dup2(to[0], STDIN_FILENO);
    for (const int fd : {from[0], from[1], to[0], to[1]}) {
      if (fd >= 0) close(fd);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(from[1]);
  if (to[0] >= 0) close(to[0]);
  if (pid < 0) {
    close(from[0]);
    if (to[1] >= 0) close(to[1]);
    return {};
  }
  return {pid, from[0], to[1]};
}

}  // namespace bench
