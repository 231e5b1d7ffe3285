#pragma once
// The base of everything Resources loads by path, and the description of one asset type: the
// file endings it is stored under and how its bytes become the asset.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

class Asset {
public:
    virtual ~Asset() = default;

    std::string path;   // as it was loaded ("Icon/gene"); empty for an asset made in code
    std::string name;   // the last part of the path
};

// Decoding runs on the loading thread: it may touch nothing but its arguments.
using AssetDecoder = std::shared_ptr<Asset> (*)(std::string path, std::string bytes, std::string& error);

struct AssetKind {
    std::string_view typeName;              // for log lines: "Sprite"
    std::type_index type;
    std::vector<std::string_view> extensions;  // tried in this order: ".json", ".txt"
    AssetDecoder decode = nullptr;
};

// One resource a prefab or scene refers to, for loading ahead.
struct AssetPath {
    const AssetKind* kind = nullptr;
    std::string path;
};

// The last '/'-separated part of a resource path.
std::string AssetNameOf(std::string_view path);

}  // namespace eng
