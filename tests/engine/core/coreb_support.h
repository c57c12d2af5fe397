#pragma once
// Helpers for the core service tests: temporary folders, log capture, a child process of the
// test binary itself (to check what survives a restart) and Debian's python3.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace coreb {

/// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/tolpi-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    // A read-only folder made by a test must become writable again to be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, ec);
    }
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spit(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

/// Collects the log lines emitted while it lives.
class LogCapture {
 public:
  LogCapture() {
    engine::setLogSink([this](engine::LogLevel level, const std::string& tag, const std::string& message) {
      lines_.push_back({level, tag, message});
    });
  }
  ~LogCapture() { engine::setLogSink(nullptr); }
  struct Line {
    engine::LogLevel level;
    std::string tag;
    std::string message;
  };
  const std::vector<Line>& lines() const { return lines_; }
  /// Number of lines whose message contains `needle`.
  int count(const std::string& needle) const {
    int n = 0;
    for (const auto& l : lines_) n += l.message.find(needle) != std::string::npos;
    return n;
  }
  std::string all() const {
    std::string s;
    for (const auto& l : lines_) s += "[" + l.tag + "] " + l.message + "\n";
    return s;
  }

 private:
  std::vector<Line> lines_;
};

struct ProcessResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

/// Runs `argv` with extra environment entries ("NAME=value") and collects its output.
inline ProcessResult run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
  ProcessResult result;
  int fds[2];
  if (::pipe(fds) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    ::close(fds[0]);
    ::close(fds[1]);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    std::_Exit(127);
  }
  ::close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

/// Runs one test of this very binary in a new process (a "restart"); true when it ran and passed.
inline ProcessResult runSelfTest(const std::string& filter, const std::vector<std::string>& env) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  return run({self, "--gtest_filter=" + filter}, env);
}

/// Debian's interpreter (plistlib is in its standard library).
inline std::string python() {
  if (::access("/usr/bin/python3", X_OK) == 0) return "/usr/bin/python3";
  return TOLPI_PYTHON;
}

}  // namespace coreb
