/*
 * Loads scenes, either at once in BuildNow or spread over frames through a queue. Start posts the
 * file read to the loading thread; BeginFrame then moves the first load in the queue from reading
 * through preloading to building, at most one phase further per call, and EndFrame arranges the
 * switch once it is ready. Objects built over several frames gather in one staged batch, awakened
 * only after the old scene is unloaded. Loads run one after another, so one that waits for
 * allowSceneActivation holds back those behind it.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <set>
#include <utility>
#include <vector>

#include "engine/assets/JsonText.h"
#include "engine/assets/LoadWorker.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/SceneLoadOperation.h"
#include "engine/scene/Scenes.h"

namespace eng {

using nlohmann::json;

// One queued load, with everything that must last between frames. Popping it from the queue
// destroys it, so Step returns right after a pop and EndFrame takes out what it needs first.
struct SceneLoader::Load {
    enum class Phase { Missing, Reading, Preloading, Building, Ready };

    // Filled by the loading thread, which then sets isDone; read by the main thread after that.
    struct ReadJob {
        // The release store in Start's job pairs with the acquire load in Step, which makes scene
        // and error visible to the main thread without a lock.
        std::atomic<bool> isDone{false};
        json scene;
        std::string error;
    };

    std::shared_ptr<SceneLoadOperation> operation;
    std::string source;                 // "Scenes/GameScene", for log lines
    Phase phase = Phase::Missing;
    std::shared_ptr<ReadJob> read;
    json scene;
    std::vector<AssetPath> preload;
    std::set<std::pair<const AssetKind*, std::string>> seen;
    std::size_t preloaded = 0;
    std::size_t built = 0;
    // One builder serves all frames of the building phase, because it remembers the roots and
    // queued references of earlier frames.
    std::unique_ptr<ObjectBuilder> builder;
    World::Batch batch;                 // everything built so far, staged

    // seen is keyed by kind and path, so each asset is queued once. This also ends the search when
    // prefabs name each other in a circle.
    void Want(const std::vector<AssetPath>& found) {
        for (const AssetPath& a : found) {
            if (seen.insert({a.kind, a.path}).second) preload.push_back(a);
        }
    }
};

SceneLoader::SceneLoader(World& world) : world_(world) {}

SceneLoader::~SceneLoader() = default;

SceneLoader& SceneLoader::Of(World& world) {
    if (auto* loader = world.GetSubsystem<SceneLoader>()) return *loader;
    return *world.AddSubsystem<SceneLoader>(world);
}

bool SceneLoader::ParseScene(const std::string& text, json& scene, std::string& error) {
    if (!TryParseJsonText(text, scene, error)) {
        error = Str("not valid JSON (", error, ")");
        return false;
    }
    if (!scene.is_object()) {
        error = "a scene file must hold a JSON object";
        return false;
    }
    // After a true result "objects" exists and is a list; BuildNow and Step rely on that when they
    // index it without a check.
    if (!scene.contains("objects")) scene["objects"] = json::array();
    if (!scene["objects"].is_array()) {
        error = "\"objects\" must be a list";
        return false;
    }
    return true;
}

void SceneLoader::BuildNow(World& world, const json& scene, const std::string& source) {
    ObjectBuilder builder(source);
    world.BeginBatch();
    try {
        for (const json& entry : scene["objects"]) builder.BuildSceneRoot(entry);
        builder.ResolveReferences();
    } catch (const std::exception& e) {
        // Caught here so that the batch is still closed; roots built before the failure are
        // awakened all the same.
        Log::Error("Scenes", Str("building '", source, "' failed part way: ", e.what()));
    }
    const World::Batch batch = world.EndBatch();
    world.AwakenBatch(batch);
}

void SceneLoader::Start(std::shared_ptr<SceneLoadOperation> operation, std::optional<std::filesystem::path> file) {
    auto load = std::make_unique<Load>();
    load->source = Str(Scenes::kFolder, operation->sceneName());
    load->operation = std::move(operation);
    // Without a file the phase stays Missing, and the failure is reported by this load's first
    // Step, not from inside Start.
    if (file) {
        load->phase = Load::Phase::Reading;
        load->read = std::make_shared<Load::ReadJob>();
        // The job holds its own reference to the ReadJob, so it can finish writing even if the
        // load is gone by then.
        LoadWorker::Post([job = load->read, file = std::move(*file)] {
            std::string bytes;
            // Both calls report through error; Step takes an empty one as success.
            if (Resources::ReadFile(file, bytes, job->error)) ParseScene(bytes, job->scene, job->error);
            job->isDone.store(true, std::memory_order_release);
        });
    }
    loads_.push_back(std::move(load));
}

void SceneLoader::BeginFrame() {
    if (!loads_.empty()) Step(*loads_.front());
}

void SceneLoader::Step(Load& load) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Always at least one item a frame, so a slow machine still moves on.
    // Frame-locked runs count items only, so the load ends in the same frame everywhere.
    const bool isFrameLocked = LoadWorker::IsFrameLocked();
    auto mayContinue = [&](std::size_t done) {
        return done == 0 ||
               (done < kItemsPerFrame &&
                (isFrameLocked || std::chrono::duration<double>(Clock::now() - start).count() < kFrameBudgetSeconds));
    };
    switch (load.phase) {
    case Load::Phase::Missing:
        load.operation->Fail(Str("'", load.source, "' is not in the asset roots"));
        loads_.pop_front();
        return;
    case Load::Phase::Reading: {
        LoadWorker::AwaitIfFrameLocked();
        if (!load.read->isDone.load(std::memory_order_acquire)) return;
        if (!load.read->error.empty()) {
            Log::Error("Scenes", Str("cannot load '", load.source, "': ", load.read->error));
            load.operation->Fail(Str("'", load.source, "': ", load.read->error));
            loads_.pop_front();
            return;
        }
        load.scene = std::move(load.read->scene);
        load.read.reset();
        load.builder = std::make_unique<ObjectBuilder>(load.source);
        std::vector<AssetPath> found;
        for (const json& entry : load.scene["objects"]) ObjectBuilder::CollectAssets(entry, found);
        load.Want(found);
        load.operation->Advance(0.1f);
        load.phase = Load::Phase::Preloading;
        return;
    }
    case Load::Phase::Preloading: {
        for (std::size_t n = 0; load.preloaded < load.preload.size() && mayContinue(n); ++n) {
            const AssetPath next = load.preload[load.preloaded++];  // a copy: Want may grow the list
            std::shared_ptr<Asset> asset = Resources::LoadOfKind(*next.kind, next.path);
            // What a prefab nests is known only once it is loaded, so its finds join the end of
            // the list. An asset that failed to load is passed over and still counts as done.
            if (asset && next.kind == &Prefab::Kind()) {
                std::vector<AssetPath> found;
                ObjectBuilder::CollectAssets(static_cast<const Prefab&>(*asset).root, found);
                load.Want(found);
            }
        }
        // The list grows as nested prefabs are read; Advance keeps the bar from going back.
        const float share = load.preload.empty() ? 1.f : static_cast<float>(load.preloaded) / load.preload.size();
        // With 3 of 10 loaded this gives 0.22. If the fourth adds ten more, 4 of 20 gives 0.18,
        // and the bar stays at 0.22.
        load.operation->Advance(0.1f + 0.4f * share);
        if (load.preloaded == load.preload.size()) load.phase = Load::Phase::Building;
        return;
    }
    case Load::Phase::Building: {
        const json& objects = load.scene["objects"];
        // Opened and closed within this one call, so the batch is not left open between frames.
        world_.BeginBatch(/*staged=*/true);
        try {
            for (std::size_t n = 0; load.built < objects.size() && mayContinue(n); ++n) {
                load.builder->BuildSceneRoot(objects[load.built++]);
            }
            // Only in the frame that builds the last root, since a reference may name any root of
            // the scene.
            if (load.built == objects.size()) load.builder->ResolveReferences();
        } catch (const std::exception& e) {
            Log::Error("Scenes", Str("building '", load.source, "' failed part way: ", e.what()));
            // Counts the rest as built, so the load goes on to Ready with the roots it has instead
            // of trying again next frame.
            load.built = objects.size();
        }
        World::Batch part = world_.EndBatch();
        load.batch.objects.insert(load.batch.objects.end(), part.objects.begin(), part.objects.end());
        const float share = objects.empty() ? 1.f : static_cast<float>(load.built) / objects.size();
        // With 5 of 20 roots built: 0.5 + 0.4 * 0.25 = 0.6.
        load.operation->Advance(0.5f + 0.4f * share);
        if (load.built == objects.size()) {
            load.operation->Advance(0.9f);
            load.phase = Load::Phase::Ready;
        }
        return;
    }
    case Load::Phase::Ready:
        return;
    }
}

void SceneLoader::EndFrame() {
    if (loads_.empty()) return;
    Load& load = *loads_.front();
    if (load.phase != Load::Phase::Ready || !load.operation->allowSceneActivation) return;
    auto operation = load.operation;
    auto batch = std::make_shared<World::Batch>(std::move(load.batch));
    loads_.pop_front();
    World& world = world_;
    world_.RunAfterFrame([&world, operation, batch] {
        // The new name is set before the awakening, so code that wakes up already finds its own
        // scene named as the active one. Finish comes last: whoever sees isDone after a switch
        // finds the new scene awake.
        world.UnloadSceneObjects();
        world.activeSceneName = operation->sceneName();
        world.AwakenBatch(*batch);
        operation->Finish();
    });
}

}  // namespace eng
