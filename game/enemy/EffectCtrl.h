#pragma once
// Sits on a particle effect that goes with the player (devouring, buffs, pick-ups): holds it at
// the player's ground position at a fixed height and, when it has a lifetime, hands it back to
// the object pool once that much real time has passed (a pause does not hold it).
// The template sets lifeTime; 0 or less keeps the effect until something else returns it.

#include <cstdint>

#include "engine/core/Component.h"

class EffectCtrl : public eng::Component {
public:
    float lifeTime = 0.f;   // seconds of real time until it returns to the pool; ≤ 0: never
    float height = 0.f;     // world height it is held at, taken once when the effect is made

    // ---- hooks
    void Awake() override;      // the height: the player's effect anchor or the player itself
    void OnEnable() override;   // a fresh lifetime at every activation
    void Update() override;     // over the player

    // Returns the effect to the pool after lifeTime (and forgets it in the player's effectDic).
    void Recycle();

private:
    void Return(std::uint64_t activation);

    // Counts activations, so the timer of an earlier life never returns the effect in a later one.
    std::uint64_t activation = 0;
};
