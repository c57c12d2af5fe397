// `make run`'s script opens the game in a real window: under a virtual X display, with real
// pointer clicks on "skip", a new player goes from the splash through the story to the home
// screen.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool onPath(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

int run(const std::vector<std::string>& args, const fs::path& dir, const fs::path& errFile) {
  std::vector<std::string> argv = args;
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(StartupWindow, MakeRunOpensTheGameAndRealClicksSkipTheStory) {
  if (!onPath("xvfb-run") || !onPath("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is missing";
  if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
  char tmpl[] = "/tmp/tolpi-window-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  // The build folder holding the binary, as `make run` hands it to the script.
  const fs::path build = fs::path(TOLPI_BINARY).parent_path().parent_path();
  std::ofstream(dir / "drive.sh")
      << "set -e\n"
      // Under AddressSanitizer: SDL's D-Bus connection and the GL driver (loaded and unloaded
      // at run time) keep allocations the leak checker reports without a frame of ours. The
      // headless runs keep the leak check.
      << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
      << "bash '" << TOLPI_SOURCE_DIR << "/scripts/run.sh' '" << build.string()
      << "' --data-dir data --seconds 24 --dump-tree home.json --screenshot home.png 2>game.log &\n"
      << "P=$!\n"
      << "W=$(xdotool search --sync --name '^Tolpi$' | head -1)\n"
      << "xdotool windowsize --sync $W 800 600 || xdotool windowsize $W 800 600\n"
      << "sleep 4\n"
      // The view is 338 x 600 at x 231; "skip" at design (540, 160) is at window (516, 516).
      // Clicked for a while: on a loaded machine simulated time runs behind real time and the
      // splash may still be up; clicks on the fade or the home screen's sand change nothing.
      << "for i in $(seq 24); do xdotool mousemove --window $W 516 516 click 1; sleep 0.5; done\n"
      << "wait $P\n";
  const int code = run({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "drive.sh"},
                       dir, dir / "xvfb.txt");
  ASSERT_EQ(code, 0) << readAll(dir / "xvfb.txt") << readAll(dir / "game.log");
  const std::string log = readAll(dir / "game.log");
  EXPECT_NE(log.find("first surface"), std::string::npos) << log;

  const json tree = json::parse(readAll(dir / "home.json"));
  ASSERT_FALSE(tree["children"].empty());
  EXPECT_EQ(tree["children"][0]["type"], "GameLayer") << log;
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "game_data"));

  SDL_Surface* shot = IMG_Load((dir / "home.png").c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 800);
  EXPECT_EQ(shot->h, 600);
  SDL_FreeSurface(shot);
  if (!std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir);
}

}  // namespace
