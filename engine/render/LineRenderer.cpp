/*
 * Turns a list of points into a camera-facing strip mesh, rebuilt on each GetDrawData call because
 * its shape depends on the view position. Points are brought into world space, widened sideways by
 * WidthAt, coloured by ColorAt and written into one Mesh that is created on the first draw and
 * then reused. The position setters only edit the list, so a change shows at the next GetDrawData.
 */
#include "engine/render/LineRenderer.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFieldCodecs.h"

namespace eng {

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the list. Added points coincide with the last one, so they add no
    // length until SetPosition moves them.
    if (count < 0) count = 0;
    const glm::vec3 fill = positions.empty() ? glm::vec3(0.f) : positions.back();
    positions.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer", Str("SetPosition(", index, ") on '", name(), "' with ", positionCount(),
                                       " points; call SetPositionCount first"));
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.f);
    return positions[static_cast<std::size_t>(index)];
}

float LineRenderer::WidthAt(float t) const {
    const float w = widthCurve.isEmpty() ? startWidth + (endWidth - startWidth) * glm::clamp(t, 0.f, 1.f)
                                         : widthCurve.Evaluate(t);
    return w * widthMultiplier;
}

glm::vec4 LineRenderer::ColorAt(float t) const { return glm::mix(startColor, endColor, glm::clamp(t, 0.f, 1.f)); }

bool LineRenderer::GetDrawData(const ViewPoint& view, DrawData& out) {
    std::vector<glm::vec3> points = positions;
    // A direction needs two points, and this also keeps the n - 1 divisor below from being zero.
    if (points.size() < 2) return false;
    if (!useWorldSpace) {
        const glm::mat4& toWorld = transform()->localToWorldMatrix();
        for (glm::vec3& p : points) p = glm::vec3(toWorld * glm::vec4(p, 1.f));
    }
    // The first point is repeated as an extra last one, so a loop of 3 points has n = 4 and t runs
    // 0, 1/3, 2/3, 1.
    if (loop) points.push_back(points.front());
    const std::size_t n = points.size();

    // Each point gets two vertices, across the line and across the view towards the camera.
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles;
    vertices.reserve(n * 2);
    colors.reserve(n * 2);
    uv.reserve(n * 2);
    glm::vec3 lastSide(0.f, 1.f, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
        // An inner point takes its direction from both neighbours, which evens out the corner; an
        // end point stands in for its missing neighbour.
        const glm::vec3 prev = points[i > 0 ? i - 1 : i];
        const glm::vec3 next = points[i + 1 < n ? i + 1 : i];
        glm::vec3 along = next - prev;
        glm::vec3 side = glm::cross(along, view.position - points[i]);
        const float length = glm::length(side);
        // Pointing at the camera, or a doubled point: keep the last good direction.
        side = length > 1e-9f ? side / length : lastSide;
        lastSide = side;
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float half = WidthAt(t) * 0.5f;
        vertices.push_back(points[i] - side * half);
        vertices.push_back(points[i] + side * half);
        const glm::vec4 c = ColorAt(t);
        colors.push_back(c);
        colors.push_back(c);
        uv.push_back({t, 0.f});
        uv.push_back({t, 1.f});
        if (i + 1 < n) {
            // Vertices a and a + 1 belong to this point, a + 2 and a + 3 to the next: i = 0 gives
            // triangles 0,1,3 and 0,3,2.
            const int a = static_cast<int>(i * 2);
            triangles.insert(triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    if (!strip_) {
        strip_ = Mesh::Create(name() + " (Line)");
        strip_->isDynamic = true;
    }
    // Vertices go first: the other setters reject lists that do not fit the current vertex count.
    strip_->SetVertices(std::move(vertices));
    strip_->SetTriangles(std::move(triangles));
    strip_->SetColors(std::move(colors));
    strip_->SetUV(std::move(uv));
    // Lit lines are lit as if they faced the camera.
    strip_->SetNormals(std::vector<glm::vec3>(static_cast<std::size_t>(strip_->vertexCount()), -view.forward));
    out.mesh = strip_.get();
    // The vertices are already in world space, so the object's own matrix must not be applied
    // again.
    out.localToWorld = glm::mat4(1.f);
    out.isTwoSided = true;
    return true;
}

std::shared_ptr<Material> LineRenderer::DefaultMaterial() const {
    static const std::shared_ptr<Material> unlit = [] {
        auto m = Material::Create("Unlit");
        m->name = "Default Line";
        m->SetInt("_Cull", 0);
        return m;
    }();
    return unlit;
}

ENG_REGISTER_COMPONENT(LineRenderer)
    .Base<BaseRenderer>()
    .Field("positions", &LineRenderer::positions)
    .Field("useWorldSpace", &LineRenderer::useWorldSpace)
    .Field("loop", &LineRenderer::loop)
    .Field("startWidth", &LineRenderer::startWidth)
    .Field("endWidth", &LineRenderer::endWidth)
    .Field("widthCurve", &LineRenderer::widthCurve)
    .Field("widthMultiplier", &LineRenderer::widthMultiplier)
    .Field("startColor", &LineRenderer::startColor)
    .Field("endColor", &LineRenderer::endColor);

}  // namespace eng
