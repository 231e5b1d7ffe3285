#pragma once
// A line through a list of points, drawn as a flat strip that turns to face the camera; its
// width and colour run from the first point (0) to the last (1). Without a material it draws
// unlit in its colours.
//
//   line->SetPositionCount(2);
//   line->SetPosition(0, from);
//   line->SetPosition(1, to);
//   line->widthCurve = eng::AnimationCurve::Linear(0.2f, 0.02f);   // a tapering leg

#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/AnimationCurve.h"
#include "engine/render/BaseRenderer.h"

namespace eng {

class LineRenderer : public BaseRenderer {
public:
    std::vector<glm::vec3> positions;     // world space, or this object's when !useWorldSpace
    bool useWorldSpace = true;
    bool loop = false;                    // joins the last point back to the first
    float startWidth = 0.1f;              // metres, used while widthCurve has no keys
    float endWidth = 0.1f;
    AnimationCurve widthCurve;            // over 0..1 along the line; keys replace start/end width
    float widthMultiplier = 1.f;
    glm::vec4 startColor{1.f};
    glm::vec4 endColor{1.f};

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Keeps the first points, adds copies of the last one (or of the origin).
    void SetPositionCount(int count);
    // Ignored (logged) outside 0..positionCount()-1.
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::span<const glm::vec3> points) { positions.assign(points.begin(), points.end()); }

    // Metres across at `t` along the line (0 first point, 1 last).
    float WidthAt(float t) const;
    glm::vec4 ColorAt(float t) const;

    bool GetDrawData(const ViewPoint& view, DrawData& out) override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override;

private:
    std::shared_ptr<Mesh> strip_;
};

}  // namespace eng
