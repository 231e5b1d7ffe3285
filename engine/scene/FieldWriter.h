#pragma once
// What a field codec needs while it writes a live object out (to clone it): how to spell a
// reference so that one into the written tree points into the copy and one out of it keeps its
// target, and a table for assets that have no path.

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class Asset;
class GameObject;
class Object;

class FieldWriter {
public:
    // `root`: the top of the tree being written; references into it are written as paths.
    explicit FieldWriter(const GameObject* root = nullptr) : root_(root) {}

    nlohmann::json WriteReference(const Object* target) const;
    nlohmann::json WriteAsset(const std::shared_ptr<Asset>& asset);

    const std::vector<std::shared_ptr<Asset>>& sharedAssets() const { return sharedAssets_; }

private:
    const GameObject* root_;
    std::vector<std::shared_ptr<Asset>> sharedAssets_;
};

}  // namespace eng
