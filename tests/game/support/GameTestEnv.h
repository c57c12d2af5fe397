#pragma once
// Test set-up shared by the game's tests: a fresh temporary writable folder, the asset search
// path pointed at a folder of fixture master files, a ManualClock and a ScriptedRandom installed
// as the seams, the settings store reloaded from the new folder, and a RecordingHost installed.
// Each gtest case runs in its own process, so the game's singletons start fresh with it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/seams.h"
#include "game/support/RecordingHost.h"

class GameTestEnv {
 public:
  /// Fixture assets of the rules tests (tests/data/master: master_data/*.plist, config/).
  static std::string fixtureAssets();

  /// Sets everything up; `assets` is the asset folder searched for master files.
  explicit GameTestEnv(const std::string& assets = fixtureAssets(), int64_t startTime = 1700000000);
  /// The same with several asset folders, searched in order (e.g. pictures of a screen's tests,
  /// then fixtureAssets()).
  explicit GameTestEnv(const std::vector<std::string>& assets, int64_t startTime = 1700000000);
  /// Restores the system seams and the null host; removes the folder unless TOLPI_KEEP_TMP is set.
  ~GameTestEnv();
  GameTestEnv(const GameTestEnv&) = delete;
  GameTestEnv& operator=(const GameTestEnv&) = delete;

  /// The writable folder, ending in '/'.
  const std::string& dir() const { return dir_; }
  /// dir() + name.
  std::string path(const std::string& name) const { return dir_ + name; }
  engine::ManualClock& clock() { return *clock_; }
  engine::ScriptedRandom& random() { return *random_; }
  RecordingHost& host() { return host_; }

 private:
  std::string dir_;
  engine::ManualClock* clock_ = nullptr;
  engine::ScriptedRandom* random_ = nullptr;
  RecordingHost host_;
};
