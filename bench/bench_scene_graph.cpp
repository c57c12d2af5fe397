// Scene-graph step cost and heap traffic: 1,000 nodes, each bobbing with a repeat-forever of two
// eased moves and ticking an interval timer, as the home screen's foods and bubbles do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/director.h"

// The replacements pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Counts every heap allocation of the process; the steady-state step should make none.
std::size_t gAllocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
  ++gAllocations;
  std::size_t align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr int kNodes = 1000;

int gTicks = 0;

// Builds the tree in a fresh director and warms it up so that every buffer has its final size.
void buildTree() {
  Director& d = Director::instance();
  d.reset();
  Scene* scene = Scene::create();
  d.runWithScene(scene);
  d.step();
  for (int i = 0; i < kNodes; ++i) {
    Node* n = Node::create();
    n->setPosition(static_cast<float>(i % 640), static_cast<float>(i % 1136));
    n->setContentSize({40, 40});
    scene->addChild(n, i % 7);
    auto* up = EaseInOut::create(MoveBy::create(2.0f, {0, 5}), 2.0f);
    auto* down = EaseInOut::create(MoveBy::create(2.0f, {0, -5}), 2.0f);
    n->runAction(RepeatForever::create(Sequence::create({up, down})));
    n->schedule(
        "tick", [](float) { ++gTicks; }, 0.5f);
  }
  for (int i = 0; i < 600; ++i) d.step();  // ten seconds: several loops of every repeat
}

void BM_StepTree(benchmark::State& state) {
  buildTree();
  Director& d = Director::instance();
  for (auto _ : state) d.step();
  // Seconds per node per step (printed with an SI prefix, "n" = nanoseconds).
  state.counters["time_per_node"] =
      benchmark::Counter(kNodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  d.reset();
}
BENCHMARK(BM_StepTree)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerStep(benchmark::State& state) {
  buildTree();
  Director& d = Director::instance();
  std::size_t steps = 0;
  std::size_t before = gAllocations;
  for (auto _ : state) {
    d.step();
    ++steps;
  }
  std::size_t made = gAllocations - before;
  state.counters["allocs_per_step"] = static_cast<double>(made) / static_cast<double>(steps ? steps : 1);
  d.reset();
}
BENCHMARK(BM_AllocationsPerStep)->Unit(benchmark::kMicrosecond);

void BM_VisitTree(benchmark::State& state) {
  buildTree();
  Director& d = Director::instance();
  NullDrawContext ctx;
  std::size_t before = gAllocations;
  std::size_t visits = 0;
  for (auto _ : state) {
    d.step();  // moves every node, so every world transform is rebuilt
    d.drawScene(ctx);
    ++visits;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations - before) / static_cast<double>(visits ? visits : 1);
  d.reset();
}
BENCHMARK(BM_VisitTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
