// The settings end to end: the real `tolpi` binary, headless, on a fresh data folder: a new
// player opens the settings from the home screen and switches sound off; the game is started
// again on the same folder and plays a while in silence. What sounds is read from the game's
// own log (every track and effect that starts is a debug line).
#include <gtest/gtest.h>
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

class SettingsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "switch_on@2x.png")) GTEST_SKIP() << "assets not generated";
    char tmpl[] = "/tmp/tolpi-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }
  // Runs the game headless on the data folder with `script` for `seconds`; returns the exit
  // code, the log in err_.
  int play(const std::string& name, const std::string& script, int seconds) {
    std::ofstream(dir_ / (name + ".txt")) << script;
    const fs::path errFile = dir_ / (name + ".log");
    const int code =
        e2e::runProgram({TOLPI_BINARY, "--headless", "--verbose", "--data-dir", (dir_ / "data").string(),
                         "--seed", "2", "--start-time", "1767225600", "--seconds", std::to_string(seconds),
                         "--script", (dir_ / (name + ".txt")).string()},
                        {}, errFile);
    err_ = e2e::readAll(errFile);
    return code;
  }
  // The lines of the log that say something sounded.
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    std::istringstream in(err_);
    for (std::string line; std::getline(in, line);) {
      if (line.find("[audio] music ") != std::string::npos ||
          line.find("[audio] effect ") != std::string::npos)
        out.push_back(line);
    }
    return out;
  }
  // Strokes across the foods for `count` seconds from `start`, closing any tutorial on the way.
  static std::string strokes(int start, int count) {
    std::ostringstream s;
    const int ys[] = {420, 500, 580, 660, 740, 820};
    for (int i = 0; i < count; ++i) {
      const bool right = i % 2 == 0;
      s << start + i << " swipe " << (right ? 20 : 620) << " " << ys[i % 6] << " " << (right ? 620 : 20)
        << " " << ys[i % 6] << " 0.8\n";
      if (i % 4 == 0) s << start + i + 0.9 << " tap 320 324\n";
    }
    return s.str();
  }

  // The saved weight.
  int weight() const {
    std::smatch m;
    const std::string data = e2e::readAll(dir_ / "data" / "game_data");
    const std::regex re("<key>current_weight</key>\\s*<string>(-?\\d+)</string>");
    return std::regex_search(data, m, re) ? std::stoi(m[1]) : -1;
  }

  fs::path dir_;
  std::string err_;
};

TEST_F(SettingsPlay, SoundSwitchedOffInTheSettingsKeepsTheNextLaunchSilent) {
  std::ostringstream first;
  first << "4.8 tap 540 160          # skip the story\n"
        << "8.0 tap 320 324          # close the first tutorial\n"
        << strokes(9, 6)  // a few foods eaten, with their sound
        << "16.0 tap 573 850         # the status bar's settings button\n"
        << "17.0 tree " << (dir_ / "settings.json").string() << "\n"
        << "17.5 tap 510 968         # the sound switch\n"
        << "18.0 tree " << (dir_ / "switched.json").string() << "\n"
        << "18.5 tap 590 1096        # close\n"
        << "19.5 tree " << (dir_ / "home.json").string() << "\n";
  ASSERT_EQ(play("first", first.str(), 20), 0) << err_;
  const std::vector<std::string> before = sounds();
  ASSERT_FALSE(before.empty()) << "the first run sounds until the switch";
  EXPECT_NE(err_.find("[audio] music sounds/bgm_main.mp3"), std::string::npos);
  EXPECT_NE(err_.find("[audio] effect sounds/se_eat.mp3"), std::string::npos) << "foods were eaten aloud";

  const json settings = json::parse(e2e::readAll(dir_ / "settings.json"));
  EXPECT_TRUE(e2e::treeHas(settings, "type", "ConfigLayer"));
  EXPECT_TRUE(e2e::treeHas(settings, "image", "switch_on@2x.png"));
  const json switched = json::parse(e2e::readAll(dir_ / "switched.json"));
  EXPECT_TRUE(e2e::treeHas(switched, "image", "switch_off@2x.png"));
  const json home = json::parse(e2e::readAll(dir_ / "home.json"));
  EXPECT_FALSE(e2e::treeHas(home, "type", "ConfigLayer")) << "close returns to the home screen";
  EXPECT_TRUE(e2e::treeHas(home, "type", "GameLayer"));
  const std::string store = e2e::readAll(dir_ / "data" / "settings.plist");
  EXPECT_TRUE(std::regex_search(store, std::regex("<key>setting_sound</key>\\s*<false/>"))) << store;
  const int weightBefore = weight();

  // Started again: the splash, the home screen's music, thirty seconds of eating: not a sound.
  ASSERT_EQ(play("second", strokes(4, 30), 36), 0) << err_;
  EXPECT_GT(weight(), weightBefore) << "foods were eaten, silently";
  for (const std::string& line : sounds()) ADD_FAILURE() << "sounded after a restart: " << line;
}

}  // namespace
