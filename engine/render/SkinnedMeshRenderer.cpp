#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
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


long CurrentFrame() { return World::Current() ? World::Current()->clock().frameCount() : -1; }

// The Animator that turns the bones of the part on `t`: the nearest one at or above it.
const Animator* SkeletonOf(Transform* t) {
    for (; t; t = t->parent()) {
        if (const Animator* animator = t->gameObject()->GetComponent<Animator>()) return animator;
    }
    return nullptr;
}

// Everything of a part's material a merged draw needs to share with the others.
bool SameLook(const Material& a, const Material& b) {
    if (&a == &b) return true;
    const MaterialRenderState sa = a.renderState(), sb = b.renderState();
    return sa.shader == sb.shader && sa.srcBlend == sb.srcBlend && sa.dstBlend == sb.dstBlend && sa.zWrite == sb.zWrite &&
           sa.cull == sb.cull && sa.isAlphaTested == sb.isAlphaTested && sa.cutoff == sb.cutoff &&
           sa.isPremultiplied == sb.isPremultiplied && sa.renderQueue == sb.renderQueue &&
           a.mainTexture() == b.mainTexture();
}

glm::vec4 PartLook(const Material& m) {
    const float gloss = m.renderState().shader == ShaderKind::Standard ? m.GetFloat("_Glossiness") : 0.f;
    const glm::vec3 emission = m.HasProperty("_EmissionColor") ? glm::vec3(m.GetColor("_EmissionColor")) : glm::vec3(0.f);
    return glm::vec4(emission, std::max(gloss, 0.f));
}

bool IsShown(const SkinnedMeshRenderer& r) { return r.isActiveAndEnabled() && !r.gameObject()->isStaged(); }

// Scaled to nothing (a body shrinking away): no space to put the mesh in, and nothing to see.
bool IsCollapsed(const glm::mat4& m) { return std::abs(glm::determinant(glm::mat3(m))) < 1e-12f; }

}  // namespace

// Parts of one skeleton drawn as one mesh, in the space of `space_` (the Animator's object;
// the world for a part drawn alone). Its vertices are the parts' at rest; each joint takes
// them from there to where its bone is now. The normals go into that space by the inverse
// transpose, so a squashed part that a bone turns keeps true normals.
class SkinGroup {
public:
    enum class Draw { Drawn, ByAnother, Apart };

    // Merges as many of `parts` (from `first` on) as the palette holds; `next` is where the
    // next group starts. Every part must be bound.
    static std::shared_ptr<SkinGroup> Build(Transform* space, const std::vector<SkinnedMeshRenderer*>& parts,
                                            std::size_t first, std::size_t& next, bool isMerged);

    // Still the parts, meshes and bones it was built from (checked once a frame).
    bool IsCurrent();
    Draw Fill(const SkinnedMeshRenderer* asking, DrawData& out);
    std::vector<SkinnedMeshRenderer*> parts() const;
    void MarkStale() { isStale_ = true; }
    // Groups these parts were in until now: kept for the rest of the frame, for the draws
    // already collected from them.
    void Retire(std::vector<std::shared_ptr<SkinGroup>> groups) {
        retired_ = std::move(groups);
        retiredFrame_ = CurrentFrame();
    }
    // Drawn (by its first shown part) in the current frame.
    bool wasDrawnThisFrame() const { return drawnFrame_ >= 0 && drawnFrame_ == CurrentFrame(); }

private:
    struct Member {
        Ref<SkinnedMeshRenderer> renderer;
        const Mesh* mesh = nullptr;
        std::uint64_t revision = 0;
        glm::mat4 meshToSpace{1.f};   // the part's mesh into the group's space, as built
        int ownJoint = 0;              // for vertices on no bone
        std::vector<int> boneJoint;    // the part's bone index → the group's joint
    };
    // The merged lists, made from the members as they were built; the most joints a vertex follows.
    int FillLists(Mesh& mesh) const;
    struct Joint {
        Ref<Transform> bone;
        glm::mat4 bind;   // from the group's space at rest to the bone's
    };
    void Update();

    glm::mat4 SpaceToWorld() const { return hasSpace_ ? space_->localToWorldMatrix() : glm::mat4(1.f); }

