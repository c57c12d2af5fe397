// The home screen's steady state: one frame step with a full screen of foods drifting and the
// creature wandering (time and heap allocations per step), the same with the software renderer
// drawing the frame, heavy frames over it (a fading full-screen shade and picture, 20 emitters)
// as p50/p99, and one frame of bonus feeding (a weight gain written through twice).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/saved_file.h"
#include "engine/scene.h"
#include "engine/sdl_host.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "adventure/EventSuccessLayer.h"
#include "home/GameLayer.h"
#include "master/EventModel.h"
#include "master/FoodManager.h"
#include "sequences/CutInLayer.h"
#include "sequences/DeathSuddenlyLayer.h"
#include "ui/Layout.h"
#include "rules/TolpiManager.h"
#include "save/UserDefaultManager.h"
#include "support/counting_allocator.h"
#include "support/malloc_stacks.h"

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

constexpr int kDefaultFoods = 12;  // what the first launch leaves on screen
constexpr int kWarmUpSteps = 1800;  // 30 s of simulated time: drifts, wander and bubbles under way
int gFoods = 0;

// A home screen with `foods` foods on screen, warmed up. The first call makes the data folder and
// the renderer; a call with another count replaces the scene with a new home.
void setUpHome(int foods) {
  if (gHome && gFoods == foods) return;
  if (!gRenderer) {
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
  }
  // The home puts back the foods left last time, as many as were saved (the catalogue's cap only
  // limits the foods that grow back, so 150 can be built here though no level reaches it).
  UserDefaultManager::setLastFoodNumAndDate(foods);
  engine::Scene* scene = GameLayer::scene();
  if (!scene) std::abort();
  if (engine::Director::instance().getRunningScene()) {
    engine::Director::instance().replaceScene(scene);
  } else {
    engine::Director::instance().runWithScene(scene);
  }
  engine::Director::instance().step();  // the new scene takes over
  gHome = nullptr;
  for (const auto& child : scene->getChildren()) {
    if (auto* home = dynamic_cast<GameLayer*>(child.get())) gHome = home;
  }
  if (!gHome) std::abort();
  gFoods = foods;
  for (int i = 0; i < kWarmUpSteps; ++i) engine::Director::instance().step();
}
void setUpOnce() { setUpHome(kDefaultFoods); }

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

// C heap calls (malloc, calloc, realloc, aligned; operator new goes through malloc) per steady
// step and frame of the home with 12 and 150 foods, counted by the interposer compiled into this
// benchmark: those of the steps (the game and the engine) in all, and those of drawing per frame.
// TOLPI_BENCH_MALLOC_TRACE=FILE writes the call stacks of the measured frames' calls there
// (bench/support/symbolise.py FILE shows them).
void BM_HomeMallocPerFrame(benchmark::State& state) {
  setUpHome(static_cast<int>(state.range(0)));
  const char* tracePath = std::getenv("TOLPI_BENCH_MALLOC_TRACE");
  if (tracePath) tolpi_malloc_trace_begin();
  long steps = 0;
  unsigned long inSteps = 0;
  const std::size_t reloadsBefore = engine::TextureCache::reloadCount();
  const std::size_t loadsBefore = engine::TextureCache::instance().loadCount();
  const unsigned long before = tolpi_malloc_calls();
  for (auto _ : state) {
    const unsigned long stepStart = tolpi_malloc_calls();
    engine::Director::instance().step();
    inSteps += tolpi_malloc_calls() - stepStart;
    gRenderer->renderFrame();
    finishFrame();
    ++steps;
  }
  const unsigned long calls = tolpi_malloc_calls() - before;
  if (tracePath) {
    tolpi_malloc_trace_end();
    if (FILE* out = std::fopen(tracePath, "w")) {
      tolpi_malloc_trace_write(out);
      std::fclose(out);
    }
  }
  state.counters["malloc_per_frame"] = static_cast<double>(calls) / static_cast<double>(steps);
  state.counters["step_malloc_calls"] = static_cast<double>(inSteps);
  state.counters["draw_malloc_per_frame"] = static_cast<double>(calls - inSteps) / static_cast<double>(steps);
  state.counters["foods"] = static_cast<double>(gHome->foods.size());
  // Pictures read meanwhile: first uses, or pictures unloaded while unused and read again.
  state.counters["picture_loads"] =
      static_cast<double>(engine::TextureCache::instance().loadCount() - loadsBefore +
                          engine::TextureCache::reloadCount() - reloadsBefore);
  state.SetLabel("step plus frame, " + gRenderer->driverName());
}
BENCHMARK(BM_HomeMallocPerFrame)->Arg(12)->Arg(150)->Unit(benchmark::kMicrosecond);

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

