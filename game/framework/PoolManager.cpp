/*
 * Hands out a waiting object when the name has one and otherwise loads a new one through
 * ResManager; PushObj files returned objects under the same name.
 */
#include "game/framework/PoolManager.h"

#include "engine/core/Log.h"
#include "game/framework/ResManager.h"

void PoolManager::GetObj(const std::string& name, std::function<void(eng::GameObject*)> callBack, bool isAsync) {
    if (auto it = poolDic.find(name); it != poolDic.end() && it->second->HasObj()) {
        // HasObj has just dropped the dead entries, so this object exists. Without a callBack
        // nothing is taken from the line.
        if (callBack) callBack(it->second->GetObj());
        return;
    }
    // A missing template yields no object: nothing is renamed and the caller hears nothing.
    if (isAsync) {
        // Captures copies, because the load may finish after GetObj has returned.
        ResManager::GetInstance().LoadAsync<eng::GameObject>(name, [name, callBack](eng::GameObject* obj) {
            if (!obj) return;
            obj->name = name;
            if (callBack) callBack(obj);
        });
        return;
    }
    eng::GameObject* obj = ResManager::GetInstance().Load<eng::GameObject>(name);
    if (!obj) return;
    obj->name = name;
    if (callBack) callBack(obj);
}

void PoolManager::PushObj(const std::string& name, eng::GameObject* obj) {
    if (!obj) {
        eng::Log::Error("PoolManager", eng::Str("PushObj('", name, "'): no object given; pass the object to return"));
        return;
    }
    // An inactive object counts as already returned, which keeps a second push from queueing it
    // twice.
    if (!obj->activeSelf()) return;
    if (!poolObj) poolObj = eng::GameObject::Create(kRootName);
    if (auto it = poolDic.find(name); it != poolDic.end()) {
        it->second->EnsureParent(poolObj.Get());
        it->second->PushObj(obj);
    } else {
        poolDic.emplace(name, std::make_unique<PoolData>(obj, poolObj.Get()));
    }
}

void PoolManager::Clear() {
    poolDic.clear();
    poolObj.Reset();
}
