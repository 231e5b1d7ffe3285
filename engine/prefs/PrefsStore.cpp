/*
 * Keeps a string map in memory and persists it as checksummed JSON from a background thread. The
 * calling thread changes values_ freely; Save copies the map into the single pending_ slot under
 * mutex_, and WriterLoop takes it out, releases the lock and replaces the file. Sequence numbers
 * tie the two sides together: WaitForWrites sleeps until the writer has processed the newest one.
 * Failures flow back through atomics, which make the next Save hand over a snapshot again. Loading
 * runs in the constructor, before a writer exists, and moves a file it cannot use out of the way.
 */
#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr std::string_view kModule = "Prefs";
// The header is about 50 bytes; a file without a newline this early has no header at all.
constexpr std::size_t kMaxHeaderLength = 96;

// Entry i is the result of feeding the byte i through eight single-bit steps, so Crc32 can take a
// whole byte per lookup. For i = 128, seven plain shifts bring it down to 1 and the eighth yields
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::string ErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::filesystem::path TempPath(const std::filesystem::path& file) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    return tmp;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    std::filesystem::path dir = file.parent_path();
    // A bare file name has an empty parent path, which could be neither created nor opened for the
    // folder sync.
    return dir.empty() ? std::filesystem::path(".") : dir;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& out, int base = 10) {
    if (text.empty()) {
        return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    // from_chars stops at the first character it cannot use, so the end check is what rejects text
    // such as "12x".
    return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> SplitSpaces(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t space = text.find(' ', start);
        // For the last part space is npos and the huge count is clamped to the end of the text.
        // Two spaces in a row give an empty part, so a header with a doubled space has five parts
        // and is refused.
        parts.push_back(text.substr(start, space - start));
        if (space == std::string_view::npos) {
            return parts;
        }
        start = space + 1;
    }
}

// Fills `out` from a whole file; returns why the file is unusable, or an empty string.
std::string Decode(std::string_view bytes, PrefsStore::Values& out) {
    if (bytes.empty()) {
        return "file is empty";
    }
    std::size_t newline = bytes.substr(0, kMaxHeaderLength).find('\n');
    if (newline == std::string_view::npos) {
        return "no header line";
    }
    std::vector<std::string_view> header = SplitSpaces(bytes.substr(0, newline));
    if (header.size() != 4 || header[0] != PrefsStore::kMagic) {
        return "not a preference file (bad header)";
    }
    int version = 0;
    if (!ParseNumber(header[1], version) || version != PrefsStore::kFormatVersion) {
        return Str("unsupported format version '", header[1], "'");
    }
    std::uint64_t length = 0;
    std::uint32_t crc = 0;
    // Eight hex digits always fit 32 bits; the fixed width matches what FrameBody writes, leading
    // zeros included.
    if (!ParseNumber(header[2], length) || header[3].size() != 8 || !ParseNumber(header[3], crc, 16)) {
        return "bad header";
    }
    std::string_view body = bytes.substr(newline + 1);
    // Checked before the CRC so that a cut-off file is reported with its sizes rather than as a
    // mere mismatch.
    if (body.size() != length) {
        return Str("body is ", body.size(), " bytes, header says ", length, " (torn write?)");
    }
    if (PrefsStore::Crc32(body) != crc) {
        return "CRC mismatch";
    }
    // The last argument turns exceptions off; a syntax error then gives a discarded value, tested
    // below.
    nlohmann::json json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded()) {
        return "body is not JSON";
    }
    if (!json.is_object()) {
        return "body is not a JSON object";
    }
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            return Str("value of '", key, "' is not a string");
        }
    }
    // A second pass, so `out` gets nothing unless every value is a string. emplace keeps keys
    // already present, so callers pass an empty map.
    for (const auto& [key, value] : json.items()) {
        out.emplace(key, value.get<std::string>());
    }
    return {};
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may accept only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReadAll(int fd, std::string& out) {
    char buffer[16384];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// lifetime

PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(std::filesystem::path file, std::chrono::milliseconds minWriteGap)
    : file_(std::move(file)), minWriteGap_(minWriteGap) {
    // Fills values_ directly and leaves isDirty_ false, so a Save right after loading writes
    // nothing.
    Load();
}

PrefsStore::~PrefsStore() {
    // The thread is started by the first handed-over snapshot; without one there is nothing to
    // join. Changes never passed to Save are not written here, which is why Prefs::Close saves
    // first.
    if (!writer_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        isStopping_ = true;  // the writer writes what is pending without the gap, then exits
    }
    wakeWriter_.notify_one();
    writer_.join();
}

// ---------------------------------------------------------------------------------------------
// values

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(fallback);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    // One search serves both cases: it finds the key or the place to insert it. Setting an equal
    // value leaves the store unchanged, so it causes no write.
    auto it = values_.lower_bound(key);
    if (it != values_.end() && it->first == key) {
        if (it->second != value) {
            it->second.assign(value);
            isDirty_ = true;
        }
        return;
    }
    values_.emplace_hint(it, std::string(key), std::string(value));
    isDirty_ = true;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        isDirty_ = true;
    }
}

