// Cameras: world-to-screen projection and back, rays, field of view, target sizes, the main
// camera.

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "tests/engine/WorldTestSupport.h"

namespace {

using eng::Camera;

// Screen coordinates run into the hundreds, so callers pass a wider tolerance where pixels are
// compared after a projection.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Screen size is shared by the whole process. The fixture fixes it at 800×600, so the centre is
// (400, 300), and puts the old size back for later tests.
class RenderCamera : public eng::test::WorldTest {
protected:
    RenderCamera() {
        savedWidth_ = eng::Screen::width();
        savedHeight_ = eng::Screen::height();
        eng::Screen::SetSize(800, 600);
    }
    ~RenderCamera() override { eng::Screen::SetSize(savedWidth_, savedHeight_); }

    // Sets the pose before adding the camera. The returned pointer belongs to its game object and
    // dies with it.
    Camera* MakeCamera(const glm::vec3& position = glm::vec3(0.f), const glm::vec3& euler = glm::vec3(0.f)) {
        eng::GameObject* go = eng::GameObject::Create("Cam");
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }

    // Half of the 60° vertical field of view: at distance d the visible area reaches tan30 * d
    // above and below the centre.
    const float tan30 = std::tan(glm::radians(30.f));

private:
    int savedWidth_ = 0, savedHeight_ = 0;
};

// The z of `screen` is the distance along the view direction in world units, not a value between 0
// and 1.
struct ProjectionCase {
    const char* what;
    glm::vec3 world;
    glm::vec3 screen;
};

TEST_F(RenderCamera, ProjectsWhereTheLeftHandedViewPutsThings) {
    const Camera* cam = MakeCamera();   // at the origin looking along +z, 60° from bottom to top
    // At distance 10 the top edge is about 5.77 up, and the right edge is wider by the aspect of
    // 4:3, about 7.70. At distance 20 the edge lies at 11.55, so a height of 5.77 is halfway: 300
    // + 150 = 450.
    const float edgeY = tan30 * 10.f, edgeX = tan30 * (800.f / 600.f) * 10.f;
    const ProjectionCase cases[] = {
        {"ahead", {0, 0, 10}, {400, 300, 10}},
        {"top edge", {0, edgeY, 10}, {400, 600, 10}},
        {"bottom edge", {0, -edgeY, 10}, {400, 0, 10}},
        {"right edge (+x is right)", {edgeX, 0, 10}, {800, 300, 10}},
        {"halfway up, twice as far", {0, edgeY, 20}, {400, 450, 20}},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f);
    }
}

TEST_F(RenderCamera, FollowsItsObjectsPose) {
    // Turned a quarter right: looking along +x, with −z on its right.
    const Camera* cam = MakeCamera({5, 1, 0}, {0, 90, 0});
    // (15, 1, 0) lies 10 units along +x from the camera, which is straight ahead after the quarter
    // turn, so it lands in the centre with depth 10.
    ExpectNear(cam->WorldToScreenPoint({15, 1, 0}), {400, 300, 10}, 1e-2f);
    EXPECT_GT(cam->WorldToScreenPoint({15, 1, -1}).x, 400.f);
    EXPECT_GT(cam->WorldToScreenPoint({15, 2, 0}).y, 300.f);
    // Behind the camera: negative depth.
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, 0}).z, 0.f);
}

TEST_F(RenderCamera, ScreenToWorldUndoesWorldToScreen) {
    const Camera* cam = MakeCamera({1, 2, 3}, {20, -35, 0});
    for (const glm::vec3& p : {glm::vec3(4, 2, 10), glm::vec3(-3, 0, 12), glm::vec3(1, 5, 8)}) {
        const glm::vec3 screen = cam->WorldToScreenPoint(p);
        // The depth in z is what makes the way back unique; x and y alone describe a whole ray.
        ExpectNear(cam->ScreenToWorldPoint(screen), p, 2e-3f);
    }
}

