// The rampage's form on the player's creature: thorned legs grow out of it, the legs' movement
// walks the body with the stick (the stick's own movement switched off, so only one moves it),
// the follow camera takes the view from the orbit camera, and when the thirty seconds are up
// everything is as it was.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "game/core/GameCtrl.h"
#include "game/creature/Mimic.h"
#include "game/creature/Movement.h"
#include "game/creature/RampageForm.h"
#include "game/player/CameraControls.h"
#include "game/player/CameraCtrl.h"
#include "tests/fixtures/fight/PlayerWorld.h"

namespace {

class RampageFormTest : public tarsuvo_test::PlayerWorld {
protected:
    RampageFormTest() {
        eng::GameObject* floor = eng::GameObject::Create("Floor");
        floor->layer = eng::Layers::NameToLayer("Floor");
        auto* box = floor->AddComponent<eng::BoxCollider>();
        box->isStatic = true;
        box->size = glm::vec3(200.f, 0.2f, 200.f);
        box->center = glm::vec3(0.f, -0.1f, 0.f);
        auto* body = playerObject->AddComponent<eng::CharacterController>();
        body->radius = 0.4f;
        body->height = 1.2f;
        body->center = glm::vec3(0.f, 0.6f, 0.f);

        eng::GameObject* pivot = eng::GameObject::Create("CameraPivot");
        cameraObject = eng::GameObject::Create("Camera");
        cameraObject->transform()->SetParent(pivot->transform(), false);
        cameraObject->transform()->SetLocalPosition(glm::vec3(0.f, 0.5f, -3.5f));
        cameraObject->AddComponent<eng::Camera>();
        orbit = cameraObject->AddComponent<CameraControls>();
        orbit->CameraPivot = pivot;
        orbit->TargetBody = playerObject;
        GameManager::GetInstance()->cameraCtrl = orbit;
    }

    int GrownLegs() const {
        Mimic* mimic = form ? (form->legs ? form->legs->GetComponent<Mimic>() : nullptr) : nullptr;
        return mimic ? mimic->legCount : -1;
    }

    eng::GameObject* cameraObject = nullptr;
    CameraControls* orbit = nullptr;
    RampageForm* form = nullptr;
};

TEST_F(RampageFormTest, LegsCarryTheCreatureForTheRampageAndGoWithIt) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    Frames(2);
    player->StartRampage();
    form = playerObject->GetComponent<RampageForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsActive());
    ASSERT_TRUE(form->legs) << "the thorned legs grow";
    EXPECT_EQ(form->legs->transform()->parent(), playerObject->transform());
    EXPECT_FALSE(stick->isMove) << "the stick's own movement is off: the legs move the body";
    EXPECT_FALSE(orbit->enabled());
    CameraCtrl* follow = cameraObject->GetComponent<CameraCtrl>();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->enabled());
    Movement* walk = playerObject->GetComponent<Movement>();
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->enabled());

    // An attack's end hands the stick its movement back in every other form, but not here.
    player->SetJoystickMove(true);
    EXPECT_FALSE(stick->isMove);

    // A new model mid-rampage takes the creature's children, the legs too: they grow again.
    Build(MonsterType::DaXie);
    Frames(2);
    ASSERT_TRUE(form->legs);
    EXPECT_EQ(form->legs->transform()->parent(), playerObject->transform());

    const glm::vec3 from = playerObject->transform()->position();
    HoldStick();
    RunFor(3.0);
    const glm::vec3 to = playerObject->transform()->position();
    EXPECT_GT(to.z - from.z, 10.f) << "the stick's up is the world's z, at the legs' pace (" << walk->speed << " m/s)";
    EXPECT_NEAR(walk->speed, Movement::SpeedFor(DataManager::GetInstance().gameData.playerData.Speed, 2), 1e-4f);
    EXPECT_GT(GrownLegs(), 0) << "legs reach out ahead";
    const glm::vec3 facing = playerObject->transform()->forward();
    EXPECT_GT(facing.z, 0.9f) << "the creature faces where it goes";
    EXPECT_LT(glm::distance(cameraObject->transform()->position(), to + CameraCtrl::kFollowOffset * follow->followScale),
              0.5f)
        << "the follow camera keeps behind it";
    ReleaseStick();

    RunFor(PlayerCtrl::kRampageTime);
    EXPECT_EQ(player->doubleScale, 1);
    EXPECT_FALSE(form->IsActive());
    Frame();
    EXPECT_FALSE(form->legs);
    EXPECT_FALSE(walk->enabled());
    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(orbit->enabled()) << "the orbit camera has the view again";
    EXPECT_TRUE(stick->isMove) << "and the stick moves the creature again";
}

}  // namespace

namespace {

// Leaving the game for the start screen ends a rampage at once: nothing of it runs on there.
TEST_F(RampageFormTest, BackToTheStartScreenEndsTheRampage) {
    Build(MonsterType::Fuzhu);
    MakeJoystick();
    eng::GameObject::Create("BigScene")->AddComponent<GameCtrl>();
    Frames(2);
    player->StartRampage();
    form = playerObject->GetComponent<RampageForm>();
    ASSERT_TRUE(form && form->IsActive());
    GameManager::GetInstance()->BackMain();
    EXPECT_FALSE(form->IsActive());
    EXPECT_EQ(player->doubleScale, 1);
    EXPECT_EQ(player->rampageLeft, 0.f);
    EXPECT_TRUE(orbit->enabled());
}

}  // namespace
