// What the orbit camera keeps in the view: a tree crown (a renderer's box, no collider) that
// hides the creature or its foe fades instead of pulling the camera in; near the map's rim, and
// close up against a post, the pivot swings round the creature to the clear side at the same
// distance and with the same pitch, so the horizon stays in the view; a large foe pulls it back.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/core/JsonConfigData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/player/PlayerCtrl.h"
#include "tests/fixtures/fight/CameraWorld.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

class CameraViewTest : public tarsuvo_test::CameraWorld {
protected:
    // A ball of foliage as the scene has them: a renderer and no collider.
    eng::GameObject* Crown(const std::string& name, glm::vec3 at, float size) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(glm::vec3(size));
        go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::PrimitiveMesh::Shared(eng::PrimitiveType::Sphere);
        go->AddComponent<eng::MeshRenderer>();
        return go;
    }
    static bool IsInside(const eng::Bounds& box, const glm::vec3& p) {
        const glm::vec3 lo = box.min(), hi = box.max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    void Settle() {
        controls->TargetBodyRotateLerp = 30.f;
        for (int i = 0; i < 120; ++i) Frame(kDt);
    }
    // The rest position of kind `kind`, as the player controller gives it from the table.
    static glm::vec3 KindRest(int kind) {
        const auto& p = JsonConfigData::monsterSundry.at(static_cast<std::size_t>(kind)).cameraPos;
        return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    }
    // The scene's rig looks down 20° at rest.
    void AimPivot(float yaw, float pitch = 20.f) { Pivot()->SetEulerAngles(glm::vec3(pitch, yaw, 0.f)); }
    static const eng::Material& MaterialOf(eng::GameObject* go) {
        return *go->GetComponent<eng::MeshRenderer>()->materialToDraw();
    }
    bool IsFaded(eng::GameObject* crown) const {
        return controls->IsCrownFaded(crown->GetComponent<eng::MeshRenderer>());
    }
    // An enemy of `radius` standing at `at`, in the game manager's list, in the fight or not.
    BaseEnemy* Foe(glm::vec3 at, float radius, States state) {
        eng::GameObject* go = eng::GameObject::Create("Foe");
        go->transform()->SetPosition(at);
        auto* agent = go->AddComponent<eng::NavMeshAgent>();
        agent->radius = radius;
        agent->height = 2.f * radius;
        auto* enemy = go->AddComponent<BaseEnemy>();
        enemy->SetEnabled(false);   // no thinking: it stays in the state it is given
        enemy->states = state;
        GameManager::GetInstance()->enemys.push_back(enemy);
        return enemy;
    }
    // Degrees the camera looks below the horizon.
    float ViewPitch() const { return glm::degrees(std::asin(std::clamp(-Cam()->forward().y, -1.f, 1.f))); }
    // Degrees between the camera's view and the way to the pivot.
    float PivotAngle() const {
        const glm::vec3 toPivot = glm::normalize(Pivot()->position() - Cam()->position());
        return glm::degrees(std::acos(std::clamp(glm::dot(toPivot, Cam()->forward()), -1.f, 1.f)));
    }
};

// ---- crowns

class CameraCrownTest : public CameraViewTest, public ::testing::WithParamInterface<int> {};

// A broad crown (3 m across) on the way from the pivot out to the kind's rest place.
TEST_P(CameraCrownTest, ACrownHidingTheCreatureFadesWhileTheCameraKeepsItsDistance) {
    const glm::vec3 restAt = KindRest(GetParam());
    controls->cameraStartPos = restAt;
    AimPivot(0.f);
    const glm::vec3 out = Pivot()->TransformPoint(restAt) - Pivot()->position();
    eng::GameObject* crown = Crown("crown_0", Pivot()->position() + out * 0.6f, 3.f);
    Settle();
    EXPECT_NEAR(glm::distance(Cam()->position(), Pivot()->position()), glm::length(restAt), 1e-3f)
        << "pulled in by the crown";
    EXPECT_TRUE(IsFaded(crown));
    const eng::Material& look = MaterialOf(crown);
    EXPECT_NEAR(look.color().a, CameraControls::kCrownAlpha, 1e-4f);
    EXPECT_TRUE(look.renderState().isBlended());
    EXPECT_FALSE(look.renderState().zWrite);
    EXPECT_TRUE(look.renderState().isTransparentQueue());

    // The creature walks off: the crown is drawn as it was.
    body->transform()->SetPosition(glm::vec3(30.f, 0.f, 0.f));
    Settle();
    EXPECT_FALSE(IsFaded(crown));
    EXPECT_EQ(MaterialOf(crown).color().a, 1.f);
    EXPECT_EQ(MaterialOf(crown).GetInt("_Mode"), 0);
    EXPECT_FALSE(MaterialOf(crown).renderState().isBlended());
    EXPECT_TRUE(MaterialOf(crown).renderState().zWrite);
}

