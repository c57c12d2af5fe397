// Master files, as any bytes in the place of one: the reader gives the root array or an empty
// one, never a crash; every entry goes through the readers the catalogues use (texts, whole
// numbers clamped to 32 bits, line breaks), and the food and adventure models are built from it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "master/EventModel.h"
#include "master/FoodModel.h"
#include "master/MasterFile.h"

namespace {

std::filesystem::path gAssets;

void setUp() {
  engine::setLogLevel(engine::LogLevel::Off);
  std::error_code ec;
  gAssets = std::filesystem::temp_directory_path(ec) / ("tolpi-fuzz-master-" + std::to_string(::getpid()));
  std::filesystem::create_directories(gAssets / "master_data", ec);
  engine::FileUtils::instance().setSearchPaths({gAssets.string() + "/"});
  std::atexit([] {
    std::error_code e;
    std::filesystem::remove_all(gAssets, e);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setUp();
    return true;
  }();
  (void)ready;
  {
    std::ofstream out(gAssets / "master_data" / "fuzz.plist", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const engine::ValueArray entries = MasterFile::loadArray("fuzz");
  for (const engine::Value& entry : entries) {
    if (entry.isDict()) {
      for (const auto& [key, value] : entry.asDict()) {
        const std::string text = value.asString();
        MasterFile::parseInt(text);
        MasterFile::parseFloat(text);
        if (MasterFile::unescapeLineBreaks(text).size() > text.size()) std::abort();
        if (MasterFile::textValue(entry, key.c_str()) != text) std::abort();
      }
    }
    engine::RefPtr<FoodModel> food(FoodModel::createWithDict(entry));
    engine::RefPtr<EventModel> event(EventModel::createWithDict(entry));
    if (!food || !event) std::abort();
  }
  return 0;
}