void PrefsStore::DeleteAll() {
    if (!values_.empty()) {
        values_.clear();
        isDirty_ = true;
    }
}

// ---------------------------------------------------------------------------------------------
// disk

std::uint64_t PrefsStore::Save() {
    if (file_.empty()) {
        return 0;
    }
    // Nothing new to write, unless the last write failed: then this is the retry.
    if (!isDirty_ && !retryWrite_.load()) {
        return handedSequence_;
    }
    // The copy is made on the calling thread, so the writer never reads values_ and the map needs
    // no lock.
    Snapshot snapshot{values_, ++handedSequence_};
    isDirty_ = false;
    // Must come before the handoff. Cleared afterwards, it could wipe out the failure this very
    // snapshot had just reported, and the retry would be lost.
    retryWrite_.store(false);
    if (!writer_.joinable()) {
        writer_ = std::thread(&PrefsStore::WriterLoop, this);
    }
    {
        std::lock_guard lock(mutex_);
        std::swap(pending_, snapshot);  // an older pending snapshot is dropped, freed below
        hasPending_ = true;
    }
    wakeWriter_.notify_one();
    return handedSequence_;
}

bool PrefsStore::WaitForWrites() {
    if (handedSequence_ == 0) {
        return true;
    }
    std::unique_lock lock(mutex_);
    // Lifts the writer out of its gap: with snapshot 7 pending and this set to 7, the loop's test
    // "7 > 7" is false and writing starts at once.
    urgentSequence_ = handedSequence_;
    wakeWriter_.notify_one();
    // The caller is the only thread that raises handedSequence_, so it stands still during the
    // wait and lastWriteFailed_ then speaks of the newest snapshot.
    writeDone_.wait(lock, [this] { return processedSequence_ >= handedSequence_; });
    return !lastWriteFailed_;
}

// Holds mutex_ except while writing the file, so Save never waits for the disk. On stopping it
// still writes a pending snapshot, comes round again and leaves once the slot is empty.
void PrefsStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wakeWriter_.wait(lock, [this] { return hasPending_ || isStopping_; });
        if (!hasPending_) {
            return;
        }
        // Saves keep coming: let the gap pass, picking up newer snapshots meanwhile.
        while (!isStopping_ && pending_.sequence > urgentSequence_ && Clock::now() < nextWriteAllowed_) {
            // Woken by each Save as well as by the deadline, hence the loop. With a 250 ms gap
            // after a cycle ending at 0, saves at 10 and 100 ms lead to one write at about 250 ms,
            // holding the later values.
            wakeWriter_.wait_until(lock, nextWriteAllowed_);
        }
        Snapshot snapshot;
        std::swap(snapshot, pending_);
        hasPending_ = false;
        lock.unlock();

        bool isWritten = WriteFile(snapshot);
        CountWriteOutcome(isWritten);
        // Frees the copied map before the lock is retaken; otherwise it would be destroyed at the
        // end of the pass with Save kept waiting.
        snapshot.values.clear();

        lock.lock();
        nextWriteAllowed_ = Clock::now() + minWriteGap_;
        // Advances after a failed write too, or WaitForWrites would never wake; lastWriteFailed_
        // carries the result.
        processedSequence_ = snapshot.sequence;
        lastWriteFailed_ = !isWritten;
        writeDone_.notify_all();
    }
}

