#pragma once
// The part of Resources that lives in a world: it holds the asynchronous loads started in that
// world and completes them at the start of a later frame. Resources adds it to the current
// world on the first asynchronous load; when the world goes, its pending loads are dropped
// without calling back.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Subsystem.h"

namespace eng {

class World;

class ResourceLoader final : public Subsystem {
public:
    explicit ResourceLoader(World& world);

    // The loader of `world`, added on first use.
    static ResourceLoader& Of(World& world);

    // Reads and decodes `file` on the loading thread.
    void AddRead(const AssetKind& kind, std::string path, std::filesystem::path file,
                 std::function<void(std::shared_ptr<Asset>)> complete);
    // Nothing to read: completes with `asset` (which may be nullptr) in a later frame.
    void AddReady(std::shared_ptr<Asset> asset, std::function<void(std::shared_ptr<Asset>)> complete);

    std::size_t pendingCount() const { return pending_.size(); }

    void BeginFrame() override;

private:
    struct Job;
    struct Pending {
        const AssetKind* kind = nullptr;
        std::string path;
        std::shared_ptr<Job> job;          // null when nothing had to be read
        std::shared_ptr<Asset> asset;      // the result when there is no job
        std::function<void(std::shared_ptr<Asset>)> complete;
        long frame = 0;                    // the frame it was started in
    };

    World& world_;
    std::vector<Pending> pending_;
};

}  // namespace eng
