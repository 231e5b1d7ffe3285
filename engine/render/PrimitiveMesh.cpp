/*
 * Builds the built-in shapes as vertex and triangle lists and keeps one shared mesh per shape and
 * level of detail. Build picks a row of kDetails, has the Add helpers append to a Builder, and
 * Finish moves the lists into a Mesh. Round bodies are described as rings from the top down, which
 * AddRings joins into bands, while flat ends get a disc of their own. Create always builds afresh,
 * whereas SharedLevel builds on first request and then returns the same mesh, so AtScreenRadius
 * can recognise a shared shape by its pointer alone.
 */
#include "engine/render/PrimitiveMesh.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace eng {
namespace {

// How finely a round shape is cut, at each level of detail.
struct Detail {
    int slices;         // around the y axis
    int sphereStacks;   // pole to pole
    int capStacks;      // pole to equator of a capsule's end
};
// A cap has half the sphere's stacks, rounded down, so both curve about equally finely. Raising
// kLevels without adding a row still compiles but leaves a row of zeros, and SliceAngle would then
// divide by zero.
constexpr Detail kDetails[PrimitiveMesh::kLevels] = {{16, 12, 6}, {10, 8, 4}, {6, 5, 2}};

struct Builder {
    int slices = kDetails[0].slices;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles;

    // The three lists grow together, so the returned index is valid in each of them.
    int Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& t) {
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<int>(vertices.size()) - 1;
    }

