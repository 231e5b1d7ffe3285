#pragma once
// Keeps a second copy of the game off a data folder that a running one uses: both would write
// the same preference file and the later writer would silently undo the other's saves.
//
//   DataDirLock lock;
//   if (lock.Take(dataDir) == DataDirLock::Outcome::HeldElsewhere) { /* refuse to start */ }
//
// The lock is flock() on "<data folder>/tarsuvo.lock", taken without waiting and held until
// Release() or destruction. The kernel drops it when the holding process ends in any way, a
// SIGKILL included, so a killed game never blocks the next start; the descriptor is
// close-on-exec, so a program the game starts does not inherit it. A folder that cannot hold
// the lock (it cannot be created, a file system without locks) logs one line and is reported
// Unavailable: the game then runs unlocked, and its saves fail or succeed as the folder allows.
// Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class DataDirLock {
public:
    static constexpr std::string_view kFileName = "tarsuvo.lock";
    // The exit code of a copy that stopped because another one holds its folder.
    static constexpr int kExitCodeHeldElsewhere = 3;

    enum class Outcome {
        Taken,          // this process holds the folder now
        HeldElsewhere,  // another process holds it (another open of the lock file in this one too)
        Unavailable,    // no lock could be made here; logged
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Creates the folder if needed and takes its lock; a lock already held by this object is
    // released first.
    Outcome Take(const std::filesystem::path& dataDir);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

    // What a second copy tells the player: `pattern` in the game's language, with {dir} where
    // the folder goes; Chinese unless told otherwise.
    static constexpr std::string_view kHeldElsewherePattern = "游戏已在运行中：数据文件夹 {dir} 正被另一个游戏使用";
    static std::string HeldElsewhereMessage(const std::filesystem::path& dataDir,
                                            std::string_view pattern = kHeldElsewherePattern);

private:
    int fd_ = -1;
};

}  // namespace eng
