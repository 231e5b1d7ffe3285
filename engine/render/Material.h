#pragma once
// How a renderer's surface is drawn: a shader and its named properties. Shaders:
//   "Standard"   lit by the directional light and the ambient, fogged; _Color, _MainTex,
//                _Glossiness (0..1, a soft highlight), _EmissionColor
//   "Unlit"      _Color × _MainTex × vertex colour, fogged; no light ("Outline" is the same)
//   "Particles"  like Unlit on a soft round sprite, additive by default
//
// Integer and float properties share one store (SetInt("_Mode", 2) reads back as 2.0 too).
// The draw state comes from these properties and keywords (see MaterialRenderState):
//   "_SrcBlend", "_DstBlend"  BlendFactor values; One/Zero draws without blending
//   "_ZWrite"                 1 writes depth, 0 does not
//   "_Cull"                   0 both sides, 1 hides front faces, 2 hides back faces (default)
//   "_ALPHATEST_ON"           discards pixels whose alpha is below "_Cutoff"
//   "_ALPHAPREMULTIPLY_ON"    the shader multiplies colour by alpha (pair with One, OneMinusSrcAlpha)
//   render queue              up to 2500 opaque (sorted to save state changes), above it
//                             transparent (drawn back to front)
//
// Materials are shared between the renderers that name the same one; a renderer's material()
// makes its own copy first (see BaseRenderer). Loaded by path from "X.mat.json", or given
// inline in a prefab, both in the form of ToJson():
//   {"shader":"Standard","color":[1,0.5,0.2,1],"floats":{"_Glossiness":0.3},"ints":{"_Mode":0},
//    "colors":{"_EmissionColor":[0,0,0,1]},"keywords":["_ALPHATEST_ON"],"renderQueue":2450,
//    "textures":{"_MainTex":"Icon/gene"}}

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"

namespace eng {

class Texture;

enum class BlendFactor : int {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

enum class CullMode : int { Off = 0, Front = 1, Back = 2 };

enum class ShaderKind { Standard, Unlit, Particles };

// What the GPU is told to do for one material.
struct MaterialRenderState {
    ShaderKind shader = ShaderKind::Standard;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor dstBlend = BlendFactor::Zero;
    bool zWrite = true;
    CullMode cull = CullMode::Back;
    bool isAlphaTested = false;
    float cutoff = 0.5f;
    bool isPremultiplied = false;
    int renderQueue = 2000;

    bool isBlended() const { return !(srcBlend == BlendFactor::One && dstBlend == BlendFactor::Zero); }
    // Drawn after the opaque queues, farthest first.
    bool isTransparentQueue() const { return renderQueue > kLastOpaqueQueue; }

    static constexpr int kLastOpaqueQueue = 2500;
};

// What the renderer reads of a material for every object every frame, looked up once and kept
// until the material changes (so the frame does no property lookup by name).
struct MaterialLook {
    MaterialRenderState state;
    const Texture* texture = nullptr;   // "_MainTex", held by the material
    glm::vec4 color{1.f};               // "_Color"
    float glossiness = 0.f;             // "_Glossiness" of a Standard material, else 0
    glm::vec3 emission{0.f};            // "_EmissionColor", black when unset
};

class Material final : public Asset {
public:
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kAlphaTestQueue = 2450;
    static constexpr int kTransparentQueue = 3000;

    explicit Material(std::string shaderName = "Standard");
    static std::shared_ptr<Material> Create(std::string shaderName = "Standard");
    // A copy with the same shader, properties, keywords and queue, and no path (it belongs to
    // whoever made it).
    std::shared_ptr<Material> Clone() const;

    // ---- shader
    const std::string& shaderName() const { return shaderName_; }
    // An unknown name draws as "Standard" (logged once per name).
    void SetShader(std::string shaderName);
    ShaderKind shaderKind() const { return shaderKind_; }

    // ---- render queue: the shader's (2000, "Particles" 3000) until set
    int renderQueue() const;
    void SetRenderQueue(int queue) {
        renderQueue_ = queue;
        hasLook_ = false;
    }

    // ---- properties; an unset one reads as the shader's default (0 or black when it has none)
    bool HasProperty(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(std::string_view name) const;
    void SetColor(std::string_view name, const glm::vec4& rgba);
    glm::vec4 GetColor(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    // "_Color", the main colour: red, green, blue, alpha in 0..1.
    glm::vec4 color() const { return GetColor("_Color"); }
    void SetColor(const glm::vec4& rgba) { SetColor("_Color", rgba); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }

    // ---- keywords
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    MaterialRenderState renderState() const;
    // The same as renderState(), mainTexture(), color() and the rest read one by one.
    const MaterialLook& look() const;

    // ---- text form (see the top of this file)
    // Throws FieldError for a value of the wrong kind. Textures load through Resources, so call
    // it on the main thread.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j);
    nlohmann::json ToJson() const;

    static const AssetKind& Kind();

private:
    std::string shaderName_;
    ShaderKind shaderKind_ = ShaderKind::Standard;
    int renderQueue_ = -1;   // -1: the shader's
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, glm::vec4, std::less<>> colors_;
    mutable std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;   // filled from paths on first use
    std::map<std::string, std::string, std::less<>> texturePaths_;   // for ToJson
    std::vector<std::string> keywords_;
    mutable MaterialLook look_;
    mutable bool hasLook_ = false;   // every change clears it
};

// Prefabs spell this type their own way; the codec is in RenderFieldCodecs.h.
template <typename T, typename Enable> struct FieldCodec;
template <> struct FieldCodec<std::shared_ptr<Material>, void>;

}  // namespace eng
