#pragma once
// Runs part of a test in a forked child, so that it meets the game's singletons fresh, as a new
// launch of the game on the same data folder would. The saved files pending in the parent are
// written before the fork, and the child's when its body returns, as the program does on exit.
#include <functional>

/// Runs `body` in a child process and returns its exit status: 0 when the body returned without
/// a failed gtest assertion, 1 when an assertion failed, 2 when it died by a signal or threw.
int runInChildProcess(const std::function<void()>& body);
