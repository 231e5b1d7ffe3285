// What the orbit camera keeps out of the view: a tree crown between it and its rest place (the
// crown has no collider, only its renderer's box), and the land beyond the map's rim, where it
// swings up at the same distance and looks down at the creature as it does at rest.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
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
    // Degrees between the camera's view and the way to the pivot.
    float PivotAngle() const {
        const glm::vec3 toPivot = glm::normalize(Pivot()->position() - Cam()->position());
        return glm::degrees(std::acos(std::clamp(glm::dot(toPivot, Cam()->forward()), -1.f, 1.f)));
    }
};

// ---- crowns

TEST_F(CameraViewTest, ACrownOnTheWayStopsTheCameraOutsideItsBox) {
    // A 1.6 m ball centred on the way from the pivot (0, 1.5, 0) to the rest place (0, 2, -3.5).
    eng::GameObject* crown = Crown("crown_0", glm::vec3(0.f, 1.9f, -2.8f), 1.6f);
    Settle();
    const eng::Bounds box = crown->GetComponent<eng::MeshRenderer>()->worldBounds(eng::ViewPoint{});
    EXPECT_FALSE(IsInside(box, Cam()->position())) << "the camera sits inside the crown";
    EXPECT_GT(Cam()->position().z, box.max().z) << "between the creature and the crown";
    EXPECT_NEAR(controls->wallHit.z, box.max().z, 1e-3f);
}

TEST_F(CameraViewTest, OtherRenderersAndACrownAroundThePivotAreNoWall) {
    Crown("boulder", glm::vec3(0.f, 1.9f, -2.8f), 1.6f);   // a look without a collider, no crown
    Crown("crown_1", glm::vec3(0.f, 1.6f, 0.f), 1.f);       // the creature stands under a low bough
    Settle();
    EXPECT_NEAR(glm::distance(Cam()->localPosition(), kRest), 0.f, 1e-3f);
}

TEST_F(CameraViewTest, ACrownThatComesLaterIsSeenToo) {
    Settle();
    ASSERT_NEAR(glm::distance(Cam()->localPosition(), kRest), 0.f, 1e-3f);
    Crown("crown_2", glm::vec3(0.f, 1.9f, -2.8f), 1.6f);
    Settle();
    EXPECT_GT(Cam()->position().z, -2.f);
}

// ---- the rim

struct EdgeCase {
    const char* what;
    glm::vec3 body;
    float yaw;   // of the pivot, degrees: 0 rests the camera towards −z
};

class CameraEdgeTest : public CameraViewTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CameraEdgeTest, NearTheRimTheCameraSwingsUpInsideItAndStillFramesTheCreature) {
    Pivot()->SetEulerAngles(glm::vec3(0.f, GetParam().yaw, 0.f));
    body->transform()->SetPosition(GetParam().body);
    Settle();
    const float angle = PivotAngle();
    const glm::vec3 at = Cam()->position();
    const float limit = CameraControls::kViewRim + 1e-3f;
    EXPECT_LE(std::abs(at.x), limit) << "x " << at.x;
    EXPECT_LE(std::abs(at.z), limit) << "z " << at.z;
    EXPECT_NEAR(glm::distance(at, Pivot()->position()), glm::length(kRest), 1e-3f) << "the same distance";
    EXPECT_GT(at.y - Pivot()->position().y, kRest.y + 0.5f) << "higher than at rest";
    EXPECT_NEAR(angle, std::atan2(kRest.y, -kRest.z) * 180.f / 3.14159265f, 0.05f)
        << "the creature sits in the frame where it sits at rest";
    EXPECT_GT(glm::dot(Cam()->forward(), glm::vec3(0.f, -1.f, 0.f)), 0.3f) << "looking down";
}

INSTANTIATE_TEST_SUITE_P(CameraControls, CameraEdgeTest,
                         ::testing::Values(EdgeCase{"South", {10.f, 0.f, -85.f}, 0.f},
                                           EdgeCase{"North", {-3.f, 0.f, 85.5f}, 180.f},
                                           EdgeCase{"EastCorner", {85.f, 0.f, 85.f}, 225.f},
                                           EdgeCase{"West", {-86.f, 0.f, 0.f}, 90.f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraViewTest, AwayFromTheRimTheCameraRestsLevelWithThePivot) {
    body->transform()->SetPosition(glm::vec3(0.f, 0.f, 80.f));
    Settle();
    EXPECT_NEAR(glm::distance(Cam()->localPosition(), kRest), 0.f, 1e-3f);
    EXPECT_NEAR(glm::dot(Cam()->forward(), Pivot()->forward()), 1.f, 1e-5f);
}

}  // namespace
