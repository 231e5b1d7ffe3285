#pragma once
// Paints the map seen from straight above as a stylised chart: hill-shaded
// terrain tinted by height, water with its shore, every mesh as its footprint
// in its own colour (paths, houses, tents, walls, tree crowns, rocks) with
// outlines and soft shadows, and a red crest with a skull over each boss arena.
//
// The picture covers the square of world x and z from -halfExtent to
// +halfExtent: x runs left to right, z bottom to top (north up). In design
// units (metres) a world point (x, z) sits at (x + halfExtent, halfExtent - z);
// one metre is size / (2 × halfExtent) pixels.

#include <vector>

#include <glm/vec2.hpp>

#include "Canvas.h"
#include "MapScene.h"

namespace mapimg {

class MapPainter {
public:
    MapPainter(const MapScene& scene, int size, float halfExtent);

    img::Canvas Paint() const;

    glm::vec2 ToMap(float x, float z) const { return {x + halfExtent_, halfExtent_ - z}; }

private:
    struct Footprint {
        const MeshItem* item = nullptr;
        std::vector<glm::vec2> hull;  // design units
        glm::vec2 centre{0.f};        // design units
        float top = 0.f;              // world height of the highest point
        float rise = 0.f;             // how far the top stands above the ground below it
        float extent = 0.f;           // the hull's largest half width, metres
    };

    void PaintGround(img::Canvas& canvas) const;
    std::vector<Footprint> Footprints() const;
    void PaintShadows(img::Canvas& canvas, const std::vector<Footprint>& raised) const;
    void PaintFootprint(img::Canvas& canvas, const Footprint& f, bool withOutline) const;
    void PaintArena(img::Canvas& canvas, const BossArena& arena) const;

    const MapScene& scene_;
    int size_;
    float halfExtent_;
};

}  // namespace mapimg
