// A death end to end: the real `tolpi` binary, headless, a new player who closes the first
// tutorial and then shakes the phone (script "shake") until the creature dies of shaking (203):
// the sudden death, the result screen with the death tutorial, new game, the bonus popup, the
// story and the home screen of generation 2; the saved game shows generation 2 and the cause
// found. The same run killed with SIGKILL at moments across it loses no finished step.
// Frames land in <build>/test-shots/e2e_death_*.png.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/e2e_support.h"
#include "engine/plist.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Simulated seconds the scripted run lasts.
constexpr const char* kRunSeconds = "56";
// Kills spread evenly over the measured length of one whole run.
constexpr int kKills = 8;

using e2e::firstLayerType;
using e2e::treeHas;

// What the saved game says about the death, read as the game reads it ("" for a missing value).
struct Saved {
  std::string generation;
  bool causeFound = false;
  bool deathTutorialSeen = false;
  int latestDeath = 0;
  bool readable = true;
};

Saved readSaved(const fs::path& data) {
  Saved s;
  const engine::PlistResult game = engine::readPlistFile((data / "game_data").string());
  const engine::PlistResult deaths = engine::readPlistFile((data / "death_list_data").string());
  const engine::PlistResult settings = engine::readPlistFile((data / "settings.plist").string());
  // A first start writes its default files one after another, so a kill there can leave
  // "game_data" without the files after it; missing is not unreadable, the next start writes them.
  auto okOrMissing = [&](const engine::PlistResult& r, const char* name) { return r.ok() || !fs::exists(data / name); };
  s.readable = game.ok() && okOrMissing(deaths, "death_list_data") && okOrMissing(settings, "settings.plist");
  if (game.ok() && game.value.isDict()) s.generation = game.value.stringFor("current_generation");
  if (deaths.ok() && deaths.value.isDict()) {
    const std::string v = deaths.value.stringFor("death_id_203");
    s.causeFound = !(v.empty() || v == "0" || v == "false");
  }
  if (settings.ok() && settings.value.isDict()) {
    const auto& dict = settings.value.asDict();
    if (auto it = dict.find("tutorial_dead"); it != dict.end()) s.deathTutorialSeen = it->second.asBool();
    if (auto it = dict.find("latest_death"); it != dict.end()) s.latestDeath = it->second.asInt();
  }
  return s;
}

class DeathPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "img_deadend_1-hd.png")) GTEST_SKIP() << "assets not generated";
    char tmpl[] = "/tmp/tolpi-death-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    shots_ = fs::path(TOLPI_BINARY_DIR) / "test-shots";
    fs::create_directories(shots_);
    std::ofstream(dir_ / "death.txt") << script();
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }

  // The story skipped, the first tutorial closed, 32 s of shaking (the 30th one-second tick of
  // it kills), then a tap after the sudden death, the death tutorial closed, new game, OK, the
  // story skipped again.
  std::string script() const {
    auto tree = [&](const char* name) { return (dir_ / (std::string(name) + ".json")).string(); };
    auto shot = [&](const char* name) { return (shots_ / ("e2e_death_" + std::string(name) + ".png")).string(); };
    std::ostringstream s;
    s << "4.8 tap 540 160           # skip the story\n"
      << "8.0 tap 320 324           # close the first tutorial\n"
      << "9.0 shake 32\n"
      << "43.5 tree " << tree("sudden") << "\n"
      << "43.5 screenshot " << shot("sudden") << "\n"
      << "44.5 tap 320 300          # the tap after the sequence\n"
      << "45.5 tree " << tree("result") << "\n"
      << "45.5 screenshot " << shot("result_tutorial") << "\n"
      << "46.0 tap 320 324          # close the death tutorial\n"
      << "47.0 tree " << tree("result_open") << "\n"
      << "47.5 tap 480 283          # new game\n"
      << "48.2 tree " << tree("popup") << "\n"
      << "48.2 screenshot " << shot("popup") << "\n"
      << "48.5 tap 320 332          # OK\n"
      << "50.5 tree " << tree("story") << "\n"
      << "51.0 tap 540 160          # skip the story\n"
      << "55.0 tree " << tree("home") << "\n"
      << "55.0 screenshot " << shot("home_generation_2") << "\n";
    return s.str();
  }
  // The same run, then the collection tab and the death collection.
  std::string collectionScript() const {
    auto shot = [&](const char* name) { return (shots_ / ("e2e_death_" + std::string(name) + ".png")).string(); };
    std::ostringstream s;
    s << script() << "55.5 tap 396 160          # the collection tab\n"
      << "56.5 tap 320 592          # the death collection\n"
      << "57.0 swipe 320 100 320 800 0.4   # up to the other causes\n"
      << "57.6 swipe 320 100 320 800 0.4\n"
      << "58.5 tree " << (dir_ / "collection.json").string() << "\n"
      << "58.5 screenshot " << shot("collection") << "\n";
    return s.str();
  }
  std::vector<std::string> args(const fs::path& data) const {
    return {TOLPI_BINARY,   "--headless", "--data-dir", data.string(), "--seed", "5", "--start-time",
            "1767225600",   "--seconds",  kRunSeconds,  "--script",    (dir_ / "death.txt").string()};
  }
  json tree(const char* name) const { return json::parse(e2e::readAll(dir_ / (std::string(name) + ".json"))); }

  fs::path dir_;
  fs::path shots_;
};

