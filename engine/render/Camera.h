#pragma once
// A view of the world: the camera looks along its object's +z with +y up, through a
// perspective of `fieldOfView` degrees from bottom to top (or an orthographic box), and draws
// the objects on the layers of `cullingMask` into the screen or into `targetTexture`.
//
// Screen points are pixels from the lower-left corner of the screen (or of the target
// texture), y up; their z is the distance in front of the camera in metres. The UI places
// head bars and tips with WorldToScreenPoint, and its positions are in the same pixels.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Ray.h"

namespace eng {

class RenderTexture;

enum class CameraClearFlags {
    Skybox,       // the sky gradient of the render environment
    SolidColor,   // backgroundColor
    Depth,        // keeps the colour below (a camera drawn over another)
    Nothing,
};

class Camera : public Component {
public:
    // ---- projection
    float fieldOfView = 60.f;        // degrees, vertical [Limits: 1..179]
    float nearClipPlane = 0.3f;      // metres
    float farClipPlane = 1000.f;     // metres
    bool orthographic = false;
    float orthographicSize = 5.f;    // half the view's height in metres, when orthographic

    // ---- what and where it draws
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    std::uint32_t cullingMask = 0xffffffffu;   // layers drawn
    float depth = 0.f;                         // cameras draw in increasing depth
    Rect rect{0.f, 0.f, 1.f, 1.f};              // the part of the target, in fractions of it
    std::shared_ptr<RenderTexture> targetTexture;   // null: the screen

    Camera();
    ~Camera() override;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Every enabled camera on an active object, in creation order.
    static std::vector<Camera*> allCameras();
    // Every camera that exists (enabled or not).
    static const std::vector<Camera*>& all();

    // ---- size of what it draws into, in pixels
    int targetWidth() const;
    int targetHeight() const;
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    // ---- matrices (OpenGL's clip conventions: the view looks down −z)
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // ---- between the world and the screen
    // Pixels (x, y) and metres in front (z; negative behind the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Fractions of the camera's rectangle (0..1) and metres in front.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // The world point at screen pixel (x, y), z metres in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the pixel (x, y), into the scene.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
};

}  // namespace eng