    Ref<Transform> space_;
    bool hasSpace_ = false;
    std::vector<Member> members_;
    std::vector<Joint> joints_;
    std::vector<Bounds> jointBoxes_;   // at rest, in the group's space: the vertices each joint moves
    std::vector<bool> hasBox_;
    std::shared_ptr<Mesh> mesh_;
    SkinPalette palette_;
    Bounds bounds_;
    glm::mat4 spaceToWorld_{1.f};
    long frame_ = -2;
    long checkedFrame_ = -2;
    long drawnFrame_ = -2;
    long builtFrame_ = -2;
    std::vector<std::shared_ptr<SkinGroup>> retired_;
    long retiredFrame_ = -2;
    bool wasCurrent_ = false;
    int leader_ = -1;                  // this frame: the member that draws the group
    bool drawsAsOne_ = true;           // this frame: every shown part shares its look
    bool isMerged_ = false;
    bool isStale_ = false;
};

std::shared_ptr<SkinGroup> SkinGroup::Build(Transform* space, const std::vector<SkinnedMeshRenderer*>& parts,
                                            std::size_t first, std::size_t& next, bool isMerged) {
    auto group = std::make_shared<SkinGroup>();
    group->space_ = space;
    group->hasSpace_ = space != nullptr;
    group->isMerged_ = isMerged;
    const glm::mat4 worldToSpace = glm::inverse(group->SpaceToWorld());

    const auto jointOf = [&group](Transform* bone, const glm::mat4& bind) {
        for (std::size_t j = 0; j < group->joints_.size(); ++j) {
            if (group->joints_[j].bone.Get() == bone && group->joints_[j].bind == bind) return static_cast<int>(j);
        }
        group->joints_.push_back({bone, bind});
        return static_cast<int>(group->joints_.size()) - 1;
    };

    next = first;
    for (; next < parts.size(); ++next) {
        SkinnedMeshRenderer* part = parts[next];
        const std::vector<Ref<Transform>>& bones = part->bones_;
        const std::size_t partIndex = group->members_.size();
        // Room for every bone and the part itself as new joints, and one more part.
        if (partIndex >= static_cast<std::size_t>(isMerged ? SkinPalette::kMaxParts : 1) ||
            (partIndex > 0 && group->joints_.size() + bones.size() + 1 > static_cast<std::size_t>(SkinPalette::kMaxJoints))) {
            break;
        }
        Member member;
        member.renderer = part;
        member.mesh = part->sharedMesh.get();
        member.revision = part->sharedMesh->revision();
        member.meshToSpace = worldToSpace * part->transform()->localToWorldMatrix();
        const glm::mat4 spaceToMesh = glm::inverse(member.meshToSpace);
        // A vertex on no bone (or on a bone that is gone) stays where the part puts it.
        member.ownJoint = jointOf(part->transform(), spaceToMesh);
        member.boneJoint.resize(bones.size());
        for (std::size_t b = 0; b < bones.size(); ++b) {
            Transform* bone = bones[b].Get();
            member.boneJoint[b] = bone ? jointOf(bone, part->bindposes_[b] * spaceToMesh) : member.ownJoint;
        }
        group->members_.push_back(std::move(member));
    }

    group->mesh_ = Mesh::Create(Str(parts[first]->gameObject()->name, isMerged ? " (Merged skin)" : " (Skin)"));
    const int influences = group->FillLists(*group->mesh_);
    const std::vector<glm::vec3>& positions = group->mesh_->vertices();
    const std::vector<BoneWeight>& weights = group->mesh_->boneWeights();
    group->jointBoxes_.assign(group->joints_.size(), Bounds{});
    group->hasBox_.assign(group->joints_.size(), false);
    for (std::size_t v = 0; v < positions.size(); ++v) {
        for (int k = 0; k < 4; ++k) {
            if (weights[v].weight[k] <= 0.f) continue;
            const auto j = static_cast<std::size_t>(weights[v].boneIndex[k]);
            if (!group->hasBox_[j]) group->jointBoxes_[j] = Bounds{positions[v], glm::vec3(0.f)};
            else group->jointBoxes_[j].Encapsulate(positions[v]);
            group->hasBox_[j] = true;
        }
    }
    // Only the vertex shader reads the lists, and the joint boxes above give the bounds: they
    // leave main memory once uploaded (or a frame later, for a group nobody saw) and are made
    // again from the parts when a renderer needs them.
    group->mesh_->isDrawOnly = true;
    group->mesh_->refillLists = [raw = group.get()](Mesh& mesh) { raw->FillLists(mesh); };
    group->builtFrame_ = CurrentFrame();
    group->palette_.joints.assign(group->joints_.size(), glm::mat4(1.f));
    group->palette_.influences = influences > 2 ? 4 : influences;
    if (isMerged) {
        group->palette_.partColors.assign(group->members_.size(), glm::vec4(1.f));
        group->palette_.partLooks.assign(group->members_.size(), glm::vec4(0.f));
    }
    return group;
}

