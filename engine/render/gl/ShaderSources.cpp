/*
 * Holds GLSL text as constant strings, and the work happens once the driver compiles them. A
 * vertex string passes its outputs by name to the fragment string linked with it, so a rename has
 * to be made on both sides. Attribute locations and the std140 block "Skin" are a contract with
 * the buffers filled through GlResources: locations 4–8 hold the instance data and 9–11 the skin
 * data. The outline works in two steps, since its shader samples a mask whose alpha the mask
 * shader has filled with a width.
 */
#include "engine/render/gl/ShaderSources.h"

namespace eng::gl::shaders {

// Lit per pixel: software GL shades pixels on every core but vertices on one.
// Built twice: as it is, and with SKINNED defined for skinned meshes (their own program, so
// the plain draws pay nothing for it).
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// per instance: where it is and its material's colour
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;

uniform mat4 uViewProj;
uniform float uGlossiness;
uniform vec3 uEmission;

#ifdef SKINNED
// up to four joints and their weights (the weighty first), and the part of a merged mesh
layout(location = 9) in vec4 aJoints;
layout(location = 10) in vec4 aWeights;
layout(location = 11) in float aPart;

uniform int uInfluences;       // joints per vertex that weigh anything: 1, 2 or 4
uniform int uHasParts;         // 1: a merged mesh, with a colour and look per part

// Each joint takes the mesh from its rest pose to where its bone is now (in the mesh's space):
// the top three rows of its matrix, as three vectors.
layout(std140) uniform Skin {
    vec4 uJoints[192];
    vec4 uPartColor[48];
    vec4 uPartLook[48];        // emission rgb, glossiness; below zero: the part is hidden
};
#endif

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
flat out vec4 vLook;           // emission rgb, glossiness

void main() {
    vec3 position = aPosition;
    vec3 normal = aNormal;
    vec4 tint = aTint;
    vLook = vec4(uEmission, max(uGlossiness, 0.0));
#ifdef SKINNED
    int j = 3 * int(aJoints.x + 0.5);
    vec4 r0 = uJoints[j] * aWeights.x, r1 = uJoints[j + 1] * aWeights.x, r2 = uJoints[j + 2] * aWeights.x;
    if (uInfluences > 1) {
        j = 3 * int(aJoints.y + 0.5);
        r0 += uJoints[j] * aWeights.y;
        r1 += uJoints[j + 1] * aWeights.y;
        r2 += uJoints[j + 2] * aWeights.y;
        if (uInfluences > 2) {
            j = 3 * int(aJoints.z + 0.5);
            r0 += uJoints[j] * aWeights.z;
            r1 += uJoints[j + 1] * aWeights.z;
            r2 += uJoints[j + 2] * aWeights.z;
            j = 3 * int(aJoints.w + 0.5);
            r0 += uJoints[j] * aWeights.w;
            r1 += uJoints[j + 1] * aWeights.w;
            r2 += uJoints[j + 2] * aWeights.w;
        }
    }
    vec4 p = vec4(aPosition, 1.0);
    position = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    vec3 n = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
    float len = length(n);
    normal = len > 1e-12 ? n / len : aNormal;
    if (uHasParts == 1) {
        int part = int(aPart + 0.5);
        vLook = uPartLook[part];
        tint *= uPartColor[part];
    }
#endif
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(position, 1.0);
    vWorldPos = world.xyz;
    // A transform turns and scales: its inverse transpose is each axis over its squared length.
    mat3 m = mat3(model);
    vNormal = m * (normal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
    vUV = aUV;
    vColor = aColor * tint;
    // A hidden part of a merged mesh: every corner outside the view, so nothing is drawn.
    gl_Position = vLook.w < 0.0 ? vec4(2.0, 2.0, 2.0, 1.0) : uViewProj * world;
}
)";

// Has to come after the version line, which GLSL wants first, and before kSurfaceVertex, whose
// #ifdef blocks test only that the name exists. The block it switches on has room for 64 joints
// (192 / 3 rows) and 48 parts; joint 5 reads rows 15, 16 and 17. The shader never divides by the
// sum of the weights, so the ones counted by uInfluences must add up to 1, or the vertex is scaled
// towards the mesh's origin. A negative glossiness in a part's look hides that part.
const char* const kSkinnedDefine = "#define SKINNED 1\n";

// Back faces are lit with the normal turned round, so both sides of a sheet shade properly.
// uLightDir is used as it comes and must have unit length. Glossiness sets both the sharpness and
// the strength of the highlight: 0.5 gives an exponent of 48 and a factor of 0.25. Emission is
// added after the alpha step, so alpha never dims it here. Fog grows linearly with distance: with
// start 10 and end 50, a point 30 away is half fogged, and the 0.001 floor avoids a division by
// zero when both are equal. An untextured particle fades from full alpha at UV (0.5, 0.5) to none
// at the edge.
const char* const kSurfaceFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
flat in vec4 vLook;            // emission rgb, glossiness: the material's, or the part's

layout(location = 0) out vec4 fragColor;

// material (its colour comes with each instance)
uniform int uShading;          // 0 lit, 1 unlit, 2 particle
uniform sampler2D uMainTex;
uniform float uHasTexture;
uniform float uFlipTextureV;   // 1: the texture's rows run top first (pixels kept in memory)
uniform float uAlphaTest;      // 1: discard below uCutoff
uniform float uCutoff;
uniform float uPremultiply;    // 1: colour × alpha (blended with One, OneMinusSrcAlpha)

// frame
uniform vec3 uCameraPos;
uniform vec3 uLightDir;        // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec4 uFog;             // start, end, on (0/1), unused
uniform vec3 uFogColor;        // black for additive materials: fog takes their light away

// Built twice: as it stands, and with PLAIN_SURFACE defined for materials without a texture or
// an alpha test. The plain one samples nothing and never discards, so software GL can test
// depth before it shades a pixel (a shader that may discard is shaded first, then tested).
void main() {
#ifdef PLAIN_SURFACE
    vec4 albedo = vColor;
    if (uShading == 2) {
        vec2 d = vUV * 2.0 - 1.0;
        albedo.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
    }
#else
    vec2 uv = uFlipTextureV > 0.5 ? vec2(vUV.x, 1.0 - vUV.y) : vUV;
    vec4 albedo = vColor * texture(uMainTex, uv);
    if (uShading == 2 && uHasTexture < 0.5) {
        vec2 d = vUV * 2.0 - 1.0;
        albedo.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
    }
    if (uAlphaTest > 0.5 && albedo.a < uCutoff) discard;
#endif

    vec3 color = albedo.rgb;
    vec3 highlight = vec3(0.0);
    if (uShading == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 toLight = -uLightDir;
        float diffuse = max(dot(n, toLight), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color = albedo.rgb * (ambient + uLightColor * diffuse);
        float gloss = vLook.w;
        if (gloss > 0.0 && diffuse > 0.0) {
            vec3 h = normalize(toLight + normalize(uCameraPos - vWorldPos));
            highlight = uLightColor * pow(max(dot(n, h), 0.0), mix(6.0, 90.0, gloss)) * gloss * 0.5;
        }
    }
    // Premultiplied: the surface fades but its highlight stays, like glass.
    if (uPremultiply > 0.5) color *= albedo.a;
    else highlight *= albedo.a;
    color += highlight + vLook.rgb;

    if (uFog.z > 0.5) {
        float f = clamp((length(vWorldPos - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        vec3 fogColor = uPremultiply > 0.5 ? uFogColor * albedo.a : uFogColor;
        color = mix(color, fogColor, f);
    }
    fragColor = vec4(color, albedo.a);
}
)";

// Needs no vertex buffer: drawing three vertices is enough, as the corners come from gl_VertexID.
// The parts beyond the screen are clipped, so vNdc still runs from -1 to 1 over the visible
// pixels. Depth comes out as exactly 1.0, so against a buffer cleared to 1.0 a strict "less" depth
// test would reject every pixel.
const char* const kFullScreenVertex = R"(
out vec2 vNdc;

void main() {
    // One triangle covering the screen: (-1,-1), (3,-1), (-1,3), on the far plane.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns each pixel back into a world point on the far plane and takes the direction from the
// camera to it, so uCameraPos must belong to the same view as the matrix. Both branches give
// uHorizon at dir.y = 0, which leaves no seam. The exponents below 1 make the colour change
// fastest near the horizon: at 0.1 up it is already about 28% uTop, at 0.1 down about 45% uGround.
// Negating dir.y keeps the base of pow from being negative.
const char* const kSkyFragment = R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;

uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;

void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55))
                              : mix(uHorizon, uGround, pow(-dir.y, 0.35));
    fragColor = vec4(color, 1.0);
}
)";

// Dividing by 16 fits the width into the 0 to 1 range of a colour channel: 4 pixels are stored as
// 0.25, and kOutlineFragment multiplies by 16 again. Alpha is data here, not opacity, so blending
// would spoil it. Zero means an empty pixel to the outline shader.
const char* const kMaskFragment = R"(
layout(location = 0) out vec4 fragColor;

uniform vec4 uColor;   // the outline's colour; alpha carries its width / 16

void main() {
    fragColor = uColor;
}
)";

