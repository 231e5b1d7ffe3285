#pragma once
// The GLSL of every program the renderer builds, without the version line (GlProgram adds
// it): written so that each compiles as GLSL 3.30 core and as GLSL ES 3.00. Private to the
// renderer.

namespace eng::gl::shaders {

// Meshes: lit (Standard), unlit, particles; one program, the shading picked by a uniform.
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// Put before kSurfaceVertex: the variant for skinned meshes (joints in the uniform block "Skin").
extern const char* const kSkinnedDefine;
// The sky gradient behind everything, from one full-screen triangle.
extern const char* const kFullScreenVertex;
extern const char* const kSkyFragment;
// Outlines: silhouettes into a mask, then a band around the mask drawn over the scene.
extern const char* const kMaskFragment;
extern const char* const kOutlineFragment;
// Blob shadows: soft dark patches on the ground, every one of a frame in one draw.
extern const char* const kBlobShadowVertex;
extern const char* const kBlobShadowFragment;
// Overlays (the UI): screen pixels, texture × colour.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace eng::gl::shaders
