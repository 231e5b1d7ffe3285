/*
 * Deforms a copy of a shared mesh on the CPU so that it follows a set of bones. Binding comes
 * first: it resolves the bones, settles bind poses and weights, and creates the output mesh.
 * Skinning then blends one matrix per vertex from the bones' current poses and writes positions
 * and normals into that output. A draw request triggers skinning, which binds again by itself when
 * the mesh or its revision differs from the bound one. Deformation starts from the rest data each
 * time, so errors don't build up over frames.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"

namespace eng {
namespace {

// Each vertex follows its two nearest bones at rest, weighted by the inverse fourth power of
// distance: firmly the nearer one, blending only where the two are about as near.
std::vector<BoneWeight> WeightsFromDistance(const std::vector<glm::vec3>& vertices, const glm::mat4& meshToWorld,
                                            const std::vector<glm::vec3>& bonePositions) {
    // Works in world space with squared distances. For bones 1 and 2 units away, d2 is 1 and 4,
    // the raw weights are 1 and 1/16, and the shares come out near 0.94 and 0.06.
    std::vector<BoneWeight> weights(vertices.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        const glm::vec3 p = glm::vec3(meshToWorld * glm::vec4(vertices[v], 1.f));
        int best[2] = {0, -1};
        float bestD[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        for (std::size_t b = 0; b < bonePositions.size(); ++b) {
            const glm::vec3 d = p - bonePositions[b];
            const float d2 = glm::dot(d, d);
            if (d2 < bestD[0]) {
                // The former nearest bone becomes the second nearest, so one pass over the bones
                // finds both.
                best[1] = best[0];
                bestD[1] = bestD[0];
                best[0] = static_cast<int>(b);
                bestD[0] = d2;
            } else if (d2 < bestD[1]) {
                best[1] = static_cast<int>(b);
                bestD[1] = d2;
            }
        }
        BoneWeight& w = weights[v];
        // Keeps the division finite for a vertex that sits exactly on a bone.
        const float eps = 1e-6f;
        const float w0 = 1.f / (bestD[0] * bestD[0] + eps);
        const float w1 = best[1] >= 0 ? 1.f / (bestD[1] * bestD[1] + eps) : 0.f;
        // With a single bone the second slot points at bone 0 with weight 0, which keeps the index
        // valid and leaves the first share at 1.
        w.boneIndex = {best[0], best[1] >= 0 ? best[1] : 0, 0, 0};
        w.weight = {w0 / (w0 + w1), w1 / (w0 + w1), 0.f, 0.f};
    }
    return weights;
}

}  // namespace

void SkinnedMeshRenderer::Awake() {
    if (sharedMesh) Bind();
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
    bones_.assign(bones.begin(), bones.end());
    hasBones_ = true;
    // Without a mesh the flag stays false, and the first Skin after one is set does the binding.
    isBound_ = false;
    if (sharedMesh) Bind();
}

const std::vector<Ref<Transform>>& SkinnedMeshRenderer::bones() {
    if (!hasBones_) {
        Transform* root = rootBone ? rootBone.Get() : transform();
        bones_.clear();
        for (const std::string& path : bonePaths) {
            Transform* bone = path.empty() ? root : root->Find(path);
            if (!bone) {
                Log::Warning("SkinnedMeshRenderer", Str("'", name(), "': no bone '", path, "' below '", root->name(),
                                                        "'; its vertices stay at rest (bone paths start at rootBone)"));
            }
            // A missing bone still takes its place in the list, since weights and bind poses refer
            // to bones by position.
            bones_.emplace_back(bone);
        }
        hasBones_ = true;
    }
    return bones_;
}

// Also drops a list given to SetBones: the next bind resolves bonePaths again. For a mesh without
// matching bind poses, the pose the bones have at that moment becomes the new rest pose.
void SkinnedMeshRenderer::Rebind() {
    hasBones_ = false;
    isBound_ = false;
}

bool SkinnedMeshRenderer::Bind() {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh || mesh->vertexCount() == 0) return false;
    const std::vector<Ref<Transform>>& boneList = bones();
    const glm::mat4 meshToWorld = transform()->localToWorldMatrix();

    if (mesh->bindposes.size() == boneList.size()) {
        // The mesh's own bind poses count when there is exactly one per bone; otherwise the
        // current pose serves as rest.
        bindposes_ = mesh->bindposes;
    } else {
        bindposes_.clear();
        for (const auto& bone : boneList) {
            // At rest, Skin's product worldToMesh * boneToWorld * bindpose cancels to the
            // identity, so the mesh appears undeformed until a bone moves relative to it.
            bindposes_.push_back(bone ? bone->worldToLocalMatrix() * meshToWorld : glm::mat4(1.f));
        }
    }
    const int boneCount = static_cast<int>(boneList.size());
    if (static_cast<int>(mesh->boneWeights().size()) == mesh->vertexCount()) {
        weights_ = mesh->boneWeights();
        for (BoneWeight& w : weights_) {
            // With four bones, an index of 7 becomes 3.
            for (int& i : w.boneIndex) i = std::clamp(i, 0, std::max(boneCount - 1, 0));
        }
    } else if (boneCount > 0) {
        std::vector<glm::vec3> bonePositions;
        for (std::size_t b = 0; b < boneList.size(); ++b) {
            // A bone that is gone sits where its bind pose says it was.
            bonePositions.push_back(glm::vec3(meshToWorld * glm::inverse(bindposes_[b]) * glm::vec4(0, 0, 0, 1)));
        }
        weights_ = WeightsFromDistance(mesh->vertices(), meshToWorld, bonePositions);
    } else {
        weights_.clear();
    }

    // The output is a mesh of its own, because sharedMesh may be in use by other objects and must
    // keep its rest shape.
    skinned_ = Mesh::Create(mesh->name + " (Skinned)");
    skinned_->isDynamic = true;
    skinned_->SetVertices(mesh->vertices());
    skinned_->SetTriangles(mesh->triangles());
    skinned_->SetUV(mesh->uv());
    skinned_->SetColors(mesh->colors());
    if (static_cast<int>(mesh->normals().size()) == mesh->vertexCount()) skinned_->SetNormals(mesh->normals());
    else skinned_->RecalculateNormals();
    // Kept apart because Skin overwrites the normals in skinned_, while each frame has to start
    // from the undeformed ones.
    restNormals_ = skinned_->normals();

    boundMesh_ = mesh;
    boundRevision_ = mesh->revision();
    isBound_ = true;
    // Clears the once-a-frame mark, so a fresh bind is skinned even if this frame was already
    // done.
    skinnedFrame_ = -1;
    return true;
}

void SkinnedMeshRenderer::Skin(bool force) {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) return;
    // The pointer catches a swapped mesh and the revision catches one edited in place; either
    // makes the cached weights and rest normals out of date.
    if (!isBound_ || boundMesh_ != mesh || boundRevision_ != mesh->revision()) {
        if (!Bind()) return;
    }
    // Without a current world the frame is -1, which turns the once-a-frame check off, so each
    // call skins.
    const long frame = World::Current() ? World::Current()->clock().frameCount() : -1;
    if (!force && frame >= 0 && frame == skinnedFrame_) return;
    skinnedFrame_ = frame;
    if (weights_.empty()) return;   // no bones: the rest pose is all there is

    const glm::mat4 worldToMesh = transform()->worldToLocalMatrix();
    const std::vector<Ref<Transform>>& boneList = bones_;
    std::vector<glm::mat4> skin(boneList.size(), glm::mat4(1.f));
    for (std::size_t b = 0; b < boneList.size(); ++b) {
        // Read from right to left: rest position into bone space, out to the world where the bone
        // is now, then back into this object's space. An empty bone keeps the identity, which
        // leaves its vertices at rest.
        if (Transform* bone = boneList[b].Get()) skin[b] = worldToMesh * bone->localToWorldMatrix() * bindposes_[b];
    }

    const std::vector<glm::vec3>& rest = mesh->vertices();
    const std::vector<glm::vec3>& restNormals = restNormals_;
    const bool hasNormals = restNormals.size() == rest.size();
    positions_.resize(rest.size());
    normals_.resize(hasNormals ? rest.size() : 0);
    for (std::size_t v = 0; v < rest.size(); ++v) {
        const BoneWeight& w = weights_[v];
        glm::mat4 m(0.f);
        float total = 0.f;
        for (int k = 0; k < 4; ++k) {
            if (w.weight[k] <= 0.f) continue;
            m += skin[static_cast<std::size_t>(w.boneIndex[k])] * w.weight[k];
            total += w.weight[k];
        }
        // A vertex with no positive weight would otherwise collapse to the origin under the zero
        // matrix.
        if (total <= 0.f) m = glm::mat4(1.f);
        positions_[v] = glm::vec3(m * glm::vec4(rest[v], 1.f));
        if (hasNormals) {
            // The 3x3 part leaves out translation, which must not affect a direction. Blending and
            // scale change the length, hence the normalising; a normal squashed to almost nothing
            // falls back to its rest value.
            const glm::vec3 n = glm::mat3(m) * restNormals[v];
            const float len = glm::length(n);
            normals_[v] = len > 1e-12f ? n / len : restNormals[v];
        }
    }
    skinned_->SetVertices(positions_);
    if (hasNormals) skinned_->SetNormals(normals_);
}

bool SkinnedMeshRenderer::GetDrawData(const ViewPoint&, DrawData& out) {
    // Must come before skinned_ is read, as this call may create or replace it.
    Skin();
    if (!skinned_ || skinned_->triangles().empty()) return false;
    out.mesh = skinned_.get();
    out.localToWorld = transform()->localToWorldMatrix();
    return true;
}

ENG_REGISTER_COMPONENT(SkinnedMeshRenderer)
    .Base<BaseRenderer>()
    .Field("mesh", &SkinnedMeshRenderer::sharedMesh)
    .Field("rootBone", &SkinnedMeshRenderer::rootBone)
    .Field("bones", &SkinnedMeshRenderer::bonePaths);

}  // namespace eng
