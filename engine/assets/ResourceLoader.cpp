#include "engine/assets/ResourceLoader.h"

#include <atomic>
#include <exception>

#include "engine/assets/LoadWorker.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

// Shared by the loading thread, which fills it and then sets `isDone`, and the main thread,
// which reads it only after seeing `isDone`.
struct ResourceLoader::Job {
    std::atomic<bool> isDone{false};
    std::shared_ptr<Asset> asset;
    std::string error;
};

ResourceLoader::ResourceLoader(World& world) : world_(world) {
    order = -1000;  // before every other subsystem, so loads are in hand for the whole frame
}

ResourceLoader& ResourceLoader::Of(World& world) {
    if (auto* loader = world.GetSubsystem<ResourceLoader>()) return *loader;
    return *world.AddSubsystem<ResourceLoader>(world);
}

void ResourceLoader::AddRead(const AssetKind& kind, std::string path, std::filesystem::path file,
                             std::function<void(std::shared_ptr<Asset>)> complete) {
    auto job = std::make_shared<Job>();
    LoadWorker::Post([job, decode = kind.decode, path, file = std::move(file)] {
        std::string bytes;
        if (Resources::ReadFile(file, bytes, job->error)) job->asset = decode(path, std::move(bytes), job->error);
        job->isDone.store(true, std::memory_order_release);
    });
    pending_.push_back({&kind, std::move(path), std::move(job), nullptr, std::move(complete), world_.clock().frameCount()});
}

void ResourceLoader::AddReady(std::shared_ptr<Asset> asset, std::function<void(std::shared_ptr<Asset>)> complete) {
    pending_.push_back({nullptr, {}, nullptr, std::move(asset), std::move(complete), world_.clock().frameCount()});
}

void ResourceLoader::BeginFrame() {
    const long now = world_.clock().frameCount();
    if (!pending_.empty()) LoadWorker::AwaitIfFrameLocked();
    std::vector<Pending> ready;
    std::erase_if(pending_, [&](Pending& p) {
        if (p.frame >= now || (p.job && !p.job->isDone.load(std::memory_order_acquire))) return false;
        ready.push_back(std::move(p));
        return true;
    });
    // Callbacks may start more loads; those land in pending_ and wait for a later frame.
    for (Pending& p : ready) {
        std::shared_ptr<Asset> asset = std::move(p.asset);
        if (p.job) {
            if (p.job->asset) {
                // A synchronous load of the same path may have come first: hand out that one.
                asset = Resources::Store(*p.kind, p.path, std::move(p.job->asset));
            } else {
                Log::Error("Resources", Str("cannot read ", p.kind->typeName, " at '", p.path, "': ", p.job->error));
            }
        }
        if (!p.complete) continue;
        try {
            p.complete(std::move(asset));
        } catch (const std::exception& e) {
            Log::Error("Resources", Str("a load callback failed: ", e.what()));
        }
    }
}

}  // namespace eng
