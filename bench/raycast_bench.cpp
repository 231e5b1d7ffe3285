// Ray casts against a game-sized ground: a 400 × 400 heightfield (1 m cells, rolling hills)
// with 200 buildings and walls and 30 creatures standing on it. Each benchmark casts 1,000
// rays per iteration; "per_cast" is the cost of one, and the medians over repetitions are
// what to read.
//
//   ground probe   straight down onto "Floor" (feet, teleports, spawn points)
//   camera line    5-10 m lines from head height, every layer but Player/Enemy/Ignore Raycast
//   long oblique   unbounded rays slanting down across the map, every layer
//   moving scene   ground probes while the 30 creatures move every iteration
//   physics step   not a cast: one physics step of the scene, for the frame budget

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/Layers.h"

namespace {

using namespace eng;

// Times ray casts and a physics step against a generated landscape with buildings and creatures.
// Each benchmark builds its own scene from the same seed and prepares its rays before the loop, so
// the timed part of a cast benchmark holds the queries and little else. The hits are counted along
// the way, and a shared report turns them into time per cast and share of hits. The height
// function shapes the ground and also places whatever stands on it or starts above it.
constexpr int kSamples = 400;
// 400 samples have 399 gaps of one metre between them, so the last valid coordinate is 399, not
// 400.
constexpr float kSize = kSamples - 1;   // metres across
constexpr int kCasts = 1000;

// The two waves add at most 4 and 1 to the base of 6, so heights stay between 1 and 11 m.
float Hill(float x, float z) {
    return 6.f + 4.f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + std::sin(x * 0.3f + z * 0.2f);
}

struct Scene {
    World world;
    TerrainCollider* terrain = nullptr;
    std::vector<CapsuleCollider*> creatures;
    // Buildings, creatures and rays draw from this one generator in turn, so an extra draw
    // anywhere shifts everything placed after it and makes results hard to compare with earlier
    // ones.
    std::mt19937 random{20240611u};

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

    Scene() {
        Log::SetEcho(false);
        std::vector<float> heights;
        heights.reserve(kSamples * kSamples);
        // x runs fastest, so the sample at (x, z) is stored at index z * 400 + x.
        for (int z = 0; z < kSamples; ++z) {
            for (int x = 0; x < kSamples; ++x) heights.push_back(Hill(static_cast<float>(x), static_cast<float>(z)));
        }
        GameObject* ground = GameObject::Create("terrain");
        ground->layer = Layers::NameToLayer("Floor");
        terrain = ground->AddComponent<TerrainCollider>();
        terrain->SetHeights(kSamples, kSamples, 1.f, std::move(heights));

        for (int i = 0; i < 200; ++i) {
            GameObject* go = GameObject::Create("building");
            const float x = Uniform(5.f, kSize - 5.f), z = Uniform(5.f, kSize - 5.f);
            go->transform()->SetPosition(glm::vec3(x, Hill(x, z), z));
            go->transform()->SetRotation(Transform::Euler(glm::vec3(0.f, Uniform(0.f, 360.f), 0.f)));
            auto* box = go->AddComponent<BoxCollider>();
            box->size = glm::vec3(Uniform(1.f, 12.f), Uniform(2.f, 10.f), Uniform(0.5f, 12.f));
            box->isStatic = true;
            box->Refresh();
        }
        for (int i = 0; i < 30; ++i) {
            GameObject* go = GameObject::Create("creature");
            go->layer = Layers::NameToLayer("Enemy");
            auto* capsule = go->AddComponent<CapsuleCollider>();
            // Raises the capsule by a metre so that the object's position is at its lower part,
            // since MoveCreatures puts that position on the ground.
            capsule->center = glm::vec3(0.f, 1.f, 0.f);
            capsule->Refresh();
            creatures.push_back(capsule);
        }
        MoveCreatures();
        // One step before any measurement keeps first-frame work out of the timings.
        world.Tick(0.02);
    }

    void MoveCreatures() {
        for (CapsuleCollider* c : creatures) {
            const float x = Uniform(1.f, kSize - 1.f), z = Uniform(1.f, kSize - 1.f);
            c->transform()->SetPosition(glm::vec3(x, Hill(x, z), z));
        }
    }

    glm::vec3 Above(float height) {
        const float x = Uniform(0.f, kSize), z = Uniform(0.f, kSize);
        return glm::vec3(x, Hill(x, z) + height, z);
    }
};

// The result has length 1 whatever the angles, so a ray's length is in metres. Yaw 0 and pitch 0
// point along +x, and a negative pitch points down.
glm::vec3 Heading(float yaw, float pitch) {
    return glm::vec3(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch));
}

struct Ray {
    glm::vec3 origin, direction;
    float length;
};

