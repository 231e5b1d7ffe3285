#pragma once
// The waiting objects of one template path: inactive, under one "<name>_Parent" object of the
// "Pools" root, handed out oldest first.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class PoolData {
public:
    eng::Ref<eng::GameObject> parent;                 // named after the first returned object + "_Parent"
    std::vector<eng::Ref<eng::GameObject>> poolList;  // oldest first

    // Makes `parent` under `pool` and keeps obj as the first waiting object.
    PoolData(eng::GameObject* obj, eng::GameObject* pool);

    // Deactivates obj and puts it at the end of the line, under `parent`.
    void PushObj(eng::GameObject* obj);
    // The oldest waiting object, active again and at the scene root; nullptr when none is left.
    eng::GameObject* GetObj();

    // Whether an object is waiting; forgets the ones destroyed meanwhile (with their scene).
    bool HasObj();
    // Makes `parent` again under `pool` when it went with its scene.
    void EnsureParent(eng::GameObject* pool);

private:
    std::string parentName;
};
