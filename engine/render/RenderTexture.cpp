/*
 * Makes textures whose size is all the CPU side holds, either in code or from a small JSON
 * description read by the asset loader. Creation and resizing refuse sizes below 1 with a log
 * line, while a bad asset file is reported through the loader's error string. A resize that
 * changes something ends in Apply, which raises the revision.
 */
#include "engine/render/RenderTexture.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {
namespace {

std::shared_ptr<Asset> DecodeRenderTexture(std::string path, std::string bytes, std::string& error) {
    // With exceptions off, broken JSON yields a discarded value, which the is_object test below
    // turns away.
    const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    // Sizes are compared as long long, so a huge number is refused before the narrowing to int.
    if (!j.is_object() || !j.contains("width") || !j.contains("height") || !j["width"].is_number_integer() ||
        !j["height"].is_number_integer() || j["width"].get<long long>() < 1 || j["height"].get<long long>() < 1 ||
        j["width"].get<long long>() > 8192 || j["height"].get<long long>() > 8192) {
        error = "expects {\"width\":W,\"height\":H} with sizes from 1 to 8192";
        return nullptr;
    }
    auto texture = std::make_shared<RenderTexture>(j["width"].get<int>(), j["height"].get<int>());
    // The name must be taken first, as the next line moves the path away.
    texture->name = AssetNameOf(path);
    texture->path = std::move(path);
    return texture;
}

}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, std::string name) {
    if (width < 1 || height < 1) {
        Log::Error("RenderTexture", Str("Create('", name, "'): ", width, "x", height, " is no size; give 1x1 or more"));
        return nullptr;
    }
    auto texture = std::make_shared<RenderTexture>(width, height);
    texture->name = std::move(name);
    return texture;
}

void RenderTexture::Resize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("RenderTexture", Str("Resize('", name, "'): ", width, "x", height, " is no size; give 1x1 or more"));
        return;
    }
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Apply();
}

const AssetKind& RenderTexture::Kind() {
    static const AssetKind kind{"RenderTexture", typeid(RenderTexture), {".rt.json"}, &DecodeRenderTexture};
    return kind;
}

}  // namespace eng
