#pragma once
// The outline effect of a camera: sits on the camera's object and draws the outlines
// registered with it (see Outline) after the scene. Switched off (disabled), it draws none.
// Instance() is the effect the game adds and removes outlines through.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {

class Outline;

class OutlineEffect : public Component {
public:
    OutlineEffect();
    ~OutlineEffect() override;

    // The first enabled effect on an active object; else the first that exists; else null.
    static OutlineEffect* Instance();

    // Registering twice keeps one entry.
    void AddOutline(Outline* outline);
    void RemoveOutline(Outline* outline);
    void ClearOutlines();
    bool Contains(const Outline* outline) const;
    // The registered outlines still alive, in registration order.
    std::vector<Outline*> outlines() const;

private:
    std::vector<Ref<Outline>> outlines_;
};

}  // namespace eng
