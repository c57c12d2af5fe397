// `make run`'s script opens the game in a real window: under a virtual X display, with real
// pointer clicks on "skip", a new player goes from the splash through the story to the home
// screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::onPath;
using e2e::readAll;
using nlohmann::json;

TEST(StartupWindow, MakeRunOpensTheGameAndRealClicksSkipTheStory) {
  if (!onPath("xvfb-run") || !onPath("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is missing";
  if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
  e2e::withoutSessionScheduler();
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
      << "' --verbose --data-dir data --seconds 24 --dump-tree home.json --screenshot home.png 2>game.log &\n"
      << "P=$!\n"
      << "W=$(xdotool search --sync --name '^Tolpi$' | head -1)\n"
      << "xdotool windowsize --sync $W 800 600 || xdotool windowsize $W 800 600\n"
      << "sleep 4\n"
      // The view is 338 x 600 at x 231; "skip" at design (540, 160) is at window (516, 516).
      // Clicked for a while: on a loaded machine simulated time runs behind real time and the
      // splash may still be up; clicks on the fade or the home screen's sand change nothing.
      << "for i in $(seq 24); do xdotool mousemove --window $W 516 516 click 1; sleep 0.5; done\n"
      << "wait $P\n";
  const int code = e2e::runProgram({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "drive.sh"},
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
