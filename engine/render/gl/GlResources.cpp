/*
 * Turns meshes, textures, sprites and render textures into OpenGL objects on first use and hands
 * the same ones back until their source changes. Each asset carries a slot holding its GPU object.
 * Own checks that the slot's object belongs to this table and is still live, and makes a new one
 * otherwise; a revision number then decides whether meshes and textures are uploaded again. The
 * table keeps raw pointers to what it made, and the objects point back weakly, so either side may
 * go first without a GL name being deleted twice. These calls change GL bindings and need the
 * renderer's context current.
 */
#include "engine/render/gl/GlResources.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace eng::gl {
namespace {

// Each table takes the next number, so an object left in an asset's slot by another renderer is
// recognised by its serial, even if a later table lands at the same address.
std::uint64_t nextSerial = 1;

// One interleaved vertex: 12 bytes of position, 12 of normal, 8 of texture coordinate and 4 of
// colour make 36. The attribute pointers in Mesh are set from these offsets, so a changed field
// needs its pointer changed too.
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 36);

// The skinning data goes in a second buffer, so meshes without bones don't pay for it. Four
// joints, the part and three bytes of padding put the weights at offset 8, and their 16 bytes
// bring it to 24.
struct PackedSkin {
    std::uint8_t joints[4];
    std::uint8_t part;
    std::uint8_t pad[3];
    float weights[4];
};
static_assert(sizeof(PackedSkin) == 24);

// The shader's uniform block "Skin" (std140): 64 joints as the top three rows of their
// matrices, then 48 part colours and 48 looks.
constexpr std::size_t kJointFloats = 64 * 12, kPartFloats = 48 * 4;
// 768 joint floats and twice 192 part floats make 1152, or 4608 bytes. The sizes must match the
// shader's block exactly.
constexpr std::size_t kSkinBlockFloats = kJointFloats + 2 * kPartFloats;

// Clamps first, because converting an out-of-range float to a byte is undefined, then rounds to
// nearest: 0.5 gives 128, 1.7 gives 255 and -0.2 gives 0.
std::uint8_t ToByte(float v) {
    const float c = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
    return static_cast<std::uint8_t>(c * 255.f + 0.5f);
}

// Tells a destructor whether its GL names are still its own to delete. While the table lives, the
// object is taken off its list and the answer is true. Once the table is being destroyed or has
// run ReleaseAll, the weak pointer no longer locks, and the names have been or are being deleted
// there.
template <typename T> bool Releasing(T* self) {
    if (auto owner = self->owner.lock()) {
        owner->Forget(self);
        return true;
    }
    return false;
}

