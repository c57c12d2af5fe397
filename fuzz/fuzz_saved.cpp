// Saved files, as any bytes in the place of each of the game's saved files and of the settings
// store: loading never crashes; an unreadable file is set aside and the game reads its defaults;
// every value the game asks for reads without a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/settings.h"
#include "save/GameData.h"

namespace {

std::filesystem::path gData;

// The saved files the game keeps beside the settings store.
const char* const kSavedFiles[] = {"game_data",          "event_skill_data",  "death_list_data",
                                   "tolpi_list_data",    "food_skill_data",   "food_status_data",
                                   "event_status_data",  "event_death_count_data"};
constexpr int kMaxIdAsked = 300;

void setUp() {
  engine::setLogLevel(engine::LogLevel::Off);
  std::error_code ec;
  gData = std::filesystem::temp_directory_path(ec) / ("tolpi-fuzz-saved-" + std::to_string(::getpid()));
  std::filesystem::remove_all(gData, ec);
  engine::FileUtils::instance().setWritablePath(gData.string());
  std::atexit([] {
    std::error_code e;
    std::filesystem::remove_all(gData, e);
  });
}

void writeEverywhere(const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::remove_all(gData, ec);  // files set aside by the last input go too
  std::filesystem::create_directories(gData, ec);
  for (const char* name : kSavedFiles) {
    std::ofstream out(GameData::pathForName(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::ofstream out(gData / "settings.plist", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setUp();
    return true;
  }();
  (void)ready;
  writeEverywhere(data, size);
  GameData* game = GameData::sharedInstance();
  game->initGameData();
  game->initData();
  // Every key the file holds, and every id the catalogues could ask for.
  const engine::PlistResult parsed =
      engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (parsed.ok() && parsed.value.isDict()) {
    for (const auto& [key, value] : parsed.value.asDict()) game->getStatusDataFromKey(key);
  }
  for (int id = -1; id <= kMaxIdAsked; ++id) {
    game->getTolpiDataFromID(id);
    game->getDeathDataFromID(id);
    game->getFoodIsUnlockFromID(id);
    game->getFoodStatusFromID(id);
    game->getEventIsUnlockFromID(id);
    game->getEventStatusFromID(id);
    game->getEventDeathCountDataFromID(id);
  }
  engine::Settings::instance().reload();
  return 0;
}
