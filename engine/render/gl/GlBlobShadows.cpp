/*
 * Streams a batch of blob shadow patches into one vertex buffer and draws them with a single
 * indexed call that darkens the bound target. Build makes the program and the buffers once; Draw
 * refills the vertices on each call but the indices only when they run short. Release brings the
 * object back to its state before Build, in which Draw does nothing.
 */
#include "engine/render/gl/GlBlobShadows.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/BlobShadowBatch.h"
#include "engine/render/gl/ShaderSources.h"

namespace eng::gl {

bool GlBlobShadows::Build(bool isEs, std::string& error) {
    if (!program_.Build("BlobShadow", shaders::kBlobShadowVertex, shaders::kBlobShadowFragment, isEs, error)) return false;
    viewProj_ = program_.Location("uViewProj");
    GenVertexArrays(1, &vao_);
    GenBuffers(1, &vbo_);
    GenBuffers(1, &ebo_);
    BindVertexArray(vao_);
    BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(BlobShadowVertex));
    EnableVertexAttribArray(0);
    VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(BlobShadowVertex, position)));
    EnableVertexAttribArray(1);
    VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(BlobShadowVertex, corner)));
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);   // kept by the vertex array
    BindVertexArray(0);
    return true;
}

void GlBlobShadows::Release() {
    if (vao_) DeleteVertexArrays(1, &vao_);
    if (vbo_) DeleteBuffers(1, &vbo_);
    if (ebo_) DeleteBuffers(1, &ebo_);
    vao_ = vbo_ = ebo_ = 0;
    // A later Build makes an empty index buffer, so the count has to go back to zero or Draw would
    // skip filling it.
    indexedBlobs_ = 0;
    program_.Release();
}

bool GlBlobShadows::Draw(const BlobShadowBatch& batch, const glm::mat4& viewProj) {
    const int blobs = batch.blobCount();
    if (blobs == 0 || !vao_) return false;
    // The index upload below goes to the element buffer of the bound vertex array, so the array
    // has to be bound first.
    BindVertexArray(vao_);
    if (blobs > indexedBlobs_) {
        // The triangles never change: written again only when more blobs than ever come.
        const int room = std::max(blobs, std::max(64, indexedBlobs_ * 2));
        // Room starts at 64 blobs and at least doubles: with 64 indexed, a batch of 65 makes room
        // for 128 and one of 200 for 200.
        BlobShadowBatch::FillIndices(indices_, room);
        BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                   indices_.data(), GL_STATIC_DRAW);
        indexedBlobs_ = room;
    }
    BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::vector<BlobShadowVertex>& vertices = batch.vertices();
    // Passing the full size gives the buffer new storage, so the driver need not wait for a draw
    // still reading the old vertices.
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BlobShadowVertex)), vertices.data(),
               GL_STREAM_DRAW);

    program_.Use();
    UniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    Enable(GL_DEPTH_TEST);
    DepthMask(GL_FALSE);
    Disable(GL_CULL_FACE);
    Enable(GL_BLEND);
    // colour × (1 − alpha); the target's own alpha stays as it is
    BlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Drawn nearer than the ground it lies on by a hair, so the two never fight over a pixel.
    Enable(GL_POLYGON_OFFSET_FILL);
    PolygonOffset(-1.f, -2.f);
    DrawElements(GL_TRIANGLES, static_cast<GLsizei>(blobs * BlobShadowBatch::kIndicesPerBlob), GL_UNSIGNED_INT, nullptr);
    Disable(GL_POLYGON_OFFSET_FILL);
    BindVertexArray(0);
    return true;
}

}  // namespace eng::gl
