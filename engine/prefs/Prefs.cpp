/*
 * Routes the static preference calls to one process-wide PrefsStore. Open swaps in a file-backed
 * store and Close swaps back to a memory-only one, so the pointer behind Store() can be
 * dereferenced by the other methods without a null check. Saves pass the store's sequence numbers
 * back, and Save compares them to decide whether the observer hears of a new snapshot.
 */
#include "engine/prefs/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/prefs/PrefsStore.h"

namespace eng {
namespace {

// Built on first use, so it works whatever order static objects are initialised in.
std::unique_ptr<PrefsStore>& Store() {
    static std::unique_ptr<PrefsStore> store = std::make_unique<PrefsStore>();
    return store;
}

Prefs::HandOverObserver& Observer() {
    static Prefs::HandOverObserver observer;
    return observer;
}

std::filesystem::path HomeDir() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; the user database is asked next, then the current folder.
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return ".";
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "tarsuvo";
    }
    return HomeDir() / ".local" / "share" / "tarsuvo";
}

void Prefs::Open(const std::filesystem::path& dataDir) {
    // Flushes the old store and stops its writer before the new file is read, so reopening the
    // same path sees the latest values. The values Close keeps are dropped by the next line.
    Close();
    Store() = std::make_unique<PrefsStore>(dataDir / kFileName);
}

void Prefs::Close() {
    std::unique_ptr<PrefsStore>& store = Store();
    if (!store->IsFileBacked()) {
        return;
    }
    // Quitting must not lose what was changed since the last flush.
    store->Save();
    // A copy, since AllValues returns a reference into the store that reset() destroys. The
    // destructor joins the writer, so its last write has ended by then.
    PrefsStore::Values values = store->AllValues();
    store.reset();
    store = std::make_unique<PrefsStore>();
    for (const auto& [key, value] : values) {
        store->SetString(key, value);
    }
}

bool Prefs::IsOpen() {
    return Store()->IsFileBacked();
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return Store()->GetString(key, fallback);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Store()->SetString(key, value);
}

bool Prefs::HasKey(std::string_view key) {
    return Store()->HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
    Store()->DeleteKey(key);
}

void Prefs::DeleteAll() {
    Store()->DeleteAll();
}

std::vector<std::string> Prefs::Keys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : Store()->AllValues()) keys.push_back(key);
    return keys;
}

void Prefs::Save() {
    PrefsStore& store = *Store();
    const std::uint64_t before = store.HandedSequence();
    const std::uint64_t sequence = store.Save();
    // The number moves only when a snapshot was handed over; in memory both are 0 and the observer
    // stays silent.
    if (sequence != before && Observer()) Observer()(sequence);
}

bool Prefs::WaitForWrites() {
    return Store()->WaitForWrites();
}

bool Prefs::SaveNow() {
    // Through Save(), so whoever watches the handed snapshots sees this one too.
    Save();
    return Store()->WaitForWrites();
}

Prefs::WriteCounters Prefs::Counters() {
    const PrefsStore& store = *Store();
    return {store.HandedSequence(), store.WrittenSequence(), store.FailedWrites()};
}

bool Prefs::TakeNewWriteFailure() { return Store()->TakeNewWriteFailure(); }

void Prefs::SetHandOverObserver(HandOverObserver observer) { Observer() = std::move(observer); }

}  // namespace eng
