// The real `tolpi` binary, headless with scripts, killed with SIGKILL at random moments inside
// the screens that save: start-up on a fresh folder (the defaults written, the story, the first
// tutorial), the home screen (every tap and meal rewrites the saved game), a death through the
// result screen and the next generation, an adventure through the success screen back home
// (its rewards, then the bonus feeding), and the power-up shop (a food power-up and a food-count
// level bought). Afterwards every saved file must read, nothing may have
// been set aside as unreadable, and the game must start on what each storm left.
//
// The suite runs a short storm; TOLPI_STORM_KILLS sets the number of kills for a long one
// (`make storm`), TOLPI_STORM_SEED repeats a storm (the seed is printed on failure).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/e2e_support.h"
#include "engine/plist.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Kills in the short storm of the suite, shared out over the scenarios (a few seconds in all).
constexpr int kSuiteKills = 12;
// Every this many kills of the home scenario its folder is removed, so the next run is a first
// start.
constexpr int kFreshFolderEvery = 3;
// The earliest kill after a start, in milliseconds: within the first frames.
constexpr int kEarliestKillMs = 5;

const char* const kSavedGameFiles[] = {"game_data",         "tolpi_list_data",   "death_list_data",
                                       "food_skill_data",   "food_status_data",  "event_skill_data",
                                       "event_status_data", "event_death_count_data"};

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

using e2e::treeHas;

// The story skipped and the first tutorial closed (both harmless on a later start), then ten
// minutes of strokes across the foods and taps on the sea.
std::string homeScript() {
  std::ostringstream s;
  s << "4.8 tap 540 160\n8.0 tap 320 324\n";
  const int ys[] = {420, 500, 580, 660, 740, 820};
  int i = 0;
  for (double t = 9.0; t < 600; t += 0.5, ++i) {
    const int y = ys[i % 6];
    if (i % 3 == 2) {
      s << t << " tap 320 " << y << "\n";
    } else {
      const bool right = i % 2 == 0;
      s << t << " swipe " << (right ? 20 : 620) << " " << y << " " << (right ? 620 : 20) << " " << y << " 0.4\n";
    }
  }
  return s.str();
}

// A new player shaken to death: the sudden death, the result screen and its tutorial, new game,
// the bonus popup, the story, the home screen of generation 2.
std::string deathScript(const fs::path& reached) {
  std::ostringstream s;
  s << "4.8 tap 540 160\n8.0 tap 320 324\n9.0 shake 32\n44.5 tap 320 300\n"
    << "45.5 tree " << reached.string() << "\n"
    << "46.0 tap 320 324\n47.5 tap 480 283\n48.5 tap 320 332\n51.0 tap 540 160\n";
  return s.str();
}

// From the home screen of a player who has reached rank 2: the adventure tab, "出発する", "GO!",
// the cut-in's pages, the success screen (with the seed used it is one), "とじる", the bonus fed
// on the home screen.
std::string adventureScript(const fs::path& reached) {
  std::ostringstream s;
  s << "3 tap 92 171\n4.5 tap 320 461\n7.5 tap 440 268\n";
  for (double t = 10; t <= 20; t += 1.5) s << t << " tap 320 500\n";
  s << "22 tree " << reached.string() << "\n26 tap 320 331\n";
  return s.str();
}

// From the home screen of a player at rank 2 with MP to spend: the power-up tab and its tutorial,
// the food list and its first power-up bought, back, the food-count screen and level 2 bought.
std::string shopScript(const fs::path& reached) {
  std::ostringstream s;
  s << "3 tap 244 166\n4.5 tap 320 324\n6 tap 320 568\n7 tap 120 740\n7.5 tap 456 780\n8.5 key back\n"
    << "9.5 tap 320 376\n10.5 tap 120 740\n11 tap 456 780\n12 tree " << reached.string() << "\n";
  return s.str();
}

