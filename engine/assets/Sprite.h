#pragma once
// An image: "Icon/gene" is Icon/gene.png, decoded to RGBA8 pixels. The renderer uploads it on
// first use and keeps the texture in `gpuTexture`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace eng {

class Sprite final : public Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;   // RGBA8, width * height * 4 bytes, top row first

    // Set by the renderer when it uploads the pixels; its deleter frees the texture.
    std::shared_ptr<void> gpuTexture;

    // An image drawn in code (icons, the map picture). `pixels` must hold width*height*4 bytes.
    static std::shared_ptr<Sprite> Create(int width, int height, std::vector<std::uint8_t> pixels,
                                          std::string name = {});

    static const AssetKind& Kind();
};

}  // namespace eng
