// Frames per second of many sprites of one texture: through the scene graph, and by a raw
// SDL loop doing the same work by hand. Turned sprites go as triangles both ways (engine and a
// raw SDL_RenderGeometry call); upright ones go, on the software renderer, as copies both ways
// (the engine's copy path against raw SDL_RenderCopyF calls). Headless (software renderer) by default;
// TOLPI_BENCH_WINDOW=1 draws into a window instead (run under xvfb-run for the accelerated path).
// Also counts heap allocations per frame of a static scene (global operator new replaced).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/progress_timer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sdl_host.h"
#include "engine/sprite.h"
#include "support/counting_allocator.h"

namespace {

using namespace engine;

constexpr int kSpriteSize = 32;

struct Output {
  SDL_Window* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  bool windowed = false;

  Output() {
    const char* w = std::getenv("TOLPI_BENCH_WINDOW");
    windowed = w && *w == '1';
    if (windowed) {
      SDL_Init(SDL_INIT_VIDEO);
      window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 1136, 0);
      renderer = Renderer::createForWindow(nativeWindow(window), /*vsync=*/false);
    } else {
      renderer = Renderer::createHeadless(640, 1136);
    }
  }
  ~Output() {
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
  }
};

Output& output() {
  static Output* o = new Output;
  return *o;
}

// The goal's case: 64 x 64 pictures with real alpha, a soft disc whose alpha falls from 255 at
// the centre to 0 at the rim, over a colour gradient.
constexpr int kGoalSpriteSize = 64;
Texture* goalTexture() {
  static RefPtr<Texture> t;
  if (!t) {
    constexpr int n = kGoalSpriteSize;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        uint8_t* p = &px[(y * n + x) * 4];
        const float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
        const float fall = std::max(0.0f, 1.0f - 2.0f * std::sqrt(dx * dx + dy * dy));
        p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 4), p[2] = 200;
        p[3] = static_cast<uint8_t>(255.0f * std::min(1.0f, 1.5f * fall));
      }
    }
    t = Texture::createFromRGBA(px.data(), n, n, "bench-goal");
  }
  return t;
}

Texture* spriteTexture() {
  static RefPtr<Texture> t;
  if (!t) {
    std::vector<uint8_t> px(kSpriteSize * kSpriteSize * 4);
    for (int y = 0; y < kSpriteSize; ++y) {
      for (int x = 0; x < kSpriteSize; ++x) {
        uint8_t* p = &px[(y * kSpriteSize + x) * 4];
        p[0] = static_cast<uint8_t>(x * 8), p[1] = static_cast<uint8_t>(y * 8), p[2] = 160;
        p[3] = (x + y) % 7 == 0 ? 128 : 255;
      }
    }
    t = Texture::createFromRGBA(px.data(), kSpriteSize, kSpriteSize, "bench");
  }
  return t;
}

struct Placement {
  float x, y, rotation, scale;
};

// `upright`: no rotation (the same positions and scales otherwise).
std::vector<Placement> placements(int n, bool upright = false) {
  std::vector<Placement> v;
  uint32_t s = 12345;
  auto next = [&s] { return (s = s * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < n; ++i) {
    v.push_back({static_cast<float>(next() % 640), static_cast<float>(next() % 1136),
                 static_cast<float>(next() % 360), 0.75f + (next() % 50) / 100.0f});
    if (upright) v.back().rotation = 0;
  }
  return v;
}

void finishFrame(Output& o) {
  if (o.windowed) {
    o.renderer->present();
    SDL_PumpEvents();
  } else {
    // Make sure the software renderer really drew (it may defer until read).
    benchmark::DoNotOptimize(o.renderer->pixelAt(0, 0));
  }
}

// The scene graph version: a batch node of `n` sprites in the running scene.
void buildEngineScene(int n, bool upright = false, Texture* texture = spriteTexture()) {
  Director::instance().reset();
  Scene* scene = Scene::create();
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, static_cast<unsigned>(n));
  for (const Placement& p : placements(n, upright)) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(p.x, p.y);
    s->setRotation(p.rotation);
    s->setScale(p.scale);
    batch->addChild(s);
  }
  scene->addChild(batch);
  Director::instance().runWithScene(scene);
  Director::instance().step();
}