struct Scenario {
  std::string name;
  std::string script;
  std::string seconds;
  std::string seed;
  std::string screen;  // the layer the measuring run must reach ("" for the home scenario)
  fs::path reached;    // where the measuring run dumps its tree
  fs::path templateDir;  // copied into the data folder before each run ("" = keep the folder)
  int latestKillMs = 0;
};

class KillStorm : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
    char tmpl[] = "/tmp/tolpi-storm-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }
  std::vector<std::string> args(const Scenario& s, const fs::path& data, const std::string& seconds) const {
    return {TOLPI_BINARY, "--headless", "--data-dir", data.string(),           "--seed", s.seed,
            "--seconds",  seconds,      "--script",   (dir_ / (s.name + ".txt")).string()};
  }
  // A folder where rank 2 has been reached and the adventure tutorial seen.
  fs::path adventurer() {
    const fs::path data = dir_ / "adventurer";
    std::ofstream(dir_ / "first.txt") << "4.8 tap 540 160\n8.0 tap 320 324\n";
    const int code = e2e::runProgram({TOLPI_BINARY, "--headless", "--data-dir", data.string(), "--seconds", "10",
                                      "--script", (dir_ / "first.txt").string()},
                                     {}, dir_ / "first-stderr.txt");
    EXPECT_EQ(code, 0) << e2e::readAll(dir_ / "first-stderr.txt");
    engine::ValueMap ranks = engine::readPlistDict((data / "tolpi_list_data").string());
    ranks["tolpi_id_2"] = "1";
    EXPECT_TRUE(engine::writePlistDict(ranks, (data / "tolpi_list_data").string()));
    engine::ValueMap settings = engine::readPlistDict((data / "settings.plist").string());
    settings["tutorial_event"] = true;
    EXPECT_TRUE(engine::writePlistDict(settings, (data / "settings.plist").string()));
    return data;
  }
  // The adventurer's folder with enough MP for the shop scenario's two buys.
  fs::path shopper(const fs::path& adventurer) {
    const fs::path data = dir_ / "shopper";
    fs::copy(adventurer, data, fs::copy_options::recursive);
    engine::ValueMap status = engine::readPlistDict((data / "game_data").string());
    status["current_mp"] = "1000";
    EXPECT_TRUE(engine::writePlistDict(status, (data / "game_data").string()));
    return data;
  }
  // Everything a storm may leave must read, and the game must start on it.
  void expectPlayable(const fs::path& data, const std::string& label) {
    SCOPED_TRACE(label);
    const fs::path err = dir_ / "last-stderr.txt";
    ASSERT_EQ(e2e::runProgram({TOLPI_BINARY, "--headless", "--data-dir", data.string(), "--seconds", "4"}, {}, err),
              0)
        << e2e::readAll(err);
    const std::string last = e2e::readAll(err);
    for (const char* bad : {"unreadable", "kept as", "lacked", "not written"}) {
      EXPECT_EQ(last.find(bad), std::string::npos) << bad << " in:\n" << last;
    }
    for (const char* name : kSavedGameFiles) {
      const engine::PlistResult r = engine::readPlistFile((data / name).string());
      EXPECT_TRUE(r.ok() && r.value.isDict() && !r.value.asDict().empty()) << name << ": " << r.error;
    }
    const engine::PlistResult settings = engine::readPlistFile((data / "settings.plist").string());
    EXPECT_TRUE(settings.ok() && settings.value.isDict()) << settings.error;
    // Every analytics record is one whole JSON object on a line of its own (a folder killed
    // before the home screen has none).
    std::istringstream analytics(e2e::readAll(data / "analytics.jsonl"));
    int records = 0;
    for (std::string line; std::getline(analytics, line); ++records) {
      EXPECT_TRUE(json::accept(line)) << "record " << records << ": " << line;
    }
    for (const auto& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
      EXPECT_EQ(name.find(".unreadable-"), std::string::npos) << name;
    }
  }
  fs::path dir_;
};

}  // namespace

