#pragma once
// Helpers shared by the end-to-end tests: running a program, reading what it wrote, pixels.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace e2e {

/// Whole content of a file; "" when it cannot be read.
inline std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Keeps the programs this process runs from now on away from the user's session scheduler: a
/// windowed run would otherwise set real reminder timers (headless runs never use it).
inline void withoutSessionScheduler() {
  ::setenv("TOLPI_SYSTEMD_RUN", "", 1);
  ::setenv("TOLPI_SYSTEMCTL", "", 1);
}

/// True when the shell finds `program` on PATH.
inline bool onPath(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

/// Runs argv[0] with its arguments (no shell) in `dir` (the current folder when empty),
/// standard output to /dev/null and standard error to `errFile`; waits for it. Returns its exit
/// code, 128 + the signal when it was killed, or -1 when it could not be started.
inline int runProgram(std::vector<std::string> argv, const std::filesystem::path& dir,
                      const std::filesystem::path& errFile) {
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Starts argv[0] with its arguments (no shell), standard output to /dev/null and standard error
/// appended to `errFile`, and returns at once. Returns its process id, or -1 when it could not be
/// started; the caller waits for it.
inline pid_t startProgram(std::vector<std::string> argv, const std::filesystem::path& errFile) {
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

/// True when `node` of a dumped tree, or a node below it, has `field` equal to `value`.
inline bool treeHas(const nlohmann::json& node, const std::string& field, const std::string& value) {
  if (node.value(field, "") == value) return true;
  if (node.contains("children")) {
    for (const auto& c : node["children"]) {
      if (treeHas(c, field, value)) return true;
    }
  }
  return false;
}

struct Rgb {
  int r, g, b;
};

/// Colour of one pixel of a loaded picture (x from the left, y from the top).
inline Rgb pixelAt(SDL_Surface* s, int x, int y) {
  Uint32 value = 0;
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  std::memcpy(&value, p, s->format->BytesPerPixel);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

}  // namespace e2e
