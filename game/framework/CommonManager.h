#pragma once
// Real-time one-shot timers on the update host, and the game's random and nearest-target
// helpers. Every draw comes from the game's one generator (eng::Random), so a seed replays.

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/framework/BaseManager.h"
#include "game/framework/EnumCount.h"

class CommonManager : public BaseManager<CommonManager> {
public:
    // How many times GetRandomPointOnNavigationMesh widens its search before it settles for the
    // mesh point nearest to the node.
    static constexpr int kNavigationAttempts = 8;
    static constexpr float kNavigationWidening = 10.f;  // metres added to the radius per attempt

    // ---- random numbers
    // floor of a uniform real in [min, max + 1): for whole bounds, min..max inclusive.
    int GetRandomNum(float min, float max);
    // Uniform in [min, max + 1): the upper bound is max + 1.
    float GetRandomFloatNum(float min, float max);

    template <typename T>
    T GetRandomEnum() {
        return static_cast<T>(eng::Random::RangeInt(0, kEnumCount<T>));
    }

    // `count` different values, none of them in excludeList, in the order drawn.
    template <typename T>
    std::vector<T> GetUniqueRandomEnums(int count, const std::vector<T>& excludeList);

    // ---- nearest target
    // The element whose object is nearest to centerObj; ties keep the earlier element.
    // Entries that are gone are passed over; nullptr for an empty list.
    template <typename T>
    T* GetNearTarget(const std::vector<T*>& list, const eng::GameObject* centerObj);
    template <typename T>
    T* GetNearTarget(const std::vector<eng::Ref<T>>& list, const eng::GameObject* centerObj);

    // ---- navigation mesh
    // A point on the navigation mesh near trans (within maxDistance at first, wider on each
    // retry). After kNavigationAttempts misses: the mesh point nearest to trans, or trans's own
    // position when there is no mesh at all.
    glm::vec3 GetRandomPointOnNavigationMesh(const eng::Transform* trans, float maxDistance);
    // A point on a triangle of the mesh's triangulation; the origin when there is no mesh.
    glm::vec3 GetRandomLocation();

    // ---- timers
    // Calls callBack once after `time` seconds of real time (runs on while the game is paused
    // and across scene loads). Cannot be cancelled.
    void StartTimer(float time, eng::Listener<> callBack);
    eng::Routine Timer(float time, eng::Listener<> callBack);

private:
    template <typename T, typename Resolve>
    T* Nearest(std::size_t count, Resolve resolve, const eng::GameObject* centerObj);
    static void ReportTooManyEnums();
    static void ReportTooFewLeft(int count, int left);
};

template <typename T>
std::vector<T> CommonManager::GetUniqueRandomEnums(int count, const std::vector<T>& excludeList) {
    std::vector<T> result;
    if (count > kEnumCount<T>) {
        ReportTooManyEnums();
        return result;
    }
    int left = 0;
    for (int v = 0; v < kEnumCount<T>; ++v) {
        left += std::find(excludeList.begin(), excludeList.end(), static_cast<T>(v)) == excludeList.end();
    }
    if (count > left) {
        // Drawing on would never end.
        ReportTooFewLeft(count, left);
        return result;
    }
    while (static_cast<int>(result.size()) < count) {
        const T value = GetRandomEnum<T>();
        const bool isTaken = std::find(result.begin(), result.end(), value) != result.end() ||
                             std::find(excludeList.begin(), excludeList.end(), value) != excludeList.end();
        if (!isTaken) result.push_back(value);
    }
    return result;
}

template <typename T, typename Resolve>
T* CommonManager::Nearest(std::size_t count, Resolve resolve, const eng::GameObject* centerObj) {
    if (!centerObj) return nullptr;
    const glm::vec3 center = centerObj->transform()->position();
    T* best = nullptr;
    float bestDistance = 0.f;
    for (std::size_t i = 0; i < count; ++i) {
        T* candidate = resolve(i);
        if (!candidate) continue;
        const float distance = glm::distance(candidate->transform()->position(), center);
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

template <typename T>
T* CommonManager::GetNearTarget(const std::vector<T*>& list, const eng::GameObject* centerObj) {
    return Nearest<T>(
        list.size(), [&](std::size_t i) { return list[i]; }, centerObj);
}

template <typename T>
T* CommonManager::GetNearTarget(const std::vector<eng::Ref<T>>& list, const eng::GameObject* centerObj) {
    return Nearest<T>(
        list.size(), [&](std::size_t i) { return list[i].Get(); }, centerObj);
}