    // Winds the triangle to face the way its vertex normals point; slivers of no area (at the
    // poles) are left out.
    void Triangle(int a, int b, int c) {
        const glm::vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // `face` is twice the triangle's area in length, so this compares a squared length:
        // anything under about 1e-7 is dropped.
        if (glm::dot(face, face) < 1e-14f) return;
        const glm::vec3 outward = normals[a] + normals[b] + normals[c];
        // Callers may therefore pass corners in either order, but the normals must be right, since
        // they decide which side is the front.
        if (glm::dot(face, outward) < 0.f) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Moves the lists out, so the builder is spent afterwards.
    std::shared_ptr<Mesh> Finish(std::string_view name) {
        auto mesh = Mesh::Create(std::string(name));
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

glm::vec3 Radial(float angle) { return {std::cos(angle), 0.f, std::sin(angle)}; }
float SliceAngle(int i, int slices) { return glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(slices); }

void AddBox(Builder& b) {
    const glm::vec3 faces[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : faces) {
        // Seen from outside: up `u`, right `r`; corners from the lower left, clockwise.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        // On the top and bottom faces +y is parallel to the normal and this product would be zero,
        // hence +z as up there. For n = (0, 0, -1), u is +y and r is +x, the same layout as the
        // Quad shape.
        const glm::vec3 r = glm::cross(u, -n);
        const glm::vec3 c = n * 0.5f;
        const int v0 = b.Add(c - r * 0.5f - u * 0.5f, n, {0, 0});
        const int v1 = b.Add(c - r * 0.5f + u * 0.5f, n, {0, 1});
        const int v2 = b.Add(c + r * 0.5f + u * 0.5f, n, {1, 1});
        const int v3 = b.Add(c + r * 0.5f - u * 0.5f, n, {1, 0});
        b.Quad(v0, v1, v2, v3);
    }
}

// Rings of a round body, from the top down: each ring a radius, a height and the normal's
// vertical part; consecutive rings are joined by quads.
struct Ring {
    float radius, y, normalY, normalRadial, v;
};

void AddRings(Builder& b, const std::vector<Ring>& rings) {
    std::vector<int> previous;
    for (const Ring& ring : rings) {
        std::vector<int> current;
        // One vertex more than there are slices: the last lies where the first does but has u = 1
        // instead of 0. Sharing them would squeeze the whole texture backwards into the last
        // slice.
        for (int i = 0; i <= b.slices; ++i) {
            const float a = SliceAngle(i, b.slices);
            const glm::vec3 n = glm::normalize(Radial(a) * ring.normalRadial + glm::vec3(0, ring.normalY, 0));
            current.push_back(b.Add(Radial(a) * ring.radius + glm::vec3(0, ring.y, 0), n,
                                    {static_cast<float>(i) / static_cast<float>(b.slices), ring.v}));
        }
        if (!previous.empty()) {
            // Where a ring has radius 0 (a pole or the cone's tip), one triangle of each quad has
            // no area and Triangle drops it, leaving a fan.
            for (int i = 0; i < b.slices; ++i) b.Quad(previous[i], previous[i + 1], current[i + 1], current[i]);
        }
        previous = std::move(current);
    }
}

// A flat disc at height y facing up (normalY 1) or down (−1).
void AddDisc(Builder& b, float radius, float y, float normalY) {
    const glm::vec3 n(0, normalY, 0);
    // The disc has its own vertices even where its rim meets a side, because the flat normal
    // differs from the side's and a shared vertex would smooth the edge.
    const int centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<int> rim;
    for (int i = 0; i <= b.slices; ++i) {
        const glm::vec3 r = Radial(SliceAngle(i, b.slices));
        rim.push_back(b.Add(r * radius + glm::vec3(0, y, 0), n, {0.5f + r.x * 0.5f, 0.5f + r.z * 0.5f}));
    }
    // The same order serves discs facing up and down, as Triangle flips it to suit the normal.
    for (int i = 0; i < b.slices; ++i) b.Triangle(centre, rim[i], rim[i + 1]);
}

void AddSphereRings(std::vector<Ring>& rings, int stacks, float fromAngle, float toAngle, float offsetY,
                    float vFrom, float vTo) {
    for (int s = 0; s <= stacks; ++s) {
        const float k = static_cast<float>(s) / stacks;
        const float polar = fromAngle + (toAngle - fromAngle) * k;   // 0 at the top pole
        const float sinP = std::sin(polar), cosP = std::cos(polar);
        // On a sphere the normal is the direction from the centre, so sine and cosine give both
        // position and normal. Step 3 of 12 from 0 to pi is 45 degrees: radius and height about
        // 0.354, v 0.75 when running from 1 to 0.
        rings.push_back({0.5f * sinP, 0.5f * cosP + offsetY, cosP, sinP, vFrom + (vTo - vFrom) * k});
    }
}

std::shared_ptr<Mesh> Build(PrimitiveType type, int level = 0) {
    // `level` is not checked here: SharedLevel clamps it and Create uses 0.
    const Detail& detail = kDetails[level];
    Builder b;
    b.slices = detail.slices;
    const float pi = glm::pi<float>();
    switch (type) {
    case PrimitiveType::Box:
        AddBox(b);
        break;
    case PrimitiveType::Sphere: {
        std::vector<Ring> rings;
        AddSphereRings(rings, detail.sphereStacks, 0.f, pi, 0.f, 1.f, 0.f);
        AddRings(b, rings);
        break;
    }
    case PrimitiveType::Capsule: {
        // Two half spheres 1 apart; the band between their equators is the straight part.
        std::vector<Ring> rings;
        AddSphereRings(rings, detail.capStacks, 0.f, pi * 0.5f, 0.5f, 1.f, 0.75f);
        // Starts with a second equator ring, 1 below the first. AddRings joins the two like any
        // neighbours, which makes the straight band, with v from 0.75 to 0.25.
        AddSphereRings(rings, detail.capStacks, pi * 0.5f, pi, -0.5f, 0.25f, 0.f);
        AddRings(b, rings);
        break;
    }
    case PrimitiveType::Cylinder:
        AddRings(b, {{0.5f, 1.f, 0.f, 1.f, 1.f}, {0.5f, -1.f, 0.f, 1.f, 0.f}});
        AddDisc(b, 0.5f, 1.f, 1.f);
        AddDisc(b, 0.5f, -1.f, -1.f);
        break;
    case PrimitiveType::Cone: {
        // The side's normal leans up by the slope: radius 0.5 over height 1.
        const float ny = 0.5f, nr = 1.f;
        // The side runs (0.5, -1) in radius and height, and (1, 0.5) is perpendicular to it. The
        // tip is a full ring of radius 0, so each slice keeps its own normal there.
        AddRings(b, {{0.f, 0.5f, ny, nr, 1.f}, {0.5f, -0.5f, ny, nr, 0.f}});
        AddDisc(b, 0.5f, -0.5f, -1.f);
        break;
    }
    case PrimitiveType::Plane: {
        constexpr int cells = 10;
        for (int z = 0; z <= cells; ++z) {
            for (int x = 0; x <= cells; ++x) {
                // The 5 is half of `cells` and keeps the plane centred; change them together.
                b.Add({x - 5.f, 0.f, z - 5.f}, {0, 1, 0}, {x / float(cells), z / float(cells)});
            }
        }
        // Must match the order of the loops above, x running fastest: at(3, 2) = 2 * 11 + 3 = 25,
        // the vertex at (-2, 0, -3).
        auto at = [](int x, int z) { return z * (cells + 1) + x; };
        for (int z = 0; z < cells; ++z) {
            for (int x = 0; x < cells; ++x) b.Quad(at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z));
        }
        break;
    }
    case PrimitiveType::Quad: {
        const glm::vec3 n(0, 0, -1);
        const int v0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
        const int v1 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
        const int v2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
        const int v3 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
        b.Quad(v0, v1, v2, v3);
        break;
    }
    }
    return b.Finish(PrimitiveMesh::Name(type));
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char can hold, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMesh::Create(PrimitiveType type) { return Build(type); }

const std::shared_ptr<Mesh>& PrimitiveMesh::Shared(PrimitiveType type) { return SharedLevel(type, 0); }

bool PrimitiveMesh::IsRound(PrimitiveType type) {
    return type == PrimitiveType::Sphere || type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder ||
           type == PrimitiveType::Cone;
}

const std::shared_ptr<Mesh>& PrimitiveMesh::SharedLevel(PrimitiveType type, int level) {
    static std::array<std::array<std::shared_ptr<Mesh>, kLevels>, std::size(kAll)> shared;
    // Flat shapes have one level: the coarser ones are the shape as it is.
    const int built = IsRound(type) ? std::clamp(level, 0, kLevels - 1) : 0;
    // The enum value is the index, so the enumerators must run from 0 without gaps and kAll must
    // list each one. The array never resizes, so returned references stay valid.
    auto& mesh = shared[static_cast<std::size_t>(type)][static_cast<std::size_t>(built)];
    if (!mesh) {
        mesh = Build(type, built);
        // Set only on shared meshes, and alike at every level; one from Create does not get it
        // here.
        mesh->primitiveName = std::string(Name(type));
    }
    return mesh;
}

int PrimitiveMesh::LevelForScreenRadius(float radiusPx) {
    // The smaller threshold has to be tested first. Both are exclusive: 5.9 gives level 2, 6 gives
    // level 1 and 16 gives level 0.
    if (radiusPx < kLevel2BelowPx) return 2;
    if (radiusPx < kLevel1BelowPx) return 1;
    return 0;
}

const Mesh* PrimitiveMesh::AtScreenRadius(const Mesh* mesh, float radiusPx) {
    const int level = LevelForScreenRadius(radiusPx);
    if (level == 0 || !mesh) return mesh;
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder, PrimitiveType::Cone}) {
        // Compares pointers, so a mesh from Create or one already at a coarser level is returned
        // unchanged. Looking up level 0 builds it if nobody has asked for it yet.
        if (mesh == SharedLevel(type, 0).get()) return SharedLevel(type, level).get();
    }
    return mesh;
}

std::optional<PrimitiveType> PrimitiveMesh::FromName(std::string_view name) {
    // An alias for reading only: Name gives "Box" back for it.
    if (SameName(name, "Cube")) return PrimitiveType::Box;
    for (PrimitiveType type : kAll) {
        if (SameName(name, Name(type))) return type;
    }
    return std::nullopt;
}

std::string_view PrimitiveMesh::Name(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Box: return "Box";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cone: return "Cone";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
    }
    // Reached only by a value outside the enum.
    return "Box";
}

}  // namespace eng
