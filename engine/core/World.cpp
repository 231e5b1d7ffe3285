/*
 * Runs the life of game objects and their components: wake-up, frame hooks, coroutines, delayed
 * calls and destruction. Tick drives a frame in a fixed order, ending with a sweep that frees what
 * was only marked during the frame. Hooks may create or destroy objects at nearly any point, so
 * work is kept as object ids that are resolved again before use, and loops go by index over lists
 * that may grow. Objects created inside BeginBatch and EndBatch stay dormant until AwakenBatch.
 * Component slots and routine entries are emptied or flagged first and removed later, which keeps
 * indexes steady for loops in progress.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

// The sort is stable, so subsystems with the same order value keep the relative order they already
// had.
void SortSubsystems(std::vector<std::unique_ptr<Subsystem>>& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
}

}  // namespace

World::World() {
    // Only an error is logged here; construction goes on and this world replaces the current one.
    if (current_) Log::Error("World", "a second world was created while one exists; the new one becomes current");
    current_ = this;
}

World::~World() {
    // Hooks still run (OnDisable, OnDestroy) so components can let go of what they hold.
    for (GameObject* root : RootObjects()) DestroyObjectNow(root);
    // The hooks above may have queued further destroys, so the sweep takes those before the
    // containers are cleared.
    SweepDestroyed();
    // Coroutine frames are raw handles that the entries must destroy by hand; clearing the vector
    // alone would leak them.
    for (auto& r : routines_) {
        if (r.handle) r.handle.destroy();
    }
    routines_.clear();
    invokes_.clear();
    objects_.clear();
    // Subsystems go after the objects, so the hooks run above still find them in place.
    subsystems_.clear();
    // Another world may have become current since, and must not be unset by this one going away.
    if (current_ == this) current_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// objects and batches

void World::AddObject(std::unique_ptr<GameObject> go) {
    // The index is the object's position in objects_, which lets FreeObject remove it without a
    // search; whoever moves an entry must update it.
    go->worldIndex_ = objects_.size();
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    if (!openBatches_.empty()) {
        raw->staged_ = openBatchStaged_.back();
        // While pendingAwake_ is set, UpdateEnableState returns early, so no Awake or OnEnable
        // reaches the object before AwakenBatch clears the flag. Only the innermost open batch
        // records it.
        raw->pendingAwake_ = true;
        openBatches_.back().objects.push_back(raw->id());
        raw->activeInHierarchy_ = false;
    } else {
        raw->activeInHierarchy_ = raw->activeSelf_;
    }
}

void World::RegisterComponent(Component* c) {
    // ReleaseComponentSlot uses this index to find the slot and CompactComponents rewrites it, so
    // it must match the position in components_ for as long as the component is registered.
    c->worldIndex_ = components_.size();
    components_.push_back(c);
}

// Batches nest: the two vectors form one stack and must be pushed and popped together. A staged
// batch marks its objects so that UnloadSceneObjects leaves them alone.
void World::BeginBatch(bool staged) {
    openBatches_.emplace_back();
    openBatchStaged_.push_back(staged);
}

// Closing a batch wakes nothing. The caller gets the ids and the objects stay dormant until the
// batch is given to AwakenBatch.
World::Batch World::EndBatch() {
    assert(!openBatches_.empty() && "EndBatch without BeginBatch");
    Batch batch = std::move(openBatches_.back());
    openBatches_.pop_back();
    openBatchStaged_.pop_back();
    return batch;
}

void World::AwakenBatch(const Batch& batch) {
    // First make the whole batch visible with its activity, then run the hooks, so that an
    // Awake can already find its siblings and children.
    std::vector<GameObject*> live;
    live.reserve(batch.objects.size());
    for (ObjectId id : batch.objects) {
        if (auto* go = static_cast<GameObject*>(ObjectTable::Resolve(id))) live.push_back(go);
    }
    // Results are gathered here and written in a second loop because the walk below reads
    // pendingAwake_ of other objects in the batch; clearing flags along the way would make it
    // trust an activeInHierarchy_ that is not set yet.
    std::vector<char> active(live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        GameObject* go = live[i];
        bool a = go->activeSelf_;
        // A pending ancestor has no valid activeInHierarchy_, so its own activeSelf_ is used and
        // the climb goes on. The first ancestor that is not pending already sums up everything
        // above it. For example, an active object under a pending inactive parent comes out
        // inactive, whatever the grandparent is.
        for (Transform* p = go->transform_->parent(); p && a; p = p->parent()) {
            GameObject* up = p->gameObject();
            if (!up->pendingAwake_) {
                a = up->activeInHierarchy_;
                break;
            }
            a = up->activeSelf_;
        }
        active[i] = a;
    }
    for (std::size_t i = 0; i < live.size(); ++i) {
        live[i]->staged_ = false;
        live[i]->pendingAwake_ = false;
        live[i]->activeInHierarchy_ = active[i];
    }
    // This pass resolves the ids again instead of using live, since an earlier Awake or OnEnable
    // may have destroyed a later object of the batch.
    for (ObjectId id : batch.objects) {
        auto* go = static_cast<GameObject*>(ObjectTable::Resolve(id));
        if (!go || !go->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < go->components_.size(); ++i) UpdateEnableState(go->components_[i].get());
    }
}

// Returns a snapshot, so callers can destroy roots without disturbing objects_ under their own
// loop.
std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_) {
        if (!go->transform_->parent()) roots.push_back(go.get());
    }
    return roots;
}

// Brings an object's effective activity up to date after its own flag or its parent's activity
// changed, then does the same for its children. Components of the object get their hooks before
// any child does.
void World::RefreshActive(GameObject* go) {
    Transform* parent = go->transform_->parent();
    bool parentActive = !parent || parent->gameObject()->activeInHierarchy_;
    bool now = parentActive && go->activeSelf_;
    // With no change here the subtree has nothing to learn either. When a parent is switched on, a
    // child whose activeSelf_ is false stops at this line and its descendants stay inactive.
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    const ObjectId self = go->id();
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (!now) StopAllRoutines(c);  // routines end when their object is deactivated
        UpdateEnableState(c);
        if (!ObjectTable::Resolve(self)) return;  // a hook destroyed it
        if (go->activeInHierarchy_ != now) return;  // a hook flipped it again; that call finished the work
    }
    // Child ids are copied first because the hooks run by the recursion may reparent or destroy
    // children and so change the list.
    std::vector<ObjectId> kids;
    for (Transform* child : go->transform_->children()) kids.push_back(child->gameObject()->id());
    for (ObjectId id : kids) {
        auto* child = static_cast<GameObject*>(ObjectTable::Resolve(id));
        // A child still waiting for its batch is skipped; AwakenBatch works out its activity from
        // its ancestors.
        if (child && !child->pendingAwake_) RefreshActive(child);
    }
}

// Compares what a component should be with what it was last told, and sends the hooks that close
// the gap. Calling it again without a change does nothing, so callers need not know the earlier
// state.
void World::UpdateEnableState(Component* c) {
    if (c->destroyed_ || dynamic_cast<Transform*>(c)) return;
    GameObject* go = c->gameObject_;
    if (go->pendingAwake_) return;
    const bool objectActive = go->activeInHierarchy_;
    // Awake depends on the object being active, not on enabled_, so a disabled component on an
    // active object still gets it. The flag is set before the call, so a nested update cannot run
    // Awake twice.
    if (objectActive && !c->awoken_) {
        c->awoken_ = true;
        Guarded(c, "Awake", [c] { c->Awake(); });
        if (c->destroyed_ || !ObjectTable::Resolve(c->id())) return;
    }
    // Activity is read again here since Awake may have deactivated its own object, in which case
    // OnEnable must not follow.
    const bool want = objectActive && c->enabled_ && go->activeInHierarchy_;
    if (want && !c->enableCalled_) {
        c->enableCalled_ = true;
        QueueStart(c);
        Guarded(c, "OnEnable", [c] { c->OnEnable(); });
    } else if (!want && c->enableCalled_) {
        c->enableCalled_ = false;
        Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

// Queues a component once at most: started_ bars it for good after Start, startQueued_ only while
// an entry is waiting.
void World::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c->id());
}

void World::RunStarts() {
    // New entries may be queued by a Start; they run in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        auto* c = static_cast<Component*>(ObjectTable::Resolve(startQueue_[i]));
        if (!c) continue;
        // Clearing the flag before the checks lets a component that was disabled before its turn
        // be queued again by its next OnEnable; its dropped entry would otherwise block Start
        // forever.
        c->startQueued_ = false;
        if (c->started_ || !c->enableCalled_ || c->isDestroyScheduled()) continue;
        c->started_ = true;
        Guarded(c, "Start", [c] { c->Start(); });
    }
    startQueue_.clear();
}

// ---------------------------------------------------------------------------------------------
// destroy

void World::Destroy(GameObject* go, float delay) {
    if (!go) return;
    if (delay > 0.f) {
        // The due time is on the game clock. With a delay of 0.5 at time 10.0, the object is
        // marked at the end of the first frame whose time has reached 10.5. The id is stored
        // because the object may be gone by then.
        delayedDestroys_.push_back({go->id(), clock_.time() + delay});
        return;
    }
    MarkForDestroy(go);
}

void World::Destroy(Component* component, float delay) {
    if (!component) return;
    // Objects use their transform_ without a null check throughout, so it may only go together
    // with its object.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("World", Str("Destroy: a Transform cannot be destroyed; destroy its object '",
                                component->name(), "' instead"));
        return;
    }
    if (delay > 0.f) {
        delayedDestroys_.push_back({component->id(), clock_.time() + delay});
        return;
    }
    if (component->destroyScheduled_) return;
    component->destroyScheduled_ = true;
    destroyQueue_.push_back(component->id());
}

// One queue entry for the top object is enough, since DestroyObjectNow walks the tree. The flags
// go on the whole tree at once so that its components get no further updates, starts or delayed
// calls this frame.
void World::MarkForDestroy(GameObject* go) {
    if (go->destroyScheduled_) return;
    destroyQueue_.push_back(go->id());
    go->ForEachInHierarchy([](GameObject* o) {
        o->destroyScheduled_ = true;
        for (auto& c : o->components_) c->destroyScheduled_ = true;
    });
}

// Unlike Destroy, this runs the hooks and frees the tree before returning instead of waiting for
// the sweep.
void World::DestroyImmediate(GameObject* go) {
    if (go) DestroyObjectNow(go);
}

void World::DestroyImmediate(Component* component) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("World", "DestroyImmediate: a Transform cannot be destroyed; destroy its object instead");
        return;
    }
    DestroyComponentNow(component);
}

// The flag goes on the root because UnloadSceneObjects looks at roots only; the whole tree around
// the object therefore survives, not just its own branch.
void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* root = go->transform_->root();
    root->gameObject()->persistent_ = true;
}

void World::UnloadSceneObjects() {
    for (GameObject* root : RootObjects()) {
        if (!root->persistent_ && !root->staged_) DestroyObjectNow(root);
    }
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnSceneUnloaded();
}

void World::DestroyObjectNow(GameObject* go) {
    // A hook of the tree being destroyed may ask again, for the tree or a part of it: that
    // is already under way, and freeing it early would pull it from under the loops below.
    if (!ObjectTable::Resolve(go->id()) || go->destroying_) return;
    // Collect first: hooks may destroy or reparent other parts of the tree.
    std::vector<ObjectId> tree;
    go->ForEachInHierarchy([&](GameObject* o) {
        o->destroying_ = true;
        o->destroyScheduled_ = true;
        for (auto& c : o->components_) c->destroyScheduled_ = true;
        tree.push_back(o->id());
    });
    auto each = [&](auto&& fn) {
        for (ObjectId id : tree) {
            if (auto* o = static_cast<GameObject*>(ObjectTable::Resolve(id))) fn(o);
        }
    };
    // The whole tree gets OnDisable before any part gets OnDestroy. enableCalled_ is cleared
    // before the hook, so a nested request cannot send OnDisable a second time.
    each([&](GameObject* o) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            StopAllRoutines(c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                Guarded(c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
    });
    each([&](GameObject* o) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            o->ForgetFoundComponents();
            // OnDestroy is the counterpart of Awake: a component that never woke, say on an object
            // that was never active, is freed without it.
            if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    });
    // Memory is released only now, after all hooks, so they could still reach each other's
    // objects. Detaching first keeps the parent from holding a pointer to a freed child.
    if (auto* o = static_cast<GameObject*>(ObjectTable::Resolve(go->id()))) {
        o->transform_->DetachFromParent();
        FreeObject(o);
    }
}

// Takes one component off a living object in the same order as a whole tree: routines, OnDisable,
// OnDestroy, release. destroyed_ is set before OnDestroy so that a repeated request from inside
// the hook returns at the top.
void World::DestroyComponentNow(Component* c) {
    if (!ObjectTable::Resolve(c->id()) || c->destroyed_) return;
    if (c->gameObject_->destroying_) return;  // goes with its object
    StopAllRoutines(c);
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    }
    c->destroyed_ = true;
    c->gameObject_->ForgetFoundComponents();
    if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    if (!ObjectTable::Resolve(c->id())) return;  // its object went with it
    ReleaseComponentSlot(c);
    GameObject* owner = c->gameObject_;  // c itself is gone once erased from the list
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
    owner->ForgetFoundComponents();
}

// Cuts the world's ties to a component about to be freed. The slot is set to null rather than
// erased because ForEachLiveComponent may be stepping over the list by index. Setting worldIndex_
// to SIZE_MAX makes a second call leave the slots alone.
void World::ReleaseComponentSlot(Component* c) {
    RemoveInvokes(c->id(), nullptr);
    StopAllRoutines(c);
    if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c) {
        components_[c->worldIndex_] = nullptr;
        ++componentHoles_;
    }
    c->worldIndex_ = SIZE_MAX;
}

void World::FreeObject(GameObject* go) {
    // The list is copied because each child is freed inside the loop; the original, full of stale
    // pointers by then, is cleared below.
    std::vector<Transform*> kids = go->transform_->children();
    for (Transform* child : kids) FreeObject(child->gameObject());
    for (auto& c : go->components_) ReleaseComponentSlot(c.get());
    go->transform_->children_.clear();
    // Swap-and-pop keeps removal O(1); creation order of objects matters to nothing.
    std::size_t index = go->worldIndex_;
    // The index was read after the children were freed, since their removals may have moved this
    // object. With four objects and index 1, the object at 3 moves to 1 and gets that index; the
    // last object is simply popped.
    if (index != objects_.size() - 1) {
        std::swap(objects_[index], objects_.back());
        objects_[index]->worldIndex_ = index;
    }
    objects_.pop_back();
}

void World::SweepDestroyed() {
    // Hooks of destroyed objects may destroy more; bounded so a cycle cannot hang the frame.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        std::vector<ObjectId> queue;
        // Swapping the queue out means destroys asked for by hooks land in a fresh list and are
        // taken in the next round. Whatever is left after the last round stays queued for the next
        // sweep.
        queue.swap(destroyQueue_);
        for (ObjectId id : queue) {
            Object* o = ObjectTable::Resolve(id);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyObjectNow(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(c);
            }
        }
    }
    CompactComponents();
}

// Closes the gaps left by ReleaseComponentSlot while keeping the order of the rest: A, null, B
// becomes A, B, with B's index changed from 2 to 1. This must not run during a pass over
// components_, as the pass would then skip entries.
void World::CompactComponents() {
    if (componentHoles_ == 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (Component* c = components_[i]) {
            c->worldIndex_ = out;
            components_[out++] = c;
        }
    }
    components_.resize(out);
    componentHoles_ = 0;
}

// ---------------------------------------------------------------------------------------------
// frame

template <typename Hook> void World::ForEachLiveComponent(const char* name, Component::IdleHook idle, Hook hook) {
    // Components added during the pass wait for the next frame (they have not started).
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // A component is called only once started, while enabled, and not after Destroy has marked
        // it. A bit set in idleHooks_ opts it out of that one hook.
        if (!c || (c->idleHooks_ & idle) || !c->started_ || !c->enableCalled_ || c->destroyScheduled_) continue;
        Guarded(c, name, [&] { hook(c); });
    }
}

// May run no step or several in one frame, depending on the clock. In each step the components go
// first and the subsystems then advance by the fixed delta. Starts are not run between steps, so a
// component created in one step gets its first FixedUpdate in a later frame.
void World::RunFixedSteps() {
    while (clock_.TakeFixedStep()) {
        ForEachLiveComponent("FixedUpdate", Component::kIdleFixedUpdate, [](Component* c) { c->FixedUpdate(); });
        for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->FixedStep(clock_.fixedDeltaTime);
    }
    clock_.EndFixedSteps();
}

void World::Tick(double realDelta) {
    World* previous = current_;
    current_ = this;
    inFrame_ = true;
    clock_.BeginFrame(realDelta);

    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->BeginFrame();
    RunStarts();
    RunFixedSteps();
    // This second pass catches components enabled during the fixed steps, so they can get Update
    // this same frame. Those enabled during Update or later have their Start in the next Tick.
    RunStarts();
    ForEachLiveComponent("Update", Component::kIdleUpdate, [](Component* c) { c->Update(); });
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->AfterUpdate();
    RunInvokes();
    RunRoutines(RoutinePhase::AfterUpdate);
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Animate();
    ForEachLiveComponent("LateUpdate", Component::kIdleLateUpdate, [](Component* c) { c->LateUpdate(); });
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->AfterLateUpdate();
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Render();
    RunRoutines(RoutinePhase::EndOfFrame);
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->EndFrame();

    // Delayed destroys fall due on game time.
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].due <= clock_.time()) {
            ObjectId id = delayedDestroys_[i].target;
            // The index is not advanced after an erase because the next entry has moved into this
            // place.
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            if (Object* o = ObjectTable::Resolve(id)) {
                if (auto* go = dynamic_cast<GameObject*>(o)) MarkForDestroy(go);
                else if (auto* c = dynamic_cast<Component*>(o)) Destroy(c);
            }
        } else {
            ++i;
        }
    }
    SweepDestroyed();
    inFrame_ = false;
    // Subsystems added during the frame were appended unsorted; now that no phase is stepping
    // through the list they can take their places.
    SortSubsystems(subsystems_);

    std::vector<std::function<void()>> after;
    // The list is taken out first, so an action that queues another leaves it for the next frame
    // instead of extending this loop.
    after.swap(afterFrame_);
    for (auto& action : after) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error("World", Str("an after-frame action failed: ", e.what()));
        }
    }
    // The actions ran after the sweep above, so anything they marked is freed here rather than a
    // frame later.
    if (!after.empty()) SweepDestroyed();
    RemoveFinishedRoutines();
    // Puts back the world that was current before the tick; if there was none, this one stays
    // current.
    current_ = previous ? previous : this;
}

void World::RunAfterFrame(std::function<void()> action) { afterFrame_.push_back(std::move(action)); }

void World::AddSubsystem(std::unique_ptr<Subsystem> subsystem) {
    subsystems_.push_back(std::move(subsystem));
    // A phase may be stepping through the list (by index, as it may grow: a load callback can
    // build the first model with an animator); the newcomer waits at the end until the frame is over.
    if (!inFrame_) SortSubsystems(subsystems_);
}

// ---------------------------------------------------------------------------------------------
// routines

RoutineHandle World::StartRoutine(Component* host, Routine routine, std::string name) {
    if (!host || !routine) return {};
    if (!host->gameObject()->activeInHierarchy()) {
        Log::Error("Routine", Str("StartRoutine: '", host->name(),
                                  "' is inactive; activate the object before starting a routine on it"));
        return {};
    }
    RoutineEntry entry;
    entry.id = nextRoutineId_++;
    entry.host = host->id();
    entry.name = std::move(name);
    // From here the entry owns the coroutine frame, and FinishRoutine is what destroys it.
    entry.handle = routine.Release();
    const RoutineHandle handle{entry.id};
    routines_.push_back(std::move(entry));
    ResumeRoutine(routines_.size() - 1);
    return handle;
}

// Registers a coroutine awaited by the one now running, without resuming it. It takes the parent's
// host, so stopping all routines of that host ends both. With no routine running, the frame is
// destroyed and 0 is returned.
std::uint64_t World::StartChildRoutine(Routine::Handle child) {
    RoutineEntry* parent = FindRoutine(runningRoutine_);
    if (!parent) {
        child.destroy();
        return 0;
    }
    RoutineEntry entry;
    entry.id = nextRoutineId_++;
    entry.host = parent->host;
    entry.parent = parent->id;
    entry.handle = child;
    const std::uint64_t id = entry.id;
    routines_.push_back(std::move(entry));
    return id;
}

void Routine::await_suspend(Handle awaiting) {
    World* world = World::Current();
    if (!world) {
        awaiting.promise().wait.kind = WaitKind::NextFrame;
        return;
    }
    std::uint64_t child = world->StartChildRoutine(Release());
    // The wait is stored before the child runs. If the child ends at once, the parent still counts
    // as running and is not resumed from inside its own suspension; a later RunRoutines finds the
    // child finished and lets it go on.
    awaiting.promise().wait = RoutineWait{WaitKind::Child, 0, 0, {}, child};
    // The child starts at once, like any routine, once the parent has suspended.
    for (std::size_t i = 0; i < world->routines_.size(); ++i) {
        if (world->routines_[i].id == child) {
            world->routines_[i].running = false;
            std::uint64_t outer = world->runningRoutine_;
            world->ResumeRoutine(i);
            world->runningRoutine_ = outer;
            break;
        }
    }
}

World::RoutineEntry* World::FindRoutine(std::uint64_t id) {
    for (auto& r : routines_) {
        if (r.id == id && !r.finished) return &r;
    }
    return nullptr;
}

// Runs one routine to its next suspension, then deals with an error, a completion or a stop that
// happened meanwhile. It may nest, so the id of the outer running routine is saved and put back.
void World::ResumeRoutine(std::size_t index) {
    RoutineEntry& entry = routines_[index];
    if (entry.finished || entry.running) return;
    // Id and handle are copied because the routine may start others, which can reallocate
    // routines_ and leave the entry reference dangling.
    const std::uint64_t id = entry.id;
    Routine::Handle handle = entry.handle;
    const std::uint64_t outer = runningRoutine_;
    runningRoutine_ = id;
    routines_[index].running = true;
    handle.promise().wait = {};
    handle.resume();
    runningRoutine_ = outer;
    // The vector may have grown; find the entry again by id.
    RoutineEntry* self = nullptr;
    for (auto& r : routines_) {
        if (r.id == id) self = &r;
    }
    if (!self) return;
    self->running = false;
    auto* host = static_cast<Component*>(ObjectTable::Resolve(self->host));
    // A failed routine is logged and finished. A parent awaiting it is not resumed from here but
    // passes its wait in the next AfterUpdate phase, as IsWaitOver sees the child as finished.
    if (handle.promise().error) {
        try {
            std::rethrow_exception(handle.promise().error);
        } catch (const std::exception& e) {
            LogHookFailure(host, "routine", e.what());
        } catch (...) {
            LogHookFailure(host, "routine", "unknown exception");
        }
        FinishRoutine(*self);
    } else if (handle.done() || self->finished) {
        const bool completed = handle.done();
        const std::uint64_t parent = self->parent;
        FinishRoutine(*self);
        // A routine awaiting this one goes on at once, in the same frame.
        if (completed && parent) {
            for (std::size_t i = 0; i < routines_.size(); ++i) {
                RoutineEntry& p = routines_[i];
                if (p.id == parent && !p.finished && !p.running && p.handle &&
                    p.handle.promise().wait.kind == WaitKind::Child && p.handle.promise().wait.child == id) {
                    ResumeRoutine(i);
                    break;
                }
            }
        }
    }
}

// A coroutine cannot be destroyed while it is executing, so one that stops itself is only flagged.
// ResumeRoutine calls this again once control has come back, and the frame is freed then.
void World::FinishRoutine(RoutineEntry& entry) {
    if (!entry.finished) {
        entry.finished = true;
        routinesDirty_ = true;
    }
    if (entry.handle && !entry.running) {
        entry.handle.destroy();
        entry.handle = nullptr;
    }
}

bool World::IsWaitOver(const RoutineEntry& entry, RoutinePhase phase) const {
    const RoutineWait& w = entry.handle.promise().wait;
    // The end-of-frame phase resumes only routines that asked for it; the other kinds are checked
    // after Update.
    if (phase == RoutinePhase::EndOfFrame) return w.kind == WaitKind::EndOfFrame;
    switch (w.kind) {
    case WaitKind::None: return true;
    // A wait recorded in frame 12 is not over while the count is 12 and is over at 13, so it
    // cannot pass twice in one frame.
    case WaitKind::NextFrame: return w.frame < clock_.frameCount();
    case WaitKind::GameSeconds: return clock_.time() >= w.until;
    case WaitKind::RealSeconds: return clock_.unscaledTime() >= w.until;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Until: return !w.condition || w.condition();
    case WaitKind::Child:
        for (const auto& r : routines_) {
            if (r.id == w.child) return r.finished;
        }
        // A child no longer in the list was finished and removed at the end of an earlier frame,
        // so the parent may go on.
        return true;
    }
    return true;
}

void World::RunRoutines(RoutinePhase phase) {
    // Routines started during the pass have already run their first stretch, so the count is fixed
    // here and they wait for a later phase.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& r = routines_[i];
        if (r.finished || r.running || !r.handle) continue;
        auto* host = static_cast<Component*>(ObjectTable::Resolve(r.host));
        if (!host || host->destroyScheduled_) {
            FinishRoutine(r);
            continue;
        }
        bool over = false;
        // The wait may call a condition supplied by the routine, so it is guarded like a hook;
        // over stays false unless the check runs to its end.
        Guarded(host, "routine wait", [&] { over = IsWaitOver(r, phase); });
        if (over) ResumeRoutine(i);
    }
}

// Entries are erased only here, at the end of the frame, because the loops above hold indexes into
// routines_.
void World::RemoveFinishedRoutines() {
    if (!routinesDirty_) return;
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.finished && !r.running && !r.handle; });
    routinesDirty_ = false;
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& r : routines_) {
        // Children match through their parent field, so an awaited routine ends with the one
        // awaiting it. The test against 0 matters because routines without a parent would
        // otherwise all match an empty handle.
        if (r.id == handle.id || (r.parent == handle.id && handle.id != 0)) {
            if (!r.finished) FinishRoutine(r);
        }
    }
}

void World::StopRoutine(const Component* host, std::string_view name) {
    if (!host) return;
    for (auto& r : routines_) {
        // Several routines may share a name on one host, and each match is stopped. Going through
        // the handle version ends awaited children too, which have no name of their own.
        if (r.host == host->id() && !r.name.empty() && r.name == name) StopRoutine(RoutineHandle{r.id});
    }
}

void World::StopAllRoutines(const Component* host) {
    if (!host) return;
    for (auto& r : routines_) {
        if (r.host == host->id() && !r.finished) FinishRoutine(r);
    }
}

// A suspended routine still counts as running; a finished or unknown id gives false.
bool World::IsRoutineRunning(RoutineHandle handle) const {
    for (const auto& r : routines_) {
        if (r.id == handle.id) return !r.finished;
    }
    return false;
}

std::size_t World::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.finished; }));
}

// ---------------------------------------------------------------------------------------------
// delayed calls

void World::RemoveInvokes(ObjectId owner, const Component::MethodKey* key) {
    for (auto& e : invokes_) {
        if (e.owner == owner && (!key || e.key == *key)) e.cancelled = true;
    }
}

bool World::HasInvoke(ObjectId owner, const Component::MethodKey& key) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const InvokeEntry& e) { return !e.cancelled && e.owner == owner && e.key == key; });
}

void World::RunInvokes() {
    const double now = clock_.time();
    // Calls scheduled by a call made here lie beyond this count and are first looked at in the
    // next frame, even with no delay.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || invokes_[i].due > now) continue;
        auto* owner = static_cast<Component*>(ObjectTable::Resolve(invokes_[i].owner));
        if (!owner || owner->destroyScheduled_) {
            invokes_[i].cancelled = true;
            continue;
        }
        std::function<void()> call = invokes_[i].call;  // the entry may move while it runs
        if (invokes_[i].period > 0.f) {
            invokes_[i].due += invokes_[i].period;
            // With a period of 1, a due time of 10.0 and the clock at 13.4, adding the period
            // gives 11.0, which is already past, so the next call is set to 14.4 and the missed
            // ones are dropped.
            if (invokes_[i].due <= now) invokes_[i].due = now + invokes_[i].period;  // no bursts after a stall
        } else {
            invokes_[i].cancelled = true;
        }
        // The entry was rescheduled or cancelled before this point, so a repeating call can cancel
        // itself from inside, and a one-time call no longer shows up in HasInvoke while it runs.
        Guarded(owner, "Invoke", call);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// ---------------------------------------------------------------------------------------------
// free functions

// Every object lives in the current world, so these only forward; with no world there is
// nothing they could be given.
void Destroy(GameObject* go, float delay) { if (World* w = World::Current()) w->Destroy(go, delay); }
void Destroy(Component* component, float delay) { if (World* w = World::Current()) w->Destroy(component, delay); }
void DestroyImmediate(GameObject* go) { if (World* w = World::Current()) w->DestroyImmediate(go); }
void DestroyImmediate(Component* component) { if (World* w = World::Current()) w->DestroyImmediate(component); }
void DontDestroyOnLoad(GameObject* go) { if (World* w = World::Current()) w->DontDestroyOnLoad(go); }

// The component may be null, as when a routine's host was destroyed while the routine was running;
// the message then names no object.
void LogHookFailure(const Component* c, const char* hook, const char* what) {
    std::string who = c ? Str(c->typeName(), " on '", c->name(), "'") : std::string("a destroyed component");
    Log::Error("Engine", Str(hook, " of ", who, " failed: ", what));
}

}  // namespace eng
