#pragma once
// Resources by path, with templates cloned so that every caller gets a fresh object:
//   eng::GameObject* bar = ResManager::GetInstance().Load<eng::GameObject>("UI/HeadMsg");
//   auto clip = ResManager::GetInstance().Load<eng::AudioClip>("Sound/bgm");
//   ResManager::GetInstance().LoadAsync<eng::GameObject>("Prefabs/Eat", callback);
// Load<eng::GameObject> clones the template at the path (at the scene root); any other T is
// the asset itself. A path that names nothing gives nullptr, and the loader logs one line.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/scene/Instantiate.h"
#include "game/framework/BaseManager.h"
#include "game/framework/MonoManager.h"

// What a load of T hands out: a fresh scene object for a template, else the shared asset.
template <typename T>
using ResResult = std::conditional_t<std::is_same_v<T, eng::GameObject>, eng::GameObject*, std::shared_ptr<T>>;

class ResManager : public BaseManager<ResManager> {
public:
    template <typename T>
    ResResult<T> Load(std::string_view path) {
        if constexpr (std::is_same_v<T, eng::GameObject>) {
            auto prefab = eng::Resources::Load<eng::Prefab>(path);
            return prefab ? eng::Instantiate(*prefab) : nullptr;
        } else {
            return eng::Resources::Load<T>(path);
        }
    }

    // Loads on the update host and calls `callback` in a later frame with the result, or with
    // nullptr when there is none of type T at the path. An eng::Listener callback is skipped
    // once its owner is gone.
    template <typename T>
    void LoadAsync(std::string path, std::function<void(ResResult<T>)> callback) {
        MonoManager::GetInstance().StartRoutine(ReallyLoadAsync<T>(std::move(path), std::move(callback)));
    }

private:
    template <typename T>
    eng::Routine ReallyLoadAsync(std::string path, std::function<void(ResResult<T>)> callback) {
        using AssetType = std::conditional_t<std::is_same_v<T, eng::GameObject>, eng::Prefab, T>;
        auto request = eng::Resources::LoadAsync<AssetType>(path);
        co_await eng::Until(request);
        ResResult<T> result{};
        if constexpr (std::is_same_v<T, eng::GameObject>) {
            if (request->asset()) result = eng::Instantiate(*request->asset());
        } else {
            result = request->asset();
        }
        if (callback) callback(result);
    }
};
