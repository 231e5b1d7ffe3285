// Paints the map picture of a scene: the whole map seen from straight above.
//
//   tarsuvo_mappicture <scene file> <picture file>
//
// The picture is 1024 × 1024 and covers world x and z from -100 to 100 m, north
// (+z) up.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "MapPainter.h"
#include "MapScene.h"

namespace {

constexpr int kPictureSize = 1024;
constexpr float kHalfExtent = 100.f;  // metres from the map's centre to its edge

int Fail(const std::string& message) {
    std::fprintf(stderr, "MapPicture: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: tarsuvo_mappicture <scene file> <picture file>");
    const std::filesystem::path sceneFile = argv[1], pictureFile = argv[2];

    std::ifstream in(sceneFile);
    if (!in) return Fail("cannot read '" + sceneFile.string() + "'");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json scene = nlohmann::json::parse(text.str(), nullptr, false);
    if (scene.is_discarded()) return Fail("'" + sceneFile.string() + "' is not valid JSON");

    mapimg::MapScene map;
    std::string error;
    if (!mapimg::ReadMapScene(scene, map, error)) return Fail("'" + sceneFile.string() + "': " + error);
    if (map.arenas.empty()) return Fail("'" + sceneFile.string() + "' has no boss area to mark");

    const img::Canvas picture = mapimg::MapPainter(map, kPictureSize, kHalfExtent).Paint();
    std::error_code ec;
    std::filesystem::create_directories(pictureFile.parent_path(), ec);
    if (!picture.SavePng(pictureFile.string())) return Fail("cannot write '" + pictureFile.string() + "'");
    return 0;
}