TEST_F(KillStorm, EverySavedFileReadsAndTheGameStartsAfterRandomKills) {
  const int kills = envInt("TOLPI_STORM_KILLS", kSuiteKills);
  const unsigned seed = static_cast<unsigned>(envInt("TOLPI_STORM_SEED", static_cast<int>(std::random_device{}())));
  SCOPED_TRACE("TOLPI_STORM_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);

  const fs::path withRank2 = adventurer();
  std::vector<Scenario> scenarios = {
      {"home", homeScript(), "600", "1", "", {}, {}, 700},
      {"death", deathScript(dir_ / "death-reached.json"), "56", "5", "DeathLayer", dir_ / "death-reached.json", {}, 0},
      {"adventure", adventureScript(dir_ / "adventure-reached.json"), "32", "1", "EventSuccessLayer",
       dir_ / "adventure-reached.json", withRank2, 0},
      {"shop", shopScript(dir_ / "shop-reached.json"), "13", "1", "FoodNumLayer", dir_ / "shop-reached.json",
       shopper(withRank2), 0},
  };
  // Each scripted scenario once whole: it must reach its screen, and its length on this machine
  // bounds the moments its kills fall on.
  for (Scenario& s : scenarios) {
    std::ofstream(dir_ / (s.name + ".txt")) << s.script;
    if (s.screen.empty()) continue;
    const fs::path data = dir_ / (s.name + "-whole");
    if (!s.templateDir.empty()) fs::copy(s.templateDir, data, fs::copy_options::recursive);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(e2e::runProgram(args(s, data, s.seconds), {}, dir_ / "whole-stderr.txt"), 0)
        << e2e::readAll(dir_ / "whole-stderr.txt");
    s.latestKillMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count());
    const json tree = json::parse(e2e::readAll(s.reached));
    ASSERT_TRUE(treeHas(tree, "type", s.screen)) << s.name << " did not reach " << s.screen;
  }

  const fs::path stormErr = dir_ / "storm-stderr.txt";
  int killedMidRun = 0;
  for (int k = 0; k < kills; ++k) {
    const Scenario& s = scenarios[k % scenarios.size()];
    const fs::path data = dir_ / (s.name + "-storm");
    // The death and adventure scripts start from their own beginning; the home scenario goes on
    // from what the last kill left, now and then from a first start.
    const int round = k / static_cast<int>(scenarios.size());
    if (!s.screen.empty() || round % kFreshFolderEvery == 0) {
      fs::remove_all(data);
      if (!s.templateDir.empty()) fs::copy(s.templateDir, data, fs::copy_options::recursive);
    }
    const pid_t pid = e2e::startProgram(args(s, data, s.seconds), stormErr);
    ASSERT_GT(pid, 0);
    std::uniform_int_distribution<int> delay(kEarliestKillMs, std::max(kEarliestKillMs, s.latestKillMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++killedMidRun;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << s.name << " run " << k << " failed on its own";
    }
    // What this kill left must read before the next run may touch it.
    for (const char* name : kSavedGameFiles) {
      if (!fs::exists(data / name)) continue;  // killed before the defaults were written
      const engine::PlistResult r = engine::readPlistFile((data / name).string());
      EXPECT_TRUE(r.ok() && r.value.isDict()) << s.name << " run " << k << ": " << name << ": " << r.error;
    }
    if (k >= kills - static_cast<int>(scenarios.size())) expectPlayable(data, s.name + " after its last kill");
  }
  EXPECT_GE(killedMidRun, kills / 2) << "the runs ended before they could be killed";
  // Whatever the storm said, no run may have found a file it could not read.
  const std::string storm = e2e::readAll(stormErr);
  for (const char* bad : {"unreadable", "kept as", "lacked"}) {
    EXPECT_EQ(storm.find(bad), std::string::npos) << bad << " in the storm's output";
  }
}
