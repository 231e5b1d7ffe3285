#pragma once
// Reuses deactivated objects, keyed by the template path they were made from. Every object
// handed out bears that path as its name, so it can go back under its own name:
//   PoolManager::GetInstance().GetObj(PathData::Pre_Tip, callback, true);
//   PoolManager::GetInstance().PushObj(tip->name, tip);
// Reuse is first in, first out. A path that names no template hands out nothing (the loader
// logs the path).

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/framework/BaseManager.h"
#include "game/framework/PoolData.h"

class PoolManager : public BaseManager<PoolManager> {
public:
    static constexpr const char* kRootName = "Pools";

    std::unordered_map<std::string, std::unique_ptr<PoolData>> poolDic;
    eng::Ref<eng::GameObject> poolObj;  // "Pools": made by the first return, belongs to the scene

    // A waiting object goes to callBack at once, whatever isAsync says (and is not taken
    // without a callBack). Otherwise a fresh clone named `name`: now, or in a later frame when
    // isAsync.
    void GetObj(const std::string& name, std::function<void(eng::GameObject*)> callBack, bool isAsync);
    // Puts obj back in the pool of `name`; an object already inactive is left alone.
    void PushObj(const std::string& name, eng::GameObject* obj);
    // Forgets every pool and the root without destroying anything.
    void Clear();
};