// Rate and invert together give seconds per cast: 50 iterations are 50,000 casts, and if they take
// 2 s the counter shows 40 microseconds. The hit share shows whether the rays still meet the scene
// as intended.
void Report(benchmark::State& state, int hits) {
    const double casts = static_cast<double>(state.iterations()) * kCasts;
    state.counters["per_cast"] = benchmark::Counter(casts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hit_share"] = static_cast<double>(hits) / casts;
}

void GroundProbe(benchmark::State& state) {
    Scene scene;
    std::vector<glm::vec3> origins;
    for (int i = 0; i < kCasts; ++i) origins.push_back(scene.Above(10.f));
    const std::uint32_t floor = Layers::GetMask("Floor");
    int hits = 0;
    for (auto _ : state) {
        for (const glm::vec3& o : origins) {
            RaycastHit hit;
            // The bool result adds 0 or 1 to the count, and DoNotOptimize below keeps the compiler
            // from dropping the work that fills the hit.
            hits += Physics::Raycast(o, glm::vec3(0.f, -1.f, 0.f), Physics::kInfinity, hit, floor);
            benchmark::DoNotOptimize(hit);
        }
    }
    Report(state, hits);
}

void CameraLine(benchmark::State& state) {
    Scene scene;
    std::vector<Ray> rays;
    for (int i = 0; i < kCasts; ++i) {
        // The pitch runs from about 17 degrees down to 34 degrees up, so some lines run into the
        // ground while others pass through open air.
        const float yaw = scene.Uniform(0.f, 6.2832f), pitch = scene.Uniform(-0.3f, 0.6f);
        // Values inside braces are evaluated left to right, so the origin is drawn before the
        // length and the sequence of random numbers is well defined.
        rays.push_back({scene.Above(1.5f), Heading(yaw, pitch),
                        scene.Uniform(5.f, 10.f)});
    }
    const std::uint32_t mask = ~Layers::GetMask("Player", "Ignore Raycast", "Enemy");
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            RaycastHit hit;
            hits += Physics::Linecast(r.origin, r.origin + r.direction * r.length, hit, mask);
            benchmark::DoNotOptimize(hit);
        }
    }
    Report(state, hits);
}

void LongOblique(benchmark::State& state) {
    Scene scene;
    std::vector<Ray> rays;
    for (int i = 0; i < kCasts; ++i) {
        // From 20 m up, over level ground, the steepest of these rays lands after about 37 m and
        // the flattest after about 250 m. Rays near the edge can therefore leave the map without a
        // hit.
        const float yaw = scene.Uniform(0.f, 6.2832f), pitch = scene.Uniform(-0.5f, -0.08f);
        rays.push_back({scene.Above(20.f), Heading(yaw, pitch),
                        Physics::kInfinity});
    }
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            RaycastHit hit;
            hits += Physics::Raycast(r.origin, r.direction, r.length, hit, Physics::kAllLayers);
            benchmark::DoNotOptimize(hit);
        }
    }
    Report(state, hits);
}

void MovingScene(benchmark::State& state) {
    Scene scene;
    std::vector<glm::vec3> origins;
    // The scene and the draws match GroundProbe, so these are the same origins; what differs is
    // the moving creatures and the wider layer mask.
    for (int i = 0; i < kCasts; ++i) origins.push_back(scene.Above(10.f));
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The move itself is not timed, but any work that the physics puts off until the next
        // query falls into the timed casts.
        scene.MoveCreatures();
        state.ResumeTiming();
        for (const glm::vec3& o : origins) {
            RaycastHit hit;
            hits += Physics::Raycast(o, glm::vec3(0.f, -1.f, 0.f), Physics::kInfinity, hit, Physics::kAllLayers);
            benchmark::DoNotOptimize(hit);
        }
    }
    Report(state, hits);
}

// Not a cast: one physics step of the same scene, with the creatures moved and a trigger
// sphere (the player's devour trigger) touching the ground, for the frame budget.
void PhysicsStep(benchmark::State& state) {
    Scene scene;
    GameObject* player = GameObject::Create("player");
    auto* devour = player->AddComponent<SphereCollider>();
    devour->radius = 2.f;
    devour->isTrigger = true;
    devour->Refresh();
    for (auto _ : state) {
        state.PauseTiming();
        scene.MoveCreatures();
        // The centre is 1 m above the ground and the radius is 2 m, so the trigger overlaps the
        // terrain in each step.
        player->transform()->SetPosition(scene.Above(1.f));
        state.ResumeTiming();
        scene.world.Tick(0.02);
    }
}

// Seven repetitions are shown only as aggregates, whose median is less disturbed by a single slow
// run.
BENCHMARK(GroundProbe)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);
BENCHMARK(CameraLine)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);
BENCHMARK(LongOblique)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);
BENCHMARK(MovingScene)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);
BENCHMARK(PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
