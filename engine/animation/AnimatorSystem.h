#pragma once
// Steps every active and enabled animator of a world in the Animate phase of the frame (after
// Update, routines and delayed calls; before LateUpdate), on game time: a time scale of 0
// freezes them all. Created on the world by the first animator that is enabled in it, so
// neither the app nor a test has anything to set up.

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace eng {

class Animator;
class World;

class AnimatorSystem final : public Subsystem {
public:
    explicit AnimatorSystem(World& world) : world_(world) {}

    // The world's animator system, made on first use.
    static AnimatorSystem& Of(World& world);

    void Add(Animator* animator);
    void Remove(Animator* animator);
    std::size_t animatorCount() const;

    void Animate() override;

private:
    World& world_;
    std::vector<Ref<Animator>> animators_;   // in the order they were enabled; removed ones are emptied
    bool hasHoles_ = false;
};

}  // namespace eng
