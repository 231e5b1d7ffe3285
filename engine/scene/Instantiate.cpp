/*
 * Creates a new object tree in the current world from a prefab or a live object. Cloning first
 * writes the original to JSON, so both cases run through the same builder and end in
 * BuildAndAwaken. There the order is fixed: open the batch, build, resolve references, close the
 * batch, awaken.
 */
#include "engine/scene/Instantiate.h"

#include <exception>

#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/ObjectBuilder.h"

namespace eng {
namespace {

GameObject* BuildAndAwaken(ObjectBuilder& builder, const nlohmann::json& entry, Transform* parent, World& world) {
    // Remembered by id because the pointer may not outlive the Awake calls.
    ObjectId rootId;
    world.BeginBatch();
    try {
        if (GameObject* root = builder.BuildRoot(entry, parent)) rootId = root->id();
        builder.ResolveReferences();
    } catch (const std::exception& e) {
        // A component's constructor threw; what was built is still awakened, so nothing is half-made.
        Log::Error("Prefab", Str("Instantiate failed part way: ", e.what()));
    }
    // The catch above lets control reach this after a failure too, so the batch does not stay
    // open.
    const World::Batch batch = world.EndBatch();
    world.AwakenBatch(batch);
    // An Awake may have destroyed the root already.
    return dynamic_cast<GameObject*>(ObjectTable::Resolve(rootId));
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Prefab", Str("Instantiate('", prefab.path, "'): there is no world to build it in"));
        return nullptr;
    }
    ObjectBuilder builder(prefab.path.empty() ? std::string("a prefab made in code") : prefab.path);
    // Entered first, so a nested entry naming this same prefab is caught as a cycle.
    builder.EnterPrefab(prefab.path);
    return BuildAndAwaken(builder, prefab.root, parent, *world);
}

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent) {
    if (!prefab) {
        Log::Error("Prefab", "Instantiate: the prefab is null; check that Resources::Load found it");
        return nullptr;
    }
    return Instantiate(*prefab, parent);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    World* world = World::Current();
    if (!original) {
        Log::Error("Prefab", "Instantiate: the object to clone is null");
        return nullptr;
    }
    if (!world) {
        Log::Error("Prefab", Str("Instantiate('", original->name, "'): there is no world to build it in"));
        return nullptr;
    }
    FieldWriter writer(original);
    const nlohmann::json entry = ObjectBuilder::Write(*original, writer);
    ObjectBuilder builder(Str("clone of '", original->name, "'"));
    // The "shared" numbers in the entry are positions in this table, so it is handed over before
    // building.
    builder.ShareAssets(writer.sharedAssets());
    return BuildAndAwaken(builder, entry, parent, *world);
}

}  // namespace eng
