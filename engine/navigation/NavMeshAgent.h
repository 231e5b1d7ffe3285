#pragma once
// An object that walks the navigation mesh. Given a destination, DetourCrowd steers it along
// a path, around walls and around the other agents, at up to `speed`, changing speed by at
// most `acceleration` and turning to face where it goes at up to `angularSpeed`. Each frame
// the agent writes its position and heading to its object's transform (see NavigationSystem
// for when in the frame).
//
//   - Enabling puts the agent on the mesh at its object's position (the nearest mesh point
//     within 1.5 m sideways and 2 m up or down; isOnNavMesh tells whether there was one).
//     A disabled agent does not move, holds no path and is out of the crowd.
//   - Moving the object's transform from other code while the agent is enabled teleports the
//     agent there (as Warp does, onto the nearest mesh point), and it walks on from there to
//     the destination it had.
//   - An agent that comes within stoppingDistance of its destination stops: the path ends,
//     velocity is zero and remainingDistance is at most stoppingDistance (at most 5 cm when
//     stoppingDistance is smaller). A destination it cannot reach leaves it at the reachable
//     point nearest to it, with pathStatus Partial.
//   - It runs on game time: at time scale 0 agents stand still.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavTypes.h"

namespace eng {

class NavigationSystem;

class NavMeshAgent final : public Component {
public:
    // ---- steering
    float speed = 3.5f;             // metres per second of game time
    float acceleration = 8.f;       // metres per second per second, also for braking
    float angularSpeed = 120.f;     // degrees per second
    float stoppingDistance = 0.f;   // metres short of the destination where it stops
    bool isStopped = false;         // brakes to a halt but keeps its path

    // ---- shape
    float radius = 0.5f;            // for keeping clear of other agents; walls keep the baked radius
    float height = 2.f;
    float baseOffset = 0.f;         // height of the object's pivot above the mesh surface

    // ---- what the agent writes to its transform
    bool updatePosition = true;
    bool updateRotation = true;

    // ---- hooks
    void OnEnable() override;
    void OnDisable() override;

    // ---- movement
    // Heads for the mesh point nearest to `point`; false (nothing changes) when the agent is
    // disabled or off the mesh, or nothing of the mesh is near the point.
    bool SetDestination(const glm::vec3& point);
    // The point on the mesh the agent heads (or headed) for.
    glm::vec3 destination() const { return destination_; }
    // Drops the path; the agent brakes to a halt.
    void ResetPath();
    // Moves the agent (and its object) to the mesh point nearest to `point` at once, without a
    // path; false, and no move, when nothing of the mesh is near. A disabled agent's object is
    // moved, and the agent starts there once enabled.
    bool Warp(const glm::vec3& point);
    glm::vec3 velocity() const { return velocity_; }
    // Overrides the crowd's velocity for this frame; the agent then accelerates back to its path.
    void SetVelocity(const glm::vec3& velocity);
    // Where the crowd has the agent, even when updatePosition is off.
    glm::vec3 nextPosition() const { return nextPosition_; }

    // ---- path state
    bool hasPath() const { return hasPath_; }
    // A destination was set and its path is not computed yet.
    bool pathPending() const { return pathPending_; }
    NavMeshPathStatus pathStatus() const { return pathStatus_; }
    // Along the path, ignoring height; infinity while the path is pending; once arrived, what
    // was left at the stop.
    float remainingDistance() const;
    bool isOnNavMesh() const;

private:
    friend class NavigationSystem;
    void ClearPathState();

    NavigationSystem* system_ = nullptr;   // while enabled; the world's, which outlives it
    std::uint32_t slot_ = 0, generation_ = 0;

    glm::vec3 destination_{0.f};
    std::uint32_t destinationRef_ = 0;     // the mesh polygon of destination_
    bool hasDestination_ = false;          // a move request stands
    bool hasPath_ = false;
    bool pathPending_ = false;
    bool isStoppedShort_ = false;          // arrived at the end of a partial path
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::Invalid;
    float remainingDistance_ = 0.f;

    glm::vec3 velocity_{0.f};
    glm::vec3 nextPosition_{0.f};
    glm::vec3 knownPosition_{0.f};         // where the agent last put (or found) its object
    bool isOffMeshReported_ = false;
};

}  // namespace eng