// Rows as stored, top row first: texture coordinate (0, 0) is the image's top-left corner.
void Upload(GLuint texture, int width, int height, bool isAlpha, const std::uint8_t* pixels, bool isPoint,
            bool isRepeated) {
    BindTexture(GL_TEXTURE_2D, texture);
    // GL assumes rows padded to 4 bytes by default; a one-byte-per-pixel image 5 wide would then
    // be read as 8 bytes a row, skewed and past its end.
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (isAlpha) {
        TexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // Sampled as white with the byte as alpha: glyphs tint with the vertex colour.
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // No mipmaps are uploaded, and GL's default minifying filter expects them: without a plain
    // filter set here the texture would be incomplete and not sample its image.
    const GLint filter = isPoint ? GL_NEAREST : GL_LINEAR;
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = isRepeated ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

// ---- objects

GpuMesh::~GpuMesh() {
    if (Releasing(this)) DeleteNames();
}

// Zeroing the names makes a second call harmless and marks the object as empty, which Mesh reads
// as a need to build it anew.
void GpuMesh::DeleteNames() {
    if (vao) DeleteVertexArrays(1, &vao);
    if (vbo) DeleteBuffers(1, &vbo);
    if (ebo) DeleteBuffers(1, &ebo);
    if (skinVbo) DeleteBuffers(1, &skinVbo);
    vao = vbo = ebo = skinVbo = 0;
}

GpuTexture::~GpuTexture() {
    if (Releasing(this)) DeleteNames();
}

void GpuTexture::DeleteNames() {
    if (texture) DeleteTextures(1, &texture);
    texture = 0;
}

GpuTarget::~GpuTarget() {
    if (Releasing(this)) DeleteNames();
}

void GpuTarget::DeleteNames() {
    if (framebuffer) DeleteFramebuffers(1, &framebuffer);
    if (color) DeleteTextures(1, &color);
    if (depth) DeleteRenderbuffers(1, &depth);
    framebuffer = color = depth = 0;
    width = height = 0;
}

// Keeps the target as it is when the size matches, otherwise rebuilds it with undefined contents.
// withDepth counts only while building. A rebuild leaves the new framebuffer and colour texture
// bound, so callers bind their own draw target afterwards.
bool GpuTarget::Ensure(int w, int h, bool withDepth) {
    if (framebuffer && w == width && h == height) return true;
    DeleteNames();
    GenFramebuffers(1, &framebuffer);
    BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GenTextures(1, &color);
    BindTexture(GL_TEXTURE_2D, color);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        GenRenderbuffers(1, &depth);
        BindRenderbuffer(GL_RENDERBUFFER, depth);
        RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    const GLenum status = CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer", Str("a ", w, "x", h, " draw target is not usable (status 0x", std::hex, status, ")"));
        // Back to the empty state, so the next call tries again instead of taking the broken
        // framebuffer for a finished one.
        DeleteNames();
        return false;
    }
    // The size is recorded only after the completeness check, since it is what the early return
    // trusts.
    width = w;
    height = h;
    return true;
}

// ---- the table

GlResources::GlResources() : serial_(nextSerial++) {}

// By now no weak pointer to this table can be locked, so the objects' destructors won't free their
// names; ReleaseAll has to do it for them.
GlResources::~GlResources() { ReleaseAll(); }

// The table itself must be held by a shared_ptr: otherwise weak_from_this gives an empty owner and
// Own would see every object as expired. live_ holds plain pointers and keeps nothing alive.
template <typename T> std::shared_ptr<T> GlResources::Make() {
    auto object = std::make_shared<T>();
    object->owner = weak_from_this();
    object->ownerSerial = serial_;
    live_.insert(object.get());
    return object;
}

template <typename T> T* GlResources::Own(std::shared_ptr<void>& slot) {
    // Only this renderer fills these slots, always with the type that belongs there.
    auto* current = static_cast<T*>(slot.get());
    // The serial rules out another renderer's object; the expired test rules out one of ours whose
    // names ReleaseAll has deleted.
    if (current && current->ownerSerial == serial_ && !current->owner.expired()) return current;
    auto made = Make<T>();
    T* raw = made.get();
    slot = std::move(made);
    return raw;
}

// Gives the buffers to draw the mesh with, or null when there is nothing to draw. The pointer
// stays valid as long as the mesh's slot holds the object. An upload leaves the mesh's vertex
// array bound.
GpuMesh* GlResources::Mesh(const eng::Mesh& mesh) {
    if (mesh.isCpuCopyReleased()) {
        // The buffers made before the lists were dropped draw it; without them the owner
        // makes the lists again (the slot and the lists are the renderer's to fill, as with sprites).
        auto* held = static_cast<GpuMesh*>(mesh.gpuMesh.get());
        // The same test as in Own, made by hand because Own would replace a foreign object with an
        // empty one before it is known whether the lists can be refilled.
        const bool isOurs = held && held->ownerSerial == serial_ && !held->owner.expired();
        if (isOurs && held->vao && held->revision == mesh.revision()) return held;
        if (!mesh.refillLists) return nullptr;
        mesh.refillLists(const_cast<eng::Mesh&>(mesh));
    }
    if (mesh.triangles().empty() || mesh.vertices().empty()) return nullptr;
    GpuMesh* gpu = Own<GpuMesh>(mesh.gpuMesh);
    // A new object has no vertex array yet, so it always goes on to the upload whatever its
    // revision.
    if (gpu->vao && gpu->revision == mesh.revision()) return gpu;

    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& colors = mesh.colors();
    const std::size_t n = positions.size();
    std::vector<PackedVertex> packed(n);
    for (std::size_t i = 0; i < n; ++i) {
        PackedVertex& v = packed[i];
        std::memcpy(v.position, &positions[i], sizeof v.position);
        // Optional lists count only when they have one entry per vertex: with 100 positions and 99
        // normals, all normals point up. Missing texture coordinates become zero and missing
        // colours white.
        const glm::vec3 normal = normals.size() == n ? normals[i] : glm::vec3(0.f, 1.f, 0.f);
        std::memcpy(v.normal, &normal, sizeof v.normal);
        const glm::vec2 t = uv.size() == n ? uv[i] : glm::vec2(0.f);
        std::memcpy(v.uv, &t, sizeof v.uv);
        const glm::vec4 c = colors.size() == n ? colors[i] : glm::vec4(1.f);
        v.color[0] = ToByte(c.r);
        v.color[1] = ToByte(c.g);
        v.color[2] = ToByte(c.b);
        v.color[3] = ToByte(c.a);
    }
    const std::vector<int>& triangles = mesh.triangles();
    std::vector<std::uint32_t> indices(triangles.begin(), triangles.end());

    const bool isNew = gpu->vao == 0;
    if (isNew) {
        GenVertexArrays(1, &gpu->vao);
        GenBuffers(1, &gpu->vbo);
        GenBuffers(1, &gpu->ebo);
    }
    // Must come before the index buffer is bound, because that binding is stored in the current
    // vertex array; otherwise another mesh's array would get these indices.
    BindVertexArray(gpu->vao);
    const GLenum usage = mesh.isDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    BindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(), usage);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ebo);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               usage);
    // The vertex array remembers layout and buffer names, so a later revision only refills the
    // same buffers.
    if (isNew) {
        constexpr GLsizei stride = sizeof(PackedVertex);
        EnableVertexAttribArray(0);
        VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
        EnableVertexAttribArray(1);
        VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
        EnableVertexAttribArray(2);
        VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
        EnableVertexAttribArray(3);
        VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
        // Every mesh reads its instances from the one instance buffer.
        BindBuffer(GL_ARRAY_BUFFER, InstanceBuffer());
        constexpr GLsizei instanceStride = sizeof(Instance);
        // Five four-float columns at attributes 4 to 8, at byte offsets 0, 16, 32, 48 and 64; the
        // divisor of 1 advances them per instance instead of per vertex.
        for (GLuint column = 0; column < 5; ++column) {
            EnableVertexAttribArray(4 + column);
            VertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, instanceStride,
                                reinterpret_cast<void*>(static_cast<std::size_t>(column) * 4 * sizeof(float)));
            VertexAttribDivisor(4 + column, 1);
        }
    }
    const std::vector<BoneWeight>& weights = mesh.boneWeights();
    if (weights.size() == n) {
        const std::vector<std::uint8_t>& parts = mesh.skinParts();
        std::vector<PackedSkin> skin(n);
        for (std::size_t i = 0; i < n; ++i) {
            PackedSkin& s = skin[i];
            for (int k = 0; k < 4; ++k) {
                // The shader's palette has 64 joints, so an index of 70 becomes 63 and -1 becomes
                // 0 rather than reaching outside it.
                s.joints[k] = static_cast<std::uint8_t>(std::clamp(weights[i].boneIndex[static_cast<std::size_t>(k)], 0, 63));
                s.weights[k] = weights[i].weight[static_cast<std::size_t>(k)];
            }
            s.part = parts.size() == n ? parts[i] : 0;
            s.pad[0] = s.pad[1] = s.pad[2] = 0;
        }
        // Checked apart from isNew, since a mesh may gain its bone weights in a later revision,
        // when its vertex array already exists.
        const bool isNewSkin = gpu->skinVbo == 0;
        if (isNewSkin) GenBuffers(1, &gpu->skinVbo);
        BindBuffer(GL_ARRAY_BUFFER, gpu->skinVbo);
        BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size() * sizeof(PackedSkin)), skin.data(), usage);
        if (isNewSkin) {
            constexpr GLsizei stride = sizeof(PackedSkin);
            EnableVertexAttribArray(9);
            // Not normalised, unlike the colours: joint byte 5 reaches the shader as 5.0, not as
            // 5/255.
            VertexAttribPointer(9, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedSkin, joints)));
            EnableVertexAttribArray(10);
            VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedSkin, weights)));
            EnableVertexAttribArray(11);
            VertexAttribPointer(11, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedSkin, part)));
        }
    }
    gpu->indexCount = static_cast<GLsizei>(indices.size());
    gpu->vertexCount = static_cast<GLsizei>(n);
    gpu->revision = mesh.revision();
    // The mesh's owner lets its lists go once they are here (the slot is the renderer's to
    // fill, as with sprites).
    if (mesh.isDrawOnly) const_cast<eng::Mesh&>(mesh).ReleaseCpuCopy();
    return gpu;
}

