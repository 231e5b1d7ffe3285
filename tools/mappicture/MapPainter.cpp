/*
 * Paints a map scene as seen from above. The ground is coloured pixel by pixel from terrain
 * heights and water planes; each mesh is then reduced to the convex outline of its points, and the
 * outlines are filled from the lowest top to the highest, with shadows between the flat and the
 * raised ones and the boss arenas over everything. The canvas is measured in metres from its top
 * left corner: world x is canvas x less `halfExtent_`, and world z is `halfExtent_` less canvas y.
 * Code that goes either way must keep to that flip.
 */
#include "MapPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/glm.hpp>

#include "Paint.h"
#include "Shape.h"

namespace mapimg {
namespace {

using img::Color;
using img::Hex;
using img::Mix;

constexpr float kPi = 3.14159265f;
// Maps are lit from the north-west: slopes facing the top left of the picture
// are bright.
const glm::vec3 kLight = glm::normalize(glm::vec3(-1.f, 1.4f, 1.f));

Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Lighter(Color c, float t) { return Mix(c, Color{1.f, 1.f, 1.f, c.a}, t); }
Color Opaque(Color c) { return {c.r, c.g, c.b, 1.f}; }

// Eases from 0 at e0 to 1 at e1, level at both ends so that joined spans show no kink; a quarter
// of the way gives 0.156. The two edges must differ.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// ---- ground colours

struct HeightStop {
    float height;  // metres
    Color color;
};

// Needs at least one stop, in rising order of height. Between stops at 2.5 m and 6 m, a height of
// 4.25 m gives t = 0.5 and an even mix.
Color TintAt(const std::vector<HeightStop>& stops, float h) {
    if (h <= stops.front().height) return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (h <= stops[i].height) {
            const float t = (h - stops[i - 1].height) / (stops[i].height - stops[i - 1].height);
            return Mix(stops[i - 1].color, stops[i].color, Smooth(0.f, 1.f, t));
        }
    }
    return stops.back().color;
}

// Value noise from a fixed hash: the same grain on every build.
float Hash(int x, int y) {
    // Unsigned arithmetic wraps by definition, so negative cells and large products still give the
    // same value everywhere.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

float Noise(float x, float y) {
    // Rounds down rather than towards zero, so the grain runs on across the origin: x = -0.3 lies
    // in cell -1, 0.7 of the way over.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = Smooth(0.f, 1.f, x - static_cast<float>(ix)), fy = Smooth(0.f, 1.f, y - static_cast<float>(iy));
    const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    return (a + (b - a) * fx) * (1.f - fy) + (c + (d - c) * fx) * fy;
}

// ---- footprints

std::vector<glm::vec3> LocalPoints(MeshKind kind) {
    // Points in the mesh's own space, whose outline after the world transform stands for the mesh.
    // The sizes have to match the meshes that the scene's matrices scale: here a box is 1 wide, a
    // plane 10 wide and a cylinder 2 tall.
    std::vector<glm::vec3> points;
    auto ring = [&](float y, float r, int n) {
        for (int i = 0; i < n; ++i) {
            const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
            points.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    };
    switch (kind) {
    case MeshKind::Box:
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) points.push_back({x, y, z});
        break;
    case MeshKind::Plane:
        for (float x : {-5.f, 5.f})
            for (float z : {-5.f, 5.f}) points.push_back({x, 0.f, z});
        break;
    case MeshKind::Cylinder:
        ring(-1.f, 0.5f, 16);
        ring(1.f, 0.5f, 16);
        break;
    case MeshKind::Cone:
        ring(-0.5f, 0.5f, 16);
        points.push_back({0.f, 0.5f, 0.f});
        break;
    case MeshKind::Sphere:
        // Rings at several latitudes, plus the poles, keep the outline close to round when the
        // sphere is tilted or stretched.
        for (float lat : {-60.f, -30.f, 0.f, 30.f, 60.f}) {
            const float a = glm::radians(lat);
            ring(0.5f * std::sin(a), 0.5f * std::cos(a), 16);
        }
        points.push_back({0.f, 0.5f, 0.f});
        points.push_back({0.f, -0.5f, 0.f});
        break;
    case MeshKind::Capsule:
        // The half spheres are centred at y = -0.5 and 0.5. Each latitude gives a ring on the
        // lower one and its mirror image on the upper: -60 degrees lands at about -0.93 and 0.93.
        for (float lat : {-60.f, -30.f, 0.f}) {
            const float a = glm::radians(lat);
            ring(-0.5f + 0.5f * std::sin(a), 0.5f * std::cos(a), 20);
            ring(0.5f - 0.5f * std::sin(a), 0.5f * std::cos(a), 20);
        }
        points.push_back({0.f, 1.f, 0.f});
        points.push_back({0.f, -1.f, 0.f});
        break;
    }
    return points;
}

// Twice the signed area of the triangle o, a, b: the sign tells which way the path turns at a, and
// zero means the three are in line.
float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Sorts the points by x, then y, and builds one side of the hull going forward and the other
// coming back. Corners that turn the wrong way or lie in line are dropped, which also removes
// duplicates.
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points) {
    std::sort(points.begin(), points.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    std::vector<glm::vec2> hull(points.size() * 2);
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.f) --k;
        hull[k++] = points[i];
    }
    // Starts from the last point but one, since the last is already in the hull. `lower` stops
    // this pass from removing corners of the first side.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.f) --k;
        hull[k++] = points[i];
    }
    // The way back ends on the starting point, so that repeat is cut off.
    hull.resize(k - 1);
    return hull;
}