// The old file stays in place until the rename, so a failure before it costs only the temporary
// file. The order is what protects the data: write, sync, close, rename, sync the folder. Runs on
// the writer thread without mutex_.
bool PrefsStore::WriteFile(const Snapshot& snapshot) {
    const std::string bytes = Encode(snapshot.values);
    const std::filesystem::path dir = FolderOf(file_);
    const std::filesystem::path tmp = TempPath(file_);

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        ReportFailure("create folder", dir, ec.value());
        return false;
    }

    // The temporary file sits beside the target because rename is atomic only within one file
    // system. O_TRUNC clears leftovers of an earlier attempt.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ReportFailure("create", tmp, errno);
        return false;
    }
    // `error` arrives by value, so errno is read before close and unlink can change it. isOpen is
    // false once close has been called, since the descriptor must not be closed twice.
    auto failWithTemp = [&](std::string_view step, int error, bool isOpen) {
        if (isOpen) {
            ::close(fd);
        }
        ::unlink(tmp.c_str());
        ReportFailure(step, tmp, error);
        return false;
    };
    if (!WriteAll(fd, bytes)) {
        return failWithTemp("write", errno, true);
    }
    // Synced before the rename; otherwise a power cut could leave the final name pointing at
    // incomplete data.
    int synced = ::fsync(fd);
    fsyncCalls_.fetch_add(1);
    if (synced != 0) {
        return failWithTemp("fsync", errno, true);
    }
    if (::close(fd) != 0) {
        return failWithTemp("close", errno, false);
    }
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        return failWithTemp("rename", errno, false);
    }

    // Without this the rename itself may not survive a power cut.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        // The new file is already in place by now, but its name may not be durable, so the cycle
        // counts as failed and the next Save writes again.
        ReportFailure("open folder", dir, errno);
        return false;
    }
    synced = ::fsync(dirFd);
    fsyncCalls_.fetch_add(1);
    int syncError = errno;
    ::close(dirFd);
    if (synced != 0) {
        ReportFailure("fsync folder", dir, syncError);
        return false;
    }

    writtenSequence_.store(snapshot.sequence);
    writeCycles_.fetch_add(1);
    // An older snapshot may have failed after Save handed over this one and set the flag again.
    // This success covers those values, so the retry is no longer needed.
    retryWrite_.store(false);
    if (!reportedFailures_.empty()) {
        // Forgetting the reported kinds lets the same failure be logged anew if it returns.
        reportedFailures_.clear();
        Log::Info(kModule, Str("writing ", file_.string(), " works again"));
    }
    return true;
}

// Counts both failed cycles and streaks of them. The outcomes fail, fail, success, fail give three
// failed writes but two streaks.
void PrefsStore::CountWriteOutcome(bool isWritten) {
    if (isWritten) {
        isFailing_ = false;
        return;
    }
    failedWrites_.fetch_add(1);
    if (!isFailing_) {
        isFailing_ = true;
        failureStreaks_.fetch_add(1);
    }
}

bool PrefsStore::TakeNewWriteFailure() {
    const std::uint64_t streaks = failureStreaks_.load();
    // Compares totals, so several streaks since the last call are reported as one.
    if (streaks == noticedStreaks_) return false;
    noticedStreaks_ = streaks;
    return true;
}

