// The power-up shop end to end: the real `tolpi` binary, headless, from a saved game at rank 2
// with 1000 MP. A script opens the power-up tab (its tutorial first), the food list, and buys the
// first food power-up; the flag and the MP are saved, survive a kill -9 right after the buy, and
// the next launch shows the row as bought.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using e2e::readAll;

int savedInt(const std::string& plist, const std::string& key) {
  std::smatch m;
  const std::regex re("<key>" + key + "</key>\\s*<string>(-?\\d+)</string>");
  return std::regex_search(plist, m, re) ? std::stoi(m[1]) : -1;
}

std::string setSaved(const std::string& plist, const std::string& key, const std::string& value) {
  std::smatch m;
  if (!std::regex_search(plist, m, std::regex("<key>" + key + "</key>\\s*<string>([^<]*)</string>"))) return plist;
  return std::string(plist.begin(), m[1].first) + value + std::string(m[1].second, plist.end());
}

// Visible labels (every ancestor visible too) whose text starts with a double quote.
int visibleQuotedLabels(const json& node, bool parentVisible = true) {
  const bool visible = parentVisible && node.value("visible", true);
  int n = 0;
  if (visible && node.contains("text") && node["text"].is_string()) {
    const std::string text = node["text"];
    if (!text.empty() && text.front() == '"') ++n;
  }
  if (node.contains("children")) {
    for (const auto& child : node["children"]) n += visibleQuotedLabels(child, visible);
  }
  return n;
}

// From the home screen: the power-up tab, its tutorial closed, the food list, its first row
// (the top row of the list spans 680..880) and that row's get button.
constexpr const char* kBuyFirstFood =
    "4    tap 244 166     # the power-up tab\n"
    "5.5  tap 320 324     # its tutorial closed\n"
    "7    tap 320 568     # the food list\n"
    "8    tap 120 740     # the first row\n"
    "8.5  tap 456 780     # get\n";
constexpr int kStartMP = 1000;

class ShopPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "skill_detail_bg_cell-hd.png")) GTEST_SKIP() << "assets not generated";
    char tmpl[] = "/tmp/tolpi-shop-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    data_ = dir_ / "data";
    // A first launch writes the saved game (story skipped, first tutorial closed) ...
    std::ofstream(dir_ / "first.txt") << "4.8 tap 540 160\n8.0 tap 320 324\n";
    ASSERT_EQ(run({"--headless", "--data-dir", data_.string(), "--seconds", "9", "--script",
                   (dir_ / "first.txt").string()}),
              0)
        << err_;
    // ... which is then moved on to rank 2, reached once, with MP to spend.
    const fs::path game = data_ / "game_data";
    std::string status = readAll(game);
    status = setSaved(status, "current_level", "2");
    status = setSaved(status, "current_weight", "1000");
    status = setSaved(status, "current_mp", std::to_string(kStartMP));
    std::ofstream(game) << status;
    const fs::path ranks = data_ / "tolpi_list_data";
    const std::string reached = setSaved(readAll(ranks), "tolpi_id_2", "true");
    std::ofstream(ranks) << reached;
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }

  std::vector<std::string> argv(const std::string& script, const char* seconds) {
    std::ofstream(dir_ / "play.txt") << script;
    return {TOLPI_BINARY, "--headless", "--data-dir", data_.string(), "--seed", "5",
            "--start-time", "1767225600", "--seconds", seconds, "--script", (dir_ / "play.txt").string()};
  }
  int run(std::vector<std::string> args) {
    if (args.empty() || args[0] != TOLPI_BINARY) args.insert(args.begin(), TOLPI_BINARY);
    const fs::path errFile = dir_ / "stderr.txt";
    const int code = e2e::runProgram(args, {}, errFile);
    err_ = readAll(errFile);
    return code;
  }
  std::string saved(const char* file) { return readAll(data_ / file); }
  // The food power-up bought: MP down by its price, the flag of its food group set.
  void expectBought() {
    EXPECT_EQ(savedInt(saved("game_data"), "current_mp"), kStartMP - firstFoodPrice());
    EXPECT_EQ(savedInt(saved("food_skill_data"), "food_id_" + std::to_string(firstFoodId())), 1);
  }
  static int masterInt(const char* key) {
    return savedInt(readAll(fs::path(TOLPI_ASSETS_DIR) / "master_data" / "power_up_foods.plist"), key);
  }
  static int firstFoodId() { return masterInt("food_id"); }
  static int firstFoodPrice() { return masterInt("price"); }
  // A later launch opens the food list again: the bought row shows its comment.
  void expectRowBoughtAfterRestart() {
    const fs::path shot = dir_ / "again.json";
    std::ostringstream script;
    script << "4 tap 244 166\n5.5 tap 320 568\n7 tree " << shot.string() << "\n";
    ASSERT_EQ(run(argv(script.str(), "7.5")), 0) << err_;
    EXPECT_EQ(visibleQuotedLabels(json::parse(readAll(shot))), 1) << "one bought row, with its comment";
  }

  fs::path dir_;
  fs::path data_;
  std::string err_;
};

TEST_F(ShopPlay, BuysAFoodPowerUpWithAScriptAndKeepsItAcrossARestart) {
  ASSERT_GT(firstFoodPrice(), 0);
  ASSERT_LE(firstFoodPrice(), kStartMP);
  ASSERT_EQ(run(argv(kBuyFirstFood, "10")), 0) << err_;
  expectBought();
  expectRowBoughtAfterRestart();
}

TEST_F(ShopPlay, AKillRightAfterTheBuyKeepsIt) {
  const fs::path marker = dir_ / "bought.json";
  std::string script = std::string(kBuyFirstFood) + "8.6 tree " + marker.string() + "\n";
  // A day of simulated time: far more than the few seconds the kill takes to arrive.
  const pid_t pid = e2e::startProgram(argv(script, "86400"), dir_ / "stderr.txt");
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 60000 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(pid, SIGKILL);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(fs::exists(marker)) << "the buy was never reached";
  ASSERT_TRUE(WIFSIGNALED(wstatus));
  expectBought();
  expectRowBoughtAfterRestart();
}

}  // namespace
