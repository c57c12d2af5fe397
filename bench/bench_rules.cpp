// The two hottest rule paths that touch the disk, each with the end-of-step save it causes: one
// change of "game_data" (every tap of the home screen changes it through the tap counter) and one
// whole death. The "writes" counter is the atomic file writes per iteration.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/file_utils.h"
#include "engine/saved_file.h"
#include "engine/log.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "rules/DeathManager.h"
#include "rules/TolpiManager.h"
#include "save/GameData.h"

namespace {

// The built master files when the asset pipeline has run, else the test fixtures.
std::string assetFolder() {
  std::string built = TOLPI_ASSETS_DIR;
  if (std::filesystem::exists(built + "/master_data/tolpi_list.plist")) return built;
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/data/master").string();
}

// One data folder for the whole run (the game's singletons belong to one folder), on the disk
// named by TOLPI_BENCH_DIR or the temporary folder.
void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::setLogLevel(engine::LogLevel::Error);
  const char* base = std::getenv("TOLPI_BENCH_DIR");
  std::string pattern =
      (std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
       "tolpi-bench-XXXXXX")
          .string();
  if (!mkdtemp(pattern.data())) std::abort();
  engine::FileUtils::instance().setWritablePath(pattern);
  engine::FileUtils::instance().setSearchPaths({assetFolder()});
  engine::Settings::instance().reload();
  engine::Random::install(std::make_unique<engine::SeededRandom>(1));
  GameData::sharedInstance();
}

// Atomic writes done so far by the saved game's eight files.
int savedGameWrites() {
  static const char* const kFiles[] = {"game_data",         "tolpi_list_data",   "death_list_data",
                                       "food_skill_data",   "food_status_data",  "event_skill_data",
                                       "event_status_data", "event_death_count_data"};
  int n = 0;
  for (const char* f : kFiles) n += GameData::sharedInstance()->writesOf(f);
  return n;
}

void BM_SetStatusDataWithKey(benchmark::State& state) {
  setUpOnce();
  GameData* data = GameData::sharedInstance();
  int tap = 0;
  const int before = savedGameWrites();
  for (auto _ : state) {
    data->setStatusDataWithKey("tap_count", ++tap);
    engine::flushSavedFiles();  // the end of the tap's step
  }
  state.counters["writes"] =
      benchmark::Counter(savedGameWrites() - before, benchmark::Counter::kAvgIterations);
  state.SetLabel("one change of game_data, then the step's save");
}
BENCHMARK(BM_SetStatusDataWithKey)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_UpdateStatusData(benchmark::State& state) {
  setUpOnce();
  TolpiManager* tolpi = TolpiManager::getInstance();
  DeathManager* deaths = DeathManager::sharedInstance();
  // Alternate a food death, an adventure death and a hazard, so every branch is timed.
  const int causes[] = {103, 2, 203};
  int i = 0;
  const int before = savedGameWrites();
  for (auto _ : state) {
    tolpi->setLevel(3);
    tolpi->setWeight(1239);
    deaths->updateStatusData(causes[i++ % 3]);
    engine::flushSavedFiles();  // the end of the death's step
  }
  state.counters["writes"] =
      benchmark::Counter(savedGameWrites() - before, benchmark::Counter::kAvgIterations);
  state.SetLabel("record, lower the chance, pay MP, next generation, then the step's save");
}
BENCHMARK(BM_UpdateStatusData)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
