// What the player sees of the rampage: the creature's own body outlined through the thorned legs
// that arch over it (a new model too), the legs themselves not, and nothing once it is over.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"
#include "engine/render/OutlineEffect.h"
#include "engine/scene/Layers.h"
#include "game/creature/RampageForm.h"
#include "game/player/CameraControls.h"
#include "tests/fixtures/fight/PlayerWorld.h"

namespace {

// An outline counts as drawn here only when the camera's OutlineEffect holds it, so the fixture
// sets up a camera with that effect as well as the player's surroundings.
class RampageViewTest : public tarsuvo_test::PlayerWorld {
protected:
    RampageViewTest() {
        eng::GameObject* floor = eng::GameObject::Create("Floor");
        floor->layer = eng::Layers::NameToLayer("Floor");
        auto* box = floor->AddComponent<eng::BoxCollider>();
        box->isStatic = true;
        box->size = glm::vec3(200.f, 0.2f, 200.f);
        // The box is 0.2 thick and centred at -0.1, so its top lies at y = 0. The controller
        // below, 1.2 high around 0.6, has its foot at the player's own origin, level with the
        // floor when the player is at y = 0.
        box->center = glm::vec3(0.f, -0.1f, 0.f);
        auto* body = playerObject->AddComponent<eng::CharacterController>();
        body->radius = 0.4f;
        body->height = 1.2f;
        body->center = glm::vec3(0.f, 0.6f, 0.f);

        eng::GameObject* pivot = eng::GameObject::Create("CameraPivot");
        eng::GameObject* cameraObject = eng::GameObject::Create("Camera");
        cameraObject->transform()->SetParent(pivot->transform(), false);
        cameraObject->AddComponent<eng::Camera>();
        effect = cameraObject->AddComponent<eng::OutlineEffect>();
        auto* orbit = cameraObject->AddComponent<CameraControls>();
        orbit->CameraPivot = pivot;
        orbit->TargetBody = playerObject;
        GameManager::GetInstance()->cameraCtrl = orbit;
    }

    // The creature's model: its child that is not the legs.
    eng::GameObject* Model() const {
        // With no form on the player the first child is taken. Look the model up again after each
        // Build instead of keeping the pointer, since a new model takes the old one's place.
        const RampageForm* form = playerObject->GetComponent<RampageForm>();
        for (eng::Transform* child : playerObject->transform()->children()) {
            if (!form || child->gameObject() != form->legs.Get()) return child->gameObject();
        }
        return nullptr;
    }
    // A null object gives false too, so a false answer says something about the outline only when
    // the object is known to exist; hence the asserts on Model() and on form->legs.
    bool IsDrawn(eng::GameObject* go) const {
        const auto* outline = go ? go->GetComponent<eng::Outline>() : nullptr;
        return outline && outline->isActiveAndEnabled() && effect->enabled() && effect->Contains(outline);
    }

    eng::OutlineEffect* effect = nullptr;
};

TEST_F(RampageViewTest, TheBodyIsOutlinedThroughTheLegsOnlyWhileTheRampageLasts) {
    Build(MonsterType::Fuzhu);
    Frames(2);
    ASSERT_NE(Model(), nullptr);
    EXPECT_FALSE(IsDrawn(Model()));

    player->StartRampage();
    Frames(2);
    const RampageForm* form = playerObject->GetComponent<RampageForm>();
    ASSERT_TRUE(form && form->legs);
    EXPECT_TRUE(IsDrawn(Model()));
    EXPECT_FALSE(IsDrawn(form->legs.Get())) << "the legs are not the body";

    // An evolution mid-rampage brings a new model: it is outlined too.
    Build(MonsterType::DaXie);
    Frames(2);
    EXPECT_TRUE(IsDrawn(Model()));

    // Ended by the call, without running out the clock. The model stays under the player, and only
    // its outline has to go.
    player->StopRampage();
    Frames(2);
    EXPECT_FALSE(IsDrawn(Model()));
}

}  // namespace
