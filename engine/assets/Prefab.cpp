/*
 * Turns the bytes of a prefab file into a Prefab holding the parsed JSON tree. Only the nesting
 * depth and an object at the root are checked; what the object contains is not examined here.
 */
#include "engine/assets/Prefab.h"

#include "engine/assets/JsonText.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

std::shared_ptr<Asset> DecodePrefab(std::string path, std::string bytes, std::string& error) {
    nlohmann::json root;
    if (!TryParseJsonText(bytes, root, error)) {
        // `error` already holds the parser's reason, which is wrapped into the new text before
        // being overwritten.
        error = Str("not valid JSON (", error, ")");
        return nullptr;
    }
    if (!root.is_object()) {
        error = "the root of a prefab must be a JSON object";
        return nullptr;
    }
    return Prefab::FromJson(std::move(root), std::move(path));
}

}  // namespace

std::shared_ptr<Prefab> Prefab::FromJson(nlohmann::json root, std::string path) {
    auto prefab = std::make_shared<Prefab>();
    // Reads the path before the next line moves it away.
    prefab->name = AssetNameOf(path);
    prefab->path = std::move(path);
    prefab->root = std::move(root);
    return prefab;
}

const AssetKind& Prefab::Kind() {
    static const AssetKind kind{"Prefab", typeid(Prefab), {".prefab.json"}, &DecodePrefab};
    return kind;
}

}  // namespace eng
