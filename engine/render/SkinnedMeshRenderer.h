#pragma once
// A mesh that bends with joints: each vertex follows up to four bones (Transforms below
// `rootBone`, named by path), so a model whose joints the animator turns deforms with them.
// Skinned on the CPU once per frame, just before it is drawn.
//
// The mesh's rest pose is the pose of the bones when the renderer binds them (in Awake, so
// before any animation; or at SetBones, or at the first skinning of a mesh set later),
// unless the mesh brings its own bind poses (one per bone). A mesh without bone weights gets them
// from distance: each vertex follows its two nearest bones at rest, the nearer more. So a
// prefab can bend a primitive along a joint chain with no weight data at all:
//
//   {"type":"SkinnedMeshRenderer","mesh":"Capsule","rootBone":{"ref":"Tail"},
//    "bones":["", "Tip"], "material":{"shader":"Standard","color":[0.5,0.8,0.3,1]}}

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Ref.h"
#include "engine/render/BaseRenderer.h"
#include "engine/render/RenderFieldCodecs.h"

namespace eng {

class Mesh;
class Transform;

class SkinnedMeshRenderer : public BaseRenderer {
public:
    std::shared_ptr<Mesh> sharedMesh;     // in this object's space at rest
    Ref<Transform> rootBone;              // bone paths start here; empty: this object
    std::vector<std::string> bonePaths;   // "" is the root bone itself; "Leg/Foot" below it

    // Binds the rest pose, before any animation has moved the bones.
    void Awake() override;

    // Uses these bones in place of the paths (their order is the mesh's bone order).
    void SetBones(const std::vector<Transform*>& bones);
    // The bones in use; resolved from the paths on first use. An entry is empty when its
    // bone is gone (the vertices it moved stay at rest).
    const std::vector<Ref<Transform>>& bones();
    // Forgets the rest pose and the bones: the next skinning binds afresh.
    void Rebind();

    // Deforms the mesh for the bones' current poses (at most once a frame unless forced).
    void Skin(bool force = false);
    // The last deformed mesh, in this object's space; null before the first Skin().
    const std::shared_ptr<Mesh>& skinnedMesh() const { return skinned_; }
    // The weights in use (the mesh's, or those found from distance).
    const std::vector<BoneWeight>& boneWeights() const { return weights_; }

    bool GetDrawData(const ViewPoint& view, DrawData& out) override;

private:
    bool Bind();

    std::vector<Ref<Transform>> bones_;
    bool hasBones_ = false;           // bones_ resolved (from paths or SetBones)
    bool isBound_ = false;
    const Mesh* boundMesh_ = nullptr;
    std::uint64_t boundRevision_ = 0;
    std::vector<glm::mat4> bindposes_;   // mesh space → bone space at rest
    std::vector<BoneWeight> weights_;
    std::vector<glm::vec3> restNormals_;
    std::shared_ptr<Mesh> skinned_;
    long skinnedFrame_ = -1;
    std::vector<glm::vec3> positions_;   // scratch, reused every frame
    std::vector<glm::vec3> normals_;
};

}  // namespace eng
