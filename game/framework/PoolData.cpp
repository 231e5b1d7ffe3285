/*
 * Keeps a queue of inactive objects under a shared parent, which can be rebuilt under the same
 * name because that name is stored at construction.
 */
#include "game/framework/PoolData.h"

#include <algorithm>

#include "engine/core/Transform.h"

PoolData::PoolData(eng::GameObject* obj, eng::GameObject* pool) : parentName(obj->name + "_Parent") {
    // The parent must exist first, as PushObj attaches the object to it.
    EnsureParent(pool);
    PushObj(obj);
}

void PoolData::EnsureParent(eng::GameObject* pool) {
    if (parent) return;
    eng::GameObject* made = eng::GameObject::Create(parentName);
    made->transform()->SetParent(pool ? pool->transform() : nullptr);
    parent = made;
}

void PoolData::PushObj(eng::GameObject* obj) {
    obj->SetActive(false);
    poolList.emplace_back(obj);
    obj->transform()->SetParent(parent ? parent->transform() : nullptr);
}

bool PoolData::HasObj() {
    // An object scheduled for destruction is still reachable through its Ref, so it needs its own
    // test.
    std::erase_if(poolList, [](const eng::Ref<eng::GameObject>& o) { return !o || o->isDestroyScheduled(); });
    return !poolList.empty();
}

eng::GameObject* PoolData::GetObj() {
    if (!HasObj()) return nullptr;
    eng::GameObject* obj = poolList.front().Get();
    poolList.erase(poolList.begin());
    obj->SetActive(true);
    obj->transform()->SetParent(nullptr);
    return obj;
}
