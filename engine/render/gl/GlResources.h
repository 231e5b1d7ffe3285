#pragma once
// The GPU side of meshes, textures and render targets, made by the renderer on first use and
// hung on the asset (Mesh::gpuMesh, Texture::gpuTexture, Sprite::gpuTexture). Each object
// remembers the renderer's resource table: it frees its GL names when the asset goes, as long
// as the table (and so the context) is alive; when the renderer closes first, the table frees
// them all and the objects go quietly later. Private to the renderer; main thread only.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/render/gl/GlApi.h"

namespace eng {
class Mesh;
class Sprite;
class Texture;
class RenderTexture;
}  // namespace eng

namespace eng::gl {

class GlResources;

class GpuObject {
public:
    virtual ~GpuObject() = default;
    // Frees the GL names now (the context is current).
    virtual void DeleteNames() = 0;

    std::weak_ptr<GlResources> owner;
    std::uint64_t ownerSerial = 0;   // which table made it, checked without locking `owner`
};

struct GpuMesh final : GpuObject {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLuint skinVbo = 0;   // joints, weights and parts (attributes 9–11), for a mesh with bone weights
    GLsizei indexCount = 0;
    GLsizei vertexCount = 0;
    std::uint64_t revision = 0;
    ~GpuMesh() override;
    void DeleteNames() override;
};

struct GpuTexture final : GpuObject {
    GLuint texture = 0;
    std::uint64_t revision = 0;
    ~GpuTexture() override;
    void DeleteNames() override;
};

// A colour texture with a depth buffer to draw into.
struct GpuTarget final : GpuObject {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    ~GpuTarget() override;
    void DeleteNames() override;
    // (Re)creates the names at this size; false when the driver refuses the framebuffer.
    bool Ensure(int width, int height, bool withDepth);
};

class GlResources : public std::enable_shared_from_this<GlResources> {
public:
    GlResources();
    ~GlResources();

    // The mesh's buffers, uploaded now if it changed since; null for a mesh with no triangles.
    GpuMesh* Mesh(const eng::Mesh& mesh);
    // The texture to sample for these (uploaded or re-uploaded as needed).
    GLuint Texture(const eng::Texture& texture);
    GLuint Texture(const eng::Sprite& sprite);
    // The render texture's target, at its current size.
    GpuTarget* Target(const eng::RenderTexture& texture);
    // A 1×1 white texture: what untextured draws sample.
    GLuint White();

    // The joints' palette (and the parts' looks) the next skinned draw reads, in the vertex
    // shader's uniform block "Skin" at binding point kSkinBinding.
    static constexpr GLuint kSkinBinding = 0;
    void UploadSkin(const float* joints, int jointCount, const float* partColors, const float* partLooks, int partCount);

    // Per-instance data every mesh reads (attributes 4–8): a model matrix and a colour.
    struct Instance {
        float model[16];
        float color[4];
    };
    // Replaces the instance buffer's contents; a mesh drawn next draws these instances.
    void UploadInstances(const std::vector<Instance>& instances);

    // Frees every GL name still held (before the context goes).
    void ReleaseAll();
    void Forget(GpuObject* object) { live_.erase(object); }
    std::size_t liveCount() const { return live_.size(); }

private:
    template <typename T> std::shared_ptr<T> Make();
    template <typename T> T* Own(std::shared_ptr<void>& slot);

    GLuint InstanceBuffer();

    std::unordered_set<GpuObject*> live_;
    GLuint white_ = 0;
    GLuint instances_ = 0;
    GLuint skin_ = 0;
    std::vector<float> skinBlock_;
    std::uint64_t serial_;
};

}  // namespace eng::gl
