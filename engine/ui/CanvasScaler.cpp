/*
 * Computes screen pixels per layout unit, either as a fixed factor or by blending the screen's
 * width and height ratios to a reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/ui/NamedEnumCodec.h"

namespace eng {
namespace {
constexpr EnumNameTable<ScaleMode, 2> kScaleModeNames = {{
    {"ConstantPixelSize", ScaleMode::ConstantPixelSize},
    {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
}};
}  // namespace
}  // namespace eng

ENG_NAMED_ENUM_CODEC(eng::ScaleMode, eng::kScaleModeNames);

namespace eng {

float CanvasScaler::ScaleFor(glm::vec2 screenSize) const {
    // A reference side of 0 or less can't be divided by below, so it falls back to the fixed
    // factor.
    if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return scaleFactor > 0 ? scaleFactor : 1.f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 at
    // match 0.5 give logs 1 and -1, exponent 0 and scale 1, where a plain average gives 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

ENG_REGISTER_COMPONENT(CanvasScaler)
    .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
    .Field("referenceResolution", &CanvasScaler::referenceResolution)
    .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
    .Field("scaleFactor", &CanvasScaler::scaleFactor);

}  // namespace eng
