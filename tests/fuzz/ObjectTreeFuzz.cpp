// The prefab and scene builder, on any text a prefab or scene file could hold, in a world
// without a window: a text with "objects" is read as a scene (the first scene's synchronous
// build), any other as a prefab (read by the prefab loader, then instantiated, under the canvas
// when it is a UI object). Either way the resources it names are listed as a scene load lists
// them, and the built objects run one frame. Nested prefabs and assets come from the game's
// own asset folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "game/core/JsonConfigData.h"
#include "game/framework/SingletonResets.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using nlohmann::json;

// The camera, event system and canvas every scene of the game has.
eng::RectTransform* BuildStage() {
    eng::GameObject* camera = eng::GameObject::Create("Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<eng::Camera>();
    eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    eng::GameObject* canvas = eng::GameObject::Create("Canvas", true);
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::CanvasScaler>();
    canvas->GetComponent<eng::Canvas>()->Refresh();
    return canvas->GetComponent<eng::RectTransform>();
}

void BuildScene(eng::World& world, const std::string& text) {
    json scene;
    std::string error;
    if (!eng::SceneLoader::ParseScene(text, scene, error)) return;
    std::vector<eng::AssetPath> assets;
    for (const json& entry : scene["objects"]) eng::ObjectBuilder::CollectAssets(entry, assets);
    eng::SceneLoader::BuildNow(world, scene, "Scenes/FuzzInput");
}

void BuildPrefab(const std::string& text, eng::RectTransform* canvas) {
    std::string error;
    const std::shared_ptr<eng::Asset> asset = eng::Prefab::Kind().decode("Prefabs/FuzzInput", text, error);
    if (!asset) return;
    const auto& prefab = static_cast<const eng::Prefab&>(*asset);
    std::vector<eng::AssetPath> assets;
    eng::ObjectBuilder::CollectAssets(prefab.root, assets);
    eng::Instantiate(prefab, prefab.root.contains("rect") ? canvas : nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarsuvo_fuzz::QuietLog();
    eng::Screen::SetSize(1920, 1080);
    JsonConfigData::InitJsonData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(tarsuvo_fuzz::Bytes(data, size));
    // Every input starts from the same process state, so a crash replays from its input alone.
    eng::Random::Seed(1);
    eng::Time::SetTimeScale(1.f);
    eng::Prefs::DeleteAll();
    {
        eng::World world;
        eng::RectTransform* canvas = BuildStage();
        const json peek = json::parse(text, nullptr, false);
        if (peek.is_object() && peek.contains("objects")) {
            BuildScene(world, text);
        } else {
            BuildPrefab(text, canvas);
        }
        world.Tick(1.0 / 60.0);
        eng::Resources::WaitForBackgroundWork();
        world.Tick(1.0 / 60.0);
        // The managers go before the world that holds their objects, as in a test's teardown.
        SingletonResets::ResetAllForTests();
    }
    return 0;
}
