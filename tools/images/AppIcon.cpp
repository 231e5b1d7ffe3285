// The game's icon on the desktop and on its window: the year beast's emblem from the creature
// selection, its fiery mane and horn on the spiked medallion, drawn afresh at every size the
// desktop asks for rather than scaled down from one picture, so the small ones stay sharp.

#include <string>

#include "ImageCatalog.h"

namespace img {
namespace {

constexpr int kYearBeast = 7;  // NianShow, the eighth row of the creature table
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

}  // namespace

std::vector<ImageEntry> AppIcons() {
    std::vector<ImageEntry> entries;
    for (int size : kSizes) {
        entries.push_back({"App/tarsuvo_" + std::to_string(size), size, size,
                           [size] { return CreatureEmblem(kYearBeast, size); }});
    }
    return entries;
}

}  // namespace img
