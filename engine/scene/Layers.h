#pragma once
// The 32 object layers by name. Physics masks and prefab "layer" entries go through this table.
//   Default 0, TransparentFX 1, Ignore Raycast 2, Water 4, UI 5, Floor 8, Player 9, Enemy 10

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;

    // The layer of that name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer; "" for an unnamed one or one out of range.
    static std::string_view LayerToName(int layer);
    // Bits of the named layers; unknown names add nothing.
    template <typename... Names> static std::uint32_t GetMask(const Names&... names) {
        return (0u | ... | MaskOf(std::string_view(names)));
    }

private:
    static std::uint32_t MaskOf(std::string_view name);
};

}  // namespace eng
