/*
 * Turns an arrow toward its target through a listener on the update host, which SetTarget adds and
 * either the target's loss or OnDestroy removes.
 */
#include "game/player/ArrowCtrl.h"

#include "engine/core/Listener.h"
#include "engine/core/Registry.h"
#include "game/framework/MonoManager.h"

ENG_REGISTER_COMPONENT(ArrowCtrl).Field("target", &ArrowCtrl::target);

void ArrowCtrl::OnDestroy() {
    // Only a host that is still there: a world being torn down must not get a new one.
    if (!MonoManager::HasInstance() || !MonoManager::GetInstance().monoCtrl) return;
    MonoManager::GetInstance().RemoveUpdateListener(eng::Listener<>::Of(this, &ArrowCtrl::FollowTarget));
}

void ArrowCtrl::SetTarget(eng::Transform* tran) {
    target = tran;
    const auto follow = eng::Listener<>::Of(this, &ArrowCtrl::FollowTarget);
    MonoManager& host = MonoManager::GetInstance();
    // Removed first, so a repeated SetTarget still leaves one entry.
    host.RemoveUpdateListener(follow);
    host.AddUpdateListener(follow);
}

void ArrowCtrl::FollowTarget() {
    if (!target) {
        MonoManager::GetInstance().RemoveUpdateListener(eng::Listener<>::Of(this, &ArrowCtrl::FollowTarget));
        return;
    }
    eng::Transform* self = transform();
    const glm::vec3 to = target->position();
    // From height 2, a target at (5, 0, 3) is looked at as (5, 2, 3), so the arrow stays level.
    self->LookAt(glm::vec3(to.x, self->position().y, to.z), glm::vec3(0.f, 1.f, 0.f));
}
