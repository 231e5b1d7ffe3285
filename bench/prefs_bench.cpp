// What a flush costs the game: the time Save() keeps the calling frame, against writing the
// same bytes synchronously (write, fsync, rename, fsync of the folder), and how many fsyncs a
// store flushed 20 times a second makes. A summary with the targets is printed at the end.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using eng::PrefsStore;
using Clock = std::chrono::steady_clock;

// Measures how long a preferences store holds up its caller when saving, and compares that with a
// plain synchronous write of equally large data. Three benchmarks each build the same padded store
// contents and leave their results in one shared record, which the summary reads after they have
// run. The main function must create the temporary folder first, because the benchmarks place
// their files below it. It prints the summary and removes the folder last.
constexpr std::size_t kStoreBytes = 4096;  // the encoded file
constexpr double kTargetRatio = 0.05;
constexpr double kTargetFsyncsPerSecond = 10.0;
constexpr int kFlushesPerSecond = 20;
constexpr int kFlushSeconds = 3;

// Empty until main assigns the temporary folder, so it must not be used for paths before that.
fs::path& BenchDir() {
    static fs::path dir;
    return dir;
}

// Close to the game's own: a dozen settings and one serialised record, about 4 KB encoded.
// The record starts with an 8-digit version so each change keeps the size.
struct GameStore {
    PrefsStore::Values values;
    int version = 0;

    GameStore() {
        for (int i = 0; i < 12; ++i) {
            // Each value is one digit followed by ".5", such as 0.5, 7.5 and 4.5 for the first
            // three, so the settings have a fixed length.
            values["settings.option" + std::to_string(i)] = std::to_string(i * 7 % 10) + ".5";
        }
        values["record"] = "00000000{\"level\":12,\"gold\":3400,\"unlocked\":[1,2,3,5,8]}";
        // One pass can miss the target because padding may lengthen the header itself. If the
        // first pass measures 500 bytes it adds 3596; should the length field gain a digit, the
        // result is 4097 and the second pass cuts one byte off.
        for (int pass = 0; pass < 2; ++pass) {  // the header's length field may grow a digit
            const std::size_t size = PrefsStore::Encode(values).size();
            std::string& record = values["record"];
            if (size < kStoreBytes) {
                record.append(kStoreBytes - size, 'x');
            } else {
                record.resize(record.size() - (size - kStoreBytes));
            }
        }
    }
    void Change() {
        std::string digits = std::to_string(++version);
        // Pads the version to the eight digits it overwrites, so version 12 becomes 00000012 and
        // the record keeps its length. The min stops the unsigned subtraction from wrapping once
        // the number has more than eight digits.
        digits.insert(0, 8 - std::min<std::size_t>(8, digits.size()), '0');
        values["record"].replace(0, 8, digits);
    }
};

void Fill(PrefsStore& store, const GameStore& game) {
    for (const auto& [key, value] : game.values) {
        store.SetString(key, value);
    }
}