// Looks outwards from each empty pixel at 16 directions on three rings and takes the colour of the
// nearest silhouette whose own width reaches this far. With uMaxWidth 6 the rings lie at 2, 4 and
// 6 pixels; a stored alpha of 0.25 means 4 pixels, so hits on the first two count and one on the
// third does not. The extra 0.5 absorbs rounding in the stored width. Clamping matters because
// texelFetch outside the texture is undefined. The mask must match the target pixel for pixel,
// since gl_FragCoord indexes it directly.
const char* const kOutlineFragment = R"(
layout(location = 0) out vec4 fragColor;

uniform sampler2D uMask;
uniform float uMaxWidth;    // pixels: how far to look for a silhouette

void main() {
    // Whole pixels, unfiltered: a blend with the empty mask around would dim the colour.
    ivec2 here = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uMask, 0) - 1;
    if (texelFetch(uMask, here, 0).a > 0.0) discard;   // inside: the object itself shows
    vec4 found = vec4(0.0);
    float nearest = 1e9;
    for (int ring = 1; ring <= 3; ++ring) {
        float r = uMaxWidth * float(ring) / 3.0;
        for (int i = 0; i < 16; ++i) {
            float a = float(i) * 0.392699;   // 2 pi / 16
            ivec2 at = clamp(here + ivec2(floor(vec2(cos(a), sin(a)) * r + 0.5)), ivec2(0), last);
            vec4 s = texelFetch(uMask, at, 0);
            if (s.a > 0.0 && r <= s.a * 16.0 + 0.5 && r < nearest) {
                nearest = r;
                found = vec4(s.rgb, 1.0);
            }
        }
    }
    if (found.a == 0.0) discard;
    fragColor = found;
}
)";

