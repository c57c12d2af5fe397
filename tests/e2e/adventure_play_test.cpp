// Adventures end to end: the real `tolpi` binary, headless, from a saved game at rank 2 with 3
// adventure points. A script opens the adventure tab (its tutorial first), sets out, goes, reads
// the cut-in, and either comes back (the success screen, then home where the reward is fed into
// the bar) or dies (the sudden death, then the result screen). The outcome is fixed by an asset
// folder whose adventure catalogue has every death chance at 0 or at 1000; everything else is
// the generated asset folder, linked. A kill -9 on the success screen keeps the rewards.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using e2e::readAll;
using e2e::savedInt;
using e2e::replaced;
using e2e::setSaved;
using e2e::firstLayerType;

// From the home screen: the adventure tab, its tutorial closed, start, go, the three pages and
// the flash (over by about 17 s).
constexpr const char* kToTheOutcome =
    "4    tap 92 166      # the adventure tab\n"
    "5.5  tap 320 324     # its tutorial closed\n"
    "7    tap 320 464     # set out\n"
    "9.5  tap 440 268     # go\n"
    "11   tap 320 500\n"
    "12   tap 320 500\n"
    "13   tap 320 500     # the flash\n";

class AdventurePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "event_bg_success-hd.png")) GTEST_SKIP() << "assets not generated";
    char tmpl[] = "/tmp/tolpi-adventure-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    data_ = dir_ / "data";
    // A first launch writes the saved game (story skipped, first tutorial closed) ...
    std::ofstream(dir_ / "first.txt") << "4.8 tap 540 160\n8.0 tap 320 324\n";
    ASSERT_EQ(run({"--headless", "--data-dir", data_.string(), "--seconds", "9", "--script",
                   (dir_ / "first.txt").string()}),
              0)
        << err_;
    // ... which is then moved on to rank 2, reached once, with all 3 points.
    const fs::path game = data_ / "game_data";
    std::string status = readAll(game);
    status = setSaved(status, "current_level", "2");
    status = setSaved(status, "current_weight", "1000");
    status = setSaved(status, "current_event_point", "3");
    std::ofstream(game) << status;
    const fs::path ranks = data_ / "tolpi_list_data";
    const std::string reached = setSaved(readAll(ranks), "tolpi_id_2", "true");
    std::ofstream(ranks) << reached;
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }

  // The generated assets, linked, with every adventure death chance set to `chance`.
  fs::path assetsWithChance(int chance) {
    const fs::path master = fs::path(TOLPI_ASSETS_DIR) / "master_data";
    const std::regex freq("(<key>death_freq_(?:normal|level\\d)</key>\\s*<string>)\\d+(</string>)");
    return e2e::assetsWithMaster(dir_ / ("assets-" + std::to_string(chance)), TOLPI_ASSETS_DIR, "events.plist",
                                 replaced(readAll(master / "events.plist"), freq, std::to_string(chance)));
  }

  std::vector<std::string> argv(const fs::path& assets, const std::string& script, const char* seconds) {
    std::ofstream(dir_ / "play.txt") << script;
    return {TOLPI_BINARY, "--headless", "--assets", assets.string(), "--data-dir", data_.string(),
            "--seed",     "5",          "--start-time", "1767225600", "--seconds", seconds,
            "--script",   (dir_ / "play.txt").string()};
  }
  int run(std::vector<std::string> args) {
    if (args.empty() || args[0] != TOLPI_BINARY) args.insert(args.begin(), TOLPI_BINARY);
    const fs::path errFile = dir_ / "stderr.txt";
    const int code = e2e::runProgram(args, {}, errFile);
    err_ = readAll(errFile);
    return code;
  }
  json tree(const char* name) { return json::parse(readAll(dir_ / name)); }
  std::string saved(const char* file) { return readAll(data_ / file); }

  fs::path dir_;
  fs::path data_;
  std::string err_;
};