// Drops the corners that bend the outline by less than `tolerance` (metres): round things need
// no more corners than the eye can see, and every corner costs each pixel a distance.
std::vector<glm::vec2> Simplified(std::vector<glm::vec2> hull, float tolerance) {
    bool isChanged = true;
    // Dropping a corner changes how far its neighbours bend, so passes repeat until one removes
    // nothing. At least three corners stay.
    while (isChanged && hull.size() > 3) {
        isChanged = false;
        for (std::size_t i = 0; i < hull.size() && hull.size() > 3; ++i) {
            const glm::vec2 a = hull[(i + hull.size() - 1) % hull.size()], b = hull[i], c = hull[(i + 1) % hull.size()];
            const float base = glm::length(c - a);
            // Twice the triangle's area over its base is the height of b above the line from a to
            // c. With a = (0, 0), c = (4, 0) and b = (2, 0.01) that is 0.04 / 4 = 0.01, so a
            // tolerance of 0.02 drops b.
            if (base > 0.f && std::abs(Cross(a, c, b)) / base < tolerance) {
                hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(i));
                isChanged = true;
            }
        }
    }
    return hull;
}

// These kinds get a radial highlight in PaintFootprint; the rest, cylinders and capsules included,
// get one even shade.
bool IsRound(MeshKind kind) { return kind == MeshKind::Sphere || kind == MeshKind::Cone; }

}  // namespace

MapPainter::MapPainter(const MapScene& scene, int size, float halfExtent)
    : scene_(scene), size_(size), halfExtent_(halfExtent) {}

img::Canvas MapPainter::Paint() const {
    // The scale is pixels per metre: 1024 pixels over a half extent of 64 give 8. Shapes from here
    // on are therefore sized in metres.
    img::Canvas canvas(size_, size_, static_cast<float>(size_) / (2.f * halfExtent_));
    PaintGround(canvas);

    std::vector<Footprint> flat, raised;
    // Footprints arrive sorted by their tops, with ties in scene order, and the split keeps that
    // order in both lists.
    for (Footprint& f : Footprints()) (f.rise < 0.25f ? flat : raised).push_back(std::move(f));
    // Paths, floors and fields lie on the ground side by side: all their rims
    // first, so that strips meeting at a bend read as one band.
    for (const Footprint& f : flat) {
        // The extent is half the longer side, so pieces up to 0.6 m across go without a rim.
        if (f.extent > 0.3f) {
            canvas.Fill(img::Inflate(img::Polygon(f.hull), 0.3f), Scaled(Opaque(f.item->color), 0.62f), 0.85f);
        }
    }
    for (const Footprint& f : flat) PaintFootprint(canvas, f, false);
    // Shadows go down after the flat pieces, so they darken paths too, and before the raised ones,
    // so they do not darken those.
    PaintShadows(canvas, raised);
    for (const Footprint& f : raised) PaintFootprint(canvas, f, true);
    for (const BossArena& arena : scene_.arenas) PaintArena(canvas, arena);
    return canvas;
}