INSTANTIATE_TEST_SUITE_P(CameraControls, CameraCrownTest, ::testing::Values(0, 4, 8, 11),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

TEST_F(CameraViewTest, ACrownFadesOverAQuarterSecondOfGameTime) {
    eng::GameObject* crown = Crown("crown_0", glm::vec3(0.f, 1.9f, -2.f), 1.6f);
    Frame(kDt);
    const float first = MaterialOf(crown).color().a;
    EXPECT_NEAR(first, 1.f - (1.f - CameraControls::kCrownAlpha) * static_cast<float>(kDt) / CameraControls::kCrownFadeTime,
                1e-4f);
    eng::Time::SetTimeScale(0.f);
    for (int i = 0; i < 30; ++i) Frame(kDt);
    EXPECT_EQ(MaterialOf(crown).color().a, first) << "the pause holds the fade";
    eng::Time::SetTimeScale(1.f);
    for (int i = 0; i < 14; ++i) Frame(kDt);
    EXPECT_NEAR(MaterialOf(crown).color().a, CameraControls::kCrownAlpha, 1e-4f);
}

TEST_F(CameraViewTest, TheCrownsOfOneTreeFadeTogetherAndNothingElseFades) {
    eng::GameObject* tree = eng::GameObject::Create("tree_1");
    eng::GameObject* low = Crown("crown_0", glm::vec3(0.f, 1.9f, -2.f), 1.6f);
    eng::GameObject* high = Crown("crown_1", glm::vec3(0.f, 5.f, 2.f), 1.6f);   // behind the creature
    low->transform()->SetParent(tree->transform(), true);
    high->transform()->SetParent(tree->transform(), true);
    eng::GameObject* elsewhere = Crown("crown_0", glm::vec3(6.f, 1.9f, -2.f), 1.6f);
    eng::GameObject* boulder = Crown("boulder", glm::vec3(0.f, 1.9f, -3.f), 1.f);   // a look, no crown
    Settle();
    EXPECT_TRUE(IsFaded(low));
    EXPECT_TRUE(IsFaded(high));
    EXPECT_FALSE(IsFaded(elsewhere));
    EXPECT_EQ(MaterialOf(elsewhere).color().a, 1.f);
    EXPECT_EQ(MaterialOf(boulder).color().a, 1.f);
    EXPECT_FALSE(MaterialOf(boulder).renderState().isBlended());
    EXPECT_NEAR(glm::distance(Cam()->localPosition(), kRest), 0.f, 1e-3f);
}

TEST_F(CameraViewTest, ACrownOverTheCreatureFadesAndOneThatComesLaterToo) {
    eng::GameObject* bough = Crown("crown_1", glm::vec3(0.f, 1.6f, 0.f), 1.f);   // the creature under a low bough
    Settle();
    EXPECT_TRUE(IsFaded(bough));
    eng::GameObject* later = Crown("crown_2", glm::vec3(0.f, 1.9f, -2.8f), 1.6f);
    Settle();
    EXPECT_TRUE(IsFaded(later));
    EXPECT_NEAR(glm::distance(Cam()->localPosition(), kRest), 0.f, 1e-3f);
}

TEST_F(CameraViewTest, ACrownHidingTheFoeInTheFightFadesAndOneHidingAnIdleEnemyDoesNot) {
    BaseEnemy* foe = Foe(glm::vec3(0.f, 0.f, 8.f), PlayerCtrl::kDefaultBodyRadius, States::Chase);   // no pull-back
    // Between the creature and the foe: the way from the camera to the creature misses it.
    eng::GameObject* crown = Crown("crown_0", glm::vec3(0.f, 1.6f, 4.f), 1.4f);
    Settle();
    EXPECT_TRUE(IsFaded(crown));
    foe->states = States::Idle;
    Settle();
    EXPECT_FALSE(IsFaded(crown));
}

// ---- a large foe

TEST_F(CameraViewTest, ALargeFoeInTheFightPullsTheCameraBackToFitIt) {
    const float own = PlayerCtrl::kDefaultBodyRadius;
    BaseEnemy* foe = Foe(glm::vec3(0.f, 0.f, 6.f), 3.f * own, States::Atk);   // 0.5 + 1.5 = twice as far
    Settle();
    EXPECT_NEAR(glm::distance(Cam()->position(), Pivot()->position()), 2.f * glm::length(kRest), 1e-3f);
    foe->transform()->SetPosition(glm::vec3(0.f, 0.f, CameraControls::kFightReach + 1.f));
    Settle();
    EXPECT_NEAR(glm::distance(Cam()->localPosition(), kRest), 0.f, 1e-3f) << "out of reach, back to rest";
}

// ---- posts

TEST_F(CameraViewTest, APostCloseBehindTheCreatureSwingsTheCameraToItsSideAtFullDistance) {
    Wall("post", glm::vec3(0.f, 2.f, -1.f), glm::vec3(0.4f, 6.f, 0.4f));
    Settle();
    const float yaw = CameraControls::GetInpectorEulers(Pivot()).y;
    EXPECT_NE(yaw, 0.f);
    EXPECT_LE(std::abs(yaw), CameraControls::kWallSwing);
    EXPECT_NEAR(glm::distance(Cam()->localPosition(), kRest), 0.f, 1e-3f) << "not pulled in";
    EXPECT_FALSE(eng::Physics::Linecast(Pivot()->position(), Cam()->position())) << "the post is in the way";
}

TEST_F(CameraViewTest, AWideWallCloseBehindStillPullsTheCameraInFrontOfIt) {
    Wall("house", glm::vec3(0.f, 2.f, -1.f), glm::vec3(6.f, 6.f, 0.2f));
    Settle();
    EXPECT_EQ(CameraControls::GetInpectorEulers(Pivot()).y, 0.f) << "no clear side within reach";
    EXPECT_GT(Cam()->position().z, -0.9f) << "in front of the wall";
}

// ---- the rim

struct EdgeCase {
    const char* what;
    glm::vec3 body;
    float yaw;   // of the pivot, degrees: 0 rests the camera towards -z; each one points it out of the rim
};

class CameraEdgeTest : public CameraViewTest, public ::testing::WithParamInterface<std::tuple<EdgeCase, int>> {};

TEST_P(CameraEdgeTest, AtTheRimTheCameraSwingsRoundInsideItAndKeepsItsDistanceAndHorizon) {
    const auto& [edge, kind] = GetParam();
    const glm::vec3 restAt = KindRest(kind);
    controls->cameraStartPos = restAt;
    AimPivot(edge.yaw);
    body->transform()->SetPosition(edge.body);
    Settle();
    const glm::vec3 at = Cam()->position();
    const float limit = CameraControls::kViewRim + 1e-3f;
    EXPECT_LE(std::abs(at.x), limit) << "x " << at.x;
    EXPECT_LE(std::abs(at.z), limit) << "z " << at.z;
    EXPECT_NEAR(glm::distance(at, Pivot()->position()), glm::length(restAt), 1e-2f) << "the same distance";
    EXPECT_NEAR(CameraControls::GetInpectorEulers(Pivot()).x, 20.f, 0.5f) << "the pitch is the player's";
    EXPECT_NEAR(ViewPitch(), 20.f, 0.5f) << "no look down onto the creature";
    const glm::vec3 f = Cam()->forward();
    EXPECT_GT(std::sqrt(f.x * f.x + f.z * f.z), 0.93f) << "the view runs out towards the horizon";
    EXPECT_LT(PivotAngle(), 0.5f + glm::degrees(std::atan2(std::abs(restAt.y), -restAt.z)))
        << "the creature sits in the frame where it sits at rest";
}

INSTANTIATE_TEST_SUITE_P(
    CameraControls, CameraEdgeTest,
    ::testing::Combine(::testing::Values(EdgeCase{"South", {10.f, 0.f, -87.5f}, 0.f},
                                         EdgeCase{"North", {-3.f, 0.f, 87.5f}, 180.f},
                                         EdgeCase{"East", {87.5f, 0.f, 5.f}, -90.f},
                                         EdgeCase{"West", {-87.5f, 0.f, 0.f}, 90.f},
                                         EdgeCase{"Corner", {87.5f, 0.f, 87.5f}, 225.f}),
                       ::testing::Values(0, 4, 11)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).what) + "Kind" + std::to_string(std::get<1>(info.param));
    });

TEST_F(CameraViewTest, AwayFromTheRimTheCameraRestsLevelWithThePivot) {
    body->transform()->SetPosition(glm::vec3(0.f, 0.f, 80.f));
    Settle();
    EXPECT_NEAR(glm::distance(Cam()->localPosition(), kRest), 0.f, 1e-3f);
    EXPECT_NEAR(glm::dot(Cam()->forward(), Pivot()->forward()), 1.f, 1e-5f);
    EXPECT_EQ(CameraControls::GetInpectorEulers(Pivot()).y, 0.f);
}

TEST_F(CameraViewTest, InACornerArenaPastTheRimOnlyTheOtherAxisHoldsTheCamera) {
    // 93 m east, in an arena whose own walls keep the camera in: it rests out east of the creature.
    AimPivot(-90.f);
    body->transform()->SetPosition(glm::vec3(93.f, 0.f, 70.f));
    Settle();
    EXPECT_NEAR(glm::distance(Cam()->localPosition(), kRest), 0.f, 1e-3f);
    EXPECT_EQ(CameraControls::GetInpectorEulers(Pivot()).y, -90.f);
    EXPECT_GT(Cam()->position().x, 93.f);
}

}  // namespace
