// Child process for the kill test in PrefsTest: saves a store in a tight loop until the test
// kills it with SIGKILL.
//
//   prefs_writer <store file> <progress file> [gap between write cycles, ms]
//
// Version N sets "a", "b" and "c" to N and "pad" to a long padding followed by N, then saves;
// N continues from the version found in the store, so every run replaces an existing file.
// The progress file (8 bytes, mapped shared so it survives the kill) holds the newest N set.
// Standard output: "ready <version loaded>" once, then "written <N>" whenever a write
// completed, flushed at once so nothing is lost in a buffer when the kill comes. With a gap of
// 0 the writer replaces the file back to back, so a kill almost always lands inside a write.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace {

// An orphaned child must not spin forever if the test itself died.
constexpr std::chrono::seconds kGiveUpAfter{20};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: prefs_writer <store file> <progress file> [gap ms]\n");
        return 2;
    }
    auto gap = eng::PrefsStore::kMinWriteGap;
    if (argc == 4) {
        long long ms = 0;
        std::from_chars(argv[3], argv[3] + std::char_traits<char>::length(argv[3]), ms);
        gap = std::chrono::milliseconds(ms);
    }
    int progressFd = ::open(argv[2], O_RDWR | O_CLOEXEC);
    if (progressFd < 0 || ::ftruncate(progressFd, sizeof(std::uint64_t)) != 0) {
        std::perror("prefs_writer: progress file");
        return 2;
    }
    void* mapped = ::mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, progressFd, 0);
    if (mapped == MAP_FAILED) {
        std::perror("prefs_writer: mmap");
        return 2;
    }
    std::atomic_ref<std::uint64_t> progress(*static_cast<std::uint64_t*>(mapped));

    eng::PrefsStore store(argv[1], gap);
    const std::string loaded = store.GetString("a", "0");
    std::uint64_t base = 0;
    std::from_chars(loaded.data(), loaded.data() + loaded.size(), base);
    std::printf("ready %llu\n", static_cast<unsigned long long>(base));
    std::fflush(stdout);

    const std::string padding(4000, 'p');
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t seenCycles = 0;
    for (std::uint64_t i = 1;; ++i) {
        const std::uint64_t n = base + i;
        const std::string text = std::to_string(n);
        store.SetString("a", text);
        store.SetString("b", text);
        store.SetString("c", text);
        store.SetString("pad", padding + text);
        progress.store(n);
        // Every iteration changes the store, so snapshot i holds version base + i.
        if (store.Save() != i) {
            std::fprintf(stderr, "prefs_writer: snapshot sequence out of step at %llu\n",
                         static_cast<unsigned long long>(i));
            return 3;
        }
        if (const std::uint64_t cycles = store.WriteCycles(); cycles != seenCycles) {
            seenCycles = cycles;
            std::printf("written %llu\n", static_cast<unsigned long long>(base + store.WrittenSequence()));
            std::fflush(stdout);
        }
        if (i % 1024 == 0 && std::chrono::steady_clock::now() - start > kGiveUpAfter) {
            return 4;
        }
    }
}
