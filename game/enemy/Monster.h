#pragma once
// A creature: the kind with all seven AI states, the only one that reacts to non-fatal hits.
// Its attack and death sounds come from the sundry table row of its monsterType.

#include "game/enemy/BaseEnemy.h"

class Monster : public BaseEnemy {
public:
    AnimationType curAnimType = AnimationType::Idle;   // the last animation asked for

    Monster();

    void Init(const glm::vec3& pos) override;
    // A request equal to the last one is ignored, so a running animation is never restarted.
    void SwitchAnimation(AnimationType type) override;
    void DieEvent() override;
    void AtkEvent() override;

private:
    // The sound of the sundry row of this kind; empty (logged) when the table lacks the row.
    std::string SundrySound(bool isAtk) const;
};
