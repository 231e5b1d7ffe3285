#pragma once
// Resources by path, relative to the asset roots, without extension, '/' separated:
// "Data/GameSystemData", "Prefabs/Monster/Fuzhu", "Sound/bgm", "Icon/gene".
//
//   auto clip = eng::Resources::Load<eng::AudioClip>("Sound/bgm");        // nullptr when missing
//   eng::Resources::LoadAsync<eng::Prefab>("View/GameView",
//       eng::Listener<std::shared_ptr<eng::Prefab>>::Of(this, &UIManager::OnViewLoaded));
//
// Roots are searched in order. A path that would leave its root (absolute, "..", a backslash,
// a NUL, a symbolic link to somewhere else) is refused with a log line, and so is reported a
// path that names nothing. Loaded assets are cached per type and path. An asynchronous load
// reads and decodes on the loading thread and completes on the main thread in a later frame of
// the current world; a callback bound with eng::Listener is skipped once its owner is gone.
// Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/ResourceRequest.h"

namespace eng {

class Resources {
public:
    // ---- roots
    // Replaces the roots (and empties the cache). By default: the committed assets, then the
    // assets the build generates.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& roots();

    // ---- loading
    template <typename T> static std::shared_ptr<T> Load(std::string_view path);
    // `callback` receives the asset, or nullptr when there is none; it may be left empty.
    template <typename T>
    static std::shared_ptr<ResourceRequest<T>> LoadAsync(std::string_view path,
                                                         std::function<void(std::shared_ptr<T>)> callback = {});
    // Load for a type known at run time.
    static std::shared_ptr<Asset> LoadOfKind(const AssetKind& kind, std::string_view path);

    // ---- cache
    // Drops every cached asset nothing else holds.
    static void UnloadUnused();
    static void ClearCache();
    static std::size_t cachedCount();
    // Blocks until the loading thread has finished what it was given (tests; quitting). The
    // results are still handed out by the next frame, as always.
    static void WaitForBackgroundWork();

    // ---- files, for loaders built on this one
    // Whether a path stays inside the roots by its spelling alone (no absolute path, "..",
    // backslash or NUL).
    static bool IsSafePath(std::string_view path);
    // The file for `path` with the first of `extensions` that exists in the first root that has
    // it; logs and returns nothing when it is refused or missing. `typeName` names it in the log.
    static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                       std::span<const std::string_view> extensions,
                                                       std::string_view typeName);
    // The whole of a file Locate gave, through AssetFile.
    static bool ReadFile(const std::filesystem::path& file, std::string& bytes, std::string& error);

private:
    friend class ResourceLoader;
    static std::shared_ptr<Asset> FindCached(const AssetKind& kind, std::string_view path);
    // Caches `asset` unless one is cached already, and returns the cached one.
    static std::shared_ptr<Asset> Store(const AssetKind& kind, std::string_view path, std::shared_ptr<Asset> asset);
    static void StartAsync(const AssetKind& kind, std::string_view path,
                           std::function<void(std::shared_ptr<Asset>)> complete);
};

template <typename T> std::shared_ptr<T> Resources::Load(std::string_view path) {
    static_assert(std::is_base_of_v<Asset, T>, "Resources::Load takes TextAsset, Prefab, Sprite or AudioClip");
    return std::static_pointer_cast<T>(LoadOfKind(T::Kind(), path));
}

template <typename T>
std::shared_ptr<ResourceRequest<T>> Resources::LoadAsync(std::string_view path,
                                                         std::function<void(std::shared_ptr<T>)> callback) {
    static_assert(std::is_base_of_v<Asset, T>, "Resources::LoadAsync takes TextAsset, Prefab, Sprite or AudioClip");
    auto request = std::make_shared<ResourceRequest<T>>(std::string(path));
    StartAsync(T::Kind(), path, [request, callback = std::move(callback)](std::shared_ptr<Asset> asset) {
        request->asset_ = std::static_pointer_cast<T>(std::move(asset));
        request->isDone_ = true;
        if (callback) callback(request->asset_);
    });
    return request;
}

}  // namespace eng
