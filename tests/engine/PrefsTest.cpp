/*
 * Drives the preference store against real files and checks what a fresh load sees: round trips,
 * coalesced saves, damaged files, failing writes and a writer process killed mid-write, then the
 * process-wide facade on top. Where the file matters, one store writes and a second one opens the
 * same path, so the comparison is with the disk and not with memory. Expected log output is
 * measured by taking the log index first and counting the lines after it. In the kill test, Child
 * owns the helper process and the reader of its output, and each run starts from the file the run
 * before left behind.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"

// posix_spawn takes the environment explicitly, and POSIX leaves the declaration of this variable
// to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using eng::PrefsStore;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as an empty string, so callers that must tell the two apart
// check that the file exists or what size it has.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The stream closes on return, so the bytes have left its buffer before a test opens a store
    // on the same path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Matches on the prefix alone, whatever follows it, because the tests do not know which suffix the
// store picks. The order is the directory's, which is unspecified.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("prefs.dat.corrupt-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The whole text must be digits. "12x" stops at the x and "" parses nothing; both record a test
// failure, yet the call still returns (12 and 0), so the caller carries on.
std::uint64_t ToNumber(const std::string& text) {
    std::uint64_t n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "not a number: '" << text << "'";
    return n;
}

// Each test gets its own folder under the system temp folder.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, hence a mutable string whose final content is the
        // folder's name.
        std::string pattern = (fs::temp_directory_path() / "tarsuvo-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports failure instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path File() const { return dir_ / "prefs.dat"; }

    fs::path dir_;
};

// ---------------------------------------------------------------------------------------------
// values and round trips

TEST(PrefsStore, KeysExistUntilDeleted) {
    // Built without a path, the store lives in memory, so this test touches no file.
    PrefsStore store;
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_EQ(store.GetString("name", "fallback"), "fallback");

    store.SetString("name", "");
    EXPECT_TRUE(store.HasKey("name")) << "an empty value is still a value";
    EXPECT_EQ(store.GetString("name", "fallback"), "");

    store.SetString("other", "2");
    store.DeleteKey("name");
    // Deleting a key that does not exist must be harmless and leave the other keys alone.
    store.DeleteKey("never set");
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_EQ(store.GetString("other"), "2");

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("other"));
    EXPECT_TRUE(store.AllValues().empty());
}

TEST_F(PrefsFile, RoundTripsAnyStrings) {
    // Chosen to trip up escaping and length handling: quotes, line breaks, multi-byte text, an
    // empty key. The "nul" value passes its length of 3, since a plain literal would end at the
    // zero byte and store just "a".
    const PrefsStore::Values values = {
        {"record", R"({"level":3,"name":"旅人","items":[1,2]})"},
        {"中文键", "你好，世界"},
        {"empty", ""},
        {"", "empty key"},
        {"quotes", "say \"hi\"\n\tthen 'bye' \\ done\r\n"},
        {"nul", std::string("a\0b", 3)},
        {"emoji", "\xF0\x9F\x8E\xAE"},
    };
    const fs::path file = dir_ / "not" / "yet" / "there" / "prefs.dat";  // folders are created
    // Taken before the first store opens, so the closing check also demands that starting without
    // a file logs nothing.
    const std::size_t logStart = eng::Log::NextIndex();
    {
        PrefsStore store(file);
        for (const auto& [key, value] : values) {
            store.SetString(key, value);
        }
        // Save returns the number of the snapshot it handed over; once the wait succeeds,
        // WrittenSequence must have reached that number.
        const std::uint64_t sequence = store.Save();
        ASSERT_TRUE(store.WaitForWrites());
        EXPECT_EQ(store.WrittenSequence(), sequence);
        EXPECT_EQ(store.WriteCycles(), 1u);
        // Syncing the file makes its content durable; syncing the folder does the same for its
        // name in there.
        EXPECT_EQ(store.FsyncCalls(), 2u) << "file and folder";

        EXPECT_EQ(store.Save(), sequence) << "an unchanged store hands nothing to the writer";
        ASSERT_TRUE(store.WaitForWrites());
        EXPECT_EQ(store.WriteCycles(), 1u);
    }
    // The first store is gone by now, so these values can have come from nowhere but the file.
    PrefsStore loaded(file);
    EXPECT_EQ(loaded.AllValues(), values);
    EXPECT_TRUE(eng::Log::LinesSince(logStart).empty());
}

TEST_F(PrefsFile, DeletionsAreSaved) {
    {
        PrefsStore store(File());
        store.SetString("keep", "1");
        store.SetString("drop", "2");
        store.Save();
        // The two saves may be written separately or merged into one. Either way the last state
        // must win, so the test checks nothing in between.
        store.DeleteKey("drop");
        store.Save();
    }  // the destructor waits for the last write
    EXPECT_EQ(PrefsStore(File()).AllValues(), (PrefsStore::Values{{"keep", "1"}}));
    {
        PrefsStore store(File());
        store.DeleteAll();
        store.Save();
    }
    // An emptied store is still written out as a file with no values; it does not delete the file.
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_TRUE(PrefsStore(File()).AllValues().empty());
}

// Each pass changes the value before saving, so each save takes a new number: i runs from 0 to 99,
// which ends at sequence 100 with "99" on disk. The number of write cycles depends on timing, so
// it is bounded rather than fixed, while the syncs must still come to two per cycle.
TEST_F(PrefsFile, RapidSavesCoalesceIntoTheNewest) {
    PrefsStore store(File());
    for (int i = 0; i < 100; ++i) {
        store.SetString("counter", std::to_string(i));
        store.Save();
    }
    ASSERT_TRUE(store.WaitForWrites());
    EXPECT_EQ(store.WrittenSequence(), 100u);
    EXPECT_GE(store.WriteCycles(), 1u);
    EXPECT_LT(store.WriteCycles(), 10u) << "older snapshots must be dropped, not queued";
    EXPECT_EQ(store.FsyncCalls(), 2 * store.WriteCycles());
    EXPECT_EQ(PrefsStore(File()).GetString("counter"), "99");
}

TEST_F(PrefsFile, LeftoverTempFileIsIgnoredAndRemoved) {
    WriteBytes(File(), PrefsStore::Encode({{"a", "1"}}));
    // += appends to the file name itself and gives prefs.dat.tmp; the / operator would have made a
    // path below prefs.dat.
    const fs::path temp = fs::path(File()) += ".tmp";
    WriteBytes(temp, "half a write");
    const std::size_t logStart = eng::Log::NextIndex();

    PrefsStore store(File());
    EXPECT_EQ(store.AllValues(), (PrefsStore::Values{{"a", "1"}}));
    // Opening the store is enough to remove the leftover; no save is needed.
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(eng::Log::LinesSince(logStart).empty());
}

// ---------------------------------------------------------------------------------------------
// damaged files

TEST(PrefsFormat, Crc32MatchesTheStandardCheckValue) {
    EXPECT_EQ(PrefsStore::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(PrefsStore::Crc32(""), 0u);
}

TEST_F(PrefsFile, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
    const PrefsStore::Values intact = {{"a", "1"}, {"b", "two"}};
    const std::string good = PrefsStore::Encode(intact);
    // The header is a single line, so the body starts right after the first newline.
    const std::size_t bodyStart = good.find('\n') + 1;
    auto replaced = [&](std::size_t at, char c) {
        std::string bytes = good;
        bytes[at] = c;
        return bytes;
    };
    // Flipping the lowest bit turns a character into its neighbour, '8' into '9' for instance. A
    // digit stays a digit, so a damaged length can still look like a number.
    auto flipped = [&](std::size_t at) { return replaced(at, static_cast<char>(good[at] ^ 0x01)); };

    // The intact file loads: the cases below fail for their damage, not for the format.
    WriteBytes(File(), good);
    ASSERT_EQ(PrefsStore(File()).AllValues(), intact);
    ASSERT_TRUE(CorruptCopies(dir_).empty());

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first cases damage an encoded file: cuts, an extra byte, changed bytes. The FrameBody
    // ones are wrong in what the body says, which tests the checks on the JSON itself: it must be
    // an object whose values are strings. One bad value condemns the file; in "value a number" the
    // good entry "a" must not survive either.
    const Case cases[] = {
        {"empty file", ""},
        {"cut inside the header", good.substr(0, 10)},
        {"cut right after the header", good.substr(0, bodyStart)},
        {"cut in the middle of the body", good.substr(0, bodyStart + 5)},
        {"cut one byte short", good.substr(0, good.size() - 1)},
        {"one byte too many", good + "}"},
        {"flipped byte in the body", flipped(good.size() - 3)},
        {"flipped byte in the length", flipped(good.find(' ', 16) - 1)},
        {"wrong magic", replaced(0, 'X')},
        {"newer format version", replaced(good.find(' ') + 1, '9')},
        {"body not JSON", PrefsStore::FrameBody("not json at all")},
        {"body cut JSON", PrefsStore::FrameBody(R"({"a":"1")")},
        {"body an array", PrefsStore::FrameBody(R"(["a","1"])")},
        {"body a string", PrefsStore::FrameBody(R"("a")")},
        {"value a number", PrefsStore::FrameBody(R"({"a":"1","b":2})")},
        {"value an object", PrefsStore::FrameBody(R"({"a":{"b":"c"}})")},
        {"value null", PrefsStore::FrameBody(R"({"a":null})")},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the count of moved copies at exactly one; in a shared folder the
        // copies of earlier cases would add up.
        const fs::path dir = dir_ / std::to_string(index++);
        fs::create_directory(dir);
        const fs::path file = dir / "prefs.dat";
        WriteBytes(file, c.bytes);

        const std::size_t logStart = eng::Log::NextIndex();
        PrefsStore store(file);
        EXPECT_TRUE(store.AllValues().empty());
        const std::vector<std::string> lines = eng::Log::LinesSince(logStart);
        // One line per damaged file, no more. This is an ASSERT because the next line reads
        // lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("Prefs: ")) << lines[0];

        EXPECT_FALSE(fs::exists(file));
        const std::vector<fs::path> copies = CorruptCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), c.bytes) << "the damaged file is kept as it was";

        // The store must be usable after the loss: a new file takes the freed name, loads
        // silently, and causes no second copy. The wait matters, as this store is still alive when
        // the next one reads the file.
        store.SetString("fresh", "start");
        store.Save();
        ASSERT_TRUE(store.WaitForWrites());
        const std::size_t reloadStart = eng::Log::NextIndex();
        EXPECT_EQ(PrefsStore(file).AllValues(), (PrefsStore::Values{{"fresh", "start"}}));
        EXPECT_TRUE(eng::Log::LinesSince(reloadStart).empty());
        EXPECT_EQ(CorruptCopies(dir).size(), 1u);
    }
}

TEST_F(PrefsFile, MovingAsideNeverOverwritesAnEarlierCopy) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Copies for this second and the next few, so the test holds even if the clock ticks.
    std::vector<std::pair<fs::path, std::string>> earlier;
    // Occupies five names, for the seconds now to now + 4, so the store's first choice is taken
    // and it has to find another.
    for (long long t = now; t < now + 5; ++t) {
        earlier.emplace_back(dir_ / ("prefs.dat.corrupt-" + std::to_string(t)), "earlier " + std::to_string(t));
        WriteBytes(earlier.back().first, earlier.back().second);
    }
    WriteBytes(File(), "damaged");
    PrefsStore store(File());

    for (const auto& [path, bytes] : earlier) {
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    // The new copy is recognised by its content, since its name is the store's choice. Five
    // earlier copies plus this one make six.
    int newCopies = 0;
    for (const fs::path& path : CorruptCopies(dir_)) {
        if (ReadBytes(path) == "damaged") {
            ++newCopies;
        }
    }
    EXPECT_EQ(newCopies, 1);
    EXPECT_EQ(CorruptCopies(dir_).size(), earlier.size() + 1);
}

// ---------------------------------------------------------------------------------------------
// write failures

TEST_F(PrefsFile, WriteFailureIsLoggedOnceAndRetriedByTheNextSave) {
    // A regular file where the data folder should be: creating the folder fails.
    const fs::path blocker = dir_ / "blocker";
    WriteBytes(blocker, "not a folder");
    const fs::path file = blocker / "data" / "prefs.dat";

    // Five failed saves in a row must leave one log line in total, though each wait reports its
    // own failure.
    const std::size_t logStart = eng::Log::NextIndex();
    PrefsStore store(file);
    for (int i = 0; i < 5; ++i) {
        store.SetString("progress", std::to_string(i));
        store.Save();
        EXPECT_FALSE(store.WaitForWrites());
    }
    EXPECT_EQ(eng::Log::LinesSince(logStart).size(), 1u);
    EXPECT_EQ(store.WriteCycles(), 0u);
    EXPECT_EQ(store.GetString("progress"), "4") << "the store stays usable in memory";

    // With the blocker gone the folders can be created, so the next save can succeed.
    fs::remove(blocker);
    const std::uint64_t before = store.WrittenSequence();
    // Normally an unchanged store returns the old number and writes nothing. After a failure it
    // must hand out a newer one, or the values would stay unwritten until the next change.
    EXPECT_GT(store.Save(), before) << "nothing changed, but the last write failed";
    ASSERT_TRUE(store.WaitForWrites());
    EXPECT_EQ(PrefsStore(file).GetString("progress"), "4");
}

// ---------------------------------------------------------------------------------------------
// a writer killed at a random moment

// Lines from a child's standard output, read with a deadline.
class ChildOutput {
public:
    explicit ChildOutput(int fd) : fd_(fd) {}
    ~ChildOutput() { ::close(fd_); }

    // The next whole line, or nothing when the deadline passes or the child closed its end.
    std::optional<std::string> NextLine(Clock::time_point deadline) {
        // Buffered lines are served before the closed flag and the deadline are looked at, so
        // lines that arrived together are not lost: after reading "written 1\nwritten 2\n" the
        // first call returns one line and the second call finds the other without touching the
        // pipe.
        while (true) {
            if (std::size_t newline = buffer_.find('\n'); newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            // Text without its newline is not returned: a line cut off by the kill does not count
            // as a line.
            if (isClosed_) {
                return std::nullopt;
            }
            // Worked out anew on each pass, so interruptions and partial lines cannot stretch the
            // total wait past the deadline.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() < 0) {
                return std::nullopt;
            }
            pollfd p{fd_, POLLIN, 0};
            int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                return std::nullopt;
            }
            char chunk[512];
            ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got <= 0) {
                // Zero means that no write end is open any more. An interrupted read is tried
                // again; other errors are treated like the end.
                isClosed_ = got == 0 || errno != EINTR;
                continue;
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    int fd_;
    std::string buffer_;
    bool isClosed_ = false;
};

// Starts `program args...` with its standard output on a pipe; kills it if still running
// when it goes out of scope (a failed assertion must not leave it spinning).
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args) {
        int fds[2];
        // Close-on-exec keeps both pipe ends out of the child, except for the copy that becomes
        // its standard output. The parent closes its own write end after the spawn; if it stayed
        // open, reading would not see the end of the stream when the child dies.
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        // posix_spawn wants mutable pointers ending in a null. They point into the strings of
        // `all`, which must therefore stay unchanged until the call returns.
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        // The error comes back as the return value, and pid_ is then unspecified. Resetting it
        // makes IsRunning false and keeps the destructor from signalling a stray process.
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // Built in place on purpose: a temporary ChildOutput would close the descriptor in its
        // destructor while the copy still used it.
        output_.emplace(fds[0]);
    }
    ~Child() {
        // The guard is essential: kill with a pid of -1 would signal every process the user may
        // signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool IsRunning() const { return pid_ > 0; }
    // Valid only once the pipe exists, so check IsRunning first.
    ChildOutput& Output() { return *output_; }
    // Kills and reaps the child; returns its wait status.
    int Kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // A reaped pid can be reused by the system, so the destructor must not signal it again.
        // The output stays open, and lines still in the pipe can be read after the kill.
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    std::optional<ChildOutput> output_;
};

// Fifty times over, a helper writes rising version numbers and is killed at a random moment. What
// is loaded afterwards must be one complete version, no older than what was reported as written
// and no newer than what was set.
TEST_F(PrefsFile, KilledWriterLeavesOneWholeVersion) {
    const std::string helper = TARSUVO_TEST_HELPER_DIR "/prefs_writer";
    ASSERT_TRUE(fs::exists(helper)) << "build the prefs_writer helper first";
    const std::string padding(4000, 'p');  // as prefs_writer writes it
    const fs::path progressFile = dir_ / "progress";
    const fs::path tempFile = fs::path(File()) += ".tmp";

    // The fixed seed repeats the pauses from one test run to the next; where a kill lands still
    // depends on the machine.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> runMs(1, 60);
    std::uint64_t onDisk = 0;  // the version the previous run left, 0: none yet
    int runsWithAWrite = 0;
    int runsWithSeveralWrites = 0;
    int runsKilledInsideAWrite = 0;  // a temporary file was left behind
    for (int run = 0; run < 50; ++run) {
        // Every other run the writer replaces the file back to back, so kills land inside a
        // write cycle; the others run with the game's gap.
        const long long gapMs = run % 2 == 0 ? 0 : PrefsStore::kMinWriteGap.count();
        SCOPED_TRACE("run " + std::to_string(run) + ", gap " + std::to_string(gapMs) + " ms");
        // Starts the record of the newest version at zero, so a helper killed before setting
        // anything is not credited with the previous run's number.
        WriteBytes(progressFile, std::string(sizeof(std::uint64_t), '\0'));
        Child child(helper, {File().string(), progressFile.string(), std::to_string(gapMs)});
        ASSERT_TRUE(child.IsRunning());

        std::optional<std::string> ready = child.Output().NextLine(Clock::now() + std::chrono::seconds(20));
        ASSERT_TRUE(ready && ready->starts_with("ready ")) << "the helper did not start";
        EXPECT_EQ(ToNumber(ready->substr(6)), onDisk) << "the helper must start from what is on disk";

        std::uint64_t lastSeenWritten = 0;
        int writesSeen = 0;
        // ASSERT_TRUE in here returns from the lambda, not from the test; a bad line is recorded
        // as a failure and not counted.
        auto takeLine = [&](const std::string& line) {
            ASSERT_TRUE(line.starts_with("written ")) << line;
            lastSeenWritten = std::max(lastSeenWritten, ToNumber(line.substr(8)));
            ++writesSeen;
        };
        // Runs by threes wait first for none, one or two completed writes, so that runs with a
        // write and with several are there on any machine, however slow (qemu on a busy one
        // takes longer than the whole pause for one write). Then sleep rather than read: waking
        // on the child's lines would time the kill to just after a completed write, the one
        // moment that proves nothing.
        const int writesFirst = (run / 2) % 3;
        // Halving the run number first gives both gap settings every count: runs 0 and 1 wait for
        // no write, 2 and 3 for one, 4 and 5 for two, 6 and 7 for none again.
        while (writesSeen < writesFirst) {
            std::optional<std::string> line = child.Output().NextLine(Clock::now() + std::chrono::seconds(20));
            ASSERT_TRUE(line) << "the helper completed no write in 20 s";
            takeLine(*line);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(runMs(random)));
        const int status = child.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the helper ended on its own";
        // Whatever it printed before dying was a completed write.
        while (std::optional<std::string> line = child.Output().NextLine(Clock::now() + std::chrono::seconds(5))) {
            takeLine(*line);
        }
        std::uint64_t newestSet = 0;
        const std::string progress = ReadBytes(progressFile);
        // Checked before the copy, which would otherwise read past the end of a short file. The
        // bytes are in the machine's own order.
        ASSERT_EQ(progress.size(), sizeof newestSet);
        std::memcpy(&newestSet, progress.data(), sizeof newestSet);

        // Must come before the store is opened, because opening it removes the temporary file.
        runsKilledInsideAWrite += fs::exists(tempFile) ? 1 : 0;
        const std::size_t logStart = eng::Log::NextIndex();
        PrefsStore loaded(File());
        EXPECT_TRUE(eng::Log::LinesSince(logStart).empty()) << "the file must never be damaged";
        EXPECT_FALSE(fs::exists(tempFile));
        runsWithAWrite += writesSeen > 0 ? 1 : 0;
        runsWithSeveralWrites += writesSeen > 1 ? 1 : 0;
        // No version at all is acceptable only while none was ever saved: neither left by an
        // earlier run nor reported as written in this one.
        if (!loaded.HasKey("a")) {
            EXPECT_TRUE(loaded.AllValues().empty());
            EXPECT_EQ(onDisk, 0u) << "a saved version was lost";
            EXPECT_EQ(lastSeenWritten, 0u) << "a completed write was lost";
            continue;
        }
        const std::string a = loaded.GetString("a");
        // All four values carry the same version number, so a mixture of two versions would show
        // as a mismatch. The padding makes the file larger than the numbers alone would.
        EXPECT_EQ(loaded.AllValues().size(), 4u);
        EXPECT_EQ(loaded.GetString("b"), a);
        EXPECT_EQ(loaded.GetString("c"), a);
        EXPECT_EQ(loaded.GetString("pad"), padding + a);
        // With 7 on disk before the run, "written 9" as the last line and 12 as the newest set,
        // anything from 9 to 12 is right. It can exceed 9 because the kill may fall between
        // finishing a write and reporting it.
        const std::uint64_t version = ToNumber(a);
        // A kill that lands before the writer set its first version leaves the previous run's.
        EXPECT_LE(version, std::max(newestSet, onDisk));
        EXPECT_GE(version, lastSeenWritten);
        EXPECT_GE(version, onDisk);
        // The next run's helper must report this version as its starting point.
        onDisk = version;
    }
    // Otherwise the kills never met a write in progress and the test proved nothing.
    EXPECT_GT(runsWithAWrite, 0);
    EXPECT_GT(runsWithSeveralWrites, 0);
    EXPECT_GT(runsKilledInsideAWrite, 0);
}

// ---------------------------------------------------------------------------------------------
// the game's facade

TEST(PrefsFacade, WorksInMemoryBeforeOpen) {
    // The facade's state is shared by all tests in the process, so this one needs it closed on
    // entry and clears its values before leaving.
    ASSERT_FALSE(eng::Prefs::IsOpen());
    const std::size_t logStart = eng::Log::NextIndex();
    eng::Prefs::SetString("volume", "0.5");
    EXPECT_TRUE(eng::Prefs::HasKey("volume"));
    EXPECT_EQ(eng::Prefs::GetString("volume"), "0.5");
    eng::Prefs::Save();
    EXPECT_TRUE(eng::Prefs::WaitForWrites());
    eng::Prefs::DeleteKey("volume");
    EXPECT_FALSE(eng::Prefs::HasKey("volume"));
    EXPECT_EQ(eng::Prefs::GetString("volume", "1"), "1");
    EXPECT_TRUE(eng::Log::LinesSince(logStart).empty());
    eng::Prefs::DeleteAll();
}

TEST_F(PrefsFile, FacadeLoadsOnOpenAndSavesOnClose) {
    const fs::path dataDir = dir_ / "data";
    {
        // The block ends the earlier store, whose destructor finishes the write before Open reads
        // the file.
        PrefsStore earlier(dataDir / eng::Prefs::kFileName);
        earlier.SetString("saved", "1");
        earlier.Save();
    }
    eng::Prefs::SetString("before open", "x");
    eng::Prefs::Open(dataDir);
    EXPECT_TRUE(eng::Prefs::IsOpen());
    EXPECT_FALSE(eng::Prefs::HasKey("before open")) << "Open replaces what was in memory";
    EXPECT_EQ(eng::Prefs::GetString("saved"), "1");

    // No Save follows, so finding this value in the file proves that Close writes pending changes
    // itself.
    eng::Prefs::SetString("unflushed", "2");
    eng::Prefs::Close();
    EXPECT_FALSE(eng::Prefs::IsOpen());
    EXPECT_EQ(eng::Prefs::GetString("unflushed"), "2") << "values stay in memory after Close";
    EXPECT_EQ(PrefsStore(dataDir / eng::Prefs::kFileName).AllValues(),
              (PrefsStore::Values{{"saved", "1"}, {"unflushed", "2"}}));
    eng::Prefs::DeleteAll();
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because the pointer from getenv may stop being valid when the
            // variable is changed.
            old_ = old;
        }
        Apply(value);
    }
    // A variable that was unset becomes unset again, which is not the same as being set to an
    // empty string.
    ~ScopedEnv() { Apply(old_ ? old_->c_str() : nullptr); }

private:
    void Apply(const char* value) {
        if (value != nullptr) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Just the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsFacade, DefaultDataDirFollowsXdg) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME wins. Unset, empty or relative, it is passed over for .local/share
    // under HOME, as the XDG base directory rules ask.
    const Case cases[] = {
        {"/srv/xdg", "/home/player", "/srv/xdg/tarsuvo"},
        {nullptr, "/home/player", "/home/player/.local/share/tarsuvo"},
        {"", "/home/player", "/home/player/.local/share/tarsuvo"},
        {"relative/data", "/home/player", "/home/player/.local/share/tarsuvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataHome ? c.xdgDataHome : "(unset)");
        // Both variables are restored at the end of each pass, so no case sees the values of the
        // one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(eng::DefaultDataDir(), fs::path(c.expected));
    }
}

}  // namespace
