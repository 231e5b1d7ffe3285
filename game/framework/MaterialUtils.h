#pragma once
// Highlights what the player can eat next with the camera's outline effect.

#include "game/framework/BaseManager.h"

namespace eng {
class GameObject;
}

class MaterialUtils : public BaseManager<MaterialUtils> {
public:
    // Switches the effect on and outlines obj (adding an outline when obj has a renderer).
    void AddOutline(eng::GameObject* obj);
    // Switches the effect off and forgets every outline.
    void RemoveAllOutline();
    // Switches the effect off (even if other outlines remain) and stops drawing obj's outline.
    void RemoveOutline(eng::GameObject* obj);
};
