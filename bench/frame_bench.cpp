// The cost of one frame (World::Tick at 60 fps) of a scene of N objects that each carry one
// component whose Update does nothing: the price of the frame machinery alone. The growth
// over N is fitted by benchmark's complexity report and should be linear.

#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

class Idle : public eng::Component {
public:
    void Update() override {}
};

void BM_Frame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    auto world = std::make_unique<eng::World>();
    for (int i = 0; i < count; ++i) eng::GameObject::Create("idle")->AddComponent<Idle>();
    world->Tick(1.0 / 60);  // Start runs on the first frame; measure the frames after it

    for (auto _ : state) {
        world->Tick(1.0 / 60);
    }
    benchmark::DoNotOptimize(world->clock().frameCount());
    state.SetComplexityN(count);
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

BENCHMARK(BM_Frame)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
