#pragma once
// Helpers shared by the end-to-end tests: running a program, reading and changing what it wrote,
// dumped trees, pixels.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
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

/// The integer under `key` of a saved-game file's text ("<string>12</string>"); -1 when absent.
inline int savedInt(const std::string& plist, const std::string& key) {
  std::smatch m;
  const std::regex re("<key>" + key + "</key>\\s*<string>(-?\\d+)</string>");
  return std::regex_search(plist, m, re) ? std::stoi(m[1]) : -1;
}

/// True when the flag under `key` of a saved-game file's text is set (a set flag is written "1";
/// the defaults read "true").
inline bool savedTrue(const std::string& plist, const std::string& key) {
  return std::regex_search(plist, std::regex("<key>" + key + "</key>\\s*<string>(true|1)</string>"));
}

/// `text` with what lies between the two groups of every match of `re` replaced by `value`.
inline std::string replaced(const std::string& text, const std::regex& re, const std::string& value) {
  std::string out;
  auto from = text.cbegin();
  for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m) {
    out.append(from, (*m)[1].second);
    out += value;
    from = (*m)[2].first;
  }
  out.append(from, text.cend());
  return out;
}

/// A saved-game file's text with the string under `key` set to `value`.
inline std::string setSaved(const std::string& plist, const std::string& key, const std::string& value) {
  return replaced(plist, std::regex("(<key>" + key + "</key>\\s*<string>)[^<]*(</string>)"), value);
}

/// A folder `root` that stands for the asset folder `assets` (every entry linked) except that its
/// master file `masterFile` (in master_data/) holds `text`; returns `root`.
inline std::filesystem::path assetsWithMaster(const std::filesystem::path& root, const std::filesystem::path& assets,
                                              const std::string& masterFile, const std::string& text) {
  namespace fs = std::filesystem;
  fs::create_directories(root / "master_data");
  for (const auto& entry : fs::directory_iterator(assets)) {
    if (entry.path().filename() != "master_data") fs::create_symlink(entry.path(), root / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(assets / "master_data")) {
    if (entry.path().filename() != masterFile) {
      fs::create_symlink(entry.path(), root / "master_data" / entry.path().filename());
    }
  }
  std::ofstream(root / "master_data" / masterFile) << text;
  return root;
}

/// The type of a dumped scene's first layer (the screen on show); the scene's own without one.
inline std::string firstLayerType(const nlohmann::json& scene) {
  if (!scene.contains("children") || scene["children"].empty()) return scene.value("type", "");
  return scene["children"][0].value("type", "");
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

/// How many of the points (every x with every y, in design units from the bottom of a 640 x 1136
/// screenshot) show the 640 x 960 home stage picture `stage`, which spans y 50..1010, within
/// `tolerance` on each channel.
inline int stagePixelsMatching(SDL_Surface* shot, SDL_Surface* stage, const std::vector<int>& xs,
                               const std::vector<int>& ys, int tolerance) {
  int matching = 0;
  for (int x : xs) {
    for (int y : ys) {
      const Rgb got = pixelAt(shot, x, 1136 - y);
      const Rgb want = pixelAt(stage, x, 960 - (y - 50));
      matching += std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                  std::abs(got.b - want.b) <= tolerance;
    }
  }
  return matching;
}

}  // namespace e2e