void engineFrame(Output& o) {
  o.renderer->renderFrame();
  finishFrame(o);
}

// The hand-written version: the same sprites, the same per-sprite work, one SDL call.
// With `copies`, sprites must be upright and each goes as one SDL_RenderCopyF call, as the
// engine sends upright sprites on the software renderer.
class RawScene {
 public:
  RawScene(Output& o, int n, bool upright = false, bool copies = false, Texture* texture = spriteTexture())
      : o_(o), copies_(copies), size_(texture->getPixelsWide()) {
    tex_ = sdlTexture(texture->gpuTexture(*o.renderer));
    SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
    if (copies_) SDL_SetTextureScaleMode(tex_, SDL_ScaleModeNearest);
    for (const Placement& p : placements(n, upright)) {
      float rad = -p.rotation * 3.14159265f / 180;
      float c = std::cos(rad) * p.scale, s = std::sin(rad) * p.scale;
      xf_.push_back({c, s, -s, c, p.x, p.y});
    }
    v_.resize(xf_.size() * 6);
  }
  void frame() {
    SDL_Renderer* r = sdlRenderer(*o_.renderer);
    int ow = 0, oh = 0;
    o_.renderer->getOutputSize(ow, oh);
    const float scale = std::min(ow / 640.0f, oh / 1136.0f), ox = (ow - 640 * scale) / 2,
                oy = (oh - 1136 * scale) / 2;
    const float h = static_cast<float>(size_) / 2.0f;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (copies_) {
      for (const Xf& t : xf_) {
        const float half = h * t.a * scale;
        const SDL_FRect d{ox + t.tx * scale - half, oy + (1136 - t.ty) * scale - half, 2 * half, 2 * half};
        SDL_RenderCopyF(r, tex_, nullptr, &d);
      }
      finishFrame(o_);
      return;
    }
    std::size_t k = 0;
    for (const Xf& t : xf_) {
      auto put = [&](float x, float y, float u, float vv) {
        float wx = t.a * x + t.c * y + t.tx, wy = t.b * x + t.d * y + t.ty;
        v_[k++] = SDL_Vertex{{ox + wx * scale, oy + (1136 - wy) * scale}, {255, 255, 255, 255}, {u, vv}};
      };
      put(-h, -h, 0, 1), put(h, -h, 1, 1), put(h, h, 1, 0);
      put(-h, -h, 0, 1), put(h, h, 1, 0), put(-h, h, 0, 0);
    }
    SDL_RenderGeometry(r, tex_, v_.data(), static_cast<int>(v_.size()), nullptr, 0);
    finishFrame(o_);
  }

 private:
  struct Xf {
    float a, b, c, d, tx, ty;
  };
  Output& o_;
  bool copies_ = false;
  int size_ = kSpriteSize;
  SDL_Texture* tex_ = nullptr;
  std::vector<Xf> xf_;
  std::vector<SDL_Vertex> v_;
};

std::string label(Output& o) {
  return o.renderer->driverName() + (o.renderer->isAccelerated() ? " accelerated" : " not accelerated") +
         (o.windowed ? " window" : " headless");
}

void BM_EngineSprites(benchmark::State& state) {
  Output& o = output();
  buildEngineScene(static_cast<int>(state.range(0)));
  for (auto _ : state) engineFrame(o);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(label(o));
  Director::instance().reset();
}

void BM_RawGeometry(benchmark::State& state) {
  Output& o = output();
  RawScene raw(o, static_cast<int>(state.range(0)));
  for (auto _ : state) raw.frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(label(o));
}

// Engine and raw frames alternated, so a machine whose load changes affects both alike;
// "ratio" is the engine's throughput over the raw loop's.
// Second argument: 0 turned sprites (raw: one SDL_RenderGeometry call); 1 upright sprites (raw:
// SDL_RenderCopyF per sprite on the software renderer, else one SDL_RenderGeometry call); 2
// upright sprites with the engine's fast paths off (raw: one SDL_RenderGeometry call).

