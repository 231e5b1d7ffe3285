/*
 * Turns the live particles into one mesh of camera-facing quads, rebuilt on each GetDrawData call
 * because the corners depend on the view. Centres are brought into world space, put in drawing
 * order, then expanded to four vertices and two triangles each. The lists are moved into quads_,
 * which is created once and reused.
 */
#include "engine/render/ParticleRenderer.h"

#include <algorithm>
#include <numeric>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFieldCodecs.h"

namespace eng {

bool ParticleRenderer::GetDrawData(const ViewPoint& view, DrawData& out) {
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system || system->particleCount() == 0) return false;
    const std::vector<Particle>& particles = system->particles();
    const bool isLocal = !system->isWorldSpace;
    // Only the centres go through this matrix: the object's scale spreads local particles apart
    // but does not enlarge their quads.
    const glm::mat4 toWorld = isLocal ? transform()->localToWorldMatrix() : glm::mat4(1.f);

    std::vector<glm::vec3> centres(particles.size());
    for (std::size_t i = 0; i < particles.size(); ++i) {
        centres[i] = isLocal ? glm::vec3(toWorld * glm::vec4(particles[i].position, 1.f)) : particles[i].position;
    }
    std::vector<std::size_t> order(particles.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (isSortedByDistance) {
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            // Compares depth along the view direction, not straight-line distance; the greater
            // depth comes first.
            return glm::dot(centres[a] - view.position, view.forward) > glm::dot(centres[b] - view.position, view.forward);
        });
    }

    const std::size_t n = particles.size();
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec3> normals;
    std::vector<int> triangles;
    vertices.reserve(n * 4);
    colors.reserve(n * 4);
    uv.reserve(n * 4);
    triangles.reserve(n * 6);
    for (std::size_t i : order) {
        const Particle& p = particles[i];
        // A lifetime of zero or less counts as the end of life, which also avoids the division.
        // Age 1 of lifetime 4 gives 0.25, so the default tints leave an alpha factor of 0.75.
        const float life = p.lifetime > 0.f ? glm::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
        const float half = p.size * sizeOverLifetime.Evaluate(life) * 0.5f;
        const glm::vec4 c = p.color * glm::mix(startTint, endTint, life);
        const glm::vec3 r = view.right * half, u = view.up * half;
        const int base = static_cast<int>(vertices.size());
        // Lower left, upper left, upper right, lower right as the camera sees them; the texture
        // coordinates and both triangles rely on this order.
        vertices.insert(vertices.end(), {centres[i] - r - u, centres[i] - r + u, centres[i] + r + u, centres[i] + r - u});
        uv.insert(uv.end(), {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}});
        colors.insert(colors.end(), {c, c, c, c});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    normals.assign(vertices.size(), -view.forward);
    if (!quads_) {
        quads_ = Mesh::Create(name() + " (Particles)");
        quads_->isDynamic = true;
    }
    // Vertices go first, since the other setters check their lists against the new vertex count.
    quads_->SetVertices(std::move(vertices));
    quads_->SetTriangles(std::move(triangles));
    quads_->SetColors(std::move(colors));
    quads_->SetUV(std::move(uv));
    quads_->SetNormals(std::move(normals));
    out.mesh = quads_.get();
    // The vertices are already in world space; the object's matrix here would move local particles
    // twice.
    out.localToWorld = glm::mat4(1.f);
    out.isTwoSided = true;
    return true;
}

std::shared_ptr<Material> ParticleRenderer::DefaultMaterial() const {
    // Built on first use and returned to all particle renderers, so an edit to it shows in each of
    // them.
    static const std::shared_ptr<Material> additive = [] {
        auto m = Material::Create("Particles");
        m->name = "Default Particles";
        return m;
    }();
    return additive;
}

ENG_REGISTER_COMPONENT(ParticleRenderer)
    .Base<BaseRenderer>()
    .Field("sizeOverLifetime", &ParticleRenderer::sizeOverLifetime)
    .Field("startTint", &ParticleRenderer::startTint)
    .Field("endTint", &ParticleRenderer::endTint)
    .Field("isSortedByDistance", &ParticleRenderer::isSortedByDistance);

}  // namespace eng
