#pragma once
// The geometry of every BlobShadow a camera sees, laid on the terrain: per blob a 3 × 3 grid of
// vertices over its footprint, each at the ground's height below it, so a patch on a slope or
// across a ridge lies on the ground rather than cutting into it. Blobs outside the view, past
// the fog's end, on a layer the camera does not draw, risen past their fade height or with no
// terrain below them add nothing. Built each frame into storage kept from frame to frame (no
// allocation once it has grown); the window renderer draws the whole batch in one call.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace eng {

class TerrainCollider;

struct BlobShadowVertex {
    float position[3];   // world
    float corner[2];     // where in the patch: -1..1 across and along, the body's centre at 0
    float strength;      // how dark the patch is at its centre [0..1]
};

class BlobShadowBatch {
public:
    static constexpr int kVerticesPerBlob = 9;
    static constexpr int kIndicesPerBlob = 24;   // eight triangles
    static constexpr float kSpread = 1.2f;       // the patch's reach over the footprint's half size
    static constexpr float kShrink = 0.5f;       // the share of its size a patch loses on its way up
    // Metres above the terrain, plus a little per metre away: over the flat things laid on it
    // (paths, a few centimetres thick), low enough to read as the ground itself.
    static constexpr float kLift = 0.06f;
    static constexpr float kLiftPerMetre = 0.001f;
    static constexpr float kRoundness = 0.5f;    // the narrow side of a patch at least this share of the long one

    struct View {
        glm::mat4 viewProj{1.f};
        glm::vec3 eye{0.f};
        std::uint32_t cullingMask = ~0u;
        bool isFogEnabled = false;
        float fogStartDistance = 0.f;
        float fogEndDistance = 0.f;
        glm::vec3 sunDirection{0.f};   // the way the light travels; zero: no sun
    };

    // Lays out the blobs `view` sees; returns how many.
    int Build(const View& view);
    int blobCount() const { return static_cast<int>(vertices_.size()) / kVerticesPerBlob; }
    const std::vector<BlobShadowVertex>& vertices() const { return vertices_; }
    // The triangles of blobs [0, count), in the vertices' order.
    static void FillIndices(std::vector<std::uint32_t>& out, int count);

    // The height of the terrain below world (x, z) in `y`; false where there is none. Valid
    // after Build (the terrains are gathered there).
    bool SampleGround(float x, float z, float& y) const;

private:
    struct Ground {
        const TerrainCollider* collider;
        glm::mat4 toLocal;
        glm::mat4 toWorld;
    };
    void GatherGrounds();

    std::vector<Ground> grounds_;
    std::vector<BlobShadowVertex> vertices_;
};

}  // namespace eng
