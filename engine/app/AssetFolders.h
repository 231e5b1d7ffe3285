#pragma once
// Where the game's own resources are, found from the running binary and never from a path
// built into it:
//   - installed: <prefix>/bin/tarsuvo reads <prefix>/share/tarsuvo, whatever the folder it is
//     started from and wherever the prefix was copied to;
//   - in a build tree: a program under the build folder (the game, the tests, the benchmarks)
//     reads the folders named in the build folder's asset list, which the build writes: the
//     committed assets, then the ones the build generates.
// The installed folder wins; the build tree is only looked at when there is none.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace eng::AssetFolders {

// The installed data folder beside a binary in `binDir`: binDir/../share/tarsuvo.
std::filesystem::path InstalledFolder(const std::filesystem::path& binDir);

// The name of the asset list the build writes into its top folder, one folder a line.
inline constexpr std::string_view kBuildListName = "tarsuvo-asset-folders.txt";
// How many folders above the binary's own the build's asset list is looked for: the game sits
// one below the build folder, test helpers two.
inline constexpr int kBuildListDepth = 3;

// The asset folders for a binary in `binDir`: the installed folder when it exists, else the
// folders of the nearest build asset list, else none.
std::vector<std::filesystem::path> ForBinaryIn(const std::filesystem::path& binDir);

// The folder of the running binary (from /proc/self/exe, else SDL's base path); nothing when
// neither answers.
std::optional<std::filesystem::path> RunningBinaryFolder();

// ForBinaryIn(RunningBinaryFolder()), worked out once.
const std::vector<std::filesystem::path>& Builtin();

}  // namespace eng::AssetFolders
