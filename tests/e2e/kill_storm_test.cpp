// The real `tolpi` binary, headless with a script that plays the home screen (every tap and every
// meal rewrites the saved game), killed with SIGKILL at random moments, some of them during the
// first start on a fresh folder (the defaults being written, the story). Afterwards every saved
// file must read, nothing may have been set aside as unreadable, and the game must start.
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

// Kills in the short storm of the suite (a few seconds in all).
constexpr int kSuiteKills = 12;
// Every this many kills the data folder is removed, so the next run is a first start.
constexpr int kFreshFolderEvery = 6;
// A run is killed this long after it started, in milliseconds: from its first frames to well
// into the home screen (a scripted minute takes a few hundred milliseconds here).
constexpr int kEarliestKillMs = 5;
constexpr int kLatestKillMs = 700;

const char* const kSavedGameFiles[] = {"game_data",         "tolpi_list_data",   "death_list_data",
                                       "food_skill_data",   "food_status_data",  "event_skill_data",
                                       "event_status_data", "event_death_count_data"};

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// The story skipped and the first tutorial closed (both harmless on a later start), then ten
// minutes of strokes across the foods and taps on the sea.
std::string playScript() {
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

class KillStorm : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TOLPI_ASSETS_DIR) / "story_text-hd.png")) GTEST_SKIP() << "assets not generated";
    char tmpl[] = "/tmp/tolpi-storm-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::ofstream(dir_ / "play.txt") << playScript();
  }
  void TearDown() override {
    if (!dir_.empty() && !std::getenv("TOLPI_KEEP_TMP")) fs::remove_all(dir_);
  }
  std::vector<std::string> args(int seed, const std::string& seconds) const {
    return {TOLPI_BINARY, "--headless", "--data-dir", (dir_ / "data").string(), "--seed", std::to_string(seed),
            "--seconds", seconds, "--script", (dir_ / "play.txt").string()};
  }
  fs::path dir_;
};

}  // namespace

TEST_F(KillStorm, EverySavedFileReadsAndTheGameStartsAfterRandomKills) {
  const int kills = envInt("TOLPI_STORM_KILLS", kSuiteKills);
  const unsigned seed = static_cast<unsigned>(envInt("TOLPI_STORM_SEED", static_cast<int>(std::random_device{}())));
  SCOPED_TRACE("TOLPI_STORM_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(kEarliestKillMs, kLatestKillMs);
  const fs::path data = dir_ / "data";
  const fs::path stormErr = dir_ / "storm-stderr.txt";

  int killedMidRun = 0;
  for (int k = 0; k < kills; ++k) {
    if (k % kFreshFolderEvery == 0) fs::remove_all(data);
    const pid_t pid = e2e::startProgram(args(k, "600"), stormErr);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++killedMidRun;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << k << " failed on its own";
    }
  }
  EXPECT_GE(killedMidRun, kills / 2) << "the runs ended before they could be killed";
  // Whatever the storm said, no run may have found a file it could not read.
  const std::string storm = e2e::readAll(stormErr);
  for (const char* bad : {"unreadable", "kept as", "lacked"}) {
    EXPECT_EQ(storm.find(bad), std::string::npos) << bad << " in the storm's output";
  }

  // The game starts and plays on what the storm left.
  const fs::path lastErr = dir_ / "last-stderr.txt";
  ASSERT_EQ(e2e::runProgram(args(9999, "12"), {}, lastErr), 0) << e2e::readAll(lastErr);
  const std::string last = e2e::readAll(lastErr);
  for (const char* bad : {"unreadable", "kept as", "lacked", "not written"}) {
    EXPECT_EQ(last.find(bad), std::string::npos) << bad << " in:\n" << last;
  }

  for (const char* name : kSavedGameFiles) {
    const engine::PlistResult r = engine::readPlistFile((data / name).string());
    EXPECT_TRUE(r.ok && r.value.isDict() && !r.value.asDict().empty()) << name << ": " << r.error;
  }
  const engine::PlistResult settings = engine::readPlistFile((data / "settings.plist").string());
  EXPECT_TRUE(settings.ok && settings.value.isDict()) << settings.error;
  // Every analytics record is one whole JSON object on a line of its own.
  std::istringstream analytics(e2e::readAll(data / "analytics.jsonl"));
  int records = 0;
  for (std::string line; std::getline(analytics, line); ++records) {
    EXPECT_TRUE(nlohmann::json::accept(line)) << "record " << records << ": " << line;
  }
  EXPECT_GE(records, 1);
  for (const auto& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    EXPECT_EQ(name.find(".unreadable-"), std::string::npos) << name;
  }
}
