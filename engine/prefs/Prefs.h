#pragma once
// The game's preference store: string keys to string values, saved under the data folder.
//
// The app calls Open(dataDir) at start and Close() at quit; until Open the values live in
// memory only and nothing touches the disk or the log (that is what the tests use). Save() is
// the flush the game calls several times a second: it never waits for the disk. SaveNow() is
// the one for going to the background or quitting: it returns once the file is on disk.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// $XDG_DATA_HOME/tarsuvo, or $HOME/.local/share/tarsuvo; the app's --data-dir overrides it.
std::filesystem::path DefaultDataDir();

class Prefs {
public:
    static constexpr std::string_view kFileName = "prefs.dat";

    // lifetime
    // Replaces the values in memory with those saved in dataDir/prefs.dat (closing an open
    // store first). The folder is created on the first save.
    static void Open(const std::filesystem::path& dataDir);
    // Saves what changed, waits for the write, then goes back to memory only, keeping the values.
    static void Close();
    static bool IsOpen();

    // values
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static std::vector<std::string> Keys();

    // disk
    static void Save();
    // Returns false when the newest save could not be written (it has been logged).
    static bool WaitForWrites();
    // Saves what changed and waits for it, past the gap between writes: when it returns true
    // the newest values are in the file, and the rename and the folder are synced. False when
    // that write failed (logged). True at once for a store in memory only.
    static bool SaveNow();

    // failed writes and what the writer did (zeros while in memory only)
    struct WriteCounters {
        std::uint64_t handed = 0;        // newest snapshot handed to the writer: 1, 2, ...
        std::uint64_t written = 0;       // newest snapshot on disk
        std::uint64_t failedWrites = 0;  // write cycles that failed
    };
    static WriteCounters Counters();
    // True once for each streak of failed writes (see PrefsStore): the player is told once.
    static bool TakeNewWriteFailure();
    // Called on the main thread after each snapshot Save() hands to the writer, with its
    // sequence number; the values read then are the snapshot's. For the QA port's record of
    // what was handed; an empty function removes it.
    using HandOverObserver = std::function<void(std::uint64_t sequence)>;
    static void SetHandOverObserver(HandOverObserver observer);
};

}  // namespace eng
