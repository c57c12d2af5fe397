// Scene-graph step cost and heap traffic: 1,000 nodes, each bobbing with a repeat-forever of two
// eased moves and ticking an interval timer, as the home screen's foods and bubbles do.
#include <benchmark/benchmark.h>

#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "support/counting_allocator.h"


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
  uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    d.step();
    ++steps;
  }
  uint64_t made = bench::allocationCount() - before;
  state.counters["allocs_per_step"] = static_cast<double>(made) / static_cast<double>(steps ? steps : 1);
  d.reset();
}
BENCHMARK(BM_AllocationsPerStep)->Unit(benchmark::kMicrosecond);

void BM_VisitTree(benchmark::State& state) {
  buildTree();
  Director& d = Director::instance();
  NullDrawContext ctx;
  uint64_t before = bench::allocationCount();
  std::size_t visits = 0;
  for (auto _ : state) {
    d.step();  // moves every node, so every world transform is rebuilt
    d.drawScene(ctx);
    ++visits;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(visits ? visits : 1);
  d.reset();
}
BENCHMARK(BM_VisitTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
