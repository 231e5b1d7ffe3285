#pragma once
// Draws a BlobShadowBatch into the bound target in one call: after the opaque objects, tested
// against their depth but not writing it, each patch darkening what it lies on. Private to the
// renderer; main thread only, with the context current.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"

namespace eng {
class BlobShadowBatch;
}

namespace eng::gl {

class GlBlobShadows {
public:
    bool Build(bool isEs, std::string& error);
    // Frees the GL names now, while the context is current.
    void Release();
    // The batch's patches over what is drawn; false (no GL call) when it holds none. Leaves
    // blending on, depth writes off and no face culling.
    bool Draw(const BlobShadowBatch& batch, const glm::mat4& viewProj);

private:
    GlProgram program_;
    GLint viewProj_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    int indexedBlobs_ = 0;                 // blobs the index buffer has triangles for
    std::vector<std::uint32_t> indices_;   // scratch while the index buffer grows
};

}  // namespace eng::gl
