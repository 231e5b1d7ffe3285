/*
 * Translates between layer names and numbers by a linear search of one fixed table.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace eng {
namespace {

constexpr std::array<std::string_view, Layers::kCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Floor", "Player", "Enemy",
};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed slot, 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (kNames[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    return layer >= 0 && layer < kCount ? kNames[static_cast<std::size_t>(layer)] : std::string_view();
}

std::uint32_t Layers::MaskOf(std::string_view name) {
    const int layer = NameToLayer(name);
    // "Floor" is layer 8, so its mask is 256.
    return layer < 0 ? 0u : (1u << layer);
}

}  // namespace eng
