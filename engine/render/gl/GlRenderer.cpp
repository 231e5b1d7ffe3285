/*
 * Draws the engine's cameras with OpenGL and shows the result in the window. Render takes the
 * cameras in turn; for each, DrawCamera collects the visible renderers, then draws opaque items,
 * sky, blob shadows, transparent items and outlines in that order. Screen cameras draw into an
 * off-screen frame, or into a smaller scene target scaled up to it, and overlays follow at full
 * size before Present copies the frame to the window. ApplyLook remembers the GL state it set, so
 * a pass that changes state behind its back must reset those fields before the next batch. The
 * read-back methods use the kept frame.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/BaseRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/Outline.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/ShaderSources.h"
#include "engine/window/Window.h"


namespace eng {
namespace {

GLenum ToGl(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// The numbers reach the shader as uShading, so they have to agree with what it compares them to. A
// kind not listed draws as Standard.
int ShadingOf(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::Standard: return 0;
    case ShaderKind::Unlit: return 1;
    case ShaderKind::Particles: return 2;
    }
    return 0;
}

ViewPoint ViewOf(const Camera& camera) {
    const Transform* t = camera.transform();
    return {t->position(), t->forward(), t->right(), t->up()};
}

// Half the width of what counts as ground (the terrain, a floor): drawn after the objects on it.
constexpr float kGroundHalfWidth = 25.f;

// Sends the colour without its alpha and without clamping: (1, 0.5, 0) at a scale of 2 arrives as
// (2, 1, 0).
void Vec3(GLint location, const glm::vec4& c, float scale = 1.f) { gl::Uniform3f(location, c.r * scale, c.g * scale, c.b * scale); }

// Microseconds of CPU time the calling thread has used.
double ThreadCpuUs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Adds the CPU time of its scope to `sink` when `isOn`; costs nothing otherwise.
class PhaseTimer {
public:
    // A null sink doubles as the off switch, so the clock is read neither here nor in the
    // destructor.
    PhaseTimer(bool isOn, double& sink) : sink_(isOn ? &sink : nullptr), start_(isOn ? ThreadCpuUs() : 0.0) {}
    ~PhaseTimer() {
        if (sink_) *sink_ += ThreadCpuUs() - start_;
    }
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

private:
    // Not owned; it has to outlive the timed scope, because the destructor writes through it.
    double* sink_;
    double start_;
};

}  // namespace

// ---- set-up

std::unique_ptr<GlRenderer> GlRenderer::Create(const WindowOptions& options) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    // On failure the half-built renderer is destroyed here, so the destructor has to cope with
    // members Init never reached.
    if (!renderer->Init(options)) return nullptr;
    return renderer;
}

// The window comes first, because its kind of context decides the header each shader is built
// with. Returns false when the window, a shader or the frame target cannot be made; a GL error
// found at the end is only logged.
bool GlRenderer::Init(const WindowOptions& options) {
    window_ = Window::Open(options);
    if (!window_) return false;
    const bool es = window_->isEs();
    std::string error;
    // One surface source serves several programs, told apart by a define at its front. That works
    // because GlProgram puts the version line ahead of the whole text when it builds, and GLSL
    // wants that line first.
    const std::string plainFragment = std::string("#define PLAIN_SURFACE\n") + gl::shaders::kSurfaceFragment;
    const std::string skinnedVertex = std::string(gl::shaders::kSkinnedDefine) + gl::shaders::kSurfaceVertex;
    // The chain stops at the first program that fails, so `error` speaks of that one.
    if (!surfaces_[kFullSurface].program.Build("Surface", gl::shaders::kSurfaceVertex, gl::shaders::kSurfaceFragment, es,
                                               error) ||
        !surfaces_[kPlainSurface].program.Build("PlainSurface", gl::shaders::kSurfaceVertex, plainFragment, es, error) ||
        !surfaces_[kSkinnedSurface].program.Build("SkinnedSurface", skinnedVertex, gl::shaders::kSurfaceFragment, es,
                                                  error) ||
        !sky_.Build("Sky", gl::shaders::kFullScreenVertex, gl::shaders::kSkyFragment, es, error) ||
        !mask_.Build("OutlineMask", gl::shaders::kSurfaceVertex, gl::shaders::kMaskFragment, es, error) ||
        !maskSkin_.Build("SkinnedOutlineMask", skinnedVertex, gl::shaders::kMaskFragment, es, error) ||
        !outline_.Build("Outline", gl::shaders::kFullScreenVertex, gl::shaders::kOutlineFragment, es, error) ||
        !blobShadows_.Build(es, error) || !draw2d_.Build(es, error)) {
        Log::Error("Renderer", error);
        return false;
    }
    for (SurfaceProgram& surface : surfaces_) {
        gl::GlProgram& s = surface.program;
        // A positional list: the order here has to match the fields of SurfaceLocations. A uniform
        // that a variant lacks comes back as -1, which GL ignores when it is set, so DrawCamera
        // and ApplyLook can treat all variants alike.
        surface.loc = {s.Location("uViewProj"),  s.Location("uShading"),      s.Location("uHasTexture"),
                       s.Location("uFlipTextureV"), s.Location("uAlphaTest"), s.Location("uCutoff"),
                       s.Location("uPremultiply"), s.Location("uGlossiness"),  s.Location("uEmission"),
                       s.Location("uCameraPos"),   s.Location("uLightDir"),    s.Location("uLightColor"),
                       s.Location("uAmbientSky"),  s.Location("uAmbientGround"), s.Location("uFog"),
                       s.Location("uFogColor"),    s.Location("uInfluences"),  s.Location("uHasParts")};
        // A sampler is set on the program in use and stays with it, so once is enough. Unit 0 is
        // the one DrawCamera makes active.
        s.Use();
        gl::Uniform1i(s.Location("uMainTex"), 0);
    }
    // Both skinned programs read their palette from the same binding point, so BindSkin serves
    // either. A program without the block is left alone.
    for (gl::GlProgram* program : {&surfaces_[kSkinnedSurface].program, &maskSkin_}) {
        const GLuint block = gl::GetUniformBlockIndex(program->id(), "Skin");
        if (block != GL_INVALID_INDEX) gl::UniformBlockBinding(program->id(), block, gl::GlResources::kSkinBinding);
    }
    // Only the exact text "1" switches to the CPU; anything else leaves the setting as it was.
    if (const char* cpu = std::getenv("TARSUVO_CPU_SKINNING"); cpu && std::string(cpu) == "1") {
        isGpuSkinning_ = false;
        Log::Info("Renderer", "skinning on the CPU (TARSUVO_CPU_SKINNING=1)");
    }
    if (const char* blobs = std::getenv("TARSUVO_BLOB_SHADOWS"); blobs && std::string(blobs) == "0") {
        drawsBlobShadows_ = false;
        Log::Info("Renderer", "no blob shadows (TARSUVO_BLOB_SHADOWS=0)");
    }
    outline_.Use();
    gl::Uniform1i(outline_.Location("uMask"), 0);

    // Shared ownership lets ReadTexture check that a target belongs to this renderer. The Draw2D
    // below keeps a bare pointer, good only while this object lives.
    resources_ = std::make_shared<gl::GlResources>();
    draw2d_.SetResources(resources_.get());
    frame_ = std::make_shared<gl::GpuTarget>();
    scene_ = std::make_shared<gl::GpuTarget>();
    outlineMask_ = std::make_shared<gl::GpuTarget>();
    // A core context refuses to draw without a vertex array, even when no attribute is read. The
    // sky and the outline band bind this empty one.
    gl::GenVertexArrays(1, &emptyVao_);
    if (!frame_->Ensure(window_->width(), window_->height(), true)) return false;
    gl::FrontFace(GL_CW);   // our front faces wind clockwise on screen
    // Equal depth passes too, so a pixel at the cleared far depth of 1 can still be drawn.
    gl::DepthFunc(GL_LEQUAL);
    if (const GLenum e = gl::GetError(); e != GL_NO_ERROR) {
        Log::Warning("Renderer", Str("GL error 0x", std::hex, e, " while setting up"));
    }
    return true;
}

GlRenderer::~GlRenderer() {
    // Init opens the window before it makes any GL object, so without a window there is nothing to
    // free.
    if (!window_) return;
    // Everything GL goes while the context is still there.
    if (resources_) resources_->ReleaseAll();
    if (frame_) frame_->DeleteNames();
    if (scene_) scene_->DeleteNames();
    if (outlineMask_) outlineMask_->DeleteNames();
    draw2d_.Release();
    blobShadows_.Release();
    if (emptyVao_) gl::DeleteVertexArrays(1, &emptyVao_);
    for (SurfaceProgram& surface : surfaces_) surface.program.Release();
    for (gl::GlProgram* program : {&sky_, &mask_, &maskSkin_, &outline_}) program->Release();
    draw2d_.ReleaseProgram();
    window_.reset();
}

bool GlRenderer::PumpEvents() { return window_->PumpEvents(); }

// Blocks until the GPU has carried out everything submitted so far.
void GlRenderer::Finish() { gl::Finish(); }

// ---- the frame

void GlRenderer::Render() {
    if (window_->isSuspended()) return;  // the app is away: no GL call until it is back
    // Counters gather here and reach stats_ only at the end, so readers see a whole frame's
    // figures, and a return before that point keeps the previous ones.
    building_ = {};
    if (!frame_->Ensure(window_->width(), window_->height(), true)) return;
    const float scale = ChooseRenderScale();
    gl::GpuTarget* screen = frame_.get();
    // A scale of 0.75 on a 1920 by 1080 frame gives a scene of 1440 by 810. If the smaller target
    // cannot be made, the cameras draw straight into the frame at full size.
    if (scale < 1.f) {
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame_->width) * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame_->height) * scale)));
        if (scene_->Ensure(w, h, true)) screen = scene_.get();
    }
    // Taken from the real widths and not from `scale`, since rounding or a failed Ensure can make
    // the two differ.
    building_.renderScale = static_cast<float>(screen->width) / static_cast<float>(frame_->width);

    std::vector<Camera*> cameras = Camera::allCameras();
    // Pictures first (the screen may show them), then the screen; each group by depth.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        // Cameras of equal depth keep their order from allCameras, because the sort is stable.
        return a->depth < b->depth;
    });
    bool screenCleared = false;
    for (Camera* camera : cameras) {
        gl::GpuTarget* target = screen;
        float pixelScale = building_.renderScale;
        if (camera->targetTexture) {
            pixelScale = 1.f;
            target = resources_->Target(*camera->targetTexture);
            // A camera whose texture has no GPU target is passed over and not counted.
            if (!target) continue;
        } else if (!screenCleared) {
            // The first screen camera must leave nothing of the previous frame behind. If it
            // covers only part of the screen, or clears no colour, the whole target is cleared to
            // black first. A Skybox camera counts as clearing everything because its sky later
            // fills the pixels no object covers.
            const bool clearsAll = (camera->clearFlags == CameraClearFlags::Skybox ||
                                    camera->clearFlags == CameraClearFlags::SolidColor) &&
                                   camera->rect.x <= 0.f && camera->rect.y <= 0.f && camera->rect.width >= 1.f &&
                                   camera->rect.height >= 1.f;
            if (!clearsAll) {
                gl::BindFramebuffer(GL_FRAMEBUFFER, screen->framebuffer);
                // A clear obeys the scissor and the write masks, so all of them are opened before
                // it.
                gl::Disable(GL_SCISSOR_TEST);
                gl::DepthMask(GL_TRUE);
                gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                gl::ClearColor(0.f, 0.f, 0.f, 1.f);
                gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            screenCleared = true;
        }
        DrawCamera(*camera, *target, pixelScale);
        ++building_.cameras;
    }
    if (screenCleared && screen != frame_.get()) {
        // Up to the window's size, smoothly; the UI then draws over it at full size.
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, screen->framebuffer);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_->framebuffer);
        gl::Disable(GL_SCISSOR_TEST);
        // The blit covers the whole frame, so its old contents need no clear. Linear filtering is
        // allowed because only colour is copied; GL lets depth be blitted with nearest alone.
        gl::BlitFramebuffer(0, 0, screen->width, screen->height, 0, 0, frame_->width, frame_->height, GL_COLOR_BUFFER_BIT,
                            GL_LINEAR);
    }
    // No camera drew to the screen, so the frame is cleared here; otherwise the overlays would
    // pile up on the previous picture.
    if (!screenCleared) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, frame_->framebuffer);
        gl::Disable(GL_SCISSOR_TEST);
        gl::ClearColor(0.f, 0.f, 0.f, 1.f);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    {
        PhaseTimer timer(measuresPhases, building_.overlayUs);
        DrawOverlays();
    }
    {
        // Counts CPU time, so a thread asleep in the buffer swap does not show in this figure.
        PhaseTimer timer(measuresPhases, building_.presentUs);
        Present();
    }
    hasFrame_ = true;
    stats_ = building_;
    if (const GLenum e = gl::GetError(); e != GL_NO_ERROR && !hasReportedGlError_) {
        // Once: a driver error repeats every frame, and one line says what there is to know.
        Log::Error("Renderer", Str("GL error 0x", std::hex, e, " in a frame; the picture may be wrong (reported once)"));
        hasReportedGlError_ = true;
    }
}

// Returns the smaller of the scale asked for and the adaptive step. The time from one call to the
// next is gathered, and after 30 periods their median decides: above 30 ms it goes one step down,
// otherwise one step up if the estimate for the larger size fits. With adapting off the history is
// dropped and the first step restored.
float GlRenderer::ChooseRenderScale() {
    const float chosen = std::clamp(renderScale, 0.5f, 1.f);
    const auto now = std::chrono::steady_clock::now();
    if (!adaptsRenderScale) {
        scaleStep_ = 0;
        periodsMs_.clear();
        // Otherwise the first period after switching back on would span the whole time it was off.
        hasLastRender_ = false;
        return chosen;
    }
    if (hasLastRender_) periodsMs_.push_back(std::chrono::duration<float, std::milli>(now - lastRender_).count());
    lastRender_ = now;
    hasLastRender_ = true;
    // Judged on the median of a second's frames, so a single hitch (a load, a pause) moves nothing.
    constexpr std::size_t kWindow = 30;
    constexpr float kSlowMs = 30.f;      // slower than this: a step down
    constexpr float kRoomMs = 22.f;      // a step up is expected to stay faster than this
    constexpr int kLast = static_cast<int>(std::size(kScaleSteps)) - 1;
    if (periodsMs_.size() >= kWindow) {
        // Puts just the element of rank 15 in its place, which is all the median needs. The others
        // end up in no useful order, and the list is cleared for the next window.
        std::nth_element(periodsMs_.begin(), periodsMs_.begin() + kWindow / 2, periodsMs_.end());
        const float median = periodsMs_[kWindow / 2];
        periodsMs_.clear();
        if (median > kSlowMs && scaleStep_ < kLast) {
            ++scaleStep_;
        } else if (scaleStep_ > 0) {
            // Pixels grow with the square of the scale; the rest of the frame does not, so this overestimates.
            const float up = kScaleSteps[scaleStep_ - 1] / kScaleSteps[scaleStep_];
            // With neighbouring steps of 0.8 and 1, say, `up` is 1.25 and the time grows by
            // 1.5625: a median of 14 ms is expected to become 21.9 and steps up, while 15 ms would
            // become 23.4 and stays. The gap between 22 and 30 ms keeps the scale from swinging
            // back and forth.
            if (median * up * up < kRoomMs) --scaleStep_;
        }
    }
    return std::min(chosen, kScaleSteps[scaleStep_]);
}

// Draws one camera into its rectangle of `target`. The order of the passes matters: sky and blob
// shadows test against the depth of the opaque items, and the transparent items blend over all of
// these. Returns with the scissor test off, depth writes on and blending off.
void GlRenderer::DrawCamera(Camera& camera, gl::GpuTarget& target, float pixelScale) {
    pixelScale_ = pixelScale;
    Rect r = camera.pixelRect();
    r = {r.x * pixelScale, r.y * pixelScale, r.width * pixelScale, r.height * pixelScale};
    const int x = std::max(0, static_cast<int>(r.x)), y = std::max(0, static_cast<int>(r.y));
    const int w = std::min(target.width - x, static_cast<int>(r.width));
    const int h = std::min(target.height - y, static_cast<int>(r.height));
    // Nothing to draw; this also keeps a height of zero out of the division below.
    if (w <= 0 || h <= 0) return;

    // Sizes follow the target this frame (a render texture, or the window just resized).
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    glm::mat4 projection = camera.projectionMatrix();
    // The camera's projection is made for its own aspect. When the rectangle drawn here has
    // another shape, a perspective view is rebuilt for it, or the picture would look stretched.
    if (std::abs(aspect - camera.aspect()) > 1e-4f) {
        projection = camera.orthographic ? projection : glm::perspective(glm::radians(camera.fieldOfView), aspect,
                                                                          camera.nearClipPlane, camera.farClipPlane);
    }
    const glm::mat4 viewProj = projection * camera.worldToCameraMatrix();
    const EnvironmentSettings environment = RenderEnvironment::Current();

    gl::BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl::Viewport(x, y, w, h);
    // A clear ignores the viewport but obeys the scissor, so this keeps the clears below inside
    // the camera's rectangle.
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(x, y, w, h);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::DepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
        gl::Clear(GL_DEPTH_BUFFER_BIT);   // the sky fills what the opaque objects leave
        break;
    case CameraClearFlags::SolidColor: {
        const glm::vec4& c = camera.backgroundColor;
        gl::ClearColor(c.r, c.g, c.b, c.a);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case CameraClearFlags::Depth:
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    {
        PhaseTimer timer(measuresPhases, building_.collectUs);
        // Pixels per metre at one metre in front, for the levels of detail (none in an orthographic view).
        const float pixelsPerMetre =
            camera.orthographic ? 0.f : static_cast<float>(h) * 0.5f / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
        // For a height of 1080 and a 60 degree field of view the factor is 540 / tan 30°, about
        // 935: a sphere of radius 1 seen from 10 metres is then about 94 pixels in radius.
        Collect(camera, viewProj, pixelsPerMetre);
    }
    // Runs to the end of the method, so its figure also takes in the blob shadows, which have a
    // timer of their own as well.
    PhaseTimer submitTimer(measuresPhases, building_.submitUs);

    const glm::vec3 eye = camera.transform()->position();
    const Light* sun = Light::main();
    // What stays the same for the whole camera goes into each surface program once; ApplyLook then
    // sends only what varies by material.
    for (SurfaceProgram& surface : surfaces_) {
        const SurfaceLocations& loc = surface.loc;
        surface.program.Use();
        gl::UniformMatrix4fv(loc.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        gl::Uniform3f(loc.cameraPos, eye.x, eye.y, eye.z);
        if (sun) {
            const glm::vec3 dir = sun->transform()->forward();
            gl::Uniform3f(loc.lightDir, dir.x, dir.y, dir.z);
            Vec3(loc.lightColor, sun->color, sun->intensity);
        } else {
            // Black light leaves the ambient terms alone to shade the scene. The direction is
            // still a unit vector, as a zero one could not be normalised.
            gl::Uniform3f(loc.lightDir, 0.f, -1.f, 0.f);
            gl::Uniform3f(loc.lightColor, 0.f, 0.f, 0.f);
        }
        Vec3(loc.ambientSky, environment.ambientSkyColor, environment.ambientIntensity);
        Vec3(loc.ambientGround, environment.ambientGroundColor, environment.ambientIntensity);
        // Start, end and an on/off flag. The fog colour is left to ApplyLook, because additive
        // materials need a black one.
        gl::Uniform4f(loc.fog, environment.fogStartDistance, environment.fogEndDistance,
                      environment.isFogEnabled ? 1.f : 0.f, 0.f);
    }
    // The loop above left its last program in use. No surface, blend, cull or depth-write value is
    // -1, so the first ApplyLook after this sets them all.
    boundSurface_ = -1;

    gl::Enable(GL_DEPTH_TEST);
    hasBoundLook_ = false;
    boundBlend_ = boundCull_ = boundZWrite_ = -1;
    gl::ActiveTexture(GL_TEXTURE0);
    DrawItems(opaque_, environment);
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        // After the opaque objects: the depth test skips every pixel they cover.
        DrawSky(camera, viewProj, environment);
        boundSurface_ = -1;   // the next batch puts its surface program back
        boundBlend_ = boundCull_ = boundZWrite_ = -1;
    }
    // Needs the depth of all opaque items. Transparent items come later, so the patches do not
    // darken them.
    DrawBlobShadows(camera, viewProj, environment);
    DrawItems(transparent_, environment);
    // Depth writes are opened again because a closed mask would turn the next depth clear into
    // nothing.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);

    DrawOutlines(camera, target, viewProj);
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindVertexArray(0);
}

// Fills opaque_ and transparent_ with what this camera sees, and sorts both. A renderer drops out
// when it is disabled, staged, on a layer the camera masks, without a mesh, or when its world box
// misses the frustum. The frustum test has to wait for GetDrawData, which supplies the matrix and
// the bounds.
void GlRenderer::Collect(Camera& camera, const glm::mat4& viewProj, float pixelsPerMetre) {
    opaque_.clear();
    transparent_.clear();
    const Frustum frustum(viewProj);
    const ViewPoint view = ViewOf(camera);
    for (BaseRenderer* renderer : BaseRenderer::all()) {
        if (!renderer->isActiveAndEnabled()) continue;
        const GameObject* go = renderer->gameObject();
        // The & 31 keeps the shift within the 32 bits of the mask: layer 35 would test bit 3.
        if (go->isStaged() || !(camera.cullingMask & (1u << (go->layer & 31)))) continue;
        DrawData data;
        // This asks for a palette; whether one came shows in data.skin, which later decides the
        // program and whether the item can be batched.
        data.wantsGpuSkin = isGpuSkinning_;
        data.mergesSkins = mergesSkins_;
        bool hasData;
        if (measuresPhases) {
            // Wall time of the main thread: a CPU-time clock read per renderer would cost more than most calls.
            const auto t0 = std::chrono::steady_clock::now();
            hasData = renderer->GetDrawData(view, data);
            building_.geometryUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        } else {
            hasData = renderer->GetDrawData(view, data);
        }
        if (!hasData || !data.mesh) continue;
        const Bounds bounds = (data.localBounds ? *data.localBounds : data.mesh->bounds()).Transformed(data.localToWorld);
        if (!frustum.Intersects(bounds)) continue;
        // Extents are half sizes, so a box more than 50 wide along x or z counts as ground,
        // however tall it is.
        const bool isGround = bounds.extents.x > kGroundHalfWidth || bounds.extents.z > kGroundHalfWidth;
        const float centreDistance = glm::length(bounds.center - view.position);
        // The level of detail follows the radius on screen: with 935 pixels per metre, a radius of
        // 0.5 at 20 metres is about 23 pixels. A camera closer than the radius keeps the full
        // mesh, which also rules out a division by a distance of zero.
        const float radius = std::max({bounds.extents.x, bounds.extents.y, bounds.extents.z});
        // A skinned mesh keeps its own vertices: its weights belong to them.
        const Mesh* mesh = pixelsPerMetre > 0.f && centreDistance > radius && !data.skin
                               ? PrimitiveMesh::AtScreenRadius(data.mesh, radius * pixelsPerMetre / centreDistance)
                               : data.mesh;
        const MaterialLook& look = renderer->materialToDraw()->look();
        DrawItem item;
        item.mesh = mesh;
        item.model = data.localToWorld;
        // Colour and matrix travel with each instance and are not part of the look, so items that
        // differ in these alone still share a batch.
        item.color = look.color;
        item.look.state = look.state;
        item.look.texture = look.texture;
        item.look.glossiness = look.glossiness;
        item.look.emission = look.emission;
        item.look.isTwoSided = data.isTwoSided;
        // Worked out once, so that sorting compares a single number. Batching compares the looks
        // themselves as well, since two different looks can share a hash.
        item.lookHash = item.look.Hash();
        // Depth along the viewing direction, not the straight distance; it is negative for a
        // centre behind the eye.
        item.distance = glm::dot(bounds.center - view.position, view.forward);
        item.sortingOrder = renderer->sortingOrder;
        item.isGround = isGround;
        item.skin = data.skin;
        // A merged mesh brings each part's colour with its palette.
        if (data.skin && !data.skin->partColors.empty()) item.color = glm::vec4(1.f);
        (item.look.state.isTransparentQueue() ? transparent_ : opaque_).push_back(item);
    }
    SortOpaque();
    // Transparent: farthest first; only neighbours that happen to match batch.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.look.state.renderQueue != b.look.state.renderQueue) return a.look.state.renderQueue < b.look.state.renderQueue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    // Added up over the cameras, so a renderer seen by two of them counts twice.
    building_.renderersDrawn += static_cast<int>(opaque_.size() + transparent_.size());
}

void GlRenderer::SortOpaque() {
    // Grouped by look, then mesh, so that runs of the same both draw as one batch; each run
    // nearest first, and the runs by their nearest item, the ground after everything else:
    // the depth test then skips the pixels a nearer object already covers before they are
    // shaded, which is most of what software GL spends a frame on.
    const auto queueOf = [](const DrawItem& d) { return d.look.state.renderQueue; };
    std::sort(opaque_.begin(), opaque_.end(), [&](const DrawItem& a, const DrawItem& b) {
        if (queueOf(a) != queueOf(b)) return queueOf(a) < queueOf(b);
        // True when b alone is ground, which puts the ground last within its render queue.
        if (a.isGround != b.isGround) return b.isGround;
        // The order of hashes and of mesh addresses means nothing in itself; it only brings equal
        // items next to each other.
        if (a.lookHash != b.lookHash) return a.lookHash < b.lookHash;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    runs_.clear();
    // Cuts the sorted list into half-open ranges: items A A B B B give the runs 0 to 2 and 2 to 5.
    for (std::size_t first = 0; first < opaque_.size();) {
        std::size_t end = first + 1;
        // A skinned item draws alone, with its own palette.
        while (end < opaque_.size() && !opaque_[first].skin && opaque_[end].mesh == opaque_[first].mesh &&
               opaque_[end].lookHash == opaque_[first].lookHash && opaque_[end].look == opaque_[first].look) {
            ++end;
        }
        // Within a run the items are already nearest first, so the first one's distance stands for
        // the whole run.
        runs_.push_back({first, end, opaque_[first].distance, opaque_[first].isGround});
        first = end;
    }
    // Whole runs move, never single items: ten lamps starting at 2 metres go before three crates
    // starting at 4, even if some of the lamps are farther away than the crates.
    std::sort(runs_.begin(), runs_.end(), [&](const Run& a, const Run& b) {
        const int qa = queueOf(opaque_[a.first]), qb = queueOf(opaque_[b.first]);
        if (qa != qb) return qa < qb;
        if (a.isGround != b.isGround) return b.isGround;
        if (a.nearest != b.nearest) return a.nearest < b.nearest;
        // No two runs start at the same index, so this settles the remaining ties.
        return a.first < b.first;
    });
    reordered_.clear();
    for (const Run& run : runs_) {
        reordered_.insert(reordered_.end(), opaque_.begin() + static_cast<std::ptrdiff_t>(run.first),
                          opaque_.begin() + static_cast<std::ptrdiff_t>(run.end));
    }
    // Swapping keeps the memory of both lists for the next camera.
    opaque_.swap(reordered_);
}

// Has to cover each field that ApplyLook turns into GL state or a uniform. One left out would let
// different materials merge into a batch, or let ApplyLook skip an update that is needed.
bool GlRenderer::Look::operator==(const Look& o) const {
    const MaterialRenderState &a = state, &b = o.state;
    return a.shader == b.shader && a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend && a.zWrite == b.zWrite &&
           a.cull == b.cull && a.isAlphaTested == b.isAlphaTested && a.cutoff == b.cutoff &&
           a.isPremultiplied == b.isPremultiplied && a.renderQueue == b.renderQueue && texture == o.texture &&
           glossiness == o.glossiness && emission == o.emission && isTwoSided == o.isTwoSided;
}

// Folds the fields into one number by xor and multiplication, so the order of the mix calls
// affects the result. Equal looks give equal hashes, but not the other way round. The render queue
// is not mixed in, which can only cause a collision, and operator== settles those.
std::size_t GlRenderer::Look::Hash() const {
    std::size_t h = 1469598103934665603ull;
    const auto mix = [&h](std::size_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<std::size_t>(state.shader));
    mix(static_cast<std::size_t>(state.srcBlend) * 16 + static_cast<std::size_t>(state.dstBlend));
    // The four flags take bits 0 to 3 and the cull mode starts at bit 4, so they do not overlap.
    mix(static_cast<std::size_t>(state.zWrite) | static_cast<std::size_t>(state.isAlphaTested) << 1 |
        static_cast<std::size_t>(state.isPremultiplied) << 2 | static_cast<std::size_t>(isTwoSided) << 3 |
        static_cast<std::size_t>(state.cull) << 4);
    mix(std::hash<float>{}(state.cutoff));
    mix(std::hash<const void*>{}(texture));
    mix(std::hash<float>{}(glossiness));
    mix(std::hash<float>{}(emission.x) ^ std::hash<float>{}(emission.y) * 3 ^ std::hash<float>{}(emission.z) * 7);
    return h;
}

// Draws a sorted list from front to back of the list, with one instanced call per batch. Only
// neighbours that match are joined and nothing is regrouped, so the order made by Collect holds,
// which blending depends on. A skinned item goes alone because a draw call has a single palette.
void GlRenderer::DrawItems(const std::vector<DrawItem>& items, const EnvironmentSettings& environment) {
    for (std::size_t first = 0; first < items.size();) {
        // A batch: the run of items with this one's mesh and look.
        std::size_t end = first + 1;
        while (end < items.size() && !items[first].skin && items[end].mesh == items[first].mesh &&
               items[end].lookHash == items[first].lookHash && items[end].look == items[first].look) {
            ++end;
        }
        const DrawItem& head = items[first];
        gl::GpuMesh* mesh = resources_->Mesh(*head.mesh);
        // The batch shares one mesh, so without its GPU copy the whole batch is skipped.
        if (mesh) {
            instances_.resize(end - first);
            for (std::size_t i = first; i < end; ++i) {
                gl::GlResources::Instance& instance = instances_[i - first];
                std::memcpy(instance.model, glm::value_ptr(items[i].model), sizeof instance.model);
                std::memcpy(instance.color, glm::value_ptr(items[i].color), sizeof instance.color);
            }
            // Has to come before BindSkin: it puts the program in use to which the skin uniforms
            // are written.
            ApplyLook(head.look, environment, head.skin != nullptr);
            if (head.skin) {
                const SurfaceLocations& loc = surfaces_[kSkinnedSurface].loc;
                BindSkin(*head.skin, loc.influences, loc.hasParts);
            }
            resources_->UploadInstances(instances_);
            gl::BindVertexArray(mesh->vao);
            gl::DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                      static_cast<GLsizei>(end - first));
            ++building_.drawCalls;
            // Each instance counts: a mesh of 36 indices drawn 10 times adds 120 triangles.
            building_.triangles += static_cast<long>(mesh->indexCount / 3) * static_cast<long>(end - first);
            building_.vertices += static_cast<long>(mesh->vertexCount) * static_cast<long>(end - first);
        }
        first = end;
    }
}

// Sets the skin uniforms on the program in use and uploads the palette. The caller passes the
// locations, because the surface and the mask programs have their own. The joints must not be
// empty, as front() is taken without a test; part colours and looks may be, and then go as null.
void GlRenderer::BindSkin(const SkinPalette& skin, GLint influences, GLint hasParts) {
    gl::Uniform1i(influences, skin.influences);
    gl::Uniform1i(hasParts, skin.partColors.empty() ? 0 : 1);
    resources_->UploadSkin(glm::value_ptr(skin.joints.front()), static_cast<int>(skin.joints.size()),
                           skin.partColors.empty() ? nullptr : glm::value_ptr(skin.partColors.front()),
                           skin.partLooks.empty() ? nullptr : glm::value_ptr(skin.partLooks.front()),
                           static_cast<int>(skin.partColors.size()));
}

// Takes GL from the previous look to this one, touching only what differs. Blending, culling and
// depth writes belong to the context and are tracked one by one; material uniforms belong to a
// program, so a change of program sends them all again.
void GlRenderer::ApplyLook(const Look& look, const EnvironmentSettings& environment, bool isSkinned) {
    const MaterialRenderState& s = look.state;
    // Both factors packed into one number, with 0 for blending off: values 1 and 10 give 26, while
    // 10 and 1 give 161.
    const int blend = s.isBlended() ? static_cast<int>(s.srcBlend) * 16 + static_cast<int>(s.dstBlend) : 0;
    if (blend != boundBlend_) {
        if (blend == 0) {
            gl::Disable(GL_BLEND);
        } else {
            gl::Enable(GL_BLEND);
            // The alpha factors do not follow the material, so coverage adds up in the target
            // whatever the colour does: 0.5 drawn over 0.5 gives 0.75.
            gl::BlendFuncSeparate(ToGl(s.srcBlend), ToGl(s.dstBlend), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        boundBlend_ = blend;
    }
    // Zero means no culling; a two-sided item overrides the material's own mode.
    const int cull = look.isTwoSided ? 0 : static_cast<int>(s.cull);
    if (cull != boundCull_) {
        if (cull == 0) {
            gl::Disable(GL_CULL_FACE);
        } else {
            gl::Enable(GL_CULL_FACE);
            gl::CullFace(cull == static_cast<int>(CullMode::Front) ? GL_FRONT : GL_BACK);
        }
        boundCull_ = cull;
    }
    const int zWrite = s.zWrite ? 1 : 0;
    if (zWrite != boundZWrite_) {
        gl::DepthMask(zWrite ? GL_TRUE : GL_FALSE);
        boundZWrite_ = zWrite;
    }

    // A texture or an alpha test needs the full program, and other looks take the plain build.
    // Skinned items have one program for all cases, built with the full fragment stage, so they
    // can be textured too.
    const int surface = isSkinned ? kSkinnedSurface : look.texture || s.isAlphaTested ? kFullSurface : kPlainSurface;
    if (surface != boundSurface_) {
        surfaces_[surface].program.Use();
        boundSurface_ = surface;
        hasBoundLook_ = false;   // each program keeps its own material uniforms
    }
    // Same look on the same program: its uniforms and the bound texture still stand.
    if (hasBoundLook_ && look == boundLook_) return;
    hasBoundLook_ = true;
    boundLook_ = look;
    const SurfaceLocations& loc = surfaces_[surface].loc;
    gl::Uniform1i(loc.shading, ShadingOf(s.shader));
    gl::Uniform1f(loc.alphaTest, s.isAlphaTested ? 1.f : 0.f);
    gl::Uniform1f(loc.cutoff, s.cutoff);
    gl::Uniform1f(loc.premultiply, s.isPremultiplied ? 1.f : 0.f);
    gl::Uniform1f(loc.glossiness, look.glossiness);
    gl::Uniform3f(loc.emission, look.emission.x, look.emission.y, look.emission.z);
    // Fog darkens what adds light, and tints the rest.
    const bool isAdditive = s.isBlended() && s.dstBlend == BlendFactor::One;
    Vec3(loc.fogColor, isAdditive ? glm::vec4(0.f) : environment.fogColor);
    gl::Uniform1f(loc.hasTexture, look.texture ? 1.f : 0.f);
    // Mesh coordinates have v up; images kept in memory have their top row first.
    gl::Uniform1f(loc.flipTextureV, look.texture && !look.texture->isRenderTarget() ? 1.f : 0.f);
    // Without a texture the white one is bound, so the previous material's image does not stay on
    // the unit.
    gl::BindTexture(GL_TEXTURE_2D, look.texture ? resources_->Texture(*look.texture) : resources_->White());
}

// Draws the sky as a single triangle, giving the shader the matrix that leads from clip space back
// to the world. It changes the program, blending, culling and depth writes without telling
// ApplyLook, so the caller has to reset the tracked state afterwards.
void GlRenderer::DrawSky(const Camera& camera, const glm::mat4& viewProj, const EnvironmentSettings& environment) {
    sky_.Use();
    const glm::mat4 inverse = glm::inverse(viewProj);
    gl::UniformMatrix4fv(sky_.Location("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    const glm::vec3 eye = camera.transform()->position();
    gl::Uniform3f(sky_.Location("uCameraPos"), eye.x, eye.y, eye.z);
    Vec3(sky_.Location("uTop"), environment.skyTopColor);
    Vec3(sky_.Location("uHorizon"), environment.skyHorizonColor);
    Vec3(sky_.Location("uGround"), environment.skyGroundColor);
    gl::Enable(GL_DEPTH_TEST);
    // The depth buffer stays as the opaque items left it, for the blob shadows and transparent
    // items still to come.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(emptyVao_);
    // No buffer stands behind these three vertices; the vertex shader has to make the positions
    // itself.
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++building_.drawCalls;
}

void GlRenderer::DrawBlobShadows(const Camera& camera, const glm::mat4& viewProj, const EnvironmentSettings& environment) {
    if (!drawsBlobShadows_) return;
    PhaseTimer timer(measuresPhases, building_.blobShadowUs);
    BlobShadowBatch::View view;
    view.viewProj = viewProj;
    view.eye = camera.transform()->position();
    view.cullingMask = camera.cullingMask;
    view.isFogEnabled = environment.isFogEnabled;
    view.fogStartDistance = environment.fogStartDistance;
    view.fogEndDistance = environment.fogEndDistance;
    // Without a light the view keeps the direction it was constructed with.
    if (const Light* sun = Light::main()) view.sunDirection = sun->transform()->forward();
    // Returning here without a reset is right: Draw gives false before it makes any GL call, so
    // the tracked state still holds.
    if (blobBatch_.Build(view) == 0 || !blobShadows_.Draw(blobBatch_, viewProj)) return;
    ++building_.drawCalls;
    building_.blobShadows += blobBatch_.blobCount();
    building_.triangles += static_cast<long>(blobBatch_.blobCount()) * (BlobShadowBatch::kIndicesPerBlob / 3);
    building_.vertices += static_cast<long>(blobBatch_.vertices().size());
    // Draw switched the program, blending, culling and depth writes, so the next ApplyLook must
    // trust none of the remembered values.
    boundSurface_ = -1;
    boundBlend_ = boundCull_ = boundZWrite_ = -1;
}

// ---- outlines

void GlRenderer::DrawOutlines(Camera& camera, gl::GpuTarget& target, const glm::mat4& viewProj) {
    // Works in two passes: the outlined objects go as flat silhouettes into a mask the size of the
    // target, then a full-screen draw reads the mask and paints the band. The loop below gathers
    // the silhouettes and the screen rectangle they can reach, so that both passes are limited to
    // those pixels.
    OutlineEffect* effect = camera.GetComponent<OutlineEffect>();
    if (!effect || !effect->isActiveAndEnabled()) return;
    struct Silhouette {
        const Mesh* mesh;
        glm::mat4 model;
        glm::vec4 color;
        const SkinPalette* skin;
    };
    std::vector<Silhouette> silhouettes;
    const ViewPoint view = ViewOf(camera);
    float maxWidth = 1.f;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (Outline* outline : effect->outlines()) {
        if (!outline->isActiveAndEnabled() || outline->eraseRenderer) continue;
        // In the window's pixels, whatever size the picture is drawn at.
        const float width = std::clamp(outline->width * pixelScale_, 1.f, 16.f);
        for (BaseRenderer* renderer : outline->GetComponentsInChildren<BaseRenderer>()) {
            if (!renderer->isActiveAndEnabled()) continue;
            if (!(camera.cullingMask & (1u << (renderer->gameObject()->layer & 31)))) continue;
            DrawData data;
            data.wantsGpuSkin = isGpuSkinning_;
            data.mergesSkins = mergesSkins_;
            // Asked for afresh and not taken from Collect's lists, so there is no frustum test;
            // the rectangle is cut to the viewport further down.
            if (!renderer->GetDrawData(view, data) || !data.mesh) continue;
            // The band's width rides in alpha as a share of 16, its upper limit, so it stays
            // between 0 and 1: 4 pixels become 0.25.
            silhouettes.push_back(
                {data.mesh, data.localToWorld, glm::vec4(glm::vec3(outline->color), width / 16.f), data.skin});
            maxWidth = std::max(maxWidth, width);
            // The screen rectangle the band can reach: the box's corners, projected.
            const Bounds b = (data.localBounds ? *data.localBounds : data.mesh->bounds()).Transformed(data.localToWorld);
            // The three low bits of c pick the sign on each axis: c = 5, binary 101, is the corner
            // at +x, -y, +z.
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner = b.center + b.extents * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
                const glm::vec4 clip = viewProj * glm::vec4(corner, 1.f);
                if (clip.w <= 1e-4f) {   // behind the eye: give up on a tight rectangle
                    // Later corners can only widen the rectangle, so this stands, and the clamping
                    // below turns it into the whole viewport.
                    lo = glm::vec2(-1e9f);
                    hi = glm::vec2(1e9f);
                    continue;
                }
                const glm::vec2 ndc = glm::vec2(clip) / clip.w;
                lo = glm::min(lo, ndc);
                hi = glm::max(hi, ndc);
            }
        }
    }
    if (silhouettes.empty()) return;
    if (!outlineMask_->Ensure(target.width, target.height, false)) return;

    GLint viewport[4];
    // The viewport DrawCamera set, needed to turn normalised coordinates into pixels of the
    // target.
    gl::GetIntegerv(GL_VIEWPORT, viewport);
    const auto vx = static_cast<float>(viewport[0]), vy = static_cast<float>(viewport[1]);
    const auto vw = static_cast<float>(viewport[2]), vh = static_cast<float>(viewport[3]);
    // From -1..1 to pixels, with the widest band and one spare pixel as margin: in a viewport 800
    // wide starting at 0, lo.x = -0.5 lands at 200, and a band of 4 moves the edge to 195.
    const float x0 = std::max(vx, vx + (std::max(lo.x, -1.f) * 0.5f + 0.5f) * vw - maxWidth - 1.f);
    const float y0 = std::max(vy, vy + (std::max(lo.y, -1.f) * 0.5f + 0.5f) * vh - maxWidth - 1.f);
    const float x1 = std::min(vx + vw, vx + (std::min(hi.x, 1.f) * 0.5f + 0.5f) * vw + maxWidth + 1.f);
    const float y1 = std::min(vy + vh, vy + (std::min(hi.y, 1.f) * 0.5f + 0.5f) * vh + maxWidth + 1.f);
    // Holds when the objects lie off the screen by more than the margin.
    if (x1 <= x0 || y1 <= y0) return;
    const GLint sx = static_cast<GLint>(x0), sy = static_cast<GLint>(y0);
    // Rounded outwards, the near edges down and the far ones up, so no partly covered pixel is
    // lost.
    const GLsizei sw = static_cast<GLsizei>(std::ceil(x1)) - sx, sh = static_cast<GLsizei>(std::ceil(y1)) - sy;

    // 1. silhouettes into the mask, whatever stands in front of them
    gl::BindFramebuffer(GL_FRAMEBUFFER, outlineMask_->framebuffer);
    gl::Scissor(sx, sy, sw, sh);
    // Alpha 0 marks a pixel without a silhouette; a covered one carries at least 1/16, the
    // narrowest band.
    gl::ClearColor(0.f, 0.f, 0.f, 0.f);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    // mask_ has to come last: it is then the program in use after the loop, as maskInUse takes for
    // granted.
    for (gl::GlProgram* program : {&maskSkin_, &mask_}) {
        program->Use();
        gl::UniformMatrix4fv(program->Location("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    }
    gl::GlProgram* maskInUse = &mask_;
    instances_.resize(1);
    for (const Silhouette& s : silhouettes) {
        gl::GpuMesh* mesh = resources_->Mesh(*s.mesh);
        if (!mesh) continue;
        std::memcpy(instances_[0].model, glm::value_ptr(s.model), sizeof instances_[0].model);
        // White, because the silhouette's colour and width go through uColor.
        std::fill(std::begin(instances_[0].color), std::end(instances_[0].color), 1.f);
        gl::GlProgram* wanted = s.skin ? &maskSkin_ : &mask_;
        if (wanted != maskInUse) {
            wanted->Use();
            maskInUse = wanted;
        }
        if (s.skin) BindSkin(*s.skin, maskSkin_.Location("uInfluences"), maskSkin_.Location("uHasParts"));
        resources_->UploadInstances(instances_);
        gl::Uniform4f(maskInUse->Location("uColor"), s.color.r, s.color.g, s.color.b, s.color.a);
        gl::BindVertexArray(mesh->vao);
        gl::DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++building_.drawCalls;
    }

    // 2. the band around the mask, over the scene
    gl::BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    outline_.Use();
    gl::Uniform1f(outline_.Location("uMaxWidth"), maxWidth);
    gl::ActiveTexture(GL_TEXTURE0);
    // This replaces the last material's texture on unit 0; the next DrawCamera forgets the
    // remembered look before it draws, so the texture is bound again.
    gl::BindTexture(GL_TEXTURE_2D, outlineMask_->color);
    gl::BindVertexArray(emptyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++building_.drawCalls;
    gl::Disable(GL_BLEND);
    gl::Enable(GL_DEPTH_TEST);
}

// ---- overlays and showing the frame

void GlRenderer::DrawOverlays() {
    if (overlays().empty()) return;
    gl::BindFramebuffer(GL_FRAMEBUFFER, frame_->framebuffer);
    draw2d_.Begin(frame_->width, frame_->height);
    // By id: a callback may add or remove overlays while they draw.
    std::vector<int> ids;
    for (const auto& overlay : overlays()) ids.push_back(overlay.id);
    for (int id : ids) {
        auto it = std::find_if(overlays().begin(), overlays().end(), [id](const Overlay& o) { return o.id == id; });
        // An earlier callback removed this overlay during the loop.
        if (it == overlays().end()) continue;
        // A copy, because a callback that removes its own overlay would otherwise destroy the
        // function while it runs.
        const OverlayCallback draw = it->draw;
        // An exception ends this overlay's turn, and the ones after it still draw.
        try {
            draw(draw2d_);
        } catch (const std::exception& e) {
            Log::Error("Renderer", Str("an overlay failed while drawing: ", e.what()));
        }
    }
    draw2d_.End();
    // Read after End, which sends the last batch and so still adds to the count.
    building_.overlayDrawCalls = draw2d_.drawCalls();
    building_.drawCalls += draw2d_.drawCalls();
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
}

// Copies the finished frame to the window's buffer and swaps. The frame itself stays whole, which
// ReadFrame relies on, as the window's back buffer is undefined after a swap.
void GlRenderer::Present() {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, frame_->framebuffer);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::Disable(GL_SCISSOR_TEST);
    gl::BlitFramebuffer(0, 0, frame_->width, frame_->height, 0, 0, window_->width(), window_->height(),
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    window_->SwapBuffers();
}

// ---- reading back

bool GlRenderer::ReadTarget(const gl::GpuTarget& target, FrameImage& out) {
    // Gives the colour as RGBA, four bytes a pixel with the top row first. GL returns the bottom
    // row first, so the rows go through a second buffer. Without a framebuffer `out` is left
    // untouched.
    if (!target.framebuffer) return false;
    out.width = target.width;
    out.height = target.height;
    const std::size_t row = static_cast<std::size_t>(target.width) * 4;
    std::vector<std::uint8_t> bottomFirst(row * static_cast<std::size_t>(target.height));
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    // Rows then follow each other without padding, as `row` assumes.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.pixels.resize(bottomFirst.size());
    // With a height of 3, rows 0, 1 and 2 come from rows 2, 1 and 0.
    for (int y = 0; y < target.height; ++y) {
        std::memcpy(out.pixels.data() + row * static_cast<std::size_t>(y),
                    bottomFirst.data() + row * static_cast<std::size_t>(target.height - 1 - y), row);
    }
    return true;
}

bool GlRenderer::ReadFrame(FrameImage& out) {
    // A failure empties `out`, so an older picture in it cannot be taken for this frame.
    if (!hasFrame_ || !ReadTarget(*frame_, out)) {
        out = {};
        return false;
    }
    // What the window shows has no transparency.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return true;
}

bool GlRenderer::ReadTexture(const RenderTexture& texture, FrameImage& out) {
    auto* target = static_cast<gl::GpuTarget*>(texture.gpuTexture.get());
    // Framebuffer names mean something only in the context that made them, so a target of another
    // renderer is refused. If its owner is gone, lock() gives null, which does not match either.
    if (!target || target->ownerSerial == 0 || target->owner.lock() != resources_) return false;
    return ReadTarget(*target, out);
}

bool GlRenderer::SaveScreenshot(const std::string& path) {
    FrameImage image;
    if (!ReadFrame(image)) {
        Log::Error("Renderer", Str("screenshot '", path, "': no frame drawn yet; step a frame first"));
        return false;
    }
    // The last argument is the distance in bytes from one row to the next: four per pixel, with no
    // gap.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        Log::Error("Renderer", Str("screenshot: cannot write '", path, "' (does the folder exist and is it writable?)"));
        return false;
    }
    Log::Info("Renderer", Str("screenshot ", image.width, "x", image.height, " written to '", path, "'"));
    return true;
}

namespace {
// Runs during static initialisation, before main, so window code can create this renderer without
// naming its class. SetWindowRendererFactory therefore has to work that early. The flag exists
// just to make the call happen.
[[maybe_unused]] const bool registered = [] {
    SetWindowRendererFactory([](const WindowOptions& options) -> std::unique_ptr<Renderer> {
        return GlRenderer::Create(options);
    });
    return true;
}();
}  // namespace

}  // namespace eng
