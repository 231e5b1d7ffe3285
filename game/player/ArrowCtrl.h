#pragma once
// Keeps an arrow pointing at a target across the ground, once per frame through the update
// host, until the target is gone:
//   arrow->SetTarget(bossDoor->transform());

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class ArrowCtrl : public eng::Component {
public:
    eng::Ref<eng::Transform> target;

    void OnDestroy() override;   // leaves the update host

    // Points at `tran` from now on; a second call replaces the first, never doubling the work.
    void SetTarget(eng::Transform* tran);
    // Looks at the target at the arrow's own height; stops following once it is destroyed.
    void FollowTarget();
};
