// Draws the game's icons and UI sprites into the generated asset folder.
//
//   tarsuvo_images <output folder> <resource path>...
//
// The build names every picture it expects; a name without a drawing, or a drawing the build does not expect,
// stops the build, so the two lists cannot drift apart.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ImageCatalog.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "Images: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Fail("usage: tarsuvo_images <output folder> <resource path>...");
    const std::filesystem::path outDir = argv[1];

    std::map<std::string, img::ImageEntry> catalog;
    for (auto list : {img::GameplayIcons(), img::CreatureIcons(), img::PanelSprites(), img::AppIcons()}) {
        for (auto& entry : list) catalog.emplace(entry.path, std::move(entry));
    }
    std::set<std::string> requested(argv + 2, argv + argc);
    for (const std::string& path : requested) {
        if (!catalog.count(path)) {
            return Fail("no drawing for '" + path +
                        "'; add one to tools/images (creature icons follow the 'icon' "
                        "column of Data/GameSystemData)");
        }
    }
    for (const auto& [path, entry] : catalog) {
        if (!requested.count(path)) {
            return Fail("'" + path +
                        "' is drawn but the build does not list it; add it to "
                        "tools/images/CMakeLists.txt");
        }
    }

    // Pictures are independent: draw them on every core, each thread taking the next one.
    std::vector<const img::ImageEntry*> work;
    for (const auto& [path, entry] : catalog) work.push_back(&entry);
    std::vector<std::string> errors(work.size());
    std::atomic<std::size_t> next{0};
    auto drawSome = [&] {
        for (std::size_t i = next++; i < work.size(); i = next++) {
            const img::ImageEntry& entry = *work[i];
            const img::Canvas canvas = entry.draw();
            if (canvas.width() != entry.width || canvas.height() != entry.height) {
                errors[i] = "'" + entry.path + "' came out " + std::to_string(canvas.width()) + "x" +
                            std::to_string(canvas.height()) + ", expected " + std::to_string(entry.width) + "x" +
                            std::to_string(entry.height);
                continue;
            }
            const std::filesystem::path file = outDir / (entry.path + ".png");
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            if (!canvas.SavePng(file.string())) errors[i] = "cannot write '" + file.string() + "'";
        }
    };
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(drawSome);
    for (std::thread& t : pool) t.join();
    for (const std::string& error : errors) {
        if (!error.empty()) return Fail(error);
    }
    return 0;
}