int SkinGroup::FillLists(Mesh& mesh) const {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
    std::vector<int> triangles;
    std::vector<BoneWeight> weights;
    std::vector<std::uint8_t> partOf;
    int influences = 1;
    for (std::size_t partIndex = 0; partIndex < members_.size(); ++partIndex) {
        const Member& member = members_[partIndex];
        const SkinnedMeshRenderer* part = member.renderer.Get();
        // A part gone: the group is built again before it draws.
        if (!part) return influences;
        const Mesh& partMesh = *member.mesh;
        const glm::mat3 normalToSpace = glm::transpose(glm::inverse(glm::mat3(member.meshToSpace)));
        const int base = static_cast<int>(positions.size());
        const std::size_t n = partMesh.vertices().size();
        const bool hasUv = partMesh.uv().size() == n, hasColors = partMesh.colors().size() == n;
        const bool hasNormals = part->restNormals_.size() == n;
        for (std::size_t v = 0; v < n; ++v) {
            positions.push_back(glm::vec3(member.meshToSpace * glm::vec4(partMesh.vertices()[v], 1.f)));
            const glm::vec3 normal = hasNormals ? normalToSpace * part->restNormals_[v] : glm::vec3(0.f, 1.f, 0.f);
            const float length = glm::length(normal);
            normals.push_back(length > 1e-12f ? normal / length : glm::vec3(0.f, 1.f, 0.f));
            uv.push_back(hasUv ? partMesh.uv()[v] : glm::vec2(0.f));
            colors.push_back(hasColors ? partMesh.colors()[v] : glm::vec4(1.f));
            BoneWeight w;
            float total = 0.f;
            if (v < part->weights_.size() && !member.boneJoint.empty()) {
                const BoneWeight& given = part->weights_[v];
                std::size_t used = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    if (given.weight[k] <= 0.f) continue;
                    w.boneIndex[used] = member.boneJoint[static_cast<std::size_t>(given.boneIndex[k])];
                    w.weight[used] = given.weight[k];
                    total += given.weight[k];
                    ++used;
                }
                influences = std::max(influences, static_cast<int>(used));
            }
            if (total <= 0.f) w = BoneWeight{{member.ownJoint, 0, 0, 0}, {1.f, 0.f, 0.f, 0.f}};
            weights.push_back(w);
            partOf.push_back(static_cast<std::uint8_t>(partIndex));
        }
        for (int index : partMesh.triangles()) triangles.push_back(base + index);
    }
    mesh.SetVertices(std::move(positions));
    mesh.SetTriangles(std::move(triangles));
    mesh.SetNormals(std::move(normals));
    mesh.SetUV(std::move(uv));
    mesh.SetColors(std::move(colors));
    mesh.SetBoneWeights(std::move(weights));
    if (isMerged_) mesh.SetSkinParts(std::move(partOf));
    return influences;
}

bool SkinGroup::IsCurrent() {
    if (isStale_ || (hasSpace_ && !space_)) return false;
    const long frame = CurrentFrame();
    if (frame >= 0 && frame == checkedFrame_) return wasCurrent_;
    checkedFrame_ = frame;
    wasCurrent_ = false;
    for (const Member& m : members_) {
        const SkinnedMeshRenderer* r = m.renderer.Get();
        if (!r || r->sharedMesh.get() != m.mesh || m.mesh->revision() != m.revision) return false;
    }
    for (const Joint& j : joints_) {
        if (!j.bone) return false;
    }
    wasCurrent_ = true;
    return true;
}

std::vector<SkinnedMeshRenderer*> SkinGroup::parts() const {
    std::vector<SkinnedMeshRenderer*> out;
    for (const Member& m : members_) {
        if (SkinnedMeshRenderer* r = m.renderer.Get()) out.push_back(r);
    }
    return out;
}