TEST_F(DeathPlay, ANewPlayerShakenToDeathReachesTheNextGeneration) {
  const fs::path data = dir_ / "data";
  const fs::path err = dir_ / "stderr.txt";
  ASSERT_EQ(e2e::runProgram(args(data), {}, err), 0) << e2e::readAll(err);

  const json sudden = tree("sudden");
  EXPECT_EQ(firstLayerType(sudden), "GameLayer");
  EXPECT_TRUE(treeHas(sudden, "type", "DeathSuddenlyLayer"));
  EXPECT_TRUE(treeHas(sudden, "image", "img_deadend_6-hd.png")) << "the caption has stamped";

  const json result = tree("result");
  EXPECT_EQ(firstLayerType(result), "DeathLayer");
  EXPECT_TRUE(treeHas(result, "image", "title_dead_result_203-hd.png"));
  EXPECT_TRUE(treeHas(result, "image", "popover_bg_tutorial_dead-hd.png")) << "the first death explains itself";
  EXPECT_FALSE(treeHas(tree("result_open"), "image", "popover_bg_tutorial_dead-hd.png"));

  const json popup = tree("popup");
  EXPECT_TRUE(treeHas(popup, "type", "DeathBonusPopup"));
  EXPECT_TRUE(treeHas(popup, "text", "0%"));
  EXPECT_TRUE(treeHas(popup, "text", "100%")) << "shaking no longer kills";
  EXPECT_TRUE(treeHas(popup, "text", "ゆらされすぎて死亡"));

  EXPECT_EQ(firstLayerType(tree("story")), "StoryLayer");
  const json home = tree("home");
  EXPECT_EQ(firstLayerType(home), "GameLayer");
  EXPECT_FALSE(treeHas(home, "type", "TutorialModal")) << "no first-launch tutorial the second time";

  const Saved saved = readSaved(data);
  EXPECT_TRUE(saved.readable);
  EXPECT_EQ(saved.generation, "2");
  EXPECT_TRUE(saved.causeFound);
  EXPECT_TRUE(saved.deathTutorialSeen);
  EXPECT_EQ(saved.latestDeath, 203) << "announced later by the death collection";
}

TEST_F(DeathPlay, TheDeathCollectionThenShowsTheFoundCauseAndAnnouncesItOnce) {
  std::ofstream(dir_ / "collection.txt") << collectionScript();
  const fs::path data = dir_ / "data";
  const fs::path err = dir_ / "stderr.txt";
  std::vector<std::string> run = args(data);
  run[run.size() - 3] = "59";
  run.back() = (dir_ / "collection.txt").string();
  ASSERT_EQ(e2e::runProgram(run, {}, err), 0) << e2e::readAll(err);
  const json collection = tree("collection");
  EXPECT_EQ(firstLayerType(collection), "DeadViewLayer");
  EXPECT_TRUE(treeHas(collection, "text", "シェイク死")) << "the found cause's tile";
  EXPECT_TRUE(treeHas(collection, "text", "生存確率: 100%"));
  EXPECT_TRUE(treeHas(collection, "text", "???")) << "the causes not met";
  EXPECT_NE(e2e::readAll(err).find("新しい死因発見ボーナス"), std::string::npos) << "the new cause is announced";
  EXPECT_NE(readSaved(data).latestDeath, 203) << "and only once";
}

TEST_F(DeathPlay, AKillAnywhereInTheRunLosesNoFinishedStep) {
  // One whole run first, to spread the kills over its length on this machine.
  const fs::path err = dir_ / "stderr.txt";
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_EQ(e2e::runProgram(args(dir_ / "whole"), {}, err), 0) << e2e::readAll(err);
  const auto length = std::chrono::steady_clock::now() - begin;

  int killed = 0;
  for (int k = 1; k <= kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k) + " of " + std::to_string(kKills));
    const fs::path data = dir_ / ("killed-" + std::to_string(k));
    const pid_t pid = e2e::startProgram(args(data), dir_ / "killed-stderr.txt");
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(length * k / (kKills + 1));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    killed += WIFSIGNALED(status);
    if (!fs::exists(data / "game_data")) continue;  // killed before the first save

    // Each step the run had finished is on disk, in the order the game takes them: the death
    // recorded (the cause found before the generation grows), then the death tutorial seen.
    const Saved s = readSaved(data);
    EXPECT_TRUE(s.readable);
    if (s.generation == "2") {
      EXPECT_TRUE(s.causeFound) << "the next generation began without its death";
    }
    if (s.deathTutorialSeen) {
      EXPECT_EQ(s.generation, "2");
      EXPECT_TRUE(s.causeFound);
    }
    EXPECT_TRUE(s.generation == "1" || s.generation == "2") << s.generation;

    // The game plays on from what the kill left, and finds every file readable.
    const fs::path again = dir_ / "again-stderr.txt";
    ASSERT_EQ(e2e::runProgram({TOLPI_BINARY, "--headless", "--data-dir", data.string(), "--seconds", "3"}, {}, again),
              0);
    const std::string log = e2e::readAll(again);
    for (const char* bad : {"unreadable", "kept as", "lacked"}) {
      EXPECT_EQ(log.find(bad), std::string::npos) << bad << " in:\n" << log;
    }
    EXPECT_EQ(readSaved(data).generation, s.generation) << "a restart changes nothing";
  }
  EXPECT_GE(killed, kKills / 2) << "the runs ended before they could be killed";
}

}  // namespace
