/*
 * Wraps a file's bytes in a TextAsset just as they were read, with no check or conversion, so bad
 * content is not reported here.
 */
#include "engine/assets/TextAsset.h"

namespace eng {
namespace {

std::shared_ptr<Asset> DecodeText(std::string path, std::string bytes, std::string& /*error*/) {
    auto asset = std::make_shared<TextAsset>();
    asset->name = AssetNameOf(path);
    asset->path = std::move(path);
    asset->text = std::move(bytes);
    return asset;
}

}  // namespace

const AssetKind& TextAsset::Kind() {
    // Within one root, .json is tried before .txt.
    static const AssetKind kind{"TextAsset", typeid(TextAsset), {".json", ".txt"}, &DecodeText};
    return kind;
}

}  // namespace eng
