/*
 * Finds cameras in the shared instance list and converts points between world, viewport and screen
 * pixels. The pixel rectangle, taken from the target's current size, feeds both the aspect ratio
 * and the screen conversions, so projection and picking agree. Screen conversions go through
 * viewport fractions in either direction, and rays are built from two unprojected points. Nothing
 * is cached: each call reads the transform and the fields afresh.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/InstanceList.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/render/RenderTexture.h"

namespace eng {
namespace {

bool IsLive(const Camera* c) { return c->isActiveAndEnabled() && !c->gameObject()->isStaged(); }

}  // namespace

Camera::Camera() { InstanceList<Camera>::Add(this); }

Camera::~Camera() { InstanceList<Camera>::Remove(this); }

const std::vector<Camera*>& Camera::all() { return InstanceList<Camera>::all(); }

Camera* Camera::main() {
    // When several live cameras carry the tag, the earliest in the list wins.
    for (Camera* c : all()) {
        if (IsLive(c) && c->gameObject()->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : all()) {
        if (IsLive(c)) out.push_back(c);
    }
    return out;
}

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }

int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    return {std::round(rect.x * w), std::round(rect.y * h), std::round(rect.width * w), std::round(rect.height * h)};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // A rectangle without height yields 1, which keeps the division by zero out of the projection.
    return r.height > 0.f ? r.width / r.height : 1.f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Only position and rotation enter the pose, so scaling the camera's object does not stretch
    // the view.
    const glm::mat4 pose = glm::translate(glm::mat4(1.f), t->position()) * glm::mat4_cast(t->rotation());
    // Our cameras look along +z; OpenGL's look along −z: flip z after moving into camera space.
    return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = projectionMatrix() * view;
    // In perspective w is zero for points level with the camera, so a tiny value stands in to
    // avoid dividing by zero. Points behind still get x and y, mirrored by the negative w; callers
    // must check z before using them.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const float distance = viewport.z;
    float halfHeight = orthographicSize;
    // In perspective the visible half height grows with distance: 60 degrees at 10 m gives
    // tan(30°) * 10, about 5.77 m. An orthographic view keeps the same half height at every
    // distance.
    if (!orthographic) halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * distance;
    const float halfWidth = halfHeight * aspect();
    // Fractions become offsets from the centre: x = 0.5 lands on the axis, and x = 0.75 lands
    // halfway to the right edge. The distance is negated because camera space looks down −z.
    const glm::vec4 view((viewport.x * 2.f - 1.f) * halfWidth, (viewport.y * 2.f - 1.f) * halfHeight, -distance, 1.f);
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * view);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const Rect r = pixelRect();
    // An empty rectangle gives 0 on that axis instead of dividing by zero; the distance passes
    // through unchanged.
    return {r.width > 0.f ? (screen.x - r.x) / r.width : 0.f, r.height > 0.f ? (screen.y - r.y) / r.height : 0.f,
            screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const glm::vec3 nearPoint = ViewportToWorldPoint({viewport, nearClipPlane});
    // One metre deeper is enough to fix the direction. Away from the centre of a perspective view
    // the two points lie more than a metre apart, hence the normalize.
    const glm::vec3 farPoint = ViewportToWorldPoint({viewport, nearClipPlane + 1.f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay(glm::vec2(ScreenToViewportPoint({screen, 0.f})));
}

ENG_REGISTER_COMPONENT(Camera)
    .Field("fieldOfView", &Camera::fieldOfView)
    .Field("nearClipPlane", &Camera::nearClipPlane)
    .Field("farClipPlane", &Camera::farClipPlane)
    .Field("orthographic", &Camera::orthographic)
    .Field("orthographicSize", &Camera::orthographicSize)
    .Field("clearFlags", &Camera::clearFlags)
    .Field("backgroundColor", &Camera::backgroundColor)
    .Field("cullingMask", &Camera::cullingMask)
    .Field("depth", &Camera::depth)
    .Field("targetTexture", &Camera::targetTexture);

}  // namespace eng
