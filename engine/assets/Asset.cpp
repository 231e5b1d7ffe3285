/*
 * Cuts a resource path after its last '/': "Icon/gene" gives "gene", and a path without '/' comes
 * back whole.
 */
#include "engine/assets/Asset.h"

namespace eng {

std::string AssetNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace eng
