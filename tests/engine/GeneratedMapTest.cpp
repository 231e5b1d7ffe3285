// The map picture the build paints from the game scene: it loads as a sprite
// from the generated folder at 1024 × 1024, covers exactly the 200 m map with
// north up, shows water where the scene's water planes lie over lower ground,
// and a red crest over every boss arena and nowhere else. Every place the test
// looks at is worked out from the committed scene file.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Transform.h"

namespace {

using eng::Resources;
using eng::Sprite;
using nlohmann::json;

constexpr int kMapPixels = 1024;
constexpr float kMapHalf = 100.f;  // metres from the centre of the map to its edge

// ---- the scene, as the engine reads it

glm::vec3 Vec3(const json& node, const char* key, glm::vec3 fallback) {
    if (!node.contains(key)) return fallback;
    const json& v = node.at(key);
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

glm::mat4 Local(const json& node) {
    if (!node.contains("transform")) return glm::mat4(1.f);
    const json& t = node.at("transform");
    return glm::translate(glm::mat4(1.f), Vec3(t, "position", glm::vec3(0.f))) *
           glm::mat4_cast(eng::Transform::Euler(Vec3(t, "rotation", glm::vec3(0.f)))) *
           glm::scale(glm::mat4(1.f), Vec3(t, "scale", glm::vec3(1.f)));
}

const json* Component(const json& node, const std::string& type) {
    if (!node.contains("components")) return nullptr;
    for (const json& c : node.at("components")) {
        if (c.value("type", "") == type) return &c;
    }
    return nullptr;
}

void Walk(const json& node, const glm::mat4& parent, const std::function<void(const json&, const glm::mat4&)>& visit) {
    const glm::mat4 world = parent * Local(node);
    visit(node, world);
    if (node.contains("children")) {
        for (const json& child : node.at("children")) Walk(child, world, visit);
    }
}

struct Terrain {
    glm::vec3 origin{0.f};
    int width = 0, depth = 0;
    float cell = 1.f;
    std::vector<float> heights;

    float At(int i, int k) const { return heights[static_cast<std::size_t>(k * width + i)]; }
    // Over the collider's triangles: each cell split from (i + 1, k) to (i, k +
    // 1).
    float HeightAt(float x, float z) const {
        const float fx = glm::clamp((x - origin.x) / cell, 0.f, static_cast<float>(width - 1) - 1e-3f);
        const float fz = glm::clamp((z - origin.z) / cell, 0.f, static_cast<float>(depth - 1) - 1e-3f);
        const int i = static_cast<int>(fx), k = static_cast<int>(fz);
        const float u = fx - static_cast<float>(i), v = fz - static_cast<float>(k);
        const float h = u + v <= 1.f ? At(i, k) + (At(i + 1, k) - At(i, k)) * u + (At(i, k + 1) - At(i, k)) * v
                                     : At(i + 1, k + 1) + (At(i, k + 1) - At(i + 1, k + 1)) * (1.f - u) +
                                           (At(i + 1, k) - At(i + 1, k + 1)) * (1.f - v);
        return origin.y + h;
    }
};

struct Water {
    glm::mat4 world{1.f};  // of a 10 × 10 m plane
    float level = 0.f;
};

struct Scene {
    Terrain terrain;
    std::vector<Water> water;
    std::vector<glm::vec3> bossAreas;
    std::vector<glm::vec3> otherAreas;  // the people's and creatures' spawn areas,
                                        // and the player's start
};

// ---- the picture

struct Rgb {
    int r, g, b;
};

bool IsWater(Rgb c) { return c.b > c.r + 40 && c.b >= c.g; }
bool IsCrestRed(Rgb c) { return c.r > 110 && c.g * 100 < c.r * 35 && c.b * 100 < c.r * 35; }
bool IsBone(Rgb c) { return c.r > 185 && c.g > 185 && c.b > 160 && c.r - c.b < 60; }

class GeneratedMap : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::filesystem::path(TARSUVO_ASSET_DIR) / "Scenes" / "GameScene.scene.json");
        ASSERT_TRUE(in) << "the game scene is missing from assets/Scenes";
        std::stringstream text;
        text << in.rdbuf();
        const json file = json::parse(text.str(), nullptr, false);
        ASSERT_FALSE(file.is_discarded());
        for (const json& root : file.at("objects")) {
            Walk(root, glm::mat4(1.f), [this](const json& node, const glm::mat4& world) { Read(node, world); });
        }
        ASSERT_GT(scene_.terrain.width, 1);
        ASSERT_EQ(scene_.terrain.heights.size(), static_cast<std::size_t>(scene_.terrain.width * scene_.terrain.depth));

