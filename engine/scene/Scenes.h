#pragma once
// Scenes: "Scenes/<Name>.scene.json" under the asset roots,
//   {"name":"GameScene", "objects":[ object entries as in prefabs (see ObjectBuilder.h) ]}
// with references relative to the scene: "/RootName/Child" or "RootName/Child".
//
// A switch always happens after the current frame: every object not marked DontDestroyOnLoad
// is destroyed, then the new scene's objects are built (or were built, for LoadAsync) and
// awakened, and World::activeSceneName is set. A scene that is missing or unreadable is logged
// and nothing is switched (LoadAsync's operation then holds the reason). Main thread only.

#include <memory>
#include <string_view>

#include "engine/scene/SceneLoadOperation.h"

namespace eng {

class Scenes {
public:
    static constexpr std::string_view kFolder = "Scenes/";
    static constexpr std::string_view kExtension = ".scene.json";

    // Reads the scene now and switches to it after the current frame.
    static void Load(std::string_view name);
    // Reads and builds the scene over several frames, then switches (see SceneLoadOperation).
    static std::shared_ptr<SceneLoadOperation> LoadAsync(std::string_view name);
};

}  // namespace eng