// Frame times of a heavy home frame, step plus software-rendered frame, as p50 and p99 in ms.
// The vector is reserved before the loop so the measuring itself allocates nothing per frame.
constexpr size_t kMaxTimedFrames = 100000;  // far more than a benchmark run draws
void timeHeavyFrames(benchmark::State& state, const char* label) {
  std::vector<double> ms;
  ms.reserve(kMaxTimedFrames);
  for (auto _ : state) {
    const uint64_t start = SDL_GetPerformanceCounter();
    engine::Director::instance().step();
    gRenderer->renderFrame();
    finishFrame();
    if (ms.size() < kMaxTimedFrames) {
      ms.push_back(1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                   static_cast<double>(SDL_GetPerformanceFrequency()));
    }
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  state.SetLabel(std::string(label) + ", " + gRenderer->driverName());
}

// Over the home: a full-screen half-transparent black layer and the full-screen stage picture
// fading in and out for ever (what the death, evolution and adventure sequences draw).
void BM_HomeFadeLayers(benchmark::State& state) {
  setUpOnce();
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
  engine::Sprite* picture = engine::Sprite::create("home_bg_1-hd.png");
  if (!scene || !shade || !picture) {
    state.SkipWithError("no scene, layer or picture");
    return;
  }
  scene->addChild(shade, 100);
  picture->setPosition(320, 568);
  picture->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::FadeTo::create(1.0f, 40), engine::FadeTo::create(1.0f, 220)})));
  scene->addChild(picture, 101);
  timeHeavyFrames(state, "home + full-screen shade + fading full-screen picture");
  picture->removeFromParent();
  shade->removeFromParent();
}
BENCHMARK(BM_HomeFadeLayers)->Unit(benchmark::kMillisecond);

// Over the home: 20 star emitters (the adventure success screen's kind) spread over the screen.
constexpr int kEmitters = 20;
void BM_HomeParticles(benchmark::State& state) {
  setUpOnce();
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  std::vector<engine::ParticleSystem*> emitters;
  for (int i = 0; i < kEmitters && scene; ++i) {
    engine::ParticleSystem* stars = engine::ParticleSystem::create("particles/star.plist");
    if (!stars) break;
    stars->setPosition(64.0f + 128.0f * static_cast<float>(i % 5), 142.0f + 213.0f * static_cast<float>(i / 5));
    scene->addChild(stars, 100);
    emitters.push_back(stars);
  }
  if (static_cast<int>(emitters.size()) != kEmitters) {
    for (auto* e : emitters) e->removeFromParent();
    state.SkipWithError("particles/star.plist not found");
    return;
  }
  for (int i = 0; i < 120; ++i) engine::Director::instance().step();  // emitters filled
  timeHeavyFrames(state, "home + 20 star emitters");
  for (auto* e : emitters) e->removeFromParent();
}
BENCHMARK(BM_HomeParticles)->Unit(benchmark::kMillisecond);

// The sequences over the home, each built as the game builds it, timed frame by frame over a
// fixed stretch of simulated time (so every run covers the same part of the sequence).
constexpr int kSequenceFrames = 300;  // 5 s at 60 Hz

// The food cut-in (GameLayer::showCutIn for a food whose fate is a cut-in): the panel over the
// stage, the first page typing out, then waiting for a tap.
void BM_CutInOverHome(benchmark::State& state) {
  setUpOnce();
  gHome->currentFood = FoodManager::getInstance()->getObjectWithId(3);
  if (!gHome->currentFood) {
    state.SkipWithError("no food 3");
    return;
  }
  gHome->showCutIn();
  if (!gHome->cutInLayer) {
    state.SkipWithError("the cut-in could not be built");
    return;
  }
  timeHeavyFrames(state, "home + food cut-in");
  gHome->currentFood = nullptr;  // its fate is not drawn: the home goes on as it was
  gHome->didFinishCutIn();
  gHome->resumeGameActions();
}
BENCHMARK(BM_CutInOverHome)->Iterations(kSequenceFrames)->Unit(benchmark::kMillisecond);

// The sudden death over the home (as GameLayer::deathWithDeathID shows it, without recording a
// death): the overlays flashing, the words, the dead creature and its caption.
void BM_DeathSuddenlyOverHome(benchmark::State& state) {
  setUpOnce();
  DeathSuddenlyLayer* layer = DeathSuddenlyLayer::create();
  if (!layer) {
    state.SkipWithError("the sudden death could not be built");
    return;
  }
  gHome->pauseGameActions();
  layer->changeWinSize();
  layer->start();
  gHome->addChild(layer, ui::kSequenceZOrder);
  timeHeavyFrames(state, "home + sudden death");
  layer->removeFromParent();
  gHome->resumeGameActions();
}
BENCHMARK(BM_DeathSuddenlyOverHome)->Iterations(kSequenceFrames)->Unit(benchmark::kMillisecond);

// The adventure success screen (EventSuccessLayer::sceneWithEvent, the scene an adventure that
// came back alive fades into): the stage, the rewards, the twinkles and the falling stars.
void BM_EventSuccessScreen(benchmark::State& state) {
  setUpOnce();
  EventModel* event = EventModel::create();
  event->setEventID(1);
  event->setDeathID(1);
  event->setRewardWeight(1000);
  event->setRewardMP(50);
  engine::Scene* success = EventSuccessLayer::sceneWithEvent(event);
  if (!success) {
    state.SkipWithError("the success screen could not be built");
    return;
  }
  engine::Director::instance().pushScene(success);
  engine::Director::instance().step();  // the success screen runs
  timeHeavyFrames(state, "adventure success screen");
  engine::Director::instance().popScene();
  engine::Director::instance().step();
}
BENCHMARK(BM_EventSuccessScreen)->Iterations(kSequenceFrames)->Unit(benchmark::kMillisecond);

void BM_BonusFeedingFrame(benchmark::State& state) {
  setUpOnce();
  TolpiManager* status = TolpiManager::getInstance();
  status->setLevel(6);
  for (auto _ : state) {
    status->setWeight(status->getReqWeightWithLevel(6));
    gHome->statusLayer->increaseProgress(5);
    engine::flushSavedFiles();  // the end of the feeding frame's step
  }
  state.SetLabel("increaseProgress: weight changed twice, bar and label, one save of game_data");
}
BENCHMARK(BM_BonusFeedingFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