// Engine and raw frames alternated, so a changing machine load hits both alike; the counters are
// each side's frames per second and the engine's throughput relative to the raw loop.
template <typename Output, typename Raw>
void alternate(benchmark::State& state, Output& o, Raw& raw) {
  double engineSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    engineFrame(o);
    auto t1 = std::chrono::steady_clock::now();
    raw.frame();
    auto t2 = std::chrono::steady_clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double frames = static_cast<double>(state.iterations());
  state.counters["engine_fps"] = frames / engineSeconds;
  state.counters["raw_fps"] = frames / rawSeconds;
  state.counters["ratio"] = rawSeconds / engineSeconds;
}

void BM_Throughput(benchmark::State& state) {
  Output& o = output();
  const int n = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const bool upright = kind != 0;
  const bool rawCopies = kind == 1 && o.renderer->driverName() == "software";
  buildEngineScene(n, upright);
  o.renderer->setFastPaths(kind != 2);
  RawScene raw(o, n, upright, rawCopies);
  alternate(state, o, raw);
  o.renderer->setFastPaths(true);
  state.SetLabel(label(o) +
                 (kind == 0   ? ", turned"
                  : kind == 1 ? ", upright"
                              : ", upright, fast paths off") +
                 (rawCopies ? ", raw copies" : ", raw geometry"));
  Director::instance().reset();
}

// The goal's case, engine and raw SDL frames alternated: `n` 64 x 64 sprites with real alpha,
// scaled 0.75 to 1.25. Second argument: 0 turned (raw: one SDL_RenderGeometry call), 1 upright
// (raw: SDL_RenderCopyF per sprite on the software renderer, else one SDL_RenderGeometry call).
// "ratio" is the engine's throughput over the raw loop's.
void BM_GoalSprites(benchmark::State& state) {
  Output& o = output();
  const int n = static_cast<int>(state.range(0));
  const bool upright = state.range(1) == 1;
  const bool rawCopies = upright && o.renderer->driverName() == "software";
  buildEngineScene(n, upright, goalTexture());
  RawScene raw(o, n, upright, rawCopies, goalTexture());
  alternate(state, o, raw);
  state.SetLabel(label(o) + (upright ? ", upright" : ", turned") + (rawCopies ? ", raw copies" : ", raw geometry"));
  Director::instance().reset();
}

// A static screen of the usual kinds of nodes: steps and frames must not allocate.
void BM_StaticSceneAllocations(benchmark::State& state) {
  Output& o = output();
  Director::instance().reset();
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(154, 225, 255, 255)));
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(spriteTexture());
  for (const Placement& p : placements(200)) {
    Sprite* s = Sprite::createWithTexture(spriteTexture());
    s->setPosition(p.x, p.y);
    batch->addChild(s);
  }
  scene->addChild(batch);
  FontRegistry::instance().setAlias("bench", "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf");
  LabelTTF* label = LabelTTF::create("12.34kg", "bench", 32);
  label->setPosition(320, 900);
  scene->addChild(label);
  ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(spriteTexture()));
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(40);
  bar->setPosition(320, 800);
  scene->addChild(bar);
  DrawNode* d = DrawNode::create();
  d->drawSegment({10, 10}, {600, 600}, 4, Color4F(1, 0, 0, 1));
  scene->addChild(d);
  Menu* menu = Menu::create({MenuItemSprite::create(Sprite::createWithTexture(spriteTexture()), nullptr)});
  scene->addChild(menu);
  Director::instance().runWithScene(scene);
  for (int i = 0; i < 120; ++i) {
    Director::instance().step();
    o.renderer->renderFrame();
    finishFrame(o);
  }
  uint64_t before = bench::allocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    Director::instance().step();
    o.renderer->renderFrame();
    finishFrame(o);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames ? frames : 1);
  Director::instance().reset();
}

}  // namespace

BENCHMARK(BM_EngineSprites)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawGeometry)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Throughput)
    ->ArgsProduct({{200, 2000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();
BENCHMARK(BM_GoalSprites)
    ->ArgsProduct({{200, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(BM_StaticSceneAllocations)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