GLuint GlResources::Texture(const eng::Texture& texture) {
    if (texture.isRenderTarget()) {
        GpuTarget* target = Target(static_cast<const RenderTexture&>(texture));
        return target ? target->color : White();
    }
    GpuTexture* gpu = Own<GpuTexture>(texture.gpuTexture);
    // A new revision is uploaded into the same GL name. Filter and wrap modes are set along with
    // the pixels, so changing them alone has no effect here until the next upload.
    if (!gpu->texture || gpu->revision != texture.revision()) {
        if (!gpu->texture) GenTextures(1, &gpu->texture);
        Upload(gpu->texture, texture.width(), texture.height(), texture.format() == TextureFormat::Alpha8,
               texture.pixels().data(), texture.filterMode == FilterMode::Point, texture.isRepeated);
        gpu->revision = texture.revision();
    }
    return gpu->texture;
}

// Sprites have no revision check: the pixels are uploaded once per slot object. The size test
// keeps GL from reading past the array; a 16 by 16 sprite needs exactly 1024 bytes.
GLuint GlResources::Texture(const eng::Sprite& sprite) {
    if (sprite.width < 1 || sprite.height < 1 ||
        sprite.pixels.size() != static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4) {
        return White();
    }
    // The sprite's slot is the renderer's to fill (see Sprite::gpuTexture).
    GpuTexture* gpu = Own<GpuTexture>(const_cast<Sprite&>(sprite).gpuTexture);
    if (!gpu->texture) {
        GenTextures(1, &gpu->texture);
        Upload(gpu->texture, sprite.width, sprite.height, false, sprite.pixels.data(), false, false);
    }
    return gpu->texture;
}

