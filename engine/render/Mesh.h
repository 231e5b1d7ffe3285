#pragma once
// Triangles with per-vertex positions, normals, texture coordinates and colours, in the
// object's local space. Front faces wind clockwise seen from outside, so a triangle (a, b, c)
// faces along (b − a) × (c − a). A mesh built in code can be rebuilt every frame (a growing
// leg, a line's tube): set the vertices first, then the triangles, then recompute normals.
//
//   mesh->Clear();
//   mesh->SetVertices(points);
//   mesh->SetTriangles(indices);
//   mesh->RecalculateNormals();
//
// The renderer uploads a mesh when it is first drawn and again after each change; it keeps
// its buffers in `gpuMesh`. Loaded from JSON by path ("Meshes/rock"): "vertices" [[x,y,z]...],
// "triangles" [i...], optionally "normals", "uv" [[u,v]...] and "colors" [[r,g,b,a]...].

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/Asset.h"
#include "engine/render/Bounds.h"

namespace eng {

// Up to four bones moving one vertex; the weights add up to 1 (unused slots weigh 0).
struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{0.f, 0.f, 0.f, 0.f};
};

class Mesh final : public Asset {
public:
    static std::shared_ptr<Mesh> Create(std::string name = {});

    // ---- geometry
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    const std::vector<glm::vec4>& colors() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Counts stay right after the lists were dropped (see isDrawOnly).
    int vertexCount() const { return isReleased_ ? releasedVertexCount_ : static_cast<int>(vertices_.size()); }
    int triangleCount() const { return isReleased_ ? releasedTriangleCount_ : static_cast<int>(triangles_.size() / 3); }

    // Also recomputes the bounds. Normals, texture coordinates, colours and bone weights of
    // another length are dropped, and so are triangles that point past the new vertices.
    void SetVertices(std::vector<glm::vec3> vertices);
    // These must have one entry per vertex, or none; a list of another length is refused.
    void SetNormals(std::vector<glm::vec3> normals);
    void SetUV(std::vector<glm::vec2> uv);
    void SetColors(std::vector<glm::vec4> colors);
    // Three indices per triangle, each below vertexCount(); a bad list is refused.
    void SetTriangles(std::vector<int> triangles);
    // Empties every list.
    void Clear();

    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // ---- skinning (see SkinnedMeshRenderer)
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    // Per vertex, for a mesh merged from several parts: which part it came from (0–255); the
    // GPU skinner gives each part its own colour and look. One per vertex, or none.
    const std::vector<std::uint8_t>& skinParts() const { return skinParts_; }
    void SetSkinParts(std::vector<std::uint8_t> parts);
    // Per bone: from the mesh's space to the bone's at rest. Empty: taken from the bones'
    // poses when a renderer first binds them.
    std::vector<glm::mat4> bindposes;

    // Changes with every edit; the renderer re-uploads when it differs from what it has.
    std::uint64_t revision() const { return revision_; }
    // Rebuilt often (every frame): the renderer keeps its buffers ready for rewriting.
    bool isDynamic = false;
    // For a shared primitive: its name ("Capsule"), written back to prefabs as that name.
    std::string primitiveName;

    // Set by the renderer when it uploads the mesh; its deleter frees the buffers.
    mutable std::shared_ptr<void> gpuMesh;

    // ---- the copy in main memory
    // Read by the GPU only (a merged skin): once the renderer has uploaded it, it drops the
    // vertex lists and keeps bounds, counts and revision. Nothing may read the lists of such a
    // mesh afterwards (they come back through refillLists).
    bool isDrawOnly = false;
    // Sets the lists of a draw-only mesh again when a renderer must upload it after they were
    // dropped (a new renderer, a lost context, a mesh dropped before it was first drawn).
    std::function<void(Mesh&)> refillLists;
    bool isCpuCopyReleased() const { return isReleased_; }
    // The renderer calls it after uploading a draw-only mesh; any edit brings the lists back.
    void ReleaseCpuCopy();

    static const AssetKind& Kind();

private:
    void Changed() {
        ++revision_;
        isReleased_ = false;
    }

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<glm::vec4> colors_;
    std::vector<int> triangles_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<std::uint8_t> skinParts_;
    Bounds bounds_;
    std::uint64_t revision_ = 1;
    bool isReleased_ = false;
    int releasedVertexCount_ = 0;
    int releasedTriangleCount_ = 0;
};

// Prefabs spell this type their own way; the codec is in RenderFieldCodecs.h.
template <typename T, typename Enable> struct FieldCodec;
template <> struct FieldCodec<std::shared_ptr<Mesh>, void>;

}  // namespace eng
