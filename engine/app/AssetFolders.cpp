/*
 * Turns the place of the running binary into a list of asset folders. Builtin passes the result of
 * RunningBinaryFolder to ForBinaryIn and keeps the list for later calls. Finding nothing gives an
 * empty list, not an error, so callers must cope with having no folders.
 */
#include "engine/app/AssetFolders.h"

#include <SDL.h>

#include <fstream>
#include <string>

namespace eng::AssetFolders {
namespace fs = std::filesystem;

// Purely textual: "/opt/g/bin" gives "/opt/g/share/tarsuvo", but "/opt/g/bin/" would stay inside
// bin, so ForBinaryIn strips a trailing slash first.
fs::path InstalledFolder(const fs::path& binDir) { return binDir.parent_path() / "share" / "tarsuvo"; }

namespace {

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The folders of one asset list; relative lines are taken from the list's own folder.
std::vector<fs::path> ReadList(const fs::path& list) {
    std::vector<fs::path> folders;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        fs::path folder(line);
        if (folder.is_relative()) folder = list.parent_path() / folder;
        // Folds "." and ".." as text; whether the folder exists is not checked here.
        folders.push_back(folder.lexically_normal());
    }
    return folders;
}

}  // namespace

std::vector<fs::path> ForBinaryIn(const fs::path& binDir) {
    if (binDir.empty()) return {};
    fs::path dir = binDir.lexically_normal();
    if (!dir.has_filename() && dir != dir.root_path()) dir = dir.parent_path();  // "bin/" is "bin"
    const fs::path installed = InstalledFolder(dir);
    if (IsFolder(installed)) return {installed};

    fs::path up = dir;
    // Level 0 is the binary's own folder, so with a depth of 3 up to four folders are looked at.
    for (int level = 0; level <= kBuildListDepth && !up.empty(); ++level) {
        const fs::path list = up / kBuildListName;
        std::error_code error;
        if (fs::is_regular_file(list, error)) return ReadList(list);
        // The parent of a root is the root itself, so climbing further would repeat the same
        // lookup.
        if (up == up.root_path()) break;
        up = up.parent_path();
    }
    return {};
}

std::optional<fs::path> RunningBinaryFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error && self.is_absolute()) return self.parent_path();
    if (char* base = SDL_GetBasePath()) {
        fs::path folder(base);
        SDL_free(base);
        return folder.lexically_normal();
    }
    return std::nullopt;
}

const std::vector<fs::path>& Builtin() {
    static const std::vector<fs::path> folders = [] {
        const std::optional<fs::path> bin = RunningBinaryFolder();
        return bin ? ForBinaryIn(*bin) : std::vector<fs::path>{};
    }();
    return folders;
}

}  // namespace eng::AssetFolders