// Takes the samples by value because nth_element reorders them. An even count gives the upper of
// the two middle values, so 300 samples yield the one at sorted index 150; no samples yield 0.
double Median(std::vector<double> samples) {
    if (samples.empty()) {
        return 0;
    }
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The values of -1 mark a benchmark that has not run, for instance because a filter left it out,
// and PrintSummary then skips the line that needs it.
struct Figures {
    double saveMedianUs = -1;
    double syncMedianUs = -1;
    std::size_t storeBytes = 0;
    double flushSeconds = 0;
    double fsyncsPerSecond = -1;
    double writesPerSecond = 0;
    std::uint64_t maxFsyncsInOneSecond = 0;
} figures;

// ---------------------------------------------------------------------------------------------

void BM_SaveCallerTime(benchmark::State& state) {
    GameStore game;
    PrefsStore store(BenchDir() / "save" / "prefs.dat");
    Fill(store, game);
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        game.Change();
        store.SetString("record", game.values["record"]);
        // The clock covers Save() alone. The record is changed beforehand, so that each save has
        // something new to store without its preparation being counted.
        const Clock::time_point start = Clock::now();
        store.Save();
        const double seconds = Seconds(Clock::now() - start);
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    // Lets outstanding writes finish before the cycle counter is read below.
    store.WaitForWrites();
    figures.saveMedianUs = Median(samples) * 1e6;
    figures.storeBytes = PrefsStore::Encode(store.AllValues()).size();
    state.counters["median_us"] = figures.saveMedianUs;
    state.counters["bytes"] = static_cast<double>(figures.storeBytes);
    state.counters["write_cycles"] = static_cast<double>(store.WriteCycles());
}
BENCHMARK(BM_SaveCallerTime)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// What Save() would cost if the frame wrote the file itself.
void BM_SynchronousWrite(benchmark::State& state) {
    GameStore game;
    const fs::path dir = BenchDir() / "sync";
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.dat";
    // The temporary file is in the same folder as the final one, so rename stays within one file
    // system and replaces the old file in a single step.
    const fs::path tmp = dir / "prefs.dat.tmp";
    std::vector<double> samples;
    for (auto _ : state) {
        game.Change();
        const std::string bytes = PrefsStore::Encode(game.values);
        const Clock::time_point start = Clock::now();
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A short write counts as a failure, and fsync is tried only after the full length was
        // written.
        bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fsync(fd) == 0;
        // close stands first in the chain so that it runs even when an earlier step failed; the
        // rename happens only if everything before it worked.
        ok = ::close(fd) == 0 && ok && ::rename(tmp.c_str(), file.c_str()) == 0;
        int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Syncing the file does not cover its name: the folder needs its own fsync for the rename
        // to survive a crash.
        ok = ok && dirFd >= 0 && ::fsync(dirFd) == 0;
        ::close(dirFd);
        const double seconds = Seconds(Clock::now() - start);
        if (!ok) {
            state.SkipWithError("synchronous write failed");
            break;
        }
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    figures.syncMedianUs = Median(samples) * 1e6;
    state.counters["median_us"] = figures.syncMedianUs;
}
BENCHMARK(BM_SynchronousWrite)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The game's pattern: a flush every 50 ms of real time for a few seconds.
void BM_FlushAt20Hz(benchmark::State& state) {
    GameStore game;
    PrefsStore store(BenchDir() / "rate" / "prefs.dat");
    Fill(store, game);
    constexpr int kFlushes = kFlushesPerSecond * kFlushSeconds;
    // 1,000,000 / 20 gives 50,000 microseconds between flushes, and 60 flushes fill the three
    // seconds.
    const auto period = std::chrono::microseconds(1'000'000 / kFlushesPerSecond);
    for (auto _ : state) {
        std::vector<std::uint64_t> fsyncsAtTick;  // fsyncs made before flush i
        const std::uint64_t fsyncsBefore = store.FsyncCalls();
        const std::uint64_t cyclesBefore = store.WriteCycles();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kFlushes; ++i) {
            fsyncsAtTick.push_back(store.FsyncCalls());
            game.Change();
            store.SetString("record", game.values["record"]);
            store.Save();
            // Sleeping until a time counted from the start, not for a fixed span, keeps the cost
            // of Save() from adding up and slowing the rate.
            std::this_thread::sleep_until(start + period * (i + 1));
        }
        // The 61st reading closes the last window. Writes still under way here are not counted,
        // since the wait for them comes after the loop.
        fsyncsAtTick.push_back(store.FsyncCalls());
        figures.flushSeconds = Seconds(Clock::now() - start);
        const auto fsyncs = static_cast<double>(store.FsyncCalls() - fsyncsBefore);
        const auto cycles = static_cast<double>(store.WriteCycles() - cyclesBefore);
        figures.fsyncsPerSecond = fsyncs / figures.flushSeconds;
        figures.writesPerSecond = cycles / figures.flushSeconds;
        // Twenty flushes span one second, so the difference between readings i and i + 20 is the
        // fsyncs of that second. With 61 readings this checks 41 overlapping windows, starting at
        // flushes 0 to 40.
        for (std::size_t i = 0; i + kFlushesPerSecond < fsyncsAtTick.size(); ++i) {
            figures.maxFsyncsInOneSecond =
                std::max(figures.maxFsyncsInOneSecond, fsyncsAtTick[i + kFlushesPerSecond] - fsyncsAtTick[i]);
        }
    }
    store.WaitForWrites();
    state.counters["fsync_per_s"] = figures.fsyncsPerSecond;
    state.counters["writes_per_s"] = figures.writesPerSecond;
    state.counters["max_fsync_in_1s"] = static_cast<double>(figures.maxFsyncsInOneSecond);
}
BENCHMARK(BM_FlushAt20Hz)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void PrintSummary() {
    // The synchronous median must be above zero, not just set: it is the divisor, and a run that
    // failed before its first sample leaves 0 here.
    if (figures.saveMedianUs >= 0 && figures.syncMedianUs > 0) {
        const double ratio = figures.saveMedianUs / figures.syncMedianUs;
        std::printf("prefs: Save() of a %zu-byte store keeps the caller %.2f us (median); a synchronous "
                    "write+fsync+rename+folder fsync takes %.1f us (median); ratio %.4f (target <= %.2f) %s\n",
                    figures.storeBytes, figures.saveMedianUs, figures.syncMedianUs, ratio, kTargetRatio,
                    ratio <= kTargetRatio ? "OK" : "MISSED");
    }
    if (figures.fsyncsPerSecond >= 0) {
        std::printf("prefs: flushing %d times a second for %.2f s: %.2f fsyncs/s (target <= %.0f) %s, "
                    "%.2f write cycles/s, at most %llu fsyncs in any 1 s\n",
                    kFlushesPerSecond, figures.flushSeconds, figures.fsyncsPerSecond, kTargetFsyncsPerSecond,
                    figures.fsyncsPerSecond <= kTargetFsyncsPerSecond ? "OK" : "MISSED", figures.writesPerSecond,
                    static_cast<unsigned long long>(figures.maxFsyncsInOneSecond));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // mkdtemp writes the folder's real name over the X characters, so it needs a modifiable
    // string, which then serves as the path.
    std::string pattern = "/tmp/tarsuvo-prefs-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("prefs_bench: mkdtemp");
        return 1;
    }
    BenchDir() = pattern;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    std::error_code ec;
    // The error_code overload does not throw on a file system error, so a failed cleanup leaves
    // the exit code at 0.
    fs::remove_all(BenchDir(), ec);
    return 0;
}
