/*
 * Runs the body in a forked child and returns the child's exit code, or 2 when the fork, the wait
 * or a normal exit fails.
 */
#include "game/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "engine/saved_file.h"

int runInChildProcess(const std::function<void()>& body) {
  engine::flushSavedFiles();
  // Empties stdio buffers that the child would otherwise inherit and print again.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    int code = 0;
    try {
      body();
      engine::flushSavedFiles();
      code = testing::Test::HasFailure() ? 1 : 0;
    } catch (...) {
      code = 2;
    }
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
