/*
 * Turns the blobs a camera can see into one list of ground-hugging vertices. Build() first gathers
 * the active terrains that have a collider, then takes each blob through cheap rejections, a
 * ground lookup, sizing, the push away from the sun, frustum and fog tests, and last its grid of
 * vertices. SampleGround() serves both the body's height and each vertex, and reads the terrains
 * gathered by the latest Build(). FillIndices() depends on the vertex order Build() writes, so the
 * two must change together.
 */
#include "engine/render/BlobShadowBatch.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Frustum.h"
#include "engine/render/TerrainRenderer.h"

namespace eng {

void BlobShadowBatch::GatherGrounds() {
    grounds_.clear();
    for (TerrainRenderer* terrain : TerrainRenderer::all()) {
        if (!terrain->isActiveAndEnabled() || terrain->gameObject()->isStaged()) continue;
        const auto* collider = terrain->GetComponent<TerrainCollider>();
        if (!collider) continue;
        const glm::mat4& toWorld = terrain->transform()->localToWorldMatrix();
        grounds_.push_back({collider, glm::inverse(toWorld), toWorld});
    }
}

// Leaves `y` untouched when no terrain answers, which lets Build() preset a fallback height.
bool BlobShadowBatch::SampleGround(float x, float z, float& y) const {
    bool found = false;
    for (const Ground& g : grounds_) {
        const glm::vec4 local = g.toLocal * glm::vec4(x, 0.f, z, 1.f);
        float h = 0.f;
        if (!g.collider->SampleLocalHeight(local.x, local.z, h)) continue;
        const float world = (g.toWorld * glm::vec4(local.x, h, local.z, 1.f)).y;
        // Where terrains overlap, the highest one is the ground.
        if (!found || world > y) y = world;
        found = true;
    }
    return found;
}

int BlobShadowBatch::Build(const View& view) {
    vertices_.clear();
    GatherGrounds();
    if (grounds_.empty()) return 0;
    const Frustum frustum(view.viewProj);
    // How far a body's shadow falls from it per metre of height: none without a sun high enough.
    glm::vec2 lean(0.f);
    // The horizontal travel of the light per metre of fall: a direction with x 0.5 and y -0.5
    // leans 1 metre per metre. The threshold also keeps the divisor well away from zero.
    if (view.sunDirection.y < -0.2f) lean = glm::vec2(view.sunDirection.x, view.sunDirection.z) / -view.sunDirection.y;

    for (BlobShadow* blob : BlobShadow::all()) {
        if (!blob->isActiveAndEnabled()) continue;
        const GameObject* go = blob->gameObject();
        if (go->isStaged() || !(view.cullingMask & (1u << (go->layer & 31)))) continue;
        const BlobShadow::Footprint& foot = blob->footprint();
        if (foot.halfSize.x <= 0.f || foot.halfSize.y <= 0.f || blob->strength <= 0.f) continue;

        const glm::mat4& m = go->transform()->localToWorldMatrix();
        const glm::vec3 base(m * glm::vec4(foot.center.x, foot.bottom, foot.center.y, 1.f));
        float groundY = 0.f;
        if (!SampleGround(base.x, base.z, groundY)) continue;
        // A body sunk below the terrain counts as standing on it.
        const float height = std::max(base.y - groundY, 0.f);
        // With fadeHeight 3, a body 1.5 m up has a rise of 0.5. With fadeHeight at zero or below,
        // only a body touching the ground keeps its patch, and nothing is divided by zero.
        const float rise = blob->fadeHeight > 0.f ? height / blob->fadeHeight : (height > 0.f ? 1.f : 0.f);
        if (rise >= 1.f) continue;

        // The footprint's axes on the ground, turning with the body.
        const float reach = kSpread * (1.f - kShrink * rise);
        // The zero w leaves the translation out, so these are directions carrying the body's turn
        // and scale; clearing y then lays them flat.
        glm::vec3 across(m * glm::vec4(foot.halfSize.x, 0.f, 0.f, 0.f));
        glm::vec3 along(m * glm::vec4(0.f, 0.f, foot.halfSize.y, 0.f));
        across.y = along.y = 0.f;
        const float minHalf = 0.05f;
        // An axis that points almost straight up has next to no length on the ground. The fallback
        // keeps the divisions below away from zero.
        if (glm::length(across) < minHalf) across = glm::vec3(minHalf, 0.f, 0.f);
        if (glm::length(along) < minHalf) along = glm::vec3(0.f, 0.f, minHalf);
        // A slender body still stands on legs spread about it: no patch thinner than a blob.
        const float acrossLength = glm::length(across), alongLength = glm::length(along);
        // Half sides of 0.2 and 1 give a factor of 0.5 * 1 / 0.2 = 2.5, widening the narrow one to
        // 0.5. Both lengths were taken beforehand, so at most one of these two lines applies.
        if (acrossLength < kRoundness * alongLength) across *= kRoundness * alongLength / acrossLength;
        if (alongLength < kRoundness * acrossLength) along *= kRoundness * acrossLength / alongLength;
        // At a rise of 0.5 the reach is 1.2 * (1 - 0.25) = 0.9 of the half size.
        across *= reach;
        along *= reach;

        // Pushed away from the light by the body's height above the ground and a quarter of its
        // own, at most half its larger reach.
        const float scale = glm::length(glm::vec3(m[1]));
        // The scale brings the footprint's local height into world metres. A 1.8 m body on the
        // ground with a lean of 1 is pushed 0.45 m before the cap.
        glm::vec2 push = lean * (height + 0.25f * foot.height * scale);
        const float maxPush = 0.5f * std::max(glm::length(across), glm::length(along));
        if (const float len = glm::length(push); len > maxPush) push *= maxPush / len;
        const glm::vec3 centre(base.x + push.x, groundY, base.z + push.y);

        // Tall enough for a patch bent over a slope as steep as it is wide.
        const float halfWidth = std::abs(across.x) + std::abs(along.x), halfDepth = std::abs(across.z) + std::abs(along.z);
        const glm::vec3 reachBox(halfWidth, std::max({halfWidth, halfDepth, 0.5f}), halfDepth);
        if (!frustum.Intersects(Bounds{centre, reachBox})) continue;
        const float distance = glm::length(centre - view.eye);
        float strength = blob->strength * (1.f - rise);
        if (view.isFogEnabled) {
            if (distance >= view.fogEndDistance) continue;
            const float span = std::max(view.fogEndDistance - view.fogStartDistance, 0.001f);
            // With fog from 50 to 100 m, a patch 75 m away keeps half its strength.
            strength *= 1.f - std::clamp((distance - view.fogStartDistance) / span, 0.f, 1.f);
        }
        // Clamped after the fades, so a strength of 2 on a body at half its fade height still
        // gives a full 1.
        strength = std::min(strength, 1.f);
        if (strength < 1.f / 255.f) continue;

        const float lift = kLift + kLiftPerMetre * distance;
        for (int j = -1; j <= 1; ++j) {
            for (int i = -1; i <= 1; ++i) {
                glm::vec3 p = centre + across * static_cast<float>(i) + along * static_cast<float>(j);
                float y = groundY;
                SampleGround(p.x, p.z, y);   // past the terrain's edge: the centre's height
                // `i` runs fastest, so each run of three vertices is one row across, as
                // FillIndices() expects.
                vertices_.push_back({{p.x, y + lift, p.z}, {static_cast<float>(i), static_cast<float>(j)}, strength});
            }
        }
    }
    return blobCount();
}

// The indices depend on `count` alone, and those for fewer blobs are a prefix of those for more.
void BlobShadowBatch::FillIndices(std::vector<std::uint32_t>& out, int count) {
    out.clear();
    out.reserve(static_cast<std::size_t>(count) * kIndicesPerBlob);
    for (int b = 0; b < count; ++b) {
        const auto base = static_cast<std::uint32_t>(b * kVerticesPerBlob);
        for (std::uint32_t row = 0; row < 2; ++row) {
            for (std::uint32_t col = 0; col < 2; ++col) {
                // The first cell of blob 0 has a = 0 and c = 3, giving triangles 0, 3, 1 and 1, 3,
                // 4, where 4 is the patch's centre; blob 1 starts at 9.
                const std::uint32_t a = base + row * 3 + col, c = a + 3;
                out.insert(out.end(), {a, c, a + 1, a + 1, c, c + 1});
            }
        }
    }
}

}  // namespace eng
