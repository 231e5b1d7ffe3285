#pragma once
// The navigation of one world: the baked mesh, the queries on it, and the DetourCrowd that
// moves the agents. Created on first use (the first agent, obstacle or NavMesh call), so
// neither the tests nor the app set anything up.
//
// When the mesh is baked:
//   - explicitly, by NavMesh::Bake(geometry) or NavMesh::BakeFromScene();
//   - after a scene has loaded, from its static colliders with `sceneBakeSettings`, at the
//     start of the next frame (or at a query that needs the mesh, once the frame in which the
//     scene loaded is over). Unloading a scene drops its mesh.
// A new mesh keeps every enabled agent: each is put back where it stands and asks again for
// its destination.
//
// Every frame, after the components' Update (AfterUpdate, so destinations set in Update count
// at once), the crowd moves the agents by the frame's game time, then each agent's position
// and heading go to its object's transform. At time scale 0 nothing moves.
//
// Contents: mesh · queries · figures · phases · agents · obstacles

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/navigation/DetourPtr.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavTypes.h"
#include "engine/physics/StaticGeometry.h"

namespace eng {

class NavMeshAgent;
class NavMeshObstacle;
class World;

class NavigationSystem final : public Subsystem {
public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The system of that world, created on first use.
    static NavigationSystem& Of(World& world);

    // ---- mesh
    // Replaces the mesh; on failure (logged) the old one is gone too.
    bool Bake(const StaticGeometry& geometry, const NavBakeSettings& settings);
    void Clear();
    bool hasMesh() const { return mesh_ != nullptr; }
    const NavBakeStats& lastBake() const { return stats_; }
    NavBakeSettings sceneBakeSettings;   // for the bake after a scene load

    // ---- queries (NavMesh forwards here)
    bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit, std::uint32_t areaMask);
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path, std::uint32_t areaMask);
    NavMeshTriangulation CalculateTriangulation();
    bool FindRandomPoint(glm::vec3& point, std::uint32_t areaMask);

    // ---- figures, for tests and tools
    int agentCount() const { return enabledAgents_; }   // enabled agents
    int crowdAgentCount() const;                         // of those, the ones in the crowd
    int crowdCapacity() const { return crowdCapacity_; }

    // ---- phases
    void BeginFrame() override;
    void AfterUpdate() override;
    void OnSceneUnloaded() override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;

    // One enabled agent. The crowd's own slot index lives only here: DetourCrowd reuses its
    // slots, and an index kept anywhere else would come to mean another agent.
    struct AgentRecord {
        Ref<NavMeshAgent> owner;
        std::uint32_t generation = 1;
        int crowdIndex = -1;   // -1: off the mesh
        bool used = false;
    };
    struct ObstacleRecord {
        Ref<NavMeshObstacle> owner;
        std::uint8_t area = 0;
        std::vector<dtPolyRef> polygons;
    };

    // ---- mesh
    bool IsSceneBakeDue() const;
    void EnsureMesh();
    void BakeScene();
    std::vector<NavDoorVolume> CollectDoors();
    void InstallMesh(NavMeshPtr mesh);
    void FindDoorPolygons();
    void SetDoorFlags(const ObstacleRecord& record, bool blocking);

    // ---- queries
    dtQueryFilter MakeFilter(std::uint32_t areaMask) const;
    // Finite and within kQueryMargin of the mesh's bounds: a position Detour may be given.
    bool IsQueryable(const glm::vec3& point) const;
    // Logs the first refused position of this system; returns false, the query's answer.
    bool Refuse(const char* query, const glm::vec3& point) const;
    bool Snap(const glm::vec3& point, const float* halfExtents, dtPolyRef& ref, glm::vec3& nearest) const;
    bool NearestInBox(const glm::vec3& point, float halfExtent, const dtQueryFilter& filter, NavMeshHit& hit) const;

    // ---- agents (the NavMeshAgent calls these)
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, const glm::vec3& point);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, const glm::vec3& point);
    void SetVelocity(NavMeshAgent& agent, const glm::vec3& velocity);
    float RemainingDistance(const NavMeshAgent& agent) const;
    bool IsOnMesh(const NavMeshAgent& agent) const;

    AgentRecord* RecordOf(const NavMeshAgent& agent);
    const AgentRecord* RecordOf(const NavMeshAgent& agent) const;
    dtCrowdAgent* CrowdAgentOf(const AgentRecord& record) const;
    bool Place(AgentRecord& record, NavMeshAgent& agent, const glm::vec3& objectPosition);
    void Unplace(AgentRecord& record);
    void Relocate(AgentRecord& record, NavMeshAgent& agent, const glm::vec3& objectPosition);
    void Request(AgentRecord& record, NavMeshAgent& agent);
    void RebuildCrowd(int capacity);
    void ReplanAll();
    dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent) const;
    bool ReachesFurther(const dtCrowdAgent& crowdAgent);
    static float CornerDistance(const dtCrowdAgent& crowdAgent);

    // ---- frame
    void PrepareAgents();
    void CollectAgents(float dt);
    void UpdatePathState(NavMeshAgent& agent, dtCrowdAgent& crowdAgent, int crowdIndex);
    static void Turn(NavMeshAgent& agent, const glm::vec3& velocity, float dt);

    // ---- obstacles (the NavMeshObstacle calls this)
    void ObstacleChanged(NavMeshObstacle& obstacle, bool blocking);

    World& world_;
    NavMeshPtr mesh_;
    NavQueryPtr query_;
    CrowdPtr crowd_;
    int crowdCapacity_ = 0;
    dtQueryFilter crowdFilter_;
    NavBakeStats stats_;
    glm::vec3 meshMin_{0.f}, meshMax_{0.f};   // bounds of the mesh's tiles
    bool isSceneBakePending_ = true;
    mutable bool isFarQueryReported_ = false;   // one log line for refused positions
    long pendingSinceFrame_ = 0;          // the frame in which the scene to bake began loading

    std::vector<AgentRecord> agents_;
    std::vector<std::uint32_t> freeAgentSlots_;
    int enabledAgents_ = 0;
    std::vector<ObstacleRecord> obstacles_;
    std::vector<dtPolyRef> pathBuffer_;   // scratch for path queries
};

}  // namespace eng
