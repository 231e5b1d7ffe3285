// The picture reader behind Resources::Load<Sprite>, on any bytes an image file could hold.
// A sprite it accepts holds exactly its width × height RGBA pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarsuvo_fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::shared_ptr<eng::Asset> asset =
        eng::Sprite::Kind().decode("Icon/FuzzInput", std::string(tarsuvo_fuzz::Bytes(data, size)), error);
    if (!asset) {
        FUZZ_CHECK(!error.empty(), "a refused picture says nothing of why");
        return 0;
    }
    const auto& sprite = static_cast<const eng::Sprite&>(*asset);
    FUZZ_CHECK(sprite.width > 0 && sprite.height > 0, "accepted a picture without pixels");
    FUZZ_CHECK(sprite.pixels.size() ==
                   static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4,
               "the pixels do not fill the picture");
    return 0;
}
