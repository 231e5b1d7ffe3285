#include "engine/scene/FieldWriter.h"

#include <algorithm>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

nlohmann::json FieldWriter::WriteReference(const Object* target) const {
    if (!target) return nullptr;
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (!go) {
        if (const auto* c = dynamic_cast<const Component*>(target)) go = c->gameObject();
    }
    if (go && root_ && go->transform()->IsChildOf(root_->transform())) {
        // Inside the written tree: a path from its root, so the copy points into the copy.
        std::vector<const Transform*> chain;
        for (const Transform* t = go->transform(); t != root_->transform(); t = t->parent()) chain.push_back(t);
        std::reverse(chain.begin(), chain.end());
        std::string path;
        for (const Transform* t : chain) {
            if (!path.empty()) path += '/';
            path += t->gameObject()->name;
        }
        if (root_->transform()->Find(path) == go->transform()) return {{"ref", path}};
        // Two siblings share a name on the way: spell it by child positions instead.
        nlohmann::json indices = nlohmann::json::array();
        for (const Transform* t : chain) indices.push_back(t->GetSiblingIndex());
        return {{"refIndex", indices}};
    }
    // Outside it: the very same target.
    const ObjectId id = target->id();
    return {{"refId", {id.index, id.generation}}};
}

nlohmann::json FieldWriter::WriteAsset(const std::shared_ptr<Asset>& asset) {
    if (!asset) return nullptr;
    if (!asset->path.empty()) return asset->path;
    // Made in code: nothing to load it by, so the copy shares it.
    auto it = std::find(sharedAssets_.begin(), sharedAssets_.end(), asset);
    const std::size_t index = static_cast<std::size_t>(it - sharedAssets_.begin());
    if (it == sharedAssets_.end()) sharedAssets_.push_back(asset);
    return {{"shared", index}};
}

}  // namespace eng
