#pragma once
// The world owns every scene object, runs the frame, and sweeps destroyed objects at the end
// of it. There is one current world at a time (the game's, or a test's).
//
// Contents: objects and batches · destroy · frame · routines · delayed calls · subsystems

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace eng {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current_; }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // ---- objects and batches
    // Objects created between BeginBatch and EndBatch get no hooks until AwakenBatch: this is
    // how a prefab is built whole before any Awake runs. Batches nest.
    struct Batch {
        std::vector<ObjectId> objects;
    };
    void BeginBatch(bool staged = false);
    Batch EndBatch();
    void AwakenBatch(const Batch& batch);

    std::size_t objectCount() const { return objects_.size(); }
    template <typename F> void ForEachObject(F&& f) const {
        for (const auto& go : objects_) {
            if (!go->isStaged()) f(go.get());
        }
    }
    // The first object (in creation order, staged ones skipped) that `match` accepts.
    template <typename F> GameObject* FindObject(F&& match) const {
        for (const auto& go : objects_) {
            if (!go->isStaged() && match(static_cast<const GameObject*>(go.get()))) return go.get();
        }
        return nullptr;
    }
    std::vector<GameObject*> RootObjects() const;

    // ---- destroy
    void Destroy(GameObject* go, float delay = 0.f);
    void Destroy(Component* component, float delay = 0.f);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* component);
    void DontDestroyOnLoad(GameObject* go);
    // Destroys every object that does not survive scene loads, at once.
    void UnloadSceneObjects();

    // ---- frame
    // Steps one frame of `realDelta` real seconds.
    void Tick(double realDelta);
    // Runs after the current frame (or after the next one, when called outside a frame).
    void RunAfterFrame(std::function<void()> action);
    std::string activeSceneName;

    // ---- routines
    RoutineHandle StartRoutine(Component* host, Routine routine, std::string name = {});
    void StopRoutine(RoutineHandle handle);
    void StopRoutine(const Component* host, std::string_view name);
    void StopAllRoutines(const Component* host);
    bool IsRoutineRunning(RoutineHandle handle) const;
    std::size_t routineCount() const;

    // ---- subsystems
    template <typename T, typename... Args> T* AddSubsystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AddSubsystem(std::move(owned));
        return raw;
    }
    void AddSubsystem(std::unique_ptr<Subsystem> subsystem);
    template <typename T> T* GetSubsystem() const {
        for (const auto& s : subsystems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    // Runs a hook with the engine's guard: an exception is logged and the frame goes on.
    template <typename F> static void Guarded(const Component* c, const char* hook, F&& f);

private:
    friend class GameObject;
    friend class Component;
    friend class Routine;
    friend class Transform;

    // objects
    void AddObject(std::unique_ptr<GameObject> go);
    void RegisterComponent(Component* c);
    void RefreshActive(GameObject* go);
    void UpdateEnableState(Component* c);
    void QueueStart(Component* c);
    void RunStarts();

    // destroy
    void MarkForDestroy(GameObject* go);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void FreeObject(GameObject* go);
    void ReleaseComponentSlot(Component* c);
    void SweepDestroyed();
    void CompactComponents();

    // frame phases
    void RunFixedSteps();
    template <typename Hook> void ForEachLiveComponent(const char* name, Component::IdleHook idle, Hook hook);

    // routines
    struct RoutineEntry {
        std::uint64_t id = 0;
        ObjectId host;
        std::string name;
        Routine::Handle handle;
        std::uint64_t parent = 0;   // the routine awaiting this one
        bool running = false;
        bool finished = false;
    };
    enum class RoutinePhase { AfterUpdate, EndOfFrame };
    RoutineEntry* FindRoutine(std::uint64_t id);
    bool IsWaitOver(const RoutineEntry& entry, RoutinePhase phase) const;
    void ResumeRoutine(std::size_t index);
    void RunRoutines(RoutinePhase phase);
    void FinishRoutine(RoutineEntry& entry);
    void RemoveFinishedRoutines();
    std::uint64_t StartChildRoutine(Routine::Handle child);

    // delayed calls
    struct InvokeEntry {
        ObjectId owner;
        Component::MethodKey key;
        std::function<void()> call;
        double due = 0;
        float period = 0;
        bool cancelled = false;
    };
    void AddInvoke(InvokeEntry entry) { invokes_.push_back(std::move(entry)); }
    void RemoveInvokes(ObjectId owner, const Component::MethodKey* key);
    bool HasInvoke(ObjectId owner, const Component::MethodKey& key) const;
    void RunInvokes();

    static inline World* current_ = nullptr;

    Clock clock_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;   // hook order: creation order; holes are nullptr
    std::size_t componentHoles_ = 0;
    std::vector<ObjectId> startQueue_;
    std::vector<Batch> openBatches_;
    std::vector<bool> openBatchStaged_;

    std::vector<ObjectId> destroyQueue_;
    struct DelayedDestroy {
        ObjectId target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    std::vector<RoutineEntry> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::uint64_t runningRoutine_ = 0;
    bool routinesDirty_ = false;

    std::vector<InvokeEntry> invokes_;
    std::vector<std::function<void()>> afterFrame_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    bool inFrame_ = false;
};

// ---- free functions in the style the game code reads best
void Destroy(GameObject* go, float delay = 0.f);
void Destroy(Component* component, float delay = 0.f);
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(GameObject* go);

void LogHookFailure(const Component* c, const char* hook, const char* what);

template <typename F> void World::Guarded(const Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogHookFailure(c, hook, e.what());
    } catch (...) {
        LogHookFailure(c, hook, "unknown exception");
    }
}

}  // namespace eng
