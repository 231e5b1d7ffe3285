#pragma once
// A string key-value store kept in memory and flushed to one file by a writer thread.
//
// Reads and changes are in memory and instant. Save() hands a copy of the whole store to the
// writer thread and returns; the writer keeps only the newest copy it has been handed and
// replaces the file atomically (temporary file, fsync, rename, fsync of the folder). While
// saves come in bursts the writer leaves kMinWriteGap between two write cycles, so a game that
// flushes every frame costs at most a handful of fsyncs a second, and a killed process loses
// at most the last kMinWriteGap of changes, never the file.
//
// File layout: one header line, then the body.
//   TARSUVO-PREFS <version> <body length in bytes> <CRC-32 of the body, 8 hex digits>\n
//   {"key":"value",...}
// A file whose header, length or CRC does not match, or whose body is not a JSON object of
// strings, is moved aside as "<file>.corrupt-<unix time>" and the store starts empty.
//
// Use from one thread (the game's main thread); only the handoff to the writer is locked.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace eng {

class PrefsStore {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    // Real time between the end of one write cycle and the start of the next while saves keep
    // coming. Each cycle makes two fsyncs (file and folder), so this allows at most four cycles
    // and eight fsyncs in any second, under the budget of ten with room for the first,
    // immediate write after an idle period.
    static constexpr std::chrono::milliseconds kMinWriteGap{250};
    static constexpr int kFormatVersion = 1;
    static constexpr std::string_view kMagic = "TARSUVO-PREFS";

    // A store that lives in memory only: Save() does nothing and nothing is logged.
    PrefsStore();
    // Loads `file` now (missing: empty store; unreadable or corrupt: moved aside, one log
    // line, empty store). The folder is created on the first write. A shorter gap is for the
    // tests that need the writer busy all the time.
    explicit PrefsStore(std::filesystem::path file, std::chrono::milliseconds minWriteGap = kMinWriteGap);
    // Waits for the last handed-over snapshot to be written, then stops the writer.
    ~PrefsStore();

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // values
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    const Values& AllValues() const { return values_; }

    // disk
    // Hands a snapshot of the store to the writer and returns without touching the disk.
    // Returns the snapshot's sequence number: 1, 2, ...; the previous one when nothing changed
    // since then and the last write did not fail (nothing is handed over); 0 in memory only.
    std::uint64_t Save();
    // Blocks until the newest snapshot handed over has been written (skipping the wait between
    // cycles). Returns false when that write failed; true also when nothing was ever saved.
    bool WaitForWrites();
    bool IsFileBacked() const { return !file_.empty(); }
    const std::filesystem::path& FilePath() const { return file_; }

    // counters, safe to read from any thread
    std::uint64_t WriteCycles() const { return writeCycles_.load(); }          // completed, successful
    std::uint64_t FsyncCalls() const { return fsyncCalls_.load(); }            // file and folder
    std::uint64_t WrittenSequence() const { return writtenSequence_.load(); }  // newest on disk, 0: none
    std::uint64_t FailedWrites() const { return failedWrites_.load(); }        // write cycles that failed

    // failed writes, main thread
    // Newest snapshot handed to the writer (what Save() last returned).
    std::uint64_t HandedSequence() const { return handedSequence_; }
    // True once for each streak of failed writes, on the first call after its first failure;
    // a successful write ends the streak, so the next failure starts a new one.
    bool TakeNewWriteFailure();

    // file format, public for the tests and the benchmark
    static std::uint32_t Crc32(std::string_view bytes);
    // Header line followed by `body`.
    static std::string FrameBody(std::string_view body);
    // The whole file as the writer would write it.
    static std::string Encode(const Values& values);
    // Fills `out` from the bytes of a whole file, as loading does; returns why the file is
    // unusable (then `out` may hold part of it), or an empty string.
    static std::string Decode(std::string_view bytes, Values& out);

private:
    using Clock = std::chrono::steady_clock;

    struct Snapshot {
        Values values;
        std::uint64_t sequence = 0;
    };

    // main thread
    std::filesystem::path file_;  // empty: in memory only
    std::chrono::milliseconds minWriteGap_ = kMinWriteGap;
    Values values_;
    bool isDirty_ = false;              // changed since the last snapshot
    std::uint64_t handedSequence_ = 0;  // newest snapshot handed to the writer

    // handoff, under mutex_
    std::mutex mutex_;
    std::condition_variable wakeWriter_;
    std::condition_variable writeDone_;
    Snapshot pending_;
    bool hasPending_ = false;
    bool isStopping_ = false;
    std::uint64_t urgentSequence_ = 0;     // snapshots up to this one skip the gap
    std::uint64_t processedSequence_ = 0;  // newest snapshot the writer finished with
    bool lastWriteFailed_ = false;
    std::thread writer_;

    // writer thread only
    std::set<std::string> reportedFailures_;  // one log line per kind of failure
    Clock::time_point nextWriteAllowed_{};
    bool isFailing_ = false;  // the last write failed

    std::uint64_t noticedStreaks_ = 0;  // main thread: failure streaks TakeNewWriteFailure reported

    std::atomic<bool> retryWrite_{false};  // last write failed: the next Save() hands a snapshot
    std::atomic<std::uint64_t> writeCycles_{0};
    std::atomic<std::uint64_t> fsyncCalls_{0};
    std::atomic<std::uint64_t> writtenSequence_{0};
    std::atomic<std::uint64_t> failedWrites_{0};
    std::atomic<std::uint64_t> failureStreaks_{0};

    void Load();
    void MoveAside(std::string_view reason);
    void WriterLoop();
    bool WriteFile(const Snapshot& snapshot);
    void CountWriteOutcome(bool isWritten);
    void ReportFailure(std::string_view step, const std::filesystem::path& path, int error);
};

}  // namespace eng