// Positions arrive in world space, so there is no model matrix and patches in different places can
// share a draw. The fade depends on the length of vCorner: full strength up to 0.3, half at 0.65,
// nothing from 1 on, so the corners of a square patch stay clear.
const char* const kBlobShadowVertex = R"(
layout(location = 0) in vec3 aPosition;   // world, on the ground
layout(location = 1) in vec3 aShade;      // where in the patch (-1..1 across, along), its strength

uniform mat4 uViewProj;

out vec2 vCorner;
out float vStrength;

void main() {
    vCorner = aShade.xy;
    vStrength = aShade.z;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Black with the patch's darkness as alpha, blended as the frame × (1 − alpha): the ground under
// it keeps its own colour, only dimmer. Full strength in the middle, nothing at the rim.
const char* const kBlobShadowFragment = R"(
in vec2 vCorner;
in float vStrength;
layout(location = 0) out vec4 fragColor;

void main() {
    float r = length(vCorner);
    float a = vStrength * (1.0 - smoothstep(0.3, 1.0, r));
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Maps pixels to clip space: on a screen 1920 wide, x = 0 gives -1, 960 gives 0 and 1920 gives 1.
// y = 0 lands on the bottom edge, so positions count upwards. Every vertex gets the same depth,
// which leaves overlaps to the draw order.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreenSize;

out vec2 vUV;
out vec4 vColor;

void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Colour is not multiplied by alpha here, so the blend mode has to suit the way the texture stores
// its colour. Clear texels are written too, as nothing is discarded. A plain coloured shape needs
// a white texture bound, which leaves vColor unchanged.
const char* const kOverlayFragment = R"(
in vec2 vUV;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;

uniform sampler2D uTexture;

void main() {
    fragColor = texture(uTexture, vUV) * vColor;
}
)";

}  // namespace eng::gl::shaders
