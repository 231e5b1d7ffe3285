// Sound generator: synthesises the game's sounds into <output folder>/Sound/<name>.wav.
//
//   tarsuvo_sounds <output folder> <name>...
//
// The names are the ones the build expects; a name with no recipe, or a recipe the build does
// not ask for, stops the build, so the list in CMake and the book here cannot drift apart.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/sounds/SoundBook.h"
#include "tools/sounds/WavFile.h"

namespace {

bool IsAsked(std::string_view name, const std::vector<std::string>& asked) {
    return std::find(asked.begin(), asked.end(), name) != asked.end();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Sounds: usage: %s <output folder> <name>...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Sound";
    const std::vector<std::string> asked(argv + 2, argv + argc);

    const auto book = synth::SoundBook();
    bool isConsistent = true;
    for (const auto& name : asked) {
        const bool isKnown = std::any_of(book.begin(), book.end(), [&](const synth::Recipe& r) { return r.name == name; });
        if (!isKnown) {
            std::fprintf(stderr, "Sounds: no recipe for '%s'; add one to SoundBook.cpp or drop it from CMakeLists.txt\n", name.c_str());
            isConsistent = false;
        }
    }
    for (const auto& recipe : book) {
        if (!IsAsked(recipe.name, asked)) {
            std::fprintf(stderr, "Sounds: '%.*s' is made but not listed; add it to the sound list in CMakeLists.txt\n",
                         static_cast<int>(recipe.name.size()), recipe.name.data());
            isConsistent = false;
        }
    }
    if (!isConsistent) return 1;

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "Sounds: cannot create %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }

    // The theme takes most of the time and is first in the book, so a few workers share the rest.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> hasFailed{false};
    std::mutex logLock;
    auto work = [&] {
        for (std::size_t i = next++; i < book.size(); i = next++) {
            const synth::Recipe& recipe = book[i];
            const synth::Sound sound = recipe.make();
            const auto file = folder / (std::string(recipe.name) + ".wav");
            std::string error;
            const bool isWritten = sound.right.empty() ? synth::WriteMonoWav(file, sound.left, error)
                                                       : synth::WriteStereoWav(file, sound.left, sound.right, error);
            if (!isWritten) {
                std::lock_guard lock(logLock);
                std::fprintf(stderr, "Sounds: %s\n", error.c_str());
                hasFailed = true;
            }
        }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    for (auto& thread : threads) thread.join();
    return hasFailed ? 1 : 0;
}
