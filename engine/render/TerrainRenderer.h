#pragma once
// Draws the ground of the TerrainCollider on the same object: the mesh is built from the
// collider's height samples (see TerrainMesh) and rebuilt whenever they change, so what one
// sees is what one walks on. Vertex colours shade it from `lowColor` in the hollows to
// `highColor` on the tops, under the material's colour.
//
//   {"type":"TerrainCollider","width":65,"depth":65,"cellSize":4,"heights":[...]},
//   {"type":"TerrainRenderer","isFlat":true,"material":{"shader":"Standard","color":[1,1,1,1]}}

#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/BaseRenderer.h"

namespace eng {

class TerrainRenderer : public BaseRenderer {
public:
    bool isFlat = false;                     // faceted: one normal per triangle
    bool isColoredByHeight = true;
    glm::vec4 lowColor{0.32f, 0.45f, 0.22f, 1.f};
    glm::vec4 highColor{0.58f, 0.55f, 0.42f, 1.f};

    TerrainRenderer();
    ~TerrainRenderer() override;

    bool GetDrawData(const ViewPoint& view, DrawData& out) override;
    // Every terrain renderer that exists (active or not): the ground blob shadows lie on.
    static const std::vector<TerrainRenderer*>& all();
    // The mesh drawn last; null before the first draw or without a usable collider.
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    // Builds the mesh now if the collider's grid or these settings changed since.
    void Refresh();

private:
    std::shared_ptr<Mesh> mesh_;
    // What mesh_ was built from.
    bool hasBuilt_ = false;
    int builtWidth_ = 0, builtDepth_ = 0;
    float builtCellSize_ = 0.f;
    std::vector<float> builtHeights_;
    bool builtFlat_ = false, builtColored_ = false;
    glm::vec4 builtLow_{0.f}, builtHigh_{0.f};
};

}  // namespace eng
