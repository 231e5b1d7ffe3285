// Every body of the game scene stands on its own shadow: the player's creature (refitted when it
// evolves), a monster spawned into the game, the pick-ups and the food props, each with a
// footprint measured from its own model, and the creature's patch laid on the ground at its
// feet in the main camera's view.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/BlobShadowBatch.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameManager.h"
#include "game/enemy/BaseEnemy.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PropCtrl.h"
#include "tests/fixtures/game/FrameworkWorld.h"
#include "tests/fixtures/game/data/TempPrefsDir.h"

namespace {

using nlohmann::json;

// The shadow of `go` (on itself or, for a prop that hides its food, on the part it hides).
eng::BlobShadow* ShadowOf(eng::GameObject* go) {
    if (auto* own = go->GetComponent<eng::BlobShadow>()) return own;
    return go->GetComponentInChildren<eng::BlobShadow>(true);
}

class BodyShadowsTest : public tarsuvo_test::FrameworkWorld {
protected:
    BodyShadowsTest() : savedRoots_(eng::Resources::roots()) {
        eng::Resources::SetRoots({std::string(TARSUVO_SOURCE_DIR) + "/assets", TARSUVO_GENERATED_ASSET_DIR});
        eng::Screen::SetSize(1920, 1080);
        eng::GameObject* canvasObject = eng::GameObject::Create("Canvas", true);
        canvasObject->AddComponent<eng::Canvas>();
        canvasObject->AddComponent<eng::CanvasScaler>();
        eng::DontDestroyOnLoad(canvasObject);
        eng::GameObject* events = eng::GameObject::Create("EventSystem");
        events->AddComponent<eng::EventSystem>();
        eng::DontDestroyOnLoad(events);
        eng::Scenes::Load("GameScene");
        Frames(3);
        GameAutomation::Register();
    }
    ~BodyShadowsTest() override {
        eng::Resources::WaitForBackgroundWork();
        eng::Resources::SetRoots(savedRoots_);
    }

    json Ask(const json& command) { return json::parse(eng::Automation::Commands().Execute(command)); }

    tarsuvo_test::TempPrefsDir prefs;

private:
    std::vector<std::filesystem::path> savedRoots_;
};

TEST_F(BodyShadowsTest, TheCreatureAMonsterAndEveryPickUpAndPropCarryAShadow) {
    ASSERT_EQ(Ask({{"cmd", "begin"}, {"kind", 0}}).value("ok", false), true);
    Frames(2);
    PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
    ASSERT_NE(player, nullptr);
    eng::BlobShadow* own = player->GetComponent<eng::BlobShadow>();
    ASSERT_NE(own, nullptr) << "the creature has no shadow";
    // The footprint is the model's: about the body the creature keeps others away with.
    const glm::vec2 newborn = own->footprint().halfSize;
    EXPECT_GT(std::max(newborn.x, newborn.y), 0.5f * player->bodyRadius);
    EXPECT_LT(std::min(newborn.x, newborn.y), 4.f * player->bodyRadius);

    // Its patch lies on the ground at its feet in the main camera's view.
    eng::Camera* camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    eng::BlobShadowBatch batch;
    eng::BlobShadowBatch::View view;
    view.viewProj = camera->viewProjectionMatrix();
    view.eye = camera->transform()->position();
    view.cullingMask = camera->cullingMask;
    ASSERT_GE(batch.Build(view), 1);
    const glm::vec3 feet = player->transform()->position();
    float ground = 0.f;
    ASSERT_TRUE(batch.SampleGround(feet.x, feet.z, ground));
    bool isUnderFeet = false;
    for (int b = 0; b < batch.blobCount(); ++b) {
        const float* centre = batch.vertices()[static_cast<std::size_t>(b * eng::BlobShadowBatch::kVerticesPerBlob + 4)].position;
        isUnderFeet = isUnderFeet || (glm::distance(glm::vec2(centre[0], centre[2]), glm::vec2(feet.x, feet.z)) < 0.5f &&
                                      std::abs(centre[1] - ground) < 0.1f);
    }
    EXPECT_TRUE(isUnderFeet) << "no patch on the ground under the creature";

    // Evolved, the shadow fits the bigger body.
    player->UpdateModel(static_cast<MonsterType>(8));
    Frames(2);
    const glm::vec2 grown = player->GetComponent<eng::BlobShadow>()->footprint().halfSize;
    EXPECT_GT(grown.x * grown.y, 4.f * newborn.x * newborn.y) << "kind 8 stands on the newborn's shadow";

    // A monster spawned into the game.
    const glm::vec3 at = feet + glm::vec3(6.f, 0.f, 0.f);
    ASSERT_EQ(Ask({{"cmd", "spawn"}, {"kind", 3}, {"x", at.x}, {"z", at.z}}).value("ok", false), true);
    BaseEnemy* monster = GameManager::GetInstance()->enemys.back().Get();
    ASSERT_NE(monster, nullptr);
    eng::BlobShadow* its = monster->GetComponent<eng::BlobShadow>();
    ASSERT_NE(its, nullptr) << "the spawned monster has no shadow";
    EXPECT_GT(its->footprint().halfSize.x, 0.f);
    EXPECT_GT(its->footprint().halfSize.y, 0.f);

    // Every pick-up and every food prop.
    int pickUps = 0, props = 0;
    world.ForEachObject([&](eng::GameObject* go) {
        const bool isPickUp = go->tag == "Buff";
        const bool isProp = go->GetComponent<PropCtrl>() != nullptr;
        if (!isPickUp && !isProp) return;
        (isPickUp ? pickUps : props) += 1;
        eng::BlobShadow* shadow = ShadowOf(go);
        ASSERT_NE(shadow, nullptr) << go->name << " has no shadow";
        EXPECT_GT(shadow->footprint().halfSize.x, 0.1f) << go->name;
        EXPECT_GT(shadow->footprint().halfSize.y, 0.1f) << go->name;
    });
    EXPECT_GT(pickUps, 0);
    EXPECT_GT(props, 0);
}

}  // namespace
