// The home screen's steady state: one frame step with a full screen of foods drifting and the
// creature wandering (time and heap allocations per step), the same with the software renderer
// drawing the frame, and one frame of bonus feeding (a weight gain written through twice).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sdl_host.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "home/GameLayer.h"
#include "rules/TolpiManager.h"
#include "save/UserDefaultManager.h"
#include "support/counting_allocator.h"

namespace {

// The built assets when the pipeline has run, else the test pictures and master fixtures.
std::vector<std::string> assetFolders() {
  const std::string built = TOLPI_ASSETS_DIR;
  if (std::filesystem::exists(built + "/home_bg_1-hd.png")) return {built};
  const auto tests = std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/data";
  return {(tests / "home").string(), (tests / "master").string(), (tests / "ui").string()};
}

std::unique_ptr<engine::Renderer> gRenderer;
SDL_Window* gWindow = nullptr;
GameLayer* gHome = nullptr;

// One data folder and one home screen with 12 foods, warmed up for 10 s of simulated time.
void setUpOnce() {
  if (gHome) return;
  engine::setLogLevel(engine::LogLevel::Error);
  std::string pattern = (std::filesystem::temp_directory_path() / "tolpi-bench-home-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  engine::FileUtils::instance().setWritablePath(pattern);
  engine::FileUtils::instance().setSearchPaths(assetFolders());
  engine::Settings::instance().reload();
  engine::Random::install(std::make_unique<engine::SeededRandom>(7));
  // TOLPI_BENCH_WINDOW=1: draw into a 640 x 1136 window (under xvfb-run: Mesa's GL), presented.
  const char* windowed = std::getenv("TOLPI_BENCH_WINDOW");
  if (windowed && *windowed == '1') {
    SDL_Init(SDL_INIT_VIDEO);
    gWindow = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 1136, 0);
    gRenderer = engine::Renderer::createForWindow(engine::nativeWindow(gWindow), /*vsync=*/false);
  } else {
    gRenderer = engine::Renderer::createHeadless(640, 1136);
  }
  if (!gRenderer) std::abort();
  UserDefaultManager::finishFirstLaunch();
  UserDefaultManager::setLastFoodNumAndDate(12);
  engine::Scene* scene = GameLayer::scene();
  if (!scene) std::abort();
  engine::Director::instance().runWithScene(scene);
  for (const auto& child : scene->getChildren()) {
    if (auto* home = dynamic_cast<GameLayer*>(child.get())) gHome = home;
  }
  for (int i = 0; i < 600; ++i) engine::Director::instance().step();
}

// A window frame is shown; a headless one is read back (a pixel), so deferred drawing is done.
void finishFrame() {
  if (gWindow) {
    gRenderer->present();
    SDL_PumpEvents();
  } else {
    benchmark::DoNotOptimize(gRenderer->pixelAt(0, 0));
  }
}

void BM_HomeStep(benchmark::State& state) {
  setUpOnce();
  long steps = 0;
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    engine::Director::instance().step();
    ++steps;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(steps);
  state.counters["foods"] = static_cast<double>(gHome->foods.size());
  state.SetLabel("frame update, timers, drifts, bobs, wander, bubbles");
}
BENCHMARK(BM_HomeStep)->Unit(benchmark::kMicrosecond);

void BM_HomeStepAndDraw(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) {
    engine::Director::instance().step();
    gRenderer->resetStats();
    gRenderer->renderFrame();
    finishFrame();
  }
  state.counters["batches"] = static_cast<double>(gRenderer->drawCalls());
  state.counters["copies"] = static_cast<double>(gRenderer->quadCopies());
  state.SetLabel("step plus a 640 x 1136 frame, " + gRenderer->driverName());
}
BENCHMARK(BM_HomeStepAndDraw)->Unit(benchmark::kMicrosecond);

// The same frame with the renderer's fast paths off: every quad as blended triangles.
void BM_HomeStepAndDrawTriangles(benchmark::State& state) {
  setUpOnce();
  gRenderer->setFastPaths(false);
  for (auto _ : state) {
    engine::Director::instance().step();
    gRenderer->renderFrame();
    finishFrame();
  }
  gRenderer->setFastPaths(true);
  state.SetLabel("the same, fast paths off (all geometry, all blended), " + gRenderer->driverName());
}
BENCHMARK(BM_HomeStepAndDrawTriangles)->Unit(benchmark::kMicrosecond);

void BM_BonusFeedingFrame(benchmark::State& state) {
  setUpOnce();
  TolpiManager* status = TolpiManager::getInstance();
  status->setLevel(6);
  for (auto _ : state) {
    status->setWeight(status->getReqWeightWithLevel(6));
    gHome->statusLayer->increaseProgress(5);
  }
  state.SetLabel("increaseProgress: weight saved twice, bar and label");
}
BENCHMARK(BM_BonusFeedingFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
