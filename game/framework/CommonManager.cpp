/*
 * Draws random numbers and random points on the navigation mesh, and runs a callback after a
 * real-time delay. Both point searches fall back to a plain position with a log line when there is
 * no mesh, so a caller gets a usable value in every case. A timer is a routine handed to
 * MonoManager's host, so it does not hang on an object of the caller's scene.
 */
#include "game/framework/CommonManager.h"

#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "game/framework/MonoManager.h"

int CommonManager::GetRandomNum(float min, float max) {
    // Floor rather than a bare cast, which rounds towards zero: for bounds -2 to 2 a draw of -0.5
    // must give -1, or 0 would come up twice as often as its neighbours.
    return static_cast<int>(std::floor(eng::Random::Range(min, max + 1.f)));
}

float CommonManager::GetRandomFloatNum(float min, float max) { return eng::Random::Range(min, max + 1.f); }

void CommonManager::ReportTooManyEnums() { eng::Log::Error("CommonManager", "请求的数量超过了枚举值的总数。"); }

void CommonManager::ReportTooFewLeft(int count, int left) {
    eng::Log::Error("CommonManager", eng::Str("GetUniqueRandomEnums: asked for ", count, " values but only ", left,
                                              " are not excluded; ask for fewer or exclude fewer"));
}

glm::vec3 CommonManager::GetRandomPointOnNavigationMesh(const eng::Transform* trans, float maxDistance) {
    if (!trans) {
        eng::Log::Error("CommonManager",
                        "GetRandomPointOnNavigationMesh: no node given; pass the transform to search around");
        return glm::vec3(0.f);
    }
    const glm::vec3 origin = trans->position();
    float distance = maxDistance;
    eng::NavMeshHit hit;
    // With maxDistance 5 the radii tried are 5, 15 and so on up to 75. The radius limits both the
    // random offset and the sampling around it, so a hit can lie up to twice that far from the
    // node. The loop leaves distance one step too wide (85), which the warning below takes off
    // again.
    for (int attempt = 0; attempt < kNavigationAttempts; ++attempt) {
        const glm::vec3 candidate = origin + eng::Random::InsideUnitSphere() * distance;
        if (eng::NavMesh::SamplePosition(candidate, distance, hit, eng::NavMesh::kAllAreas)) return hit.position;
        distance += kNavigationWidening;
    }
    // Widening for ever would hang a scene without any mesh near the node (or none at all).
    if (eng::NavMesh::SamplePosition(origin, std::numeric_limits<float>::infinity(), hit, eng::NavMesh::kAllAreas)) {
        eng::Log::Warning("CommonManager", eng::Str("no navigation mesh within ", distance - kNavigationWidening,
                                                    " m of '", trans->name(), "'; using the mesh point nearest to it"));
        return hit.position;
    }
    eng::Log::Warning("CommonManager",
                      eng::Str("no navigation mesh in the scene; using the position of '", trans->name(), "'"));
    return origin;
}

glm::vec3 CommonManager::GetRandomLocation() {
    const eng::NavMeshTriangulation triangulation = eng::NavMesh::CalculateTriangulation();
    const std::vector<int>& indices = triangulation.indices;
    if (indices.size() < 3) {
        eng::Log::Warning("CommonManager", "GetRandomLocation: the scene has no navigation mesh; using the origin");
        return glm::vec3(0.f);
    }
    // Any run of three indices, not only whole triangles: a start past the last full triangle
    // is never drawn (the upper bound is excluded).
    const int a = eng::Random::RangeInt(0, static_cast<int>(indices.size()) - 3);
    const glm::vec3& v0 = triangulation.vertices[static_cast<std::size_t>(indices[a])];
    const glm::vec3& v1 = triangulation.vertices[static_cast<std::size_t>(indices[a + 1])];
    const glm::vec3& v2 = triangulation.vertices[static_cast<std::size_t>(indices[a + 2])];
    // Goes part of the way from v0 to v1, then part of the way from there to v2, so the point
    // stays within the three corners. Draws of 0.5 and 0.5 weigh them 0.25, 0.25 and 0.5.
    glm::vec3 point = v0 + (v1 - v0) * eng::Random::Range(0.f, 1.f);
    point = point + (v2 - point) * eng::Random::Range(0.f, 1.f);
    return point;
}

void CommonManager::StartTimer(float time, eng::Listener<> callBack) {
    MonoManager::GetInstance().StartRoutine(Timer(time, std::move(callBack)));
}

// Takes callBack by value, since the routine must still own it after the wait, long after
// StartTimer has returned.
eng::Routine CommonManager::Timer(float time, eng::Listener<> callBack) {
    co_await eng::WaitReal(time);
    if (callBack) callBack();
}
