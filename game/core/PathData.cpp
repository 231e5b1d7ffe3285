#include "game/core/PathData.h"

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"

std::uint32_t PathData::LayerMaskOf(const char* layerName) {
    const int layer = eng::Layers::NameToLayer(layerName);
    if (layer < 0) {
        eng::Log::Warning("PathData", eng::Str("no layer is named '", layerName, "'; name it in eng::Layers"));
    }
    // Modulo 32 the mathematical way, so -1 lands on bit 31 rather than shifting by a negative count.
    const int bit = ((layer % 32) + 32) % 32;
    return 1u << bit;
}

// The layer table is constant data, so this is safe during static initialisation.
const std::uint32_t PathData::footLayerMask = PathData::LayerMaskOf("Floor");
