#pragma once
// The window renderer: opens the game window and draws every frame with OpenGL in the
// world's Render phase. A frame is drawn into an offscreen target the size of the window,
// then copied to the window and shown, so the last frame can always be read back (the
// automation port's screenshot).
//
// Per camera: clear (sky, colour or depth), the opaque queues sorted by material and mesh to
// save state changes, the transparent queues farthest first, then the camera's outlines.
// After the cameras: the overlays (UI). Registered as the window renderer factory, so
// Application and tests get it through WindowRendererFactory().

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/BlobShadowBatch.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlBlobShadows.h"
#include "engine/render/gl/GlDraw2D.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlResources.h"

namespace eng {

class BaseRenderer;
class Camera;
class Mesh;
class RenderTexture;
struct SkinPalette;
class Window;
struct EnvironmentSettings;

class GlRenderer final : public Renderer {
public:
    // Opens the window; nullptr (logged) when no window or GL context can be had.
    static std::unique_ptr<GlRenderer> Create(const WindowOptions& options);
    ~GlRenderer() override;

    bool isHeadless() const override { return false; }
    bool PumpEvents() override;
    bool SaveScreenshot(const std::string& path) override;
    bool ReadFrame(FrameImage& out) override;
    FrameStats lastFrameStats() const override { return stats_; }

    // Draws the frame and shows it.
    void Render() override;

    // The pixels a camera last drew into a render texture; false before it was drawn.
    bool ReadTexture(const RenderTexture& texture, FrameImage& out);
    Window& window() { return *window_; }
    // Waits until the GPU has finished everything sent so far (benchmarks time whole frames).
    void Finish();
    // Skinned meshes: bent in the vertex shader (the default; TARSUVO_CPU_SKINNING=1 in the
    // environment turns it off), and then the parts of one skeleton merged into one mesh.
    void SetSkinning(bool onGpu, bool mergesParts) {
        isGpuSkinning_ = onGpu;
        mergesSkins_ = mergesParts;
    }

private:
    // Everything of a material that is the same for a whole batch (all but the colour).
    struct Look {
        MaterialRenderState state;
        const Texture* texture = nullptr;
        float glossiness = 0.f;
        glm::vec3 emission{0.f};
        bool isTwoSided = false;
        bool operator==(const Look& o) const;
        std::size_t Hash() const;
    };
    struct DrawItem {
        const Mesh* mesh;
        glm::mat4 model;
        glm::vec4 color;
        Look look;
        std::size_t lookHash;
        float distance;       // along the camera's forward axis, metres
        int sortingOrder;
        bool isGround;        // as wide as a piece of the map: drawn after what stands on it
        const SkinPalette* skin;   // skinned in the vertex shader; never batched
    };
    struct SurfaceLocations {
        GLint viewProj;
        GLint shading, hasTexture, flipTextureV, alphaTest, cutoff, premultiply, glossiness, emission;
        GLint cameraPos, lightDir, lightColor, ambientSky, ambientGround, fog, fogColor;
        GLint influences, hasParts;   // the skinned variant's
    };

    GlRenderer() = default;
    bool Init(const WindowOptions& options);
    // The scale this frame draws the 3D picture at: renderScale, lowered while frames are slow.
    float ChooseRenderScale();
    void DrawCamera(Camera& camera, gl::GpuTarget& target, float pixelScale);
    // The renderers the camera sees, each at its level of detail.
    void Collect(Camera& camera, const glm::mat4& viewProj, float pixelsPerMetre);
    void SortOpaque();
    void DrawItems(const std::vector<DrawItem>& items, const EnvironmentSettings& environment);
    // Makes the look's surface program current (the skinned one for a skinned item) and sets
    // what the look changes.
    void ApplyLook(const Look& look, const EnvironmentSettings& environment, bool isSkinned);
    void DrawOutlines(Camera& camera, gl::GpuTarget& target, const glm::mat4& viewProj);
    void DrawSky(const Camera& camera, const glm::mat4& viewProj, const EnvironmentSettings& environment);
    // The blobs under the bodies the camera sees, on the ground drawn so far: one draw call.
    void DrawBlobShadows(const Camera& camera, const glm::mat4& viewProj, const EnvironmentSettings& environment);
    void DrawOverlays();
    // Hands the palette to the skinned program in use (its uInfluences and uHasParts).
    void BindSkin(const SkinPalette& skin, GLint influences, GLint hasParts);
    void Present();
    bool ReadTarget(const gl::GpuTarget& target, FrameImage& out);

    // The surface shader's builds: kFullSurface samples the texture and may discard;
    // kPlainSurface, for untextured materials without an alpha test, does neither;
    // kSkinnedSurface is the full one whose vertices bend with a joint palette.
    static constexpr int kFullSurface = 0, kPlainSurface = 1, kSkinnedSurface = 2, kSurfaceCount = 3;
    struct SurfaceProgram {
        gl::GlProgram program;
        SurfaceLocations loc{};
    };

    std::unique_ptr<Window> window_;
    std::shared_ptr<gl::GlResources> resources_;
    SurfaceProgram surfaces_[kSurfaceCount];
    gl::GlProgram sky_, mask_, maskSkin_, outline_;
    gl::GlDraw2D draw2d_;
    gl::GlBlobShadows blobShadows_;
    BlobShadowBatch blobBatch_;
    std::shared_ptr<gl::GpuTarget> frame_;      // what the screen shows
    std::shared_ptr<gl::GpuTarget> scene_;      // the screen's cameras, below full size
    std::shared_ptr<gl::GpuTarget> outlineMask_;
    GLuint emptyVao_ = 0;

    std::vector<DrawItem> opaque_, transparent_;
    // Scratch of the opaque order, kept from frame to frame so that sorting allocates nothing.
    struct Run {
        std::size_t first, end;
        float nearest;
        bool isGround;
    };
    std::vector<DrawItem> reordered_;
    std::vector<Run> runs_;
    std::vector<gl::GlResources::Instance> instances_;
    FrameStats stats_;
    FrameStats building_;
    bool hasFrame_ = false;
    float pixelScale_ = 1.f;                    // of the camera being drawn
    // ---- adapting the scale: the wall time between frames, judged over a window of frames
    static constexpr float kScaleSteps[] = {1.f, 0.85f, 0.7f, 0.5f};
    int scaleStep_ = 0;
    std::vector<float> periodsMs_;
    std::chrono::steady_clock::time_point lastRender_{};
    bool hasLastRender_ = false;
    bool hasReportedGlError_ = false;

    // state cache, reset at each camera
    bool isGpuSkinning_ = true;
    bool drawsBlobShadows_ = true;   // TARSUVO_BLOB_SHADOWS=0 in the environment turns them off
    bool mergesSkins_ = true;
    bool hasBoundLook_ = false;
    Look boundLook_;
    int boundSurface_ = -1;
    int boundBlend_ = -1, boundCull_ = -1, boundZWrite_ = -1;
};

}  // namespace eng
