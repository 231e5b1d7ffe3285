// Navigation on a 400 m x 400 m test terrain (1 m grid of gentle hills, 320,000 triangles)
// with 300 boxes and 40 walls standing on it:
//   BM_BakeTerrain/threads   the bake, on all hardware threads (0) and on one
//   BM_Agents/N              one frame (World::Tick at 60 fps) with N agents: half chase the
//                            nearest of four targets circling over the map, setting their
//                            destination every frame; half wander to random points within
//                            20 m, a new one each time they arrive. Reported: the median frame
//                            ("median_ms") and its cost per agent ("per_agent_us").

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/GeometryBuilder.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"

namespace {

// Builds one hilly terrain with obstacles and times two jobs on it: baking a navigation mesh, and
// ticking a world full of agents. One height function serves the ground grid, the obstacles and
// the circling targets, so they agree on where the ground is. In the agent benchmark the targets
// move themselves, chasers read their positions through a shared list, and wanderers sample the
// mesh for their own goals. That benchmark creates the world, bakes, fills the list and places the
// agents in this order, then ticks untimed before it measures.
constexpr float kHalfSize = 200.f;

float Hills(float x, float z) {
    return 2.f * std::sin(x * 0.031f) * std::cos(z * 0.027f) + 0.8f * std::sin(x * 0.11f + z * 0.07f);
}

// Built on the first call and shared by both benchmarks, so they work on identical geometry.
const eng::StaticGeometry& Terrain() {
    static const eng::StaticGeometry geometry = [] {
        eng::StaticGeometry g;
        eng::GeometryBuilder build(g);
        build.HeightGrid({-kHalfSize, 0, -kHalfSize}, 400, 400, 1.f, Hills);
        // The fixed seed puts the same boxes and walls in the same places on every run, which
        // keeps bake times comparable.
        eng::Random::Seed(11);
        for (int i = 0; i < 300; ++i) {
            const float x = eng::Random::Range(-190.f, 190.f), z = eng::Random::Range(-190.f, 190.f);
            const glm::vec3 size(eng::Random::Range(2.f, 8.f), eng::Random::Range(2.f, 6.f),
                                 eng::Random::Range(2.f, 8.f));
            // Half the height less 0.5 sinks the base half a metre below the hill at the box's
            // centre, so a slope leaves less of a gap: a 4 m box is centred 1.5 m up and reaches
            // from -0.5 to 3.5.
            build.Box({x, Hills(x, z) + size.y * 0.5f - 0.5f, z}, size, eng::Random::Range(0.f, 90.f));
        }
        for (int i = 0; i < 40; ++i) {
            const float x = eng::Random::Range(-180.f, 180.f), z = eng::Random::Range(-180.f, 180.f);
            build.Box({x, Hills(x, z) + 1.f, z}, {eng::Random::Range(10.f, 30.f), 3.f, 0.6f},
                      eng::Random::Range(0.f, 180.f));
        }
        return g;
    }();
    return geometry;
}

void BM_BakeTerrain(benchmark::State& state) {
    eng::Log::SetEcho(false);
    eng::World world;
    eng::NavBakeSettings settings;
    settings.workerThreads = static_cast<int>(state.range(0));
    // Fetched before the loop, so the one-time building of the geometry is not counted as bake
    // time.
    const eng::StaticGeometry& terrain = Terrain();
    for (auto _ : state) {
        if (!eng::NavMesh::Bake(terrain, settings)) state.SkipWithError("the bake failed");
    }
    const auto& stats = eng::NavigationSystem::Of(world).lastBake();
    state.counters["polygons"] = stats.polygonCount;
    state.counters["tiles"] = stats.tileCount;
    state.counters["triangles"] = stats.triangleCount;
}
// Wall time is needed because the bake can run on worker threads, whose work the main thread's CPU
// time would miss.
BENCHMARK(BM_BakeTerrain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// ---- agents

std::vector<eng::Ref<eng::Transform>>& Targets() {
    // BM_Agents fills this list before the first tick and empties it before its world goes away,
    // so no reference to an old world's target is left for the next run.
    static std::vector<eng::Ref<eng::Transform>> targets;
    return targets;
}

// Circles over the map, like a player running about.
class CirclingTarget : public eng::Component {
public:
    void Update() override {
        // 0.05 radians a second on a 60 m circle is 3 m/s, about two minutes a lap.
        angle += eng::Time::deltaTime() * 0.05f;
        const float x = centerX + 60.f * std::cos(angle), z = centerZ + 60.f * std::sin(angle);
        eng::NavMeshHit hit;
        // Where no mesh point is found near the circle, the target stays put while its angle goes
        // on, and it jumps ahead once a sample succeeds.
        if (eng::NavMesh::SamplePosition({x, Hills(x, z), z}, 5.f, hit)) transform()->SetPosition(hit.position);
    }
    float centerX = 0, centerZ = 0, angle = 0;
};

class Chaser : public eng::Component {
public:
    void Start() override { agent = GetComponent<eng::NavMeshAgent>(); }
    void Update() override {
        const glm::vec3 me = transform()->position();
        eng::Transform* nearest = nullptr;
        float best = 1e30f;
        for (const auto& t : Targets()) {
            const glm::vec3 d = t->position() - me;
            // Squared distances are enough to find the nearest and save a root; on a tie the
            // earlier target wins.
            if (const float dd = glm::dot(d, d); dd < best) best = dd, nearest = t.Get();
        }
        if (nearest) agent->SetDestination(nearest->position());
    }
    eng::NavMeshAgent* agent = nullptr;
};

class Wanderer : public eng::Component {
public:
    void Start() override { agent = GetComponent<eng::NavMeshAgent>(); }
    void Update() override {
        // An agent still waiting for its path is left alone too, so a goal is not replaced before
        // it has been used.
        if (agent->hasPath() || agent->pathPending()) return;
        const glm::vec3 candidate = transform()->position() + eng::Random::InsideUnitSphere() * 20.f;
        eng::NavMeshHit hit;
        if (eng::NavMesh::SamplePosition(candidate, 20.f, hit)) agent->SetDestination(hit.position);
    }
    eng::NavMeshAgent* agent = nullptr;
};

void BM_Agents(benchmark::State& state) {
    eng::Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    auto world = std::make_unique<eng::World>();
    if (!eng::NavMesh::Bake(Terrain())) {
        state.SkipWithError("the bake failed");
        return;
    }
    // Seeded after the bake because the first Terrain() call reseeds the same generator; done
    // earlier, the agents' places would depend on whether the terrain was already built.
    eng::Random::Seed(5);
    Targets().clear();
    for (int i = 0; i < 4; ++i) {
        auto* target = eng::GameObject::Create("Target")->AddComponent<CirclingTarget>();
        // The two bits of i choose the signs: i = 1 gives (100, -100) and i = 2 gives (-100, 100).
        // A 60 m circle around such a centre reaches 160 m at most, inside the 200 m edge.
        target->centerX = (i % 2 ? 1.f : -1.f) * 100.f;
        target->centerZ = (i / 2 ? 1.f : -1.f) * 100.f;
        Targets().push_back(target->transform());
    }
    for (int i = 0; i < count; ++i) {
        glm::vec3 at;
        eng::NavMesh::FindRandomPoint(at);
        eng::GameObject* go = eng::GameObject::Create("Agent");
        go->transform()->SetPosition(at);
        auto* agent = go->AddComponent<eng::NavMeshAgent>();
        if (i % 2 == 0) {
            agent->stoppingDistance = 2.f;
            go->AddComponent<Chaser>();
        } else {
            agent->speed = 2.f;
            go->AddComponent<Wanderer>();
        }
    }
    for (int i = 0; i < 120; ++i) world->Tick(1.0 / 60);   // paths planned, crowds formed

    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world->Tick(1.0 / 60);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(frames.begin(), frames.end());
    // The fixed 300 iterations make these indices valid: the median is the sorted frame 150, the
    // 95th percentile below is frame 285.
    const double median = frames[frames.size() / 2];
    state.counters["median_ms"] = median * 1e3;
    state.counters["p95_ms"] = frames[frames.size() * 95 / 100] * 1e3;
    state.counters["per_agent_us"] = median * 1e6 / count;
    state.counters["in_crowd"] = eng::NavigationSystem::Of(*world).crowdAgentCount();
    state.SetComplexityN(count);
    Targets().clear();
}
BENCHMARK(BM_Agents)
    ->Arg(30)
    ->Arg(300)
    ->Arg(3000)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
