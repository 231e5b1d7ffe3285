#pragma once
// A mesh that bends with joints: each vertex follows up to four bones (Transforms below
// `rootBone`, named by path), so a model whose joints the animator turns deforms with them.
// The window renderer skins in its vertex shader: the vertices, bone weights and indices go to
// the GPU once and each frame only the joints' palette follows them. The parts of one skeleton
// (every skinned mesh below one Animator, on one layer) are merged into a single mesh the first
// time one of them is drawn, each part keeping its own colour, glossiness and emission and its
// own visibility; while their materials differ in anything else (one part faded, another
// not) each part draws alone. Skin() still bends the vertices on the CPU for whoever needs
// them there (bounds, tests); a run without a window never skins.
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
class SkinGroup;
class Transform;

// What the vertex shader needs for one skinned draw: per joint, from the drawn mesh's space at
// rest to where it is now (in the same space); for a merged mesh also per part its colour and
// (emission rgb, glossiness), a glossiness below zero hiding the part.
struct SkinPalette {
    static constexpr int kMaxJoints = 64;
    static constexpr int kMaxParts = 48;
    std::vector<glm::mat4> joints;
    std::vector<glm::vec4> partColors;
    std::vector<glm::vec4> partLooks;
    int influences = 1;   // the most joints any vertex follows (1, 2 or 4); its weights come first
};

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

    // The skinned meshes this one is drawn with (itself among them) once merged; empty before
    // it was drawn on the GPU or while it is not merged.
    std::vector<SkinnedMeshRenderer*> mergedParts() const;

private:
    friend class SkinGroup;
    bool Bind();
    bool EnsureBound();
    bool GpuDrawData(DrawData& out);
    bool AloneDrawData(DrawData& out);

    std::shared_ptr<SkinGroup> group_;   // merged with the other parts of its skeleton
    std::shared_ptr<SkinGroup> alone_;   // itself only, while the parts cannot merge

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