GpuTarget* GlResources::Target(const eng::RenderTexture& texture) {
    GpuTarget* gpu = Own<GpuTarget>(texture.gpuTexture);
    return gpu->Ensure(texture.width(), texture.height(), true) ? gpu : nullptr;
}

// One white pixel stands in where there is no usable image; it samples as white at any coordinate.
GLuint GlResources::White() {
    if (!white_) {
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        GenTextures(1, &white_);
        Upload(white_, 1, 1, false, pixel, true, true);
    }
    return white_;
}

// The name must stay the same while meshes live, because their vertex arrays have recorded it.
// UploadInstances therefore replaces the contents, never the buffer.
GLuint GlResources::InstanceBuffer() {
    if (!instances_) GenBuffers(1, &instances_);
    return instances_;
}

void GlResources::UploadInstances(const std::vector<Instance>& instances) {
    BindBuffer(GL_ARRAY_BUFFER, InstanceBuffer());
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
               GL_STREAM_DRAW);
}

void GlResources::UploadSkin(const float* joints, int jointCount, const float* partColors, const float* partLooks,
                             int partCount) {
    // The block is always sent at full size. Entries beyond the given counts keep whatever an
    // earlier palette left there, so vertices must not refer to them.
    skinBlock_.resize(kSkinBlockFloats);
    const auto joint = static_cast<std::size_t>(std::clamp(jointCount, 0, 64));
    const auto part = static_cast<std::size_t>(std::clamp(partCount, 0, 48));
    for (std::size_t j = 0; j < joint; ++j) {
        const float* m = joints + j * 16;   // column major
        float* rows = skinBlock_.data() + j * 12;
        for (int r = 0; r < 3; ++r) {
            // Transposes while copying: the x translation m[12], at column 3 and row 0, lands in
            // rows[3]. The fourth matrix row is dropped.
            for (int c = 0; c < 4; ++c) rows[r * 4 + c] = m[c * 4 + r];
        }
    }
    // With no parts the two pointers are not touched. Colours start at float 768 and looks at 960,
    // wherever the actual part count ends.
    if (part) {
        std::memcpy(skinBlock_.data() + kJointFloats, partColors, part * 4 * sizeof(float));
        std::memcpy(skinBlock_.data() + kJointFloats + kPartFloats, partLooks, part * 4 * sizeof(float));
    }
    if (!skin_) GenBuffers(1, &skin_);
    BindBuffer(GL_UNIFORM_BUFFER, skin_);
    // A fresh store each draw: the driver never waits for the draws still reading the last one.
    BufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(kSkinBlockFloats * sizeof(float)), skinBlock_.data(),
               GL_STREAM_DRAW);
    BindBufferBase(GL_UNIFORM_BUFFER, kSkinBinding, skin_);
}

// The objects themselves live on in their assets' slots, emptied. Resetting the owner keeps their
// destructors from calling back into the table and makes Own replace them on next use. DeleteNames
// leaves live_ alone, so the loop is not disturbed.
void GlResources::ReleaseAll() {
    for (GpuObject* object : live_) {
        object->DeleteNames();
        object->owner.reset();
    }
    live_.clear();
    if (white_) DeleteTextures(1, &white_);
    if (instances_) DeleteBuffers(1, &instances_);
    if (skin_) DeleteBuffers(1, &skin_);
    white_ = instances_ = skin_ = 0;
}

}  // namespace eng::gl