void MapPainter::PaintGround(img::Canvas& canvas) const {
    const Color low = scene_.lowColor, high = scene_.highColor;
    // Listed in rising height, as TintAt requires; the first and last colours hold beyond the
    // ends.
    const std::vector<HeightStop> stops = {
        {0.f, Mix(low, Hex(0x9cbf6a), 0.55f)},  {2.5f, Mix(low, Hex(0x7fa657), 0.45f)},
        {6.f, Mix(low, Hex(0x9a9a5a), 0.6f)},   {10.f, Mix(high, Hex(0x8a7252), 0.55f)},
        {15.f, Mix(high, Hex(0x857a6a), 0.5f)}, {20.f, Mix(high, Hex(0xa49e94), 0.4f)},
        {26.f, Mix(high, Hex(0xf4f4f6), 0.8f)},
    };
    const Color sand = Hex(0xd8c890), shallow = Hex(0x6cb4d4), deep = Hex(0x2a5f9c);
    const Color foam = Hex(0xa8d8e8), shore = Hex(0x1c466e);
    const float metresPerPixel = 2.f * halfExtent_ / static_cast<float>(size_);

    std::vector<glm::mat4> toWater;
    // Inverted once here, because every pixel is tested against the planes.
    for (const WaterPlane& water : scene_.water) toWater.push_back(glm::inverse(water.world));

    std::vector<Color> ground(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_));
    // The ground's height under every pixel centre and a ring of pixels round them; slopes come
    // from the neighbours.
    const int rim = size_ + 2;
    std::vector<float> heights(static_cast<std::size_t>(rim) * static_cast<std::size_t>(rim));
    for (int py = -1; py <= size_; ++py) {
        for (int px = -1; px <= size_; ++px) {
            // Half a pixel is added to sample at centres. At 100 pixels and a half extent of 50,
            // pixel (0, 0) is x = -49.5, z = 49.5: the top row has the largest z.
            const float x = (static_cast<float>(px) + 0.5f) * metresPerPixel - halfExtent_;
            const float z = halfExtent_ - (static_cast<float>(py) + 0.5f) * metresPerPixel;
            heights[static_cast<std::size_t>(py + 1) * static_cast<std::size_t>(rim) +
                    static_cast<std::size_t>(px + 1)] = scene_.terrain.SmoothHeightAt(x, z);
        }
    }
    auto heightAt = [&](int px, int py) {
        return heights[static_cast<std::size_t>(py + 1) * static_cast<std::size_t>(rim) +
                       static_cast<std::size_t>(px + 1)];
    };

    for (int py = 0; py < size_; ++py) {
        for (int px = 0; px < size_; ++px) {
            const float x = (static_cast<float>(px) + 0.5f) * metresPerPixel - halfExtent_;
            const float z = halfExtent_ - (static_cast<float>(py) + 0.5f) * metresPerPixel;
            const float h = heightAt(px, py);
            // The two neighbours are two pixels apart, hence the factor 2.
            const float dx = (heightAt(px + 1, py) - heightAt(px - 1, py)) / (2.f * metresPerPixel);
            const float dz = (heightAt(px, py - 1) - heightAt(px, py + 1)) / (2.f * metresPerPixel);  // +z is up
            const glm::vec3 n = glm::normalize(glm::vec3(-dx, 1.f, -dz));
            // Rise over run, taken back out of the normal: 1 means 45 degrees. The floor on n.y
            // limits the result on near-vertical ground.
            const float slope = std::sqrt(n.x * n.x + n.z * n.z) / std::max(n.y, 0.05f);

            Color c = TintAt(stops, h);
            // a painted grain: broad patches and a finer speckle
            const float grain = Noise(x * 0.09f, z * 0.09f) * 0.6f + Noise(x * 0.45f, z * 0.45f) * 0.4f;
            // The grain lies between 0 and 1, so brightness varies from 0.93 to 1.07.
            c = Scaled(c, 0.93f + 0.14f * grain);
            // Dividing by the light's height gives level ground a shade of 1, which leaves its
            // colour as it is. The clamp keeps the final factor between about 0.59 and 1.23.
            const float shade = std::clamp(glm::dot(n, kLight) / kLight.y, 0.45f, 1.3f);
            c = Scaled(c, 0.25f + 0.75f * shade);
            // contour lines every 2 m, kept about a pixel thin whatever the slope
            if (h > 1.f && slope > 0.02f) {
                // Height in metres to the nearest even level: 4.3 m gives |2.15 - 2| * 2 = 0.3.
                const float off = std::abs(h * 0.5f - std::round(h * 0.5f)) * 2.f;
                // Dividing by the slope turns that height into a distance on the ground, then into
                // pixels: 0.3 m on a slope of 0.5 at 0.25 m per pixel is 2.4 pixels, too far for a
                // line. The slope test above keeps the divisor from vanishing.
                const float pixels = off / slope / metresPerPixel;
                c = Mix(c, Scaled(c, 0.62f), std::clamp(1.f - pixels / 0.8f, 0.f, 1.f) * 0.45f);
            }

            for (std::size_t i = 0; i < scene_.water.size(); ++i) {
                const WaterPlane& water = scene_.water[i];
                // The pixel is lifted to the water's level and taken into the plane's own space,
                // where the mesh reaches 5 units either way from its centre.
                const glm::vec4 local = toWater[i] * glm::vec4(x, water.level, z, 1.f);
                if (std::abs(local.x) > 5.f || std::abs(local.z) > 5.f) continue;
                const float depth = water.level - h;
                // Estimates the shore distance as if the slope ran on evenly: 0.5 m deep on a
                // slope of 0.25 is 2 m out. The floor keeps level ground from dividing by zero.
                const float across = depth / std::max(slope, 0.02f);  // metres from the shore, + in the water
                if (across < -2.f) continue;
                // On land the sand starts 2 m from the shore and is full from 1.2 m on.
                if (across < 0.f)
                    c = Mix(c, Scaled(sand, 0.9f + 0.1f * shade), std::clamp((across + 2.f) / 0.8f, 0.f, 1.f));
                Color w = Mix(shallow, deep, Smooth(0.f, 2.2f, depth));
                // The pale band peaks 1.4 m out and is gone at 0.95 m and 1.85 m.
                w = Mix(w, foam, std::clamp(1.f - std::abs(across - 1.4f) / 0.45f, 0.f, 1.f) * 0.5f);
                // Water covers half at the shoreline and goes from none to full across one pixel,
                // which softens the edge.
                c = Mix(c, w, std::clamp(0.5f + across / metresPerPixel, 0.f, 1.f));
                // Measured in pixels, not metres, so the dark shoreline keeps its thickness at any
                // picture size.
                const float line = std::clamp(1.f - std::abs(across / metresPerPixel - 0.4f) / 0.9f, 0.f, 1.f);
                c = Mix(c, shore, line * 0.9f);
            }
            ground[static_cast<std::size_t>(py) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(px)] =
                Opaque(c);
        }
    }
    const float scale = canvas.scale();
    const int size = size_;
    // The paint refers to `ground` without copying it, so it must not be kept beyond this
    // function.
    canvas.Fill(
        img::RoundRect({0.f, 0.f}, {2.f * halfExtent_, 2.f * halfExtent_}, 0.f),
        img::Paint{[&ground, scale, size](glm::vec2 p) {
            // The clamp keeps a point on the right or bottom border, where p * scale equals the
            // size, inside the array.
            const int px = std::clamp(static_cast<int>(p.x * scale), 0, size - 1);
            const int py = std::clamp(static_cast<int>(p.y * scale), 0, size - 1);
            return ground[static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)];
        }});
}

