/*
 * Keeps the agent's settings and path record, and hands the actual movement to the world's
 * NavigationSystem. Enabling registers the agent there and disabling removes it; in between,
 * system_ is set and calls are forwarded through it. With system_ null, each method has its own
 * fallback.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(NavMeshAgent)
    .Field("speed", &NavMeshAgent::speed)
    .Field("acceleration", &NavMeshAgent::acceleration)
    .Field("angularSpeed", &NavMeshAgent::angularSpeed)
    .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
    .Field("isStopped", &NavMeshAgent::isStopped)
    .Field("radius", &NavMeshAgent::radius)
    .Field("height", &NavMeshAgent::height)
    .Field("baseOffset", &NavMeshAgent::baseOffset)
    .Field("updatePosition", &NavMeshAgent::updatePosition)
    .Field("updateRotation", &NavMeshAgent::updateRotation);

void NavMeshAgent::OnEnable() {
    World* world = World::Current();
    if (!world) return;
    NavigationSystem::Of(*world).AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& point) {
    if (!system_) {
        Log::Error("Navigation", Str("SetDestination: the agent on '", name(), "' is disabled; enable it first"));
        return false;
    }
    return system_->SetDestination(*this, point);
}

void NavMeshAgent::ResetPath() {
    // A disabled agent has no crowd entry to stop, so only its own record is wiped.
    if (system_) system_->ResetPath(*this);
    else ClearPathState();
}

bool NavMeshAgent::Warp(const glm::vec3& point) {
    if (system_) return system_->Warp(*this, point);
    // Disabled: move the object; the agent starts from there when enabled.
    World* world = World::Current();
    if (!world) return false;
    // Uses the current world's system, since system_ is null here, and creates it if the world has
    // none.
    return NavigationSystem::Of(*world).Warp(*this, point);
}

void NavMeshAgent::SetVelocity(const glm::vec3& velocity) {
    velocity_ = velocity;
    if (system_) system_->SetVelocity(*this, velocity);
}

float NavMeshAgent::remainingDistance() const {
    // Infinity keeps a test such as remainingDistance() <= stoppingDistance from reporting arrival
    // before a path exists.
    if (pathPending_) return std::numeric_limits<float>::infinity();
    return system_ ? system_->RemainingDistance(*this) : remainingDistance_;
}

bool NavMeshAgent::isOnNavMesh() const { return system_ && system_->IsOnMesh(*this); }

// Leaves destination_ alone, so destination() still gives the last target; hasDestination_ tells
// whether it stands.
void NavMeshAgent::ClearPathState() {
    hasDestination_ = false;
    hasPath_ = false;
    pathPending_ = false;
    isStoppedShort_ = false;
    pathStatus_ = NavMeshPathStatus::Invalid;
    remainingDistance_ = 0.f;
    velocity_ = glm::vec3(0.f);
}

}  // namespace eng