void PrefsStore::ReportFailure(std::string_view step, const std::filesystem::path& path, int error) {
    retryWrite_.store(true);  // the next Save() hands a snapshot even if nothing changed
    // Flushes come several times a second; a full disk must not fill the log.
    if (!reportedFailures_.insert(Str(step, ':', error)).second) {
        return;
    }
    Log::Error(kModule, Str("cannot ", step, " ", path.string(), ": ", ErrorText(error),
                            "; changes stay in memory and the next save tries again"));
}

// ---------------------------------------------------------------------------------------------
// loading

void PrefsStore::Load() {
    std::error_code ec;
    std::filesystem::remove(TempPath(file_), ec);  // left by a writer killed mid-write

    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // With no file there is nothing to move aside or log.
        if (errno == ENOENT || errno == ENOTDIR) {
            return;  // first start
        }
        MoveAside(Str("cannot open: ", ErrorText(errno)));
        return;
    }
    std::string bytes;
    bool isRead = ReadAll(fd, bytes);
    int readError = errno;
    ::close(fd);
    if (!isRead) {
        MoveAside(Str("cannot read: ", ErrorText(readError)));
        return;
    }
    std::string problem = Decode(bytes, values_);
    if (!problem.empty()) {
        // Keeps the promise of an empty store whatever the decoder did.
        values_.clear();
        MoveAside(problem);
    }
}

void PrefsStore::MoveAside(std::string_view reason) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stem =
        Str(file_.filename().string(), ".corrupt-", std::chrono::duration_cast<std::chrono::seconds>(now).count());
    std::filesystem::path target = file_.parent_path() / stem;
    std::error_code ec;
    // rename would replace an existing target, so a free name is sought: a second bad file within
    // the same second gets the suffix "-2", the next "-3".
    for (int attempt = 2; std::filesystem::exists(target, ec) && attempt < 1000; ++attempt) {
        target = file_.parent_path() / Str(stem, '-', attempt);
    }
    // Kept, never deleted: the player or QA may want the lost save back.
    if (::rename(file_.c_str(), target.c_str()) != 0) {
        Log::Error(kModule, Str(file_.string(), " is unusable (", reason, ") and could not be moved aside (",
                                ErrorText(errno), "); starting with an empty store"));
        return;
    }
    Log::Error(kModule, Str(file_.string(), " is unusable (", reason, "); moved it to ", target.filename().string(),
                            " and starting with an empty store"));
}

// ---------------------------------------------------------------------------------------------
// file format

std::uint32_t PrefsStore::Crc32(std::string_view bytes) {
    // Starting from all ones makes leading zero bytes count; with the final inversion an empty
    // input gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc = kCrcTable[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string PrefsStore::FrameBody(std::string_view body) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint32_t crc = Crc32(body);
    std::string crcText(8, '0');
    // Takes the lowest four bits first and fills from the right, keeping leading zeros: 0x1F
    // becomes "0000001f".
    for (int i = 7; i >= 0; --i) {
        crcText[static_cast<std::size_t>(i)] = kHex[crc & 0xFu];
        crc >>= 4;
    }
    // The length counts the body's bytes only, so an empty store, whose body is "{}", has 2 there.
    std::string out = Str(kMagic, ' ', kFormatVersion, ' ', body.size(), ' ', crcText, '\n');
    out.append(body);
    return out;
}

std::string PrefsStore::Encode(const Values& values) {
    // Made an object explicitly: a default json value is null, and an empty store would be written
    // as a body that Decode refuses.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        object[key] = value;
    }
    // Invalid UTF-8 is stored as U+FFFD rather than failing the whole save.
    return FrameBody(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string PrefsStore::Decode(std::string_view bytes, Values& out) {
    // The qualifier matters: a plain Decode here would name this member and recurse without end.
    return eng::Decode(bytes, out);  // the reader Load uses, open to the fuzz targets
}

}  // namespace eng
