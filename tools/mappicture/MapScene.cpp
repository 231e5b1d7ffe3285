/*
 * Walks the scene's JSON tree depth first and flattens it into world-space lists, so the painter
 * needs no hierarchy. Each node's matrix is its parent's times its own, handed down together with
 * a hidden flag and the name of the top-level object. Absent fields fall back to defaults, while a
 * key holding the wrong type makes the JSON library throw. Results are stored as the walk goes, so
 * a failed read can leave the output partly filled.
 */
#include "MapScene.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace mapimg {
namespace {

using nlohmann::json;

// Callers pass a null value for an absent key; null is not an array, so it takes the fallback just
// as a short list does.
glm::vec3 Vec3(const json& v, glm::vec3 fallback) {
    if (!v.is_array() || v.size() < 3) return fallback;
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Alpha is optional: [0.2, 0.4, 0.1] reads as fully opaque.
img::Color ColorOf(const json& v, img::Color fallback) {
    if (!v.is_array() || v.size() < 3) return fallback;
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.f};
}

// The first component of the type wins. The pointer leads into the node itself, so it is good only
// while that JSON lives unchanged.
const json* FindComponent(const json& node, const char* type) {
    const auto it = node.find("components");
    if (it == node.end() || !it->is_array()) return nullptr;
    for (const json& c : *it) {
        if (c.value("type", "") == type) return &c;
    }
    return nullptr;
}

// Leaves kind untouched when the name is not listed.
bool MeshKindOf(const std::string& mesh, MeshKind& kind) {
    static const std::pair<const char*, MeshKind> names[] = {
        {"Box", MeshKind::Box},         {"Cube", MeshKind::Box},          {"Sphere", MeshKind::Sphere},
        {"Capsule", MeshKind::Capsule}, {"Cylinder", MeshKind::Cylinder}, {"Cone", MeshKind::Cone},
        {"Plane", MeshKind::Plane},
    };
    for (const auto& [name, k] : names) {
        if (mesh == name) {
            kind = k;
            return true;
        }
    }
    return false;  // quads and mesh files are not seen from above
}

// The arena's floor: the trigger box somewhere below the boss spawn area, else
// a default size.
glm::vec2 ArenaHalfSize(const json& node, const glm::mat4& world) {
    if (const json* box = FindComponent(node, "BoxCollider"); box && box->value("isTrigger", false)) {
        const glm::vec3 size = Vec3(box->value("size", json()), glm::vec3(1.f));
        // Columns 0 and 2 of the matrix are the local x and z axes in world space, so their
        // lengths carry the scale of all parents. A size of 10 under a scale of 3 gives a half
        // size of 15, measured along the box's own axes even when it is turned.
        const glm::vec3 sx = glm::vec3(world[0]) * size.x, sz = glm::vec3(world[2]) * size.z;
        return {glm::length(sx) * 0.5f, glm::length(sz) * 0.5f};
    }
    if (const auto it = node.find("children"); it != node.end() && it->is_array()) {
        for (const json& child : *it) {
            const glm::vec2 half = ArenaHalfSize(child, world * LocalMatrix(child));
            // Zero means nothing was found below this child, so the search moves on to the next
            // one.
            if (half.x > 0.f) return half;
        }
    }
    return glm::vec2(0.f);
}

class Reader {
public:
    explicit Reader(MapScene& out) : out_(out) {}

    // The flag is passed by value: hiding a node hides its whole subtree but not its siblings. It
    // holds back meshes and water only; terrain and arenas are read from hidden nodes too.
    void Visit(const json& node, const glm::mat4& parent, const std::string& rootName, bool isHidden) {
        const glm::mat4 world = parent * LocalMatrix(node);
        // Pick-ups are taken and gone; the map shows what stays.
        isHidden = isHidden || node.value("tag", "") == "Buff" || !node.value("active", true);

        // The first valid grid wins, and the ground colours come from the same node. An invalid
        // grid leaves the place free for a later one.
        if (const json* terrain = FindComponent(node, "TerrainCollider"); terrain && !out_.terrain.isValid()) {
            out_.terrain =
                TerrainGrid(glm::vec3(world[3]), terrain->value("width", 0), terrain->value("depth", 0),
                            terrain->value("cellSize", 1.f), terrain->value("heights", std::vector<float>{}));
            if (const json* look = FindComponent(node, "TerrainRenderer")) {
                out_.lowColor = ColorOf(look->value("lowColor", json()), out_.lowColor);
                out_.highColor = ColorOf(look->value("highColor", json()), out_.highColor);
            }
        }
        if (const json* area = FindComponent(node, "BornAreaCtrl"); area && area->value("isBossArea", false)) {
            BossArena arena{rootName, glm::vec3(world[3]), ArenaHalfSize(node, world)};
            // A zero half size means no trigger box was found in the subtree.
            if (arena.halfSize.x <= 0.f) arena.halfSize = glm::vec2(16.f);
            out_.arenas.push_back(arena);
        }
        const json* filter = FindComponent(node, "MeshFilter");
        const json* renderer = FindComponent(node, "MeshRenderer");
        MeshKind kind{};
        // MeshKindOf comes last because it fills kind, which is used only when every test passes.
        if (!isHidden && filter && renderer && renderer->value("enabled", true) &&
            MeshKindOf(filter->value("mesh", ""), kind)) {
            const json material = renderer->value("material", json::object());
            const img::Color color = ColorOf(material.is_object() ? material.value("color", json()) : json(),
                                             img::Color{1.f, 1.f, 1.f, 1.f});
            // Water is kept whatever its alpha. Other shapes on that layer go through the colour
            // test below like ordinary meshes.
            if (node.value("layer", "") == "Water" && kind == MeshKind::Plane) {
                out_.water.push_back({world, world[3].y});
            } else if (color.a > 0.05f) {
                out_.meshes.push_back({kind, world, color});
            }
        }
        if (const auto it = node.find("children"); it != node.end() && it->is_array()) {
            for (const json& child : *it) Visit(child, world, rootName, isHidden);
        }
    }

private:
    MapScene& out_;
};

}  // namespace

// Scale acts first, then rotation, then translation. A child at x = 1 under a parent at x = 10
// with scale 2 therefore lands at x = 12.
glm::mat4 LocalMatrix(const nlohmann::json& node) {
    const auto it = node.find("transform");
    if (it == node.end() || !it->is_object()) return glm::mat4(1.f);
    const glm::vec3 position = Vec3(it->value("position", json()), glm::vec3(0.f));
    const glm::vec3 degrees = Vec3(it->value("rotation", json()), glm::vec3(0.f));
    const glm::vec3 scale = Vec3(it->value("scale", json()), glm::vec3(1.f));
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.f), scale);
}

bool ReadMapScene(const nlohmann::json& scene, MapScene& out, std::string& error) {
    const auto objects = scene.find("objects");
    if (objects == scene.end() || !objects->is_array()) {
        error = "the scene has no \"objects\" list";
        return false;
    }
    Reader reader(out);
    for (const json& root : *objects) reader.Visit(root, glm::mat4(1.f), root.value("name", ""), false);
    // Checked after the whole walk, since the terrain may sit under any object.
    if (!out.terrain.isValid()) {
        error = "the scene has no TerrainCollider with a full grid of heights";
        return false;
    }
    return true;
}

}  // namespace mapimg
