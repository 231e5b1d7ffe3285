#pragma once
// The volume covering a boss arena: a trigger collider on a child of the boss area, with this
// beside it. It tells the area's doors when the player (tag "Player") is inside, so that they
// rise behind it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider;
}  // namespace eng
class BossDoorCtrl;

class BossArenaTrigger : public eng::Component {
public:
    eng::Ref<BossDoorCtrl> door;   // the doors to shut; the BossDoorCtrl of a parent when not set

    void Awake() override;
    void OnTriggerEnter(eng::Collider* other) override;
    // Also while the player stays: one revived inside the arena is shut in again.
    void OnTriggerStay(eng::Collider* other) override;

private:
    void Report(const eng::Collider* other);
};
