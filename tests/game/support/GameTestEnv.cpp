/*
 * Points the engine's process-wide singletons at a new temporary folder and at controllable time,
 * randomness and host. The writable path is set before the settings reload, because the reload
 * reads from it.
 */
#include "game/support/GameTestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/file_utils.h"
#include "engine/settings.h"

std::string GameTestEnv::fixtureAssets() { return std::string(TOLPI_TEST_DATA) + "/master"; }

GameTestEnv::GameTestEnv(const std::string& assets, int64_t startTime)
    : GameTestEnv(std::vector<std::string>{assets}, startTime) {}

GameTestEnv::GameTestEnv(const std::vector<std::string>& assets, int64_t startTime) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolpi-test-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, so pattern then holds the real folder name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern + "/";
  engine::FileUtils::instance().setWritablePath(dir_);
  engine::FileUtils::instance().setSearchPaths(assets);
  engine::Settings::instance().reload();
  auto clock = std::make_unique<engine::ManualClock>(startTime);
  // Taken before the move empties the unique_ptr.
  clock_ = clock.get();
  engine::Clock::install(std::move(clock));
  auto random = std::make_unique<engine::ScriptedRandom>(0);
  random_ = random.get();
  engine::Random::install(std::move(random));
  host_.install();
}

GameTestEnv::~GameTestEnv() {
  host_.uninstall();
  engine::Clock::install(nullptr);
  engine::Random::install(nullptr);
  if (!std::getenv("TOLPI_KEEP_TMP")) {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}
