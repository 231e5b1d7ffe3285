// Every object template and both scenes of the game load clean: no unknown component or field,
// no reference to a child that is not there, no resource path that names nothing. Each template
// is built in a booted game with a player in it, as the game would build it, and run a few frames.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/navigation/GeometryBuilder.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/StaticGeometry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scenes.h"
#include "game/player/PlayerCtrl.h"
#include "tests/fixtures/game/UiWorld.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(TARSUVO_SOURCE_DIR) / "assets";

bool IsProblem(const std::string& line) {
    // A machine without a sound card plays silently; that is the machine, not the asset.
    if (line.find("no sound device") != std::string::npos) return false;
    return line.find("warning: ") != std::string::npos || line.find("error: ") != std::string::npos;
}

// "Prefabs/Monster/Fuzhu" for assets/Prefabs/Monster/Fuzhu.prefab.json, every one, sorted.
std::vector<std::string> TemplatePaths() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets)) {
        const std::string file = entry.path().lexically_relative(kAssets).generic_string();
        const std::string suffix = ".prefab.json";
        if (file.size() > suffix.size() && file.ends_with(suffix)) paths.push_back(file.substr(0, file.size() - suffix.size()));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ContentEveryAssetTest : public tarsuvo_test::UiWorld {
protected:
    // A floor to stand and walk on, and a creature of the first kind on it.
    ContentEveryAssetTest() {
        eng::StaticGeometry geometry;
        eng::GeometryBuilder(geometry).Floor({0.f, 0.f, 0.f}, 80.f, 80.f);
        EXPECT_TRUE(eng::NavMesh::Bake(geometry));
        eng::GameObject* floor = eng::GameObject::Create("Floor");
        floor->layer = eng::Layers::NameToLayer("Floor");
        auto* box = floor->AddComponent<eng::BoxCollider>();
        box->isStatic = true;
        box->size = glm::vec3(80.f, 0.2f, 80.f);
        box->center = glm::vec3(0.f, -0.1f, 0.f);

        eng::GameObject* player = eng::GameObject::Create("Player");
        player->tag = "Player";
        player->transform()->SetPosition(glm::vec3(0.f, 0.f, -20.f));
        player->AddComponent<PlayerCtrl>()->UpdateModel(MonsterType::Fuzhu);
    }
    std::vector<std::string> ProblemsSince(std::size_t since) const {
        std::vector<std::string> problems;
        for (const std::string& line : eng::Log::LinesSince(since)) {
            if (IsProblem(line)) problems.push_back(line);
        }
        return problems;
    }
};

TEST_F(ContentEveryAssetTest, EveryTemplateBuildsAndRunsWithoutAProblem) {
    const std::vector<std::string> paths = TemplatePaths();
    ASSERT_GE(paths.size(), 30u) << "the creatures, people, effects, widgets and views";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::size_t since = eng::Log::NextIndex();
        auto prefab = eng::Resources::Load<eng::Prefab>(path);
        ASSERT_TRUE(prefab);
        // Widgets and views go under the canvas, everything else into the world.
        const bool isUi = path.starts_with("UI/") || path.starts_with("View/");
        eng::GameObject* go = eng::Instantiate(*prefab, isUi ? canvas : nullptr);
        ASSERT_NE(go, nullptr);
        Frames(3);
        EXPECT_EQ(ProblemsSince(since), std::vector<std::string>{});
        eng::Destroy(go);
        Frame();
    }
}

class ContentScenesTest : public tarsuvo_test::UiWorld {};

TEST_F(ContentScenesTest, BothScenesLoadWithoutAProblem) {
    eng::DontDestroyOnLoad(canvasObject);
    eng::DontDestroyOnLoad(eventSystemObject);
    for (const char* scene : {"LoadScene", "GameScene"}) {
        SCOPED_TRACE(scene);
        const std::size_t since = eng::Log::NextIndex();
        eng::Scenes::Load(scene);
        Frames(3);
        EXPECT_EQ(eng::World::Current()->activeSceneName, scene);
        std::vector<std::string> problems;
        for (const std::string& line : eng::Log::LinesSince(since)) {
            if (IsProblem(line)) problems.push_back(line);
        }
        EXPECT_EQ(problems, std::vector<std::string>{});
    }
}

}  // namespace