void SkinGroup::Update() {
    const long frame = CurrentFrame();
    if (frame >= 0 && frame == frame_) return;
    frame_ = frame;
    if (!retired_.empty() && frame != retiredFrame_) retired_.clear();
    // Not drawn in the frame it was built (out of sight): its lists wait in the parts instead.
    if (frame != builtFrame_) mesh_->ReleaseCpuCopy();
    spaceToWorld_ = SpaceToWorld();
    const glm::mat4 worldToSpace = glm::inverse(spaceToWorld_);
    bool hasBounds = false;
    for (std::size_t j = 0; j < joints_.size(); ++j) {
        // A bone gone since the check keeps its last pose until the group is built again.
        if (const Transform* bone = joints_[j].bone.Get()) {
            palette_.joints[j] = worldToSpace * bone->localToWorldMatrix() * joints_[j].bind;
        }
        if (!hasBox_[j]) continue;
        const Bounds moved = jointBoxes_[j].Transformed(palette_.joints[j]);
        if (!hasBounds) {
            bounds_ = moved;
            hasBounds = true;
        } else {
            bounds_.Encapsulate(moved.min());
            bounds_.Encapsulate(moved.max());
        }
    }
    if (!isMerged_) {
        leader_ = 0;
        drawsAsOne_ = true;
        return;
    }
    leader_ = -1;
    drawsAsOne_ = true;
    const Material* look = nullptr;
    for (std::size_t p = 0; p < members_.size(); ++p) {
        const SkinnedMeshRenderer* r = members_[p].renderer.Get();
        if (!r) {
            palette_.partLooks[p].w = -1.f;
            continue;
        }
        const Material& material = *r->materialToDraw();
        palette_.partColors[p] = material.color();
        palette_.partLooks[p] = PartLook(material);
        if (!IsShown(*r)) {
            palette_.partLooks[p].w = -1.f;
            continue;
        }
        if (leader_ < 0) {
            leader_ = static_cast<int>(p);
            look = &material;
            // See-through parts draw farthest first, each alone; one mesh would blend them in
            // the order its triangles happen to come in.
            if (material.renderState().isTransparentQueue()) drawsAsOne_ = false;
        } else if (!SameLook(*look, material)) {
            drawsAsOne_ = false;
        }
    }
}

SkinGroup::Draw SkinGroup::Fill(const SkinnedMeshRenderer* asking, DrawData& out) {
    if (IsCollapsed(SpaceToWorld())) return Draw::ByAnother;
    Update();
    if (!drawsAsOne_) return Draw::Apart;
    if (leader_ < 0 || members_[static_cast<std::size_t>(leader_)].renderer.Get() != asking) return Draw::ByAnother;
    drawnFrame_ = CurrentFrame();
    out.mesh = mesh_.get();
    out.localToWorld = spaceToWorld_;
    out.skin = &palette_;
    out.localBounds = &bounds_;
    return Draw::Drawn;
}

void SkinnedMeshRenderer::Awake() {
    if (sharedMesh) Bind();
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
    bones_.assign(bones.begin(), bones.end());
    hasBones_ = true;
    isBound_ = false;
    if (group_) group_->MarkStale();
    alone_.reset();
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

void SkinnedMeshRenderer::Rebind() {
    hasBones_ = false;
    isBound_ = false;
    if (group_) group_->MarkStale();
    alone_.reset();
}

bool SkinnedMeshRenderer::EnsureBound() {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) return false;
    if (!isBound_ || boundMesh_ != mesh || boundRevision_ != mesh->revision()) return Bind();
    return true;
}

