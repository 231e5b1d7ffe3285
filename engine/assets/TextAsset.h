#pragma once
// A text resource: "Data/GameSystemData" is Data/GameSystemData.json (or .txt).

#include <string>

#include "engine/assets/Asset.h"

namespace eng {

class TextAsset final : public Asset {
public:
    std::string text;

    static const AssetKind& Kind();
};

}  // namespace eng