std::vector<MapPainter::Footprint> MapPainter::Footprints() const {
    std::vector<Footprint> out;
    const float mapSize = 2.f * halfExtent_;
    for (const MeshItem& item : scene_.meshes) {
        Footprint f;
        // Points into the scene's own list, so a footprint is valid only while that list stays
        // unchanged.
        f.item = &item;
        std::vector<glm::vec2> points;
        f.top = -1e9f;
        for (const glm::vec3& local : LocalPoints(item.kind)) {
            const glm::vec3 p = glm::vec3(item.world * glm::vec4(local, 1.f));
            points.push_back(ToMap(p.x, p.z));
            f.top = std::max(f.top, p.y);
        }
        f.hull = Simplified(ConvexHull(std::move(points)), 0.02f);
        // A mesh seen edge-on, such as an upright plane, can shrink to a line with no area to
        // fill.
        if (f.hull.size() < 3) continue;
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (glm::vec2 p : f.hull) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (hi.x < 0.f || hi.y < 0.f || lo.x > mapSize || lo.y > mapSize) continue;  // off the map
        f.centre = (lo + hi) * 0.5f;
        f.extent = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f;
        // What stands lowered into the ground (a gate waiting to rise) is not seen
        // from above.
        f.rise = f.top - scene_.terrain.HeightAt(f.centre.x - halfExtent_, halfExtent_ - f.centre.y);
        // The ground is read only under the centre of the outline. The 5 cm allowance keeps pieces
        // lying level with it.
        if (f.rise < -0.05f) continue;
        out.push_back(std::move(f));
    }
    // Seen from above, what reaches higher covers what lies below it.
    std::stable_sort(out.begin(), out.end(), [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
    return out;
}

void MapPainter::PaintShadows(img::Canvas& canvas, const std::vector<Footprint>& raised) const {
    // Shadows are gathered at full strength and drawn once at 0.3, so places where several overlap
    // get no darker than the rest.
    img::Canvas shadow(canvas.width(), canvas.height(), canvas.scale());
    for (const Footprint& f : raised) {
        if (f.rise < 0.3f) continue;
        // The sun is in the north-west: shadows fall to the bottom right, longer
        // for taller things.
        const float reach = std::min(f.rise, 8.f) * 0.38f;
        std::vector<glm::vec2> swept = f.hull;
        // The hull round the outline and its shifted copy is the whole area swept between them, so
        // the shadow stays joined to its caster.
        for (glm::vec2 p : f.hull) swept.push_back(p + glm::vec2(reach, reach));
        shadow.Fill(img::Polygon(Simplified(ConvexHull(std::move(swept)), 0.1f)), Color{0.05f, 0.08f, 0.04f, 1.f});
    }
    canvas.Draw(shadow.Blurred(2.5f), 0.3f);
}

void MapPainter::PaintFootprint(img::Canvas& canvas, const Footprint& f, bool withOutline) const {
    const MeshItem& item = *f.item;
    Color c = item.color;
    // Keeps nearly transparent meshes visible on the map.
    c.a = std::max(c.a, 0.6f);
    const img::Shape shape = img::Polygon(f.hull);
    if (withOutline && f.extent > 0.3f) {
        canvas.Fill(img::Inflate(shape, 0.14f), Scaled(Opaque(c), 0.42f), 0.9f);
    }
    if (IsRound(item.kind)) {
        // Moved towards the top left to agree with the light. The far edge of a round outline is
        // about 1.5 extents from here, so a radius of 1.6 keeps the gradient running right across
        // it.
        const glm::vec2 lit = f.centre + glm::vec2(-0.35f, -0.35f) * f.extent;
        canvas.Fill(shape, img::Radial(lit, f.extent * 1.6f, Lighter(c, 0.22f), Scaled(c, 0.7f)));
        return;
    }
    // Flat faces take the light by the way their top faces: the two slopes of a
    // roof differ.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.world)));
    // The inverse transpose keeps the normal square to the face under uneven scaling; it relies on
    // a world matrix that can be inverted.
    glm::vec3 up = glm::normalize(normalMatrix * glm::vec3(0.f, 1.f, 0.f));
    // When a mesh is turned over, the side seen from above is the opposite one.
    if (up.y < 0.f) up = -up;
    const float shade = std::clamp(glm::dot(up, kLight) / kLight.y, 0.55f, 1.25f);
    // The two branches meet at a shade of 1, where both leave the colour alone. Brighter faces are
    // mixed towards white, by at most 0.2, and the darkest are scaled by about 0.71.
    canvas.Fill(shape, shade >= 1.f ? Lighter(c, (shade - 1.f) * 0.8f) : Scaled(c, 0.35f + 0.65f * shade));
}

void MapPainter::PaintArena(img::Canvas& canvas, const BossArena& arena) const {
    const glm::vec2 c = ToMap(arena.centre.x, arena.centre.z);
    const glm::vec2 half = arena.halfSize;
    const Color red = Hex(0xd01c14), darkRed = Hex(0x3a0606), bone = Hex(0xf6efdc), gold = Hex(0xf0c860);

    // a red band just inside the walls: the ground the boss holds
    canvas.Fill(img::RoundRect(c - half, c + half, 0.6f), red, 0.12f);
    // The band runs from 0.3 m outside the arena's half size to 1.1 m inside it, 1.4 m in all.
    canvas.Fill(img::Subtract(img::RoundRect(c - half - glm::vec2(0.3f), c + half + glm::vec2(0.3f), 0.8f),
                              img::RoundRect(c - half + glm::vec2(1.1f), c + half - glm::vec2(1.1f), 0.4f)),
                red, 0.85f);

    // the crest: a shield with a skull over crossed bones
    const float s = std::min(half.x, half.y) * 0.42f;  // the shield's half width, metres
    // A half size of (10, 12) gives s = 4.2 and k = 0.6, so the crest grows with the shorter side
    // of the arena.
    const float k = s / 7.f;                           // the drawing is laid out for a half width of 7
    auto at = [&](float x, float y) { return c + glm::vec2(x, y) * k; };
    // Runs from the top middle to the corner and down the curve to the bottom tip; Mirrored then
    // returns up the other side. The curve repeats the corner, which only adds an edge of no
    // length.
    std::vector<glm::vec2> left = {at(0.f, -7.4f), at(-7.f, -7.4f)};
    for (glm::vec2 p : img::CubicBezier(at(-7.f, -7.4f), at(-7.f, 2.f), at(-5.f, 6.f), at(0.f, 8.6f), 20)) {
        left.push_back(p);
    }
    const img::Shape shield = img::Polygon(img::Mirrored(left, c.x));
    // The larger copies go first, leaving a dark rim and a gold rim, each 0.5 * k wide, round the
    // shield.
    canvas.Fill(img::Inflate(shield, 1.0f * k), darkRed);
    canvas.Fill(img::Inflate(shield, 0.5f * k), gold);
    canvas.Fill(shield, img::Linear(at(0.f, -7.4f), at(0.f, 8.6f), Hex(0xe8281c), Hex(0x8a0c08)));

    for (float side : {-1.f, 1.f}) {
        const glm::vec2 a = at(-4.6f * side, -4.2f), b = at(4.6f * side, 5.4f);
        // At right angles to the bone; the two knobs at each end sit this far to either side and
        // overlap in the middle.
        const glm::vec2 across = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x)) * 0.75f * k;
        img::Shape bonesShape = img::Capsule(a, b, 0.7f * k);
        for (glm::vec2 end : {a, b}) {
            bonesShape = img::Union(std::move(bonesShape), img::Circle(end + across, 0.95f * k));
            bonesShape = img::Union(std::move(bonesShape), img::Circle(end - across, 0.95f * k));
        }
        // Each bone is outlined and filled before the next, so the second visibly crosses over the
        // first.
        canvas.Fill(img::Inflate(bonesShape, 0.4f * k), darkRed);
        canvas.Fill(bonesShape, bone);
    }

    const img::Shape skull =
        img::Union(img::Circle(at(0.f, -1.0f), 3.7f * k), img::RoundRect(at(-2.3f, 0.5f), at(2.3f, 4.1f), 1.0f * k));
    canvas.Fill(img::Inflate(skull, 0.45f * k), darkRed);
    canvas.Fill(skull, img::Radial(at(-1.2f, -2.4f), 6.5f * k, bone, Hex(0xcdbf9e)));
    for (float side : {-1.f, 1.f}) canvas.Fill(img::Circle(at(1.45f * side, -0.7f), 1.15f * k), darkRed);
    canvas.Fill(img::Polygon({at(0.f, 0.9f), at(-0.6f, 2.0f), at(0.6f, 2.0f)}), darkRed);
    for (float x : {-1.2f, -0.4f, 0.4f, 1.2f}) {
        canvas.Fill(img::Capsule(at(x, 2.8f), at(x, 4.0f), 0.14f * k), darkRed);
    }
}

}  // namespace mapimg
