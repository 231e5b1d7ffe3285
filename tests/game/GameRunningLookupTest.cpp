// GameCtrl::IsGameRunning keeps the "BigScene" it found between calls (every spawn area asks
// every physics step). The answer must stay the one a fresh search would give: through a
// scene switch that destroys the old loop and brings a new one, an object taking the freed
// slot, a renamed or deactivated loop object, and a world made current in place of the first.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "game/core/GameCtrl.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/UiWorld.h"

namespace {

class GameRunningLookupTest : public tarsuvo_test::UiWorld {
protected:
    GameRunningLookupTest() {
        eng::AudioSystem::SetSilent(true);
        const std::string loop =
            R"({"name":"BigScene","components":[{"type":"GameCtrl","maxEnemyCount":0,"moistrueTime":1000,"hungryTime":1000}]})";
        scenes.Write("Scenes/First.scene.json", R"({"name":"First","objects":[)" + loop + "]}");
        scenes.Write("Scenes/Second.scene.json", R"({"name":"Second","objects":[{"name":"Ground"},)" + loop + "]}");
        scenes.Write("Scenes/Bare.scene.json", R"({"name":"Bare","objects":[{"name":"Ground"}]})");
        eng::Resources::SetRoots({scenes.root(), std::string(TARSUVO_SOURCE_DIR) + "/assets", TARSUVO_GENERATED_ASSET_DIR});
    }

    void Switch(const char* scene) {
        eng::Scenes::Load(scene);
        Frames(2);
        ASSERT_EQ(world.activeSceneName, scene);
    }
    static GameCtrl* Loop() {
        eng::GameObject* go = eng::GameObject::Find("BigScene");
        return go ? go->GetComponent<GameCtrl>() : nullptr;
    }

    tarsuvo_test::TempAssetRoot scenes;
};

TEST_F(GameRunningLookupTest, FollowsTheLoopThroughSceneSwitches) {
    Switch("First");
    ASSERT_NE(Loop(), nullptr);
    EXPECT_FALSE(GameCtrl::IsGameRunning());
    Loop()->isPlaying = true;
    EXPECT_TRUE(GameCtrl::IsGameRunning());

    // The playing loop goes with its scene; the new scene's loop has not started.
    Switch("Second");
    ASSERT_NE(Loop(), nullptr);
    EXPECT_FALSE(GameCtrl::IsGameRunning());
    Loop()->isPlaying = true;
    EXPECT_TRUE(GameCtrl::IsGameRunning());

    // A scene without a loop: nothing runs, and objects made in the freed slots are not it.
    Switch("Bare");
    EXPECT_FALSE(GameCtrl::IsGameRunning());
    for (int i = 0; i < 8; ++i) eng::GameObject::Create("Other")->AddComponent<GameCtrl>()->isPlaying = true;
    EXPECT_FALSE(GameCtrl::IsGameRunning());

    Switch("First");
    Loop()->isPlaying = true;
    EXPECT_TRUE(GameCtrl::IsGameRunning());
}

TEST_F(GameRunningLookupTest, ARenamedOrInactiveLoopIsNotFoundAndAnotherOneIs) {
    Switch("First");
    GameCtrl* first = Loop();
    ASSERT_NE(first, nullptr);
    first->isPlaying = true;
    ASSERT_TRUE(GameCtrl::IsGameRunning());

    first->gameObject()->SetActive(false);
    EXPECT_FALSE(GameCtrl::IsGameRunning());
    first->gameObject()->SetActive(true);
    EXPECT_TRUE(GameCtrl::IsGameRunning());

    first->gameObject()->name = "OldScene";
    EXPECT_FALSE(GameCtrl::IsGameRunning());
    eng::GameObject* other = eng::GameObject::Create("BigScene");
    GameCtrl* second = other->AddComponent<GameCtrl>();
    EXPECT_FALSE(GameCtrl::IsGameRunning());
    second->isPlaying = true;
    EXPECT_TRUE(GameCtrl::IsGameRunning());

    // Destroyed at the end of the frame: the handle kept reads empty, nothing dangles.
    eng::Destroy(other);
    Frame();
    EXPECT_FALSE(GameCtrl::IsGameRunning());
}

TEST_F(GameRunningLookupTest, AnotherWorldMadeCurrentIsSearchedOnItsOwn) {
    Switch("First");
    Loop()->isPlaying = true;
    ASSERT_TRUE(GameCtrl::IsGameRunning());
    {
        auto other = std::make_unique<eng::World>();
        ASSERT_EQ(eng::World::Current(), other.get());
        EXPECT_FALSE(GameCtrl::IsGameRunning()) << "the other world has no loop";
    }
    EXPECT_FALSE(GameCtrl::IsGameRunning()) << "no world is current";
    Frame();  // the first world's frame makes it current again
    EXPECT_TRUE(GameCtrl::IsGameRunning());
}

}  // namespace
