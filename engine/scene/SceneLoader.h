#pragma once
// The part of Scenes that lives in a world: it steps the asynchronous scene loads of that world,
// one at a time in the order started, a slice of work each frame, and switches each one after
// the frame it is allowed in.

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Subsystem.h"

namespace eng {

class SceneLoadOperation;
class World;

class SceneLoader final : public Subsystem {
public:
    // Work per frame: at most this many resources or root objects, and no more once the time
    // budget is spent (always at least one).
    static constexpr std::size_t kItemsPerFrame = 8;
    static constexpr double kFrameBudgetSeconds = 0.004;

    explicit SceneLoader(World& world);
    ~SceneLoader() override;

    static SceneLoader& Of(World& world);

    // `file`: the scene file, or nothing when it was not found (the load then ends, switching nothing).
    void Start(std::shared_ptr<SceneLoadOperation> operation, std::optional<std::filesystem::path> file);
    std::size_t pendingCount() const { return loads_.size(); }

    void BeginFrame() override;
    void EndFrame() override;

    // Checks a scene file's text: a JSON object whose "objects", if present, is a list.
    static bool ParseScene(const std::string& text, nlohmann::json& scene, std::string& error);
    // Builds the scene's objects in one batch and awakens them (the old scene must be gone).
    static void BuildNow(World& world, const nlohmann::json& scene, const std::string& source);

private:
    struct Load;
    void Step(Load& load);

    World& world_;
    std::deque<std::unique_ptr<Load>> loads_;
};

}  // namespace eng
