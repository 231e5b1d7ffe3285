#pragma once
// Every picture the generator draws, by the resource path the game loads it with.

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace img {

struct ImageEntry {
    std::string path;  // "Icon/buff_1": written as Icon/buff_1.png
    int width = 0;
    int height = 0;
    std::function<Canvas()> draw;
};

std::vector<ImageEntry> GameplayIcons();  // gene, experience, blood, stamina, fire, buffs
std::vector<ImageEntry> CreatureIcons();  // one per creature kind, "Icon/Monster/<name>"
std::vector<ImageEntry> PanelSprites();   // "UI/Sprites/...", the screens' frames and buttons
std::vector<ImageEntry> AppIcons();       // "App/tarsuvo_<N>", the desktop and window icon

// The selection list's emblem of creature kind `index` (the row of the creature table),
// `pixels` wide.
Canvas CreatureEmblem(int index, int pixels);

}  // namespace img
