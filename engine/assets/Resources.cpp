/*
 * Finds the file behind a resource path, loads it and caches the result for the whole process.
 * Synchronous and asynchronous loads both try the cache first and then Locate; the first reads and
 * decodes on the spot, the second goes through the current world's ResourceLoader, and both end in
 * Store. The shared state has no lock, so jobs on the loading thread must stay away from it; they
 * call only ReadFile, which works on its arguments alone.
 */
#include "engine/assets/Resources.h"

#include <map>
#include <utility>

#include "engine/app/AssetFolders.h"
#include "engine/assets/AssetFile.h"
#include "engine/assets/LoadWorker.h"
#include "engine/assets/ResourceLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

struct State {
    std::vector<fs::path> roots = AssetFolders::Builtin();
    // The type is part of the key, so a prefab and a sound may share a path without replacing each
    // other.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
};

State& GetState() {
    static State state;
    return state;
}

// Paths come from data: keep control characters out of the log line.
std::string Printable(std::string_view path) {
    std::string out;
    for (char c : path) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    return out;
}

void LogRefused(std::string_view path) {
    Log::Error("Resources", Str("refused path '", Printable(path), "' (outside the asset folder)"));
}

// Compares whole path parts, so "/data/assets2" does not count as inside "/data/assets", as it
// would with a text prefix. Both paths must already be resolved, since links and ".." are not
// followed here.
bool IsInside(const fs::path& file, const fs::path& root) {
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (f == file.end() || *f != *r) return false;
    }
    return true;
}

}  // namespace

// ---- roots

void Resources::SetRoots(std::vector<fs::path> roots) {
    State& s = GetState();
    s.roots = std::move(roots);
    // The same path may name another file under the new roots. Assets still held elsewhere stay
    // alive through their own pointers.
    s.cache.clear();
}

const std::vector<fs::path>& Resources::roots() { return GetState().roots; }

// ---- files

bool Resources::IsSafePath(std::string_view path) {
    if (path.starts_with('/')) return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Checks each part between slashes: "a/.." is refused at its second part, while "a..b" passes
    // because only a part that is exactly ".." counts. The step past the last slash makes `start`
    // exceed the size, which ends the loop.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (path.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

std::optional<fs::path> Resources::Locate(std::string_view path, std::span<const std::string_view> extensions,
                                          std::string_view typeName) {
    if (!IsSafePath(path)) {
        LogRefused(path);
        return std::nullopt;
    }
    if (!path.empty()) {
        // Root order comes before extension order: an earlier root wins with its last extension
        // even if a later root has the first one.
        for (const fs::path& root : GetState().roots) {
            std::error_code ec;
            const fs::path realRoot = fs::canonical(root, ec);
            if (ec) continue;  // a root that does not exist (yet) holds nothing
            for (std::string_view ext : extensions) {
                // The extension is appended as text, so a dot within the path is kept and a double
                // ending such as ".prefab.json" works.
                const fs::path candidate = root / (std::string(path) + std::string(ext));
                if (!fs::is_regular_file(candidate, ec)) continue;
                // A link may point anywhere: what counts is where the file really is.
                const fs::path real = fs::weakly_canonical(candidate, ec);
                if (ec || !IsInside(real, realRoot)) {
                    LogRefused(path);
                    // A file that leads outside its root ends the search; later roots are not
                    // tried.
                    return std::nullopt;
                }
                return real;
            }
        }
    }
    Log::Error("Resources", Str("no ", typeName, " at '", Printable(path), "'"));
    return std::nullopt;
}

bool Resources::ReadFile(const fs::path& file, std::string& bytes, std::string& error) {
    return AssetFile::ReadAll(file, bytes, error);
}

// ---- loading

std::shared_ptr<Asset> Resources::LoadOfKind(const AssetKind& kind, std::string_view path) {
    if (auto hit = FindCached(kind, path)) return hit;
    const std::optional<fs::path> file = Locate(path, kind.extensions, kind.typeName);
    if (!file) return nullptr;
    std::string bytes, error;
    std::shared_ptr<Asset> asset;
    if (ReadFile(*file, bytes, error)) asset = kind.decode(std::string(path), std::move(bytes), error);
    if (!asset) {
        Log::Error("Resources", Str("cannot read ", kind.typeName, " at '", path, "': ", error));
        // A failure is not cached, so the next call tries the file again and logs again.
        return nullptr;
    }
    return Store(kind, path, std::move(asset));
}

void Resources::StartAsync(const AssetKind& kind, std::string_view path,
                           std::function<void(std::shared_ptr<Asset>)> complete) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Resources", Str("LoadAsync('", Printable(path),
                                    "'): there is no world to complete it in; create the World first"));
        // Without a world `complete` is dropped and never called.
        return;
    }
    ResourceLoader& loader = ResourceLoader::Of(*world);
    if (auto hit = FindCached(kind, path)) {
        // Even a cached asset goes through the loader, so `complete` never runs inside this call
        // but in a later frame, just as after a real read.
        loader.AddReady(std::move(hit), std::move(complete));
        return;
    }
    std::optional<fs::path> file = Locate(path, kind.extensions, kind.typeName);
    if (!file) {
        // A path that was not found completes too, with nullptr, so whoever waits for the load is
        // not left hanging.
        loader.AddReady(nullptr, std::move(complete));
        return;
    }
    loader.AddRead(kind, std::string(path), std::move(*file), std::move(complete));
}

// ---- cache

std::shared_ptr<Asset> Resources::FindCached(const AssetKind& kind, std::string_view path) {
    State& s = GetState();
    auto it = s.cache.find({kind.type, std::string(path)});
    return it == s.cache.end() ? nullptr : it->second;
}

std::shared_ptr<Asset> Resources::Store(const AssetKind& kind, std::string_view path, std::shared_ptr<Asset> asset) {
    // An entry already present stays and the newcomer is discarded. Two overlapping asynchronous
    // loads of one path may both read the file, yet both callers receive the same object.
    auto [it, inserted] = GetState().cache.try_emplace({kind.type, std::string(path)}, std::move(asset));
    return it->second;
}

void Resources::UnloadUnused() {
    // A count of one means that only the cache still holds the asset.
    std::erase_if(GetState().cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void Resources::ClearCache() { GetState().cache.clear(); }

std::size_t Resources::cachedCount() { return GetState().cache.size(); }

// Waits for the reading and decoding only; the callbacks still run later, in
// ResourceLoader::BeginFrame.
void Resources::WaitForBackgroundWork() { LoadWorker::Drain(); }

}  // namespace eng