TEST_F(RenderCamera, RaysLeaveThroughTheirPixel) {
    const Camera* cam = MakeCamera({0, 3, -4}, {15, 10, 0});
    const eng::Ray centre = cam->ScreenPointToRay({400, 300});
    ExpectNear(centre.direction, cam->transform()->forward(), 1e-4f);
    // Rays start on the near plane. Its distance equals nearClipPlane only through the centre;
    // towards a corner the start lies farther from the camera.
    EXPECT_NEAR(glm::length(centre.origin - cam->transform()->position()), cam->nearClipPlane, 1e-4f);

    const eng::Ray corner = cam->ScreenPointToRay({10, 590});
    EXPECT_NEAR(glm::length(corner.direction), 1.f, 1e-5f);
    // A point 25 deep under the same pixel has to lie on the ray, which ties the two conversions
    // together without a hand-made direction.
    const glm::vec3 target = cam->ScreenToWorldPoint({10, 590, 25});
    const glm::vec3 toTarget = glm::normalize(target - corner.origin);
    ExpectNear(toTarget, corner.direction, 1e-4f);
}

TEST_F(RenderCamera, ANarrowerFieldOfViewPushesPointsOutwards) {
    Camera* cam = MakeCamera();
    const glm::vec3 p(0, 1, 10);
    // Measured from the centre, because the field of view scales the offset and not the
    // coordinate. It is about 52 pixels here and 112 at 30°, a ratio of 2.155.
    const float wide = cam->WorldToScreenPoint(p).y - 300.f;
    cam->fieldOfView = 30.f;
    const float narrow = cam->WorldToScreenPoint(p).y - 300.f;
    EXPECT_NEAR(narrow / wide, tan30 / std::tan(glm::radians(15.f)), 1e-3f);
}

TEST_F(RenderCamera, ATargetTextureSetsThePixels) {
    Camera* cam = MakeCamera();
    EXPECT_EQ(cam->pixelWidth(), 800);
    cam->targetTexture = eng::RenderTexture::Create(256, 128);
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_EQ(cam->pixelHeight(), 128);
    // The aspect follows the texture, 256 / 128, and no longer the 800×600 screen.
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {128, 64, 5}, 1e-3f);
}

TEST_F(RenderCamera, AViewportRectangleTakesPartOfTheScreen) {
    Camera* cam = MakeCamera();
    // Fractions of the screen: x starts at 0.5 * 800 = 400 and the width is 400, so straight ahead
    // is at 600. Viewport coordinates refer to the camera's own rectangle, so there it stays 0.5.
    cam->rect = {0.5f, 0.f, 0.5f, 1.f};   // the right half
    EXPECT_EQ(cam->pixelRect().x, 400.f);
    EXPECT_EQ(cam->pixelWidth(), 400);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {600, 300, 5}, 1e-3f);
    ExpectNear(cam->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5}, 1e-5f);
}

TEST_F(RenderCamera, OrthographicKeepsSizeWithDistance) {
    Camera* cam = MakeCamera();
    cam->orthographic = true;
    // Half of the visible height in world units, so a point 5 up touches the top edge at any
    // distance.
    cam->orthographicSize = 5.f;
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 3}).y, 600.f, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 30}).y, 600.f, 1e-2f);
    // The pixel is well off centre, yet the direction is straight ahead: orthographic rays are
    // parallel and differ in their origin.
    ExpectNear(cam->ScreenPointToRay({100, 100}).direction, {0, 0, 1}, 1e-5f);
}

TEST_F(RenderCamera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Created first but without the tag, so creation order alone must not make it the main camera.
    Camera* untagged = MakeCamera();
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    first->gameObject()->tag = "MainCamera";
    second->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the object has the same effect as disabling the component: the camera is passed
    // over and also drops out of the list, which ignores tags.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{untagged});
    eng::DestroyImmediate(untagged->gameObject());
    EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
