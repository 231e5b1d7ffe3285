/*
 * Turns a scene name into a scene switch on the current world, either by reading and parsing the
 * file at once and queueing the swap for after the frame, or by handing the located file to the
 * world's SceneLoader to step over several frames.
 */
#include "engine/scene/Scenes.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace eng {
namespace {

constexpr std::string_view kSceneExtensions[] = {Scenes::kExtension};

}  // namespace

void Scenes::Load(std::string_view name) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Scenes", Str("Load('", name, "'): there is no world to load it into; create the World first"));
        return;
    }
    const std::string source = Str(kFolder, name);
    const auto file = Resources::Locate(source, kSceneExtensions, "Scene");
    if (!file) return;
    std::string bytes, error;
    auto scene = std::make_shared<nlohmann::json>();
    // Parsing runs only if the read succeeded, so `error` holds the reason of whichever step
    // failed; the running scene is still untouched here.
    if (!Resources::ReadFile(*file, bytes, error) || !SceneLoader::ParseScene(bytes, *scene, error)) {
        Log::Error("Scenes", Str("cannot load '", source, "': ", error));
        return;
    }
    // `name` is only a view and may dangle by the time this runs, hence the string copy; sharing
    // the JSON keeps copies of the callback cheap.
    world->RunAfterFrame([world, scene, source, sceneName = std::string(name)] {
        // Must come first: BuildNow expects the old scene to be gone.
        world->UnloadSceneObjects();
        world->activeSceneName = sceneName;
        SceneLoader::BuildNow(*world, *scene, source);
    });
}

std::shared_ptr<SceneLoadOperation> Scenes::LoadAsync(std::string_view name) {
    auto operation = std::make_shared<SceneLoadOperation>(std::string(name));
    World* world = World::Current();
    if (!world) {
        Log::Error("Scenes", Str("LoadAsync('", name, "'): there is no world to load it into; create the World first"));
        // The caller still gets an operation, already failed, rather than null.
        operation->Fail("there is no world to load it into");
        return operation;
    }
    SceneLoader::Of(*world).Start(operation, Resources::Locate(Str(kFolder, name), kSceneExtensions, "Scene"));
    return operation;
}

}  // namespace eng
