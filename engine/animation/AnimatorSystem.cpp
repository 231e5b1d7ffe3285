/*
 * Keeps a world's list of animators and advances the active ones on each Animate call. Remove only
 * empties an entry, so indices stay valid when a callback removes an animator mid-pass. The sweep
 * after the loop then erases the holes in one go.
 */
#include "engine/animation/AnimatorSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"

namespace eng {

AnimatorSystem& AnimatorSystem::Of(World& world) {
    if (auto* system = world.GetSubsystem<AnimatorSystem>()) return *system;
    return *world.AddSubsystem<AnimatorSystem>(world);
}

void AnimatorSystem::Add(Animator* animator) {
    if (animator) animators_.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    // Add doesn't check for duplicates, so the loop goes on after a match and empties them all.
    for (Ref<Animator>& entry : animators_) {
        if (entry.id() == animator->id()) {
            entry.Reset();
            hasHoles_ = true;
        }
    }
}

std::size_t AnimatorSystem::animatorCount() const {
    return static_cast<std::size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return bool(a); }));
}

void AnimatorSystem::Animate() {
    const float deltaTime = world_.clock().deltaTime();
    // Animators enabled by an event or a behaviour during this pass start with the next frame.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Looked up by index each time, since an Add during Advance may reallocate the vector and
        // invalidate iterators.
        Animator* animator = animators_[i].Get();
        if (!animator) {
            hasHoles_ = true;
            continue;
        }
        if (animator->isDestroyScheduled() || !animator->isActiveAndEnabled()) continue;
        World::Guarded(animator, "Animate", [&] { animator->Advance(deltaTime); });
    }
    if (hasHoles_) {
        std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
        hasHoles_ = false;
    }
}

}  // namespace eng