TEST_F(AdventurePlay, ComesBackToTheSuccessScreenAndHomeWithTheRewardFed) {
  const fs::path assets = assetsWithChance(0);
  std::ostringstream script;
  script << kToTheOutcome << "8.5 tree " << (dir_ / "adventure.json").string() << "\n"
         << "20 tree " << (dir_ / "success.json").string() << "\n"
         << "20 screenshot " << (dir_ / "success.png").string() << "\n"
         << "21 tap 320 331      # close\n";
  ASSERT_EQ(run(argv(assets, script.str(), "30")), 0) << err_;

  EXPECT_EQ(firstLayerType(tree("adventure.json")), "EventLayer");
  EXPECT_EQ(firstLayerType(tree("success.json")), "EventSuccessLayer");
  const std::string status = saved("game_data");
  EXPECT_EQ(savedInt(status, "current_event_point"), 2) << "the point was spent";
  EXPECT_EQ(savedInt(status, "current_mp"), 100 + 50) << "adventure 1 pays 50 MP";
  EXPECT_EQ(savedInt(status, "bonus_num"), 0) << "the reward weight was fed into the bar";
  EXPECT_GE(savedInt(status, "current_weight"), 1000 + 300) << "adventure 1 weighs 300 at a bonus of 1.0";
  EXPECT_EQ(savedInt(status, "current_generation"), 1);
  EXPECT_EQ(savedInt(saved("event_status_data"), "event_id_1"), 1);
}

TEST_F(AdventurePlay, DiesThroughTheSuddenDeathToTheResultScreen) {
  const fs::path assets = assetsWithChance(1000);
  std::ostringstream script;
  script << kToTheOutcome << "18.5 tree " << (dir_ / "dying.json").string() << "\n"
         << "20.5 tap 320 500    # after the sequence\n"
         << "24 tree " << (dir_ / "result.json").string() << "\n";
  ASSERT_EQ(run(argv(assets, script.str(), "25")), 0) << err_;

  const json dying = tree("dying.json");
  EXPECT_EQ(firstLayerType(dying), "EventLayer");
  EXPECT_NE(dying.dump().find("DeathSuddenlyLayer"), std::string::npos);
  EXPECT_EQ(firstLayerType(tree("result.json")), "DeathLayer");
  const std::string status = saved("game_data");
  EXPECT_EQ(savedInt(status, "current_generation"), 2);
  EXPECT_EQ(savedInt(status, "current_level"), 1);
  EXPECT_EQ(savedInt(status, "current_event_point"), 2);
  EXPECT_EQ(savedInt(saved("event_status_data"), "event_id_1"), 1) << "saved on go, before the death";
  EXPECT_EQ(savedInt(saved("death_list_data"), "death_id_1"), 1);
}

TEST_F(AdventurePlay, AKillOnTheSuccessScreenKeepsTheRewards) {
  const fs::path assets = assetsWithChance(0);
  const fs::path marker = dir_ / "success.json";
  std::ostringstream script;
  script << kToTheOutcome << "20 tree " << marker.string() << "\n";
  // A day of simulated time: far more than the few seconds the kill takes to arrive, even on a
  // fast machine where headless frames cost microseconds.
  std::vector<std::string> args = argv(assets, script.str(), "86400");
  std::vector<char*> cargv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Simulated time runs as fast as the machine allows: the success screen comes within seconds.
  for (int i = 0; i < 60000 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(pid, SIGKILL);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(fs::exists(marker)) << "the success screen was never reached";
  ASSERT_TRUE(WIFSIGNALED(wstatus));

  const std::string status = saved("game_data");
  EXPECT_EQ(savedInt(status, "current_mp"), 150);
  EXPECT_EQ(savedInt(status, "bonus_num"), 300) << "paid and saved when the screen was built";
  // The next launch feeds the kept reward on the home screen.
  ASSERT_EQ(run({"--headless", "--data-dir", data_.string(), "--seconds", "8"}), 0) << err_;
  EXPECT_EQ(savedInt(saved("game_data"), "bonus_num"), 0);
  EXPECT_GE(savedInt(saved("game_data"), "current_weight"), 1300);
}

}  // namespace