        savedRoots_ = Resources::roots();
        // Only the generated folder, so nothing committed can stand in for the
        // painted picture.
        ASSERT_TRUE(std::filesystem::is_directory(TARSUVO_GENERATED_ASSET_DIR))
            << "no generated assets; build the target generated_map first";
        Resources::SetRoots({TARSUVO_GENERATED_ASSET_DIR});
        map_ = Resources::Load<Sprite>("Map/map");
        ASSERT_NE(map_, nullptr) << "Map/map is not in the generated folder; build "
                                    "the target generated_map";
        ASSERT_EQ(map_->width, kMapPixels);
        ASSERT_EQ(map_->height, kMapPixels);
        ASSERT_EQ(map_->pixels.size(), static_cast<std::size_t>(kMapPixels * kMapPixels * 4));
    }
    void TearDown() override { Resources::SetRoots(savedRoots_); }

    void Read(const json& node, const glm::mat4& world) {
        const glm::vec3 position(world[3]);
        if (const json* t = Component(node, "TerrainCollider")) {
            scene_.terrain = {position, t->at("width").get<int>(), t->at("depth").get<int>(),
                              t->at("cellSize").get<float>(), t->at("heights").get<std::vector<float>>()};
        }
        const json* filter = Component(node, "MeshFilter");
        if (node.value("layer", "") == "Water" && filter && filter->value("mesh", "") == "Plane") {
            scene_.water.push_back({world, position.y});
        }
        if (const json* area = Component(node, "BornAreaCtrl")) {
            (area->value("isBossArea", false) ? scene_.bossAreas : scene_.otherAreas).push_back(position);
        }
        if (node.value("name", "") == "Player") scene_.otherAreas.push_back(position);
    }

    // The pixel under world (x, z): x = -100 is the left edge, z = +100 the top
    // one.
    Rgb PixelAt(float x, float z) const {
        const float perMetre = static_cast<float>(kMapPixels) / (2.f * kMapHalf);
        const int px = glm::clamp(static_cast<int>((x + kMapHalf) * perMetre), 0, kMapPixels - 1);
        const int py = glm::clamp(static_cast<int>((kMapHalf - z) * perMetre), 0, kMapPixels - 1);
        const std::uint8_t* p = &map_->pixels[static_cast<std::size_t>((py * kMapPixels + px) * 4)];
        return {p[0], p[1], p[2]};
    }

    // The share of pixels in a disc round world (x, z) that pass `test`.
    float ShareInDisc(glm::vec3 centre, float radius, bool (*test)(Rgb)) const {
        int hits = 0, total = 0;
        for (float dz = -radius; dz <= radius; dz += 0.25f) {
            for (float dx = -radius; dx <= radius; dx += 0.25f) {
                if (dx * dx + dz * dz > radius * radius) continue;
                ++total;
                hits += test(PixelAt(centre.x + dx, centre.z + dz)) ? 1 : 0;
            }
        }
        return static_cast<float>(hits) / static_cast<float>(total);
    }

    Scene scene_;
    std::shared_ptr<Sprite> map_;
    std::vector<std::filesystem::path> savedRoots_;
};

TEST_F(GeneratedMap, IsOpaqueEverywhere) {
    // Both the minimap and the full map lay it edge to edge: no pixel may let the
    // screen through.
    int seeThrough = 0;
    for (std::size_t i = 3; i < map_->pixels.size(); i += 4) seeThrough += map_->pixels[i] < 255 ? 1 : 0;
    EXPECT_EQ(seeThrough, 0);
}

TEST_F(GeneratedMap, ShowsWaterWhereTheGroundLiesBelowAWaterPlane) {
    ASSERT_FALSE(scene_.water.empty()) << "the game scene has no water plane";
    for (std::size_t w = 0; w < scene_.water.size(); ++w) {
        SCOPED_TRACE("water plane " + std::to_string(w));
        const Water& water = scene_.water[w];
        int deep = 0, deepShown = 0, dry = 0, dryShown = 0;
        // A fine grid over the plane; ground within half a metre of the water level
        // (the shore) is left out.
        for (float u = -4.95f; u <= 4.95f; u += 0.1f) {
            for (float v = -4.95f; v <= 4.95f; v += 0.1f) {
                const glm::vec3 p(water.world * glm::vec4(u, 0.f, v, 1.f));
                if (std::abs(p.x) >= kMapHalf || std::abs(p.z) >= kMapHalf) continue;
                const float depth = water.level - scene_.terrain.HeightAt(p.x, p.z);
                const bool shown = IsWater(PixelAt(p.x, p.z));
                if (depth > 0.5f) {
                    ++deep;
                    deepShown += shown ? 1 : 0;
                } else if (depth < -0.5f) {
                    ++dry;
                    dryShown += shown ? 1 : 0;
                }
            }
        }
        ASSERT_GT(deep, 20) << "the plane lies over no ground below its level";
        // Trees on the bank may lean over a little water, hence not all of it.
        EXPECT_GE(static_cast<float>(deepShown), 0.95f * static_cast<float>(deep));
        EXPECT_LE(static_cast<float>(dryShown), 0.05f * static_cast<float>(dry));
    }
}

TEST_F(GeneratedMap, ShowsARedCrestOverEveryBossArenaAndNowhereElse) {
    ASSERT_EQ(scene_.bossAreas.size(), 4u) << "the game scene should hold four boss arenas";
    for (std::size_t i = 0; i < scene_.bossAreas.size(); ++i) {
        SCOPED_TRACE("boss area " + std::to_string(i));
        const glm::vec3 arena = scene_.bossAreas[i];
        // The crest's red field round a bone-white skull.
        EXPECT_GE(ShareInDisc(arena, 5.f, IsCrestRed), 0.15f);
        EXPECT_GE(ShareInDisc(arena, 5.f, IsBone), 0.1f);
    }
    ASSERT_FALSE(scene_.otherAreas.empty());
    for (std::size_t i = 0; i < scene_.otherAreas.size(); ++i) {
        SCOPED_TRACE("spawn area or start " + std::to_string(i));
        EXPECT_LT(ShareInDisc(scene_.otherAreas[i], 5.f, IsCrestRed), 0.03f);
    }
}

}  // namespace
