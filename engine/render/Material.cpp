/*
 * Holds a material as maps of named floats, colours and textures plus a keyword list, and turns
 * them into the draw state the renderer reads. Values that were not set fall back to the shader's
 * row in a small table, so the maps hold just what was set or loaded. Setters drop the cached
 * look, and look() rebuilds it from the maps on the next call. JSON goes in through FromJson(),
 * which stores image paths without loading them; GetTexture() loads an image when it is first
 * asked for. ToJson() writes the same form back.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"

namespace eng {
namespace {

struct ShaderInfo {
    std::string_view name;
    ShaderKind kind;
    int queue;
    // Defaults of the properties the renderer reads.
    float srcBlend, dstBlend, zWrite, cull;
};

// The first row doubles as the fallback for unknown names, so Standard has to stay first. The last
// four numbers are read as BlendFactor, BlendFactor, depth write and CullMode: Particles has 5, 1,
// 0, 0, which is SrcAlpha, One, no depth write, both sides drawn.
constexpr ShaderInfo kShaders[] = {
    {"Standard", ShaderKind::Standard, Material::kGeometryQueue, 1, 0, 1, 2},
    {"Unlit", ShaderKind::Unlit, Material::kGeometryQueue, 1, 0, 1, 2},
    {"Outline", ShaderKind::Unlit, Material::kGeometryQueue, 1, 0, 1, 2},
    {"Particles", ShaderKind::Particles, Material::kTransparentQueue, 5, 1, 0, 0},
};

// Getters pass warn = false because they look the row up repeatedly; SetShader() passes true, so
// an unknown name is reported when it is assigned. The result refers to the static table and stays
// valid.
const ShaderInfo& InfoOf(std::string_view name, bool warn) {
    for (const ShaderInfo& info : kShaders) {
        if (info.name == name) return info;
    }
    if (warn) {
        static std::set<std::string, std::less<>> reported;
        if (reported.insert(std::string(name)).second) {
            Log::Warning("Material", Str("no shader '", name, "'; drawing it as Standard (shaders: Standard, Unlit, "
                                         "Particles, Outline)"));
        }
    }
    return kShaders[0];
}

// The fallback behind GetFloat(). Render state names come from the shader's row, so a new
// Particles material reads _DstBlend as 1 while Standard reads 0. A name with no default gives 0.
float DefaultFloat(const ShaderInfo& info, std::string_view name) {
    if (name == "_SrcBlend") return info.srcBlend;
    if (name == "_DstBlend") return info.dstBlend;
    if (name == "_ZWrite") return info.zWrite;
    if (name == "_Cull") return info.cull;
    if (name == "_Cutoff") return 0.5f;
    if (name == "_Glossiness") return info.kind == ShaderKind::Standard ? 0.2f : 0.f;
    return 0.f;
}

// Range check before the cast, since the number can come from a file: 10 becomes OneMinusSrcAlpha,
// 11 or -1 gives the fallback.
BlendFactor ToBlendFactor(int value, BlendFactor fallback) {
    return value >= 0 && value <= 10 ? static_cast<BlendFactor>(value) : fallback;
}

glm::vec4 ReadColor(const nlohmann::json& j) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ThrowFieldError("a colour [r,g,b] or [r,g,b,a]", j);
    // Starting from ones makes alpha 1 when three numbers are given: [1,0.5,0.2] reads as (1, 0.5,
    // 0.2, 1).
    glm::vec4 c(1.f);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ThrowFieldError("a colour of numbers", j[i]);
        c[static_cast<int>(i)] = j[i].get<float>();
    }
    return c;
}

// Call it after contains(): operator[] on a const json object requires the key to exist. The type
// test is passed as a member function, so a wrong kind throws with the caller's own wording.
const nlohmann::json& Member(const nlohmann::json& j, const char* key, bool (nlohmann::json::*is)() const,
                             std::string_view expected) {
    const nlohmann::json& m = j[key];
    if (!(m.*is)()) ThrowFieldError(expected, m);
    return m;
}

std::shared_ptr<Asset> DecodeMaterial(std::string path, std::string bytes, std::string& error) {
    // With exceptions turned off, a syntax error comes back as a discarded value, handled below.
    // Wrong kinds of value still throw from FromJson() and are turned into the error text by the
    // catch.
    const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    try {
        auto material = Material::FromJson(j);
        // The name is derived first, because the next line moves the path away.
        material->name = AssetNameOf(path);
        material->path = std::move(path);
        return material;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace

Material::Material(std::string shaderName) { SetShader(std::move(shaderName)); }

std::shared_ptr<Material> Material::Create(std::string shaderName) {
    return std::make_shared<Material>(std::move(shaderName));
}

std::shared_ptr<Material> Material::Clone() const {
    // The copy shares the Texture objects but has its own maps. A cached look may be copied along
    // with them, as its raw texture pointer is kept alive by the copy's own textures_ entry.
    auto copy = std::make_shared<Material>(*this);
    copy->path.clear();
    return copy;
}

void Material::SetShader(std::string shaderName) {
    hasLook_ = false;
    // An unknown name changes just the kind to Standard; the name itself is stored as given, so
    // ToJson() writes it back unchanged. The lookup has to come before the move.
    shaderKind_ = InfoOf(shaderName, true).kind;
    shaderName_ = std::move(shaderName);
}

int Material::renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : InfoOf(shaderName_, false).queue; }

// Tells whether a value was set or loaded, not whether a default exists. A texture path counts
// before its image is loaded, and a texture set to null counts too.
bool Material::HasProperty(std::string_view name) const {
    return floats_.contains(name) || colors_.contains(name) || textures_.contains(name) || texturePaths_.contains(name);
}

void Material::SetFloat(std::string_view name, float value) {
    hasLook_ = false;
    if (auto it = floats_.find(name); it != floats_.end()) it->second = value;
    else floats_.emplace(std::string(name), value);
}

float Material::GetFloat(std::string_view name) const {
    if (auto it = floats_.find(name); it != floats_.end()) return it->second;
    return DefaultFloat(InfoOf(shaderName_, false), name);
}

// Rounds instead of truncating, so a stored 1.9999 reads as 2.
int Material::GetInt(std::string_view name) const { return static_cast<int>(std::lround(GetFloat(name))); }

void Material::SetColor(std::string_view name, const glm::vec4& rgba) {
    hasLook_ = false;
    if (auto it = colors_.find(name); it != colors_.end()) it->second = rgba;
    else colors_.emplace(std::string(name), rgba);
}

glm::vec4 Material::GetColor(std::string_view name) const {
    if (auto it = colors_.find(name); it != colors_.end()) return it->second;
    if (name == "_Color") return glm::vec4(1.f);
    return glm::vec4(0.f, 0.f, 0.f, 1.f);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    hasLook_ = false;
    // The old path goes first, so that a null texture or one made in code does not leave the
    // former image to be saved by ToJson(). The new path must be read before the texture is moved
    // below.
    texturePaths_.erase(std::string(name));
    if (texture && !texture->path.empty()) texturePaths_[std::string(name)] = texture->path;
    textures_[std::string(name)] = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    // An entry holding null also ends the search here. That is how a failed load is remembered and
    // not tried again, and how a texture explicitly set to null stays unset.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    auto p = texturePaths_.find(name);
    if (p == texturePaths_.end()) return nullptr;
    // Loaded on first use: a material read on the loading thread cannot load images there.
    std::shared_ptr<Texture> texture;
    if (auto sprite = Resources::Load<Sprite>(p->second)) texture = Texture::FromSprite(*sprite);
    textures_.emplace(std::string(name), texture);   // a missing image is logged once, by Resources
    return texture;
}

void Material::EnableKeyword(std::string_view keyword) {
    hasLook_ = false;
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    hasLook_ = false;
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// The reference points at the one cached object, whose contents are replaced when look() is called
// after a change.
const MaterialLook& Material::look() const {
    if (hasLook_) return look_;
    look_.state = renderState();
    // The raw pointer outlives the temporary shared_ptr because GetTexture() leaves an owning
    // entry in textures_. SetTexture() may release that entry, which is why it also clears
    // hasLook_.
    look_.texture = mainTexture().get();
    look_.color = color();
    look_.glossiness = shaderKind_ == ShaderKind::Standard ? GetFloat("_Glossiness") : 0.f;
    look_.emission = HasProperty("_EmissionColor") ? glm::vec3(GetColor("_EmissionColor")) : glm::vec3(0.f);
    hasLook_ = true;
    return look_;
}

// Computed afresh on each call from properties and keywords. Out-of-range numbers fall back to
// opaque values: _SrcBlend 11 gives One, _Cull 3 gives Back. Alpha testing depends on the keyword
// alone; setting _Cutoff does not switch it on.
MaterialRenderState Material::renderState() const {
    MaterialRenderState s;
    s.shader = shaderKind_;
    s.srcBlend = ToBlendFactor(GetInt("_SrcBlend"), BlendFactor::One);
    s.dstBlend = ToBlendFactor(GetInt("_DstBlend"), BlendFactor::Zero);
    s.zWrite = GetInt("_ZWrite") != 0;
    const int cull = GetInt("_Cull");
    s.cull = cull >= 0 && cull <= 2 ? static_cast<CullMode>(cull) : CullMode::Back;
    s.isAlphaTested = IsKeywordEnabled("_ALPHATEST_ON");
    s.cutoff = GetFloat("_Cutoff");
    s.isPremultiplied = IsKeywordEnabled("_ALPHAPREMULTIPLY_ON");
    s.renderQueue = renderQueue();
    return s;
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) ThrowFieldError("a material {\"shader\":...,\"color\":[r,g,b,a]}", j);
    auto m = Create(j.contains("shader") ? Member(j, "shader", &nlohmann::json::is_string, "a shader name")
                                              .get<std::string>()
                                        : std::string("Standard"));
    if (j.contains("color")) m->SetColor(ReadColor(j["color"]));
    // Both groups go into the same float store, and "ints" is read second, so it wins when a name
    // appears in both. Likewise "_Color" under "colors" replaces the short "color" read above.
    for (const char* key : {"floats", "ints"}) {
        if (!j.contains(key)) continue;
        for (const auto& [name, value] : Member(j, key, &nlohmann::json::is_object, "an object of numbers").items()) {
            if (!value.is_number()) ThrowFieldError("a number", value);
            m->SetFloat(name, value.get<float>());
        }
    }
    if (j.contains("colors")) {
        for (const auto& [name, value] : Member(j, "colors", &nlohmann::json::is_object, "an object of colours").items()) {
            m->SetColor(name, ReadColor(value));
        }
    }
    if (j.contains("keywords")) {
        for (const auto& k : Member(j, "keywords", &nlohmann::json::is_array, "a list of keywords")) {
            if (!k.is_string()) ThrowFieldError("a keyword string", k);
            m->EnableKeyword(k.get<std::string>());
        }
    }
    if (j.contains("renderQueue")) {
        m->SetRenderQueue(Member(j, "renderQueue", &nlohmann::json::is_number_integer, "a whole number").get<int>());
    }
    if (j.contains("textures")) {
        for (const auto& [name, value] :
             Member(j, "textures", &nlohmann::json::is_object, "an object of image paths").items()) {
            if (!value.is_string()) ThrowFieldError("an image path", value);
            // Stores the path without loading, so this can run on the loading thread. Writing the
            // map directly is fine here since the new material has no cached look yet.
            m->texturePaths_[name] = value.get<std::string>();
        }
    }
    return m;
}

// Writes what was set and leaves defaults out, so a reloaded material still follows its shader's
// defaults. Integers come back under "floats", and a texture without a path is not written.
nlohmann::json Material::ToJson() const {
    nlohmann::json j;
    j["shader"] = shaderName_;
    if (auto it = colors_.find("_Color"); it != colors_.end()) {
        j["color"] = {it->second.r, it->second.g, it->second.b, it->second.a};
    }
    if (!floats_.empty()) {
        nlohmann::json floats = nlohmann::json::object();
        for (const auto& [name, value] : floats_) floats[name] = value;
        j["floats"] = std::move(floats);
    }
    nlohmann::json colors = nlohmann::json::object();
    for (const auto& [name, c] : colors_) {
        if (name != "_Color") colors[name] = {c.r, c.g, c.b, c.a};
    }
    if (!colors.empty()) j["colors"] = std::move(colors);
    if (!keywords_.empty()) j["keywords"] = keywords_;
    if (renderQueue_ >= 0) j["renderQueue"] = renderQueue_;
    if (!texturePaths_.empty()) {
        nlohmann::json textures = nlohmann::json::object();
        for (const auto& [name, p] : texturePaths_) textures[name] = p;
        j["textures"] = std::move(textures);
    }
    return j;
}

const AssetKind& Material::Kind() {
    static const AssetKind kind{"Material", typeid(Material), {".mat.json"}, &DecodeMaterial};
    return kind;
}

}  // namespace eng