bool SkinnedMeshRenderer::Bind() {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh || mesh->vertexCount() == 0) return false;
    const std::vector<Ref<Transform>>& boneList = bones();
    const glm::mat4 meshToWorld = transform()->localToWorldMatrix();

    if (mesh->bindposes.size() == boneList.size()) {
        bindposes_ = mesh->bindposes;
    } else {
        bindposes_.clear();
        for (const auto& bone : boneList) {
            bindposes_.push_back(bone ? bone->worldToLocalMatrix() * meshToWorld : glm::mat4(1.f));
        }
    }
    const int boneCount = static_cast<int>(boneList.size());
    if (static_cast<int>(mesh->boneWeights().size()) == mesh->vertexCount()) {
        weights_ = mesh->boneWeights();
        for (BoneWeight& w : weights_) {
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

    if (static_cast<int>(mesh->normals().size()) == mesh->vertexCount()) {
        restNormals_ = mesh->normals();
    } else {
        const std::shared_ptr<Mesh> lit = Mesh::Create();
        lit->SetVertices(mesh->vertices());
        lit->SetTriangles(mesh->triangles());
        lit->RecalculateNormals();
        restNormals_ = lit->normals();
    }
    skinned_.reset();   // made by the first Skin(): the GPU path never needs it

    boundMesh_ = mesh;
    boundRevision_ = mesh->revision();
    isBound_ = true;
    skinnedFrame_ = -1;
    return true;
}

void SkinnedMeshRenderer::Skin(bool force) {
    const Mesh* mesh = sharedMesh.get();
    if (!EnsureBound()) return;
    if (!skinned_) {
        skinned_ = Mesh::Create(mesh->name + " (Skinned)");
        skinned_->isDynamic = true;
        skinned_->SetVertices(mesh->vertices());
        skinned_->SetTriangles(mesh->triangles());
        skinned_->SetUV(mesh->uv());
        skinned_->SetColors(mesh->colors());
        skinned_->SetNormals(restNormals_);
        skinnedFrame_ = -1;
    }
    const long frame = CurrentFrame();
    if (!force && frame >= 0 && frame == skinnedFrame_) return;
    skinnedFrame_ = frame;
    if (weights_.empty()) return;   // no bones: the rest pose is all there is

    const glm::mat4 worldToMesh = transform()->worldToLocalMatrix();
    const std::vector<Ref<Transform>>& boneList = bones_;
    std::vector<glm::mat4> skin(boneList.size(), glm::mat4(1.f));
    for (std::size_t b = 0; b < boneList.size(); ++b) {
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
        if (total <= 0.f) m = glm::mat4(1.f);
        positions_[v] = glm::vec3(m * glm::vec4(rest[v], 1.f));
        if (hasNormals) {
            const glm::vec3 n = glm::mat3(m) * restNormals[v];
            const float len = glm::length(n);
            normals_[v] = len > 1e-12f ? n / len : restNormals[v];
        }
    }
    skinned_->SetVertices(positions_);
    if (hasNormals) skinned_->SetNormals(normals_);
}

bool SkinnedMeshRenderer::GpuDrawData(DrawData& out) {
    if (!EnsureBound() || sharedMesh->triangles().empty()) return false;
    if (out.mergesSkins) {
        if (!group_ || !group_->IsCurrent()) {
            // Merge every drawable part of this skeleton on this layer, this one among them.
            std::vector<SkinnedMeshRenderer*> parts;
            const Animator* skeleton = SkeletonOf(transform());
            if (skeleton && IsCollapsed(skeleton->transform()->localToWorldMatrix())) return false;
            if (skeleton) {
                for (SkinnedMeshRenderer* part : skeleton->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
                    if (part->gameObject()->layer != gameObject()->layer || SkeletonOf(part->transform()) != skeleton) continue;
                    if (!part->EnsureBound() || part->sharedMesh->triangles().empty()) continue;
                    parts.push_back(part);
                }
            }
            // A part that joins after the others were drawn this frame draws alone until the next.
            bool isLate = false;
            std::vector<std::shared_ptr<SkinGroup>> retired;
            for (SkinnedMeshRenderer* part : parts) {
                if (!part->group_) continue;
                isLate = isLate || part->group_->wasDrawnThisFrame();
                if (std::find(retired.begin(), retired.end(), part->group_) == retired.end()) retired.push_back(part->group_);
            }
            if (group_ && std::find(retired.begin(), retired.end(), group_) == retired.end()) retired.push_back(group_);
            group_.reset();
            if (std::find(parts.begin(), parts.end(), this) == parts.end()) parts = {this};
            Transform* space = skeleton ? skeleton->transform() : nullptr;
            for (std::size_t first = 0, next = 0; first < parts.size(); first = next) {
                std::shared_ptr<SkinGroup> group = SkinGroup::Build(space, parts, first, next, true);
                group->Retire(retired);
                for (std::size_t p = first; p < next; ++p) parts[p]->group_ = group;
            }
            if (isLate) return AloneDrawData(out);
        }
        switch (group_->Fill(this, out)) {
        case SkinGroup::Draw::Drawn: return true;
        case SkinGroup::Draw::ByAnother: return false;
        case SkinGroup::Draw::Apart: break;
        }
    }
    return AloneDrawData(out);
}

bool SkinnedMeshRenderer::AloneDrawData(DrawData& out) {
    if (!alone_ || !alone_->IsCurrent()) {
        std::size_t next = 0;
        alone_ = SkinGroup::Build(nullptr, {this}, 0, next, false);
    }
    return alone_->Fill(this, out) == SkinGroup::Draw::Drawn;
}

std::vector<SkinnedMeshRenderer*> SkinnedMeshRenderer::mergedParts() const {
    return group_ && group_->IsCurrent() ? group_->parts() : std::vector<SkinnedMeshRenderer*>{};
}

bool SkinnedMeshRenderer::GetDrawData(const ViewPoint&, DrawData& out) {
    if (out.wantsGpuSkin) return GpuDrawData(out);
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
