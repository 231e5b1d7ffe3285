#pragma once
// An object template: the JSON tree of "<path>.prefab.json", parsed and nothing more.
// eng::Instantiate (engine/scene/Instantiate.h) builds scene objects from it.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"

namespace eng {

class Prefab final : public Asset {
public:
    nlohmann::json root;   // the root object entry: name, transform, components, children

    // A template made in code (tests, tools); `path` only names it in log lines.
    static std::shared_ptr<Prefab> FromJson(nlohmann::json root, std::string path = {});

    static const AssetKind& Kind();
};

}  // namespace eng
