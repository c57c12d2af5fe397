// The game itself end to end: the real `tolpi` binary, headless, on a fresh data folder, played
// by a script the way a new player would: the splash, "skip" on the story, the first tutorial
// closed, then a minute of strokes across the foods.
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
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using e2e::readAll;
using e2e::savedInt;
using e2e::firstLayerType;


class StartupPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
    char tmpl[] = "/tmp/tolpi-startup-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }

  // Runs the game with `args`; returns the exit code, stderr in err_.
  int run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TOLPI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path errFile = dir_ / "stderr.txt";
    const int code = e2e::runProgram(argv, {}, errFile);
    err_ = readAll(errFile);
    return code;
  }

  fs::path dir_;
  std::string err_;
};

using e2e::treeHas;

// The first tutorial is showing (its picture is in the tree; a closed popup leaves no picture).
bool tutorialShown(const json& tree) { return treeHas(tree, "image", "popover_bg_tutorial_start-hd.png"); }

TEST_F(StartupPlay, NewPlayerMeetsSplashStoryAndHomeAndFeedsTolpi) {
  std::ostringstream script;
  script << "3.0 tree " << (dir_ / "splash.json").string() << "\n"
         << "4.5 tree " << (dir_ / "story.json").string() << "\n"
         << "4.8 tap 540 160          # skip\n"
         << "7.5 tree " << (dir_ / "tutorial.json").string() << "\n"
         << "8.0 tap 320 324          # close the first tutorial\n";
  const int ys[] = {420, 500, 580, 660, 740, 820};
  for (int i = 0; i < 60; ++i) {
    const int y = ys[i % 6];
    const bool right = i % 2 == 0;
    script << 10 + i << " swipe " << (right ? 20 : 620) << " " << y << " " << (right ? 620 : 20) << " " << y
           << " 0.8\n";
    // The golden turtle may swim by and be stroked: its tutorial's close button is here.
    if (i % 4 == 0) script << 10.9 + i << " tap 320 324\n";
  }
  std::ofstream(dir_ / "play.txt") << script.str();

  const fs::path data = dir_ / "data";
  // Seed 2: a minute of this play in which no eaten food turns out deadly.
  const int code =
      run({"--headless", "--data-dir", data.string(), "--seed", "2", "--start-time", "1767225600",
           "--seconds", "75", "--script", (dir_ / "play.txt").string(), "--screenshot",
           (dir_ / "home.png").string(), "--dump-tree", (dir_ / "home.json").string()});
  ASSERT_EQ(code, 0) << err_;

  EXPECT_EQ(firstLayerType(json::parse(readAll(dir_ / "splash.json"))), "SplashLayer");
  EXPECT_EQ(firstLayerType(json::parse(readAll(dir_ / "story.json"))), "StoryLayer");
  const json tutorial = json::parse(readAll(dir_ / "tutorial.json"));
  EXPECT_EQ(firstLayerType(tutorial), "GameLayer");
  EXPECT_TRUE(tutorialShown(tutorial)) << "a new player is greeted by the first tutorial";

  for (const char* name :
       {"game_data", "tolpi_list_data", "death_list_data", "food_skill_data", "food_status_data",
        "event_skill_data", "event_status_data", "event_death_count_data"}) {
    EXPECT_TRUE(fs::is_regular_file(data / name)) << name;
  }
  const int weight = savedInt(readAll(data / "game_data"), "current_weight");
  EXPECT_GT(weight, 10) << "the first weight is 10 (0.1 kg); eating adds to it";

  const json home = json::parse(readAll(dir_ / "home.json"));
  EXPECT_EQ(firstLayerType(home), "GameLayer");
  EXPECT_FALSE(tutorialShown(home));
  EXPECT_FALSE(treeHas(home, "type", "StoryLayer"));

  // The picture is the home screen: its stage background shows outside the band foods swim in.
  SDL_Surface* shot = IMG_Load((dir_ / "home.png").c_str());
  SDL_Surface* stage = IMG_Load((fs::path(TOLPI_ASSETS_DIR) / "home_bg_1-hd.png").c_str());
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(shot->w, 640);
  EXPECT_EQ(shot->h, 1136);
  ASSERT_EQ(stage->h, 960);
  // Above the bottom bar, below the band foods swim in.
  const int total = 4 * 3;
  const int matching = e2e::stagePixelsMatching(shot, stage, {15, 160, 480, 625}, {120, 200, 280}, 4);
  EXPECT_GE(matching, total - 2) << matching << " of " << total << " stage pixels";
  SDL_FreeSurface(shot);
  SDL_FreeSurface(stage);
}

TEST_F(StartupPlay, LaterLaunchGoesStraightHomeAndKeepsTheWeight) {
  const fs::path data = dir_ / "data";
  std::ofstream(dir_ / "first.txt") << "4.8 tap 540 160\n8.0 tap 320 324\n"
                                    << "9 swipe 20 500 620 500 0.8\n10 swipe 620 660 20 660 0.8\n"
                                    << "11 swipe 20 580 620 580 0.8\n12 swipe 620 740 20 740 0.8\n";
  ASSERT_EQ(run({"--headless", "--data-dir", data.string(), "--seed", "3", "--seconds", "20", "--script",
                 (dir_ / "first.txt").string()}),
            0)
      << err_;
  const int before = savedInt(readAll(data / "game_data"), "current_weight");
  // The desktop host reports the opening ad as loaded: a later launch's splash lasts 2.5 s.
  std::ofstream(dir_ / "second.txt") << "2.4 tree " << (dir_ / "splash.json").string() << "\n"
                                     << "2.6 tree " << (dir_ / "routed.json").string() << "\n";
  ASSERT_EQ(run({"--headless", "--data-dir", data.string(), "--seed", "4", "--seconds", "5", "--script",
                 (dir_ / "second.txt").string(), "--dump-tree", (dir_ / "after.json").string()}),
            0)
      << err_;
  EXPECT_EQ(firstLayerType(json::parse(readAll(dir_ / "splash.json"))), "SplashLayer");
  EXPECT_EQ(firstLayerType(json::parse(readAll(dir_ / "routed.json"))), "GameLayer");
  const json after = json::parse(readAll(dir_ / "after.json"));
  EXPECT_EQ(firstLayerType(after), "GameLayer") << "no story on a later launch";
  EXPECT_FALSE(tutorialShown(after));
  EXPECT_GE(savedInt(readAll(data / "game_data"), "current_weight"), before);
  EXPECT_GE(before, 10);
}

}  // namespace
