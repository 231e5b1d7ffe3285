/*
 * Forwards each static call to the NavigationSystem of the current world. Calls that need a system
 * go through SystemFor, which creates one if necessary and logs when there is no world. Clear and
 * isBaked only look for an existing system, so they neither create one nor log.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace eng {
namespace {

// The result is null only without a world; `call` names the public method in the log line.
NavigationSystem* SystemFor(const char* call) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Navigation", Str("NavMesh::", call, ": there is no world; create one before using navigation"));
        return nullptr;
    }
    return &NavigationSystem::Of(*world);
}

}  // namespace

bool NavMesh::Bake(const StaticGeometry& geometry, const NavBakeSettings& settings) {
    NavigationSystem* system = SystemFor("Bake");
    return system && system->Bake(geometry, settings);
}

void NavMesh::Clear() {
    if (World* world = World::Current()) {
        if (auto* system = world->GetSubsystem<NavigationSystem>()) system->Clear();
    }
}

bool NavMesh::isBaked() {
    World* world = World::Current();
    auto* system = world ? world->GetSubsystem<NavigationSystem>() : nullptr;
    return system && system->hasMesh();
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit, std::uint32_t areaMask) {
    // Reset before the world check, so a failed call cannot leave an earlier hit in the caller's
    // struct.
    hit = {};
    NavigationSystem* system = SystemFor("SamplePosition");
    return system && system->SamplePosition(point, maxDistance, hit, areaMask);
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path, std::uint32_t areaMask) {
    // Cleared first for the same reason: a reused path must not keep old corners when there is no
    // world.
    path.Clear();
    NavigationSystem* system = SystemFor("CalculatePath");
    return system && system->CalculatePath(from, to, path, areaMask);
}

NavMeshTriangulation NavMesh::CalculateTriangulation() {
    NavigationSystem* system = SystemFor("CalculateTriangulation");
    return system ? system->CalculateTriangulation() : NavMeshTriangulation{};
}

bool NavMesh::FindRandomPoint(glm::vec3& point, std::uint32_t areaMask) {
    NavigationSystem* system = SystemFor("FindRandomPoint");
    return system && system->FindRandomPoint(point, areaMask);
}

}  // namespace eng
