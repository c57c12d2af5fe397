// Property lists and the atomic save: what one write-through of the saved game costs (the tap
// counter rewrites "game_data" on every tap of the home screen) and what loading a master file
// costs at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/plist.h"

namespace {

engine::ValueMap gameData() {
  engine::ValueMap m;
  const char* keys[] = {"current_weight", "current_rank", "current_mp", "current_event_point",
                        "total_weight",   "generation",   "tap_count",  "bonus_weight",
                        "max_weight",     "death_count",  "play_time"};
  int i = 0;
  for (const char* k : keys) m[k] = engine::Value(std::to_string(1000 + 37 * i++));
  return m;
}

std::string masterText(int rows) {
  engine::ValueArray a;
  for (int i = 1; i <= rows; ++i) {
    a.push_back(engine::Value(engine::ValueMap{{"id", engine::Value(std::to_string(i))},
                                               {"name", engine::Value("ミジンコ" + std::to_string(i))},
                                               {"description", engine::Value("小さな えさ。\\nおいしい。")},
                                               {"weight", engine::Value("25")},
                                               {"death_rate", engine::Value("12")},
                                               {"price", engine::Value("300")}}));
  }
  return engine::writePlistString(engine::Value(a));
}

void BM_ParseMaster100(benchmark::State& state) {
  const std::string text = masterText(100);
  for (auto _ : state) {
    engine::PlistResult r = engine::parsePlist(text);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseMaster100);

void BM_SerialiseGameData(benchmark::State& state) {
  const engine::Value v(gameData());
  for (auto _ : state) benchmark::DoNotOptimize(engine::writePlistString(v));
}
BENCHMARK(BM_SerialiseGameData);

// The whole write-through: serialise, temporary file, fsync, rename, fsync of the folder.
// Dominated by the two fsyncs, so it depends on the disk; TOLPI_BENCH_DIR picks the folder.
void BM_SaveGameDataAtomically(benchmark::State& state) {
  const char* base = getenv("TOLPI_BENCH_DIR");
  std::string folder = std::string(base ? base : "/tmp") + "/tolpi-bench-XXXXXX";
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const engine::ValueMap m = gameData();
  const std::string path = folder + "/game_data";
  for (auto _ : state) {
    if (!engine::writePlistDict(m, path)) state.SkipWithError("write failed");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveGameDataAtomically)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
